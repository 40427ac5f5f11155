#include "mediaview/app.h"

#include <SDL2/SDL_ttf.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "appstart/appstart.h"
#include "mediaview/browser.h"
#include "mediaview/profile.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/devstatus.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/window.h"

std::string gUserPath;
std::string gUserFile;
std::vector<KavlonWindow*> gUIWindows;
SDL_Joystick* gJoystick = nullptr;

bool matchesFileType(const char* name) {
    const char* dot = name ? strrchr(name, '.') : nullptr;
    if (!dot)
        return false;
    const MediaProfile& profile = mediaProfile();
    for (size_t i = 0; i < profile.suffixCount; ++i)
        if (strcmp(dot, profile.suffixes[i]) == 0)
            return true;
    return false;
}

TextMenuItem* makeFileRow(const char* name, const char* path, int type) {
    if (!name || !path)
        return nullptr;
    if (type == kFolderRow)
        return new PhotoTextMenuItem(name, path, kFolderRow, gIconFolder,
                                     new PhotoFileAction(path, kFolderRow), true);
    if (type != kFileEntry || strncmp(name, "._", 2) == 0 || !matchesFileType(name))
        return nullptr;
    return new PhotoTextMenuItem(name, path, kFileEntry, gIconPhoto, new PhotoFileAction(path, kPictureRow),
                                 true);
}

std::string pathUnderBase(const std::string& path) {
    if (!gUserPath.empty() && path.size() > gUserPath.size() &&
        path.compare(0, gUserPath.size(), gUserPath) == 0 && path[gUserPath.size()] == '/')
        return path.substr(gUserPath.size() + 1);
    return path;
}

void openMediaJoysticks() {
    appstart::openJoysticks(gJoystick);
}

namespace {

// The first window: the browser on the base folder, or with "-f" the file
// full-screen when the program can show it so.
KavlonWindow* firstWindow() {
    if (!gUserFile.empty() && mediaProfile().singleFileOpening)
        mediaProfile().singleFileOpening();
    if (!gUserFile.empty() && mediaProfile().openFile) {
        if (KavlonWindow* window = mediaProfile().openFile(gUserFile, nullptr))
            return window;
    }
    return new PhotoBrowserWindow(nullptr);
}

}  // namespace

int runMediaApp(int argc, char** argv) {
    const MediaProfile& profile = mediaProfile();
    gUserPath = profile.defaultBase;
    appstart::check_opts(argc, argv, gUserPath, gUserFile);
    initLogger(1);
    if (access(gUserPath.c_str(), F_OK) != 0)
        mkdir(gUserPath.c_str(), 0777);
    tprintf("start %ld\n", static_cast<long>(systemms()));
    appstart::holdDisplay(1);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        tprintf("Couldn't initialize SDL: %s\n", SDL_GetError());
        return 2;
    }
    tprintf("ttf inited\n");
    if (TTF_Init() != 0) {
        tprintf("Couldn't initialize TTF: %s\n", TTF_GetError());
        SDL_Quit();
        return 2;
    }
    initJoyStick();
    SDL_ShowCursor(0);
    tprintf("sdl inited\n");
    if (ScreenInit(1280, 720, 32, 0) == 0) {
        tprintf("Couldn't set video mode in UI: %s\n", SDL_GetError());
        ScreenUninit();
        appstart::cleanup(2);
    }
    loadPhotoConfig();
    initDefLang();
    rx_wifi_monitor_start();
    tprintf("screen inited\n");
    InitKeyShm(&gShmInfo);
    loadSystemState(&gShmInfo, nullptr);
    if (!gThemePath)
        gThemePath = strdup("./");
    init_skin();
    tprintf("gBackground %p\n", static_cast<void*>(gBackground));
    initLang();
    openThumbDB(gUserPath);
    initMediaCaches();
    gBGWorker = new BGWorkThread(100);

    KavlonWindow* window = firstWindow();
    window->init();
    gUIWindows.push_back(window);
    tprintf("runWindows %ld\n", static_cast<long>(systemms()));
    runWindows(gUIWindows);

    appstart::drawExitScreen();
    delete gBGWorker;  // joins the worker: no job uses the database after this
    gBGWorker = nullptr;
    if (profile.workerStopped)
        profile.workerStopped();
    closeThumbDB();
    uninit_skin();
    ScreenUninit();
    savePhotoConfig();
    appstart::closeJoystick(gJoystick);
    rx_wifi_monitor_stop();
    UninitKeyShm(&gShmInfo);
    free(gThemePath);
    gThemePath = nullptr;
    appstart::cleanup(0);
    return 0;
}
