#include "farglass/program.h"

#include <stdlib.h>
#include <string.h>

#include <appstart/appstart.h>
#include <panora/devstatus.h>
#include <panora/hooks.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "farglass/keyboard.h"
#include "farglass/moonlight.h"
#include "farglass/settings.h"
#include "farglass/skin.h"
#include "farglass/strings.h"

void pushStartWindows(std::vector<KavlonWindow*>& stack) {
    auto* main = new MoonlightWindow(sIpAddr);
    main->init();
    stack.push_back(main);
    if (sIpAddr.empty()) {
        auto* keyboard = new ImeWindow(STRING_INPUT_IP, new ImeAction());
        keyboard->init();
        stack.push_back(keyboard);
    }
}

SDL_Joystick* gJoystick = nullptr;

int farglassMain() {
    initLogger(1);
    tprintf("farglass starts at %lld\n", static_cast<long long>(systemms()));
    if (int code = appstart::startSdl())
        return code;
    if (!appstart::openScreen()) {
        appstart::cleanup(0);
        return 2;
    }
    initDefLang();
    rx_wifi_monitor_start();
    loadMoonlightConfig();
    InitKeyShm(&gShmInfo);
    loadSystemState(&gShmInfo, nullptr);
    // The program's own theme folder, unless one is set already.
    char* ownTheme = nullptr;
    if (!gThemePath)
        gThemePath = ownTheme = strdup("./");
    init_skin();
    initLang();

    std::vector<KavlonWindow*> stack;
    pushStartWindows(stack);
    tprintf("windows ready at %lld\n", static_cast<long long>(systemms()));
    runWindows(stack);

    appstart::drawExitScreen();
    uninit_skin();
    ScreenUninit();
    appstart::closeJoystick(gJoystick);
    rx_wifi_monitor_stop();
    saveMoonlightConfig();
    UninitKeyShm(&gShmInfo);
    if (ownTheme) {
        free(ownTheme);
        gThemePath = nullptr;
    }
    appstart::cleanup(0);
    return 0;
}
