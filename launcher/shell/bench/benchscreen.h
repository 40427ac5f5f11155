// What the shell's benchmarks start with: the sandbox the tests run in, then
// SDL, SDL_ttf and the 1280 x 720 screen on the dummy video driver and the
// software renderer.
#pragma once

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "portico/drawing.h"
#include "testsupport/sandbox.h"

// False, with the reason on standard error under the benchmark's name, when
// any of it fails.
inline bool openBenchScreen(const char* name) {
    std::string why;
    if (!sandbox::enter(&why)) {
        fprintf(stderr, "%s: no sandbox: %s\n", name, why.c_str());
        return false;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 || TTF_Init() != 0 || !ScreenInit(1280, 720, 32, 0)) {
        fprintf(stderr, "%s: no screen: %s\n", name, SDL_GetError());
        return false;
    }
    return true;
}

// The launcher's folders as on the device: /tmp/portico/bin current, resDir
// (the built-in theme) as its "../res/", and a battery for the status bar.
// False, with the reason under the benchmark's name, when they cannot be
// made.
inline bool enterLauncherFolders(const char* name, const char* resDir) {
    sandbox::makeDirs("/tmp/portico/bin");
    sandbox::makeDirs("/sys/class/power_supply/axp2202-battery");
    sandbox::writeFile("/sys/class/power_supply/axp2202-battery/capacity", "76\n");
    sandbox::writeFile("/sys/class/power_supply/axp2202-battery/status", "Discharging\n");
    if (symlink(resDir, "/tmp/portico/res") != 0 || chdir("/tmp/portico/bin") != 0) {
        fprintf(stderr, "%s: the launcher's folders: %s\n", name, strerror(errno));
        return false;
    }
    return true;
}
