// What the shell's benchmarks start with: the sandbox the tests run in, then
// SDL, SDL_ttf and the 1280 x 720 screen on the dummy video driver and the
// software renderer.
#pragma once

#include <stdio.h>
#include <stdlib.h>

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
