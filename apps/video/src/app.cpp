#include "app.h"

#include <inttypes.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <appstart/appstart.h>
#include <panora/devstatus.h>
#include <panora/hooks.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <panora/window.h>
#include <statora/device.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "playerwindow.h"
#include "settings.h"
#include "texts.h"

std::string gUserPath = "/mnt/";
std::string gUserFile;
SDL_Joystick* gJoystick = nullptr;
char* gThemePath = nullptr;

void initJoyStick() {
    appstart::openJoysticks(gJoystick);
}

void takeUserFile() {
    if (gUserFile.empty())
        return;
    const size_t slash = gUserFile.rfind('/');
    if (slash == std::string::npos)
        return;
    // A file in the root folder lists the root folder.
    gUserPath = slash == 0 ? "/" : gUserFile.substr(0, slash);
}

const char* savedStartFolder() {
    return !gSavedDir.empty() && gUserPath == "/mnt/" ? gSavedDir.c_str() : nullptr;
}

int reelwrightMain(int argc, char** argv) {
    initLogger(1);
    tprintf("start %" PRId64 "\n", systemms());
    disp2_ui_transparent(1);
    gUserPath = "/mnt/";
    appstart::check_opts(argc, argv, gUserPath, gUserFile);
    takeUserFile();

    if (const int code = appstart::startSdl())
        return code;
    if (!appstart::openScreen()) {
        appstart::cleanup(2);
        return 2;
    }
    rx_wifi_monitor_start();
    initDefLang();
    loadPlayerConfig();
    tprintf("screen inited\n");
    InitKeyShm(&gShmInfo);
    loadSystemState(&gShmInfo, nullptr);
    gThemePath = strdup("./");
    init_shared_skin();
    initLang();

    auto* window = new PlayerWindow(savedStartFolder());
    window->init();
    std::vector<KavlonWindow*> windows{window};
    tprintf("runWindows %" PRId64 "\n", systemms());
    // The loop releases the windows it still holds when it ends (the
    // player's watch thread and process end with the player window).
    runWindows(windows);

    appstart::drawExitScreen();
    uninit_shared_skin();
    ScreenUninit();
    appstart::closeJoystick(gJoystick);
    rx_wifi_monitor_stop();
    savePlayerConfig();
    UninitKeyShm(&gShmInfo);
    free(gThemePath);
    gThemePath = nullptr;
    appstart::cleanup(0);
    return 0;
}
