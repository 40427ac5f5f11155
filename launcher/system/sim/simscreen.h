// What the simulated device's checks of the system pages share: the screen,
// the strings and the built-in theme they draw with, and their frames kept
// as PNG.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>

#include <functional>
#include <string>

#include <panora/screen.h>
#include <statora/keyshm.h>

#include "portico/lang.h"
#include "portico/theme.h"

namespace simscreen {

// The settings record, the screen, the English strings and the built-in
// theme ("../res/", so run from the launcher's bin folder); false after a
// message naming who.
inline bool open(const char* who) {
    if (InitKeyShm(&gShmInfo) < 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0 || TTF_Init() < 0 ||
        !ScreenInit(1280, 720, 32, 0)) {
        fprintf(stderr, "%s: no screen: %s\n", who, SDL_GetError());
        return false;
    }
    setSystemLanguage("en.lang");
    initLang();
    init_def_skin(gDefaultTheme);
    if (!init_skin(gDefaultTheme)) {
        fprintf(stderr, "%s: no theme in ../res/\n", who);
        return false;
    }
    return true;
}

inline void close() {
    uninit_skin();
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    UninitKeyShm(&gShmInfo);
}

// A frame drawn by draw over black, saved at path; false when it could not
// be.
inline bool saveFrame(const std::function<void()>& draw, const std::string& path) {
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    draw();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = frame &&
                 SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels,
                                      frame->pitch) == 0 &&
                 IMG_SavePNG(frame, path.c_str()) == 0;
    SDL_FreeSurface(frame);
    return saved;
}

}  // namespace simscreen
