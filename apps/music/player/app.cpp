#include "app.h"

#include <appstart/appstart.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "browser.h"
#include "client.h"
#include "config.h"
#include "panora/devstatus.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "panora/window.h"
#include "playwindow.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

std::string gUserPath;
std::string gUserFile;
bool gCoverBackground = true;
bool gVisualization = true;
bool gBackgroundPlay = true;
int s_curEffectIndex = 0;
int gMusicVolume = 100;
std::vector<KavlonWindow*> gUIWindows;
KavlonSurface* gIconAudio = nullptr;
KavlonSurface* gIsPlaying = nullptr;
KavlonSurface* gIsPaused = nullptr;
SDL_Joystick* gJoystick = nullptr;
std::string sLastPlayDir;
std::string sLastPlayPath;
bool gNeedToRefreshIndex = false;

namespace {

constexpr char kDefaultBase[] = "/mnt/SDCARD/Music";
constexpr auto kStatusSettles = std::chrono::milliseconds(100);

std::thread sMusicThread;

void sendPlayerVolume() {
    if (gMusicVolume < 1) {
        music::setvolume(1);
        tprintf("volume handler setvolume 1\n");
    } else {
        music::setvolume(gMusicVolume);
        tprintf("volume handler setvolume %d\n", gMusicVolume);
    }
}

KavlonSurface* loadIcon(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

void releaseIcon(KavlonSurface*& icon) {
    delete icon;
    icon = nullptr;
}

}  // namespace

void loadPlayerSkin() {
    init_shared_skin();
    gListColorSubtxt2 = SDL_Color{255, 255, 255, 128};
    gIconAudio = loadIcon("skin/ic-video.png");
    gIsPlaying = loadIcon("skin/ic-playing.png");
    gIsPaused = loadIcon("skin/ic-paused.png");
    initLang();
}

void releasePlayerSkin() {
    uninit_shared_skin();
    releaseIcon(gIconAudio);
    releaseIcon(gIsPlaying);
    releaseIcon(gIsPaused);
}

int startTunedeck(int argc, char** argv) {
    gUserPath = kDefaultBase;
    gUserFile.clear();
    sLastPlayDir.clear();
    sLastPlayPath.clear();
    gNeedToRefreshIndex = false;
    appstart::beginProgram(argc, argv, gUserPath, gUserFile);
    if (appstart::startSdlAndScreen() != 0)
        return 2;
    appendPlayerStrings();
    rx_wifi_monitor_start();
    loadPlayerConfig();
    tprintf("screen inited\n");
    InitKeyShm(&gShmInfo);
    loadSystemState(&gShmInfo, nullptr);
    free(gThemePath);
    gThemePath = strdup("./");

    loadPlayerSkin();

    sendPlayerVolume();
    sMusicThreadRunning.store(true, std::memory_order_release);
    sMusicThread = std::thread(music_thread, nullptr);
    std::this_thread::sleep_for(kStatusSettles);

    // With "-f": the file's folder is the base, and the file plays.
    std::string startFile;
    bool openPlay = false;
    if (!gUserFile.empty()) {
        if (gUserFile.find('/') != std::string::npos)
            gUserPath = folderOf(gUserFile);
        if (setPlayDir(gUserPath.c_str()) > 0) {
            music::filepath_cmd("play_file_in_dir", gUserFile.c_str());
            sLastPlayDir = gUserPath;
            sLastPlayPath = gUserFile;
            std::this_thread::sleep_for(kStatusSettles);
            startFile = gUserFile;
            openPlay = true;
        }
    }
    const int listType = getCurrentListType();
    if (!openPlay) {
        const PlayingState now = playingState();
        openPlay = now.status == "playing";
        startFile = now.filename;
        tprintf("listtype %d, played %d, status %s\n", listType, openPlay ? 1 : 0, now.status.c_str());
    }

    const std::string startDir = startFile.find('/') != std::string::npos ? folderOf(startFile) : "";
    auto* browser = new MusicAlbumWindow(startDir.empty() ? nullptr : startDir.c_str());
    browser->init();
    gUIWindows.push_back(browser);
    if (openPlay)
        openPlayWindow(listType, true, false);
    return 0;
}

void stopTunedeck() {
    freeWindows(gUIWindows);
    appstart::drawExitScreen();
    sMusicThreadRunning.store(false, std::memory_order_release);
    if (sMusicThread.joinable())
        sMusicThread.join();
    releasePlayerSkin();
    ScreenUninit();
    appstart::closeJoystick(gJoystick);
    rx_wifi_monitor_stop();
    savePlayerConfig();
    pauseUnlessPlayingOn();
    free(gThemePath);
    gThemePath = nullptr;
    appstart::cleanup(0);
}

void pauseUnlessPlayingOn() {
    // The thread has ended: its last status needs no lock.
    if (sMusicPlayingStatus.status == "playing" && !gBackgroundPlay)
        music::pause();
}

int runTunedeck(int argc, char** argv) {
    const int status = startTunedeck(argc, argv);
    if (status != 0)
        return status;
    tprintf("runWindows %ld\n", static_cast<long>(systemms()));
    runWindows(gUIWindows);
    stopTunedeck();
    return 0;
}
