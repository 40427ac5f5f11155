#include "appstart/startup.h"

#include <SDL2/SDL_ttf.h>

#include <panora/hooks.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <statora/logger.h>

SDL_Joystick* gJoystick = nullptr;

void closeJoystick() {
    if (gJoystick)
        SDL_JoystickClose(gJoystick);
    gJoystick = nullptr;
}

void openJoysticks() {
    closeJoystick();
    int count = SDL_NumJoysticks();
    tprintf("num of joysticks %d\n", count);
    for (int i = 0; i < count; ++i) {
        gJoystick = SDL_JoystickOpen(i);
        if (!gJoystick) {
            tprintf("open joystick fail: %s\n", SDL_GetError());
            continue;
        }
        const char* name = SDL_JoystickNameForIndex(i);
        tprintf("opened joystick name: %s, number of axes: %d, number of buttons: %d, number of balls: %d\n",
                name ? name : "", SDL_JoystickNumAxes(gJoystick), SDL_JoystickNumButtons(gJoystick),
                SDL_JoystickNumBalls(gJoystick));
    }
}

int startSdl() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        tprintf("Couldn't initialize SDL: %s\n", SDL_GetError());
        return 2;
    }
    tprintf("ttf inited\n");
    if (TTF_Init() < 0) {
        tprintf("Couldn't initialize TTF: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    return 0;
}

bool openScreen() {
    initJoyStick();
    SDL_ShowCursor(0);
    tprintf("sdl inited\n");
    if (ScreenInit(1280, 720, 32, 0))
        return true;
    tprintf("Couldn't set video mode in UI: %s\n", SDL_GetError());
    ScreenUninit();
    return false;
}

void showExitScreen() {
    if (!gBackground)
        return;
    for (int buffer = 0; buffer < 2; ++buffer) {
        gBackground->render(nullptr, nullptr);
        DrawString(gListFontTxt, SDL_Rect{0, 0, 1280, 720}, getLangStr(STRING_LOADING_SMALL), gListColorTxt,
                   1, false, false);
        ScreenUpdateAndFlip();
    }
}

void cleanup() {
    tprintf("cleanup close ttf\n");
    TTF_Quit();
    tprintf("cleanup close sdl\n");
    SDL_Quit();
    tprintf("quit\n");
}
