// The program: SDL, audio and the window around the list, the scene script
// before it and the scene switch after it.
#include <SDL2/SDL_image.h>
#include <stdio.h>

#include "keyslate.h"
#include "statora/features.h"
#include "statora/json.h"
#include "statora/keyshm.h"
#include "statora/system_state.h"

namespace keyslate {

SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;

namespace {

SDL_Joystick* sJoystick = nullptr;

void openDisplay() {
    gWindow = SDL_CreateWindow("Main", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                               kScreenHeight, SDL_WINDOW_SHOWN);
    if (!gWindow) {
        printf("SDL_CreateWindow: %s\n", SDL_GetError());
        return;
    }
    gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!gRenderer) {
        printf("SDL_CreateRenderer: %s\n", SDL_GetError());
        return;
    }
    gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (!gTexture)
        printf("SDL_CreateTexture: %s\n", SDL_GetError());
}

void closeDisplay() {
    if (gTexture)
        SDL_DestroyTexture(gTexture);
    if (gRenderer)
        SDL_DestroyRenderer(gRenderer);
    if (gWindow)
        SDL_DestroyWindow(gWindow);
    gTexture = nullptr;
    gRenderer = nullptr;
    gWindow = nullptr;
}

void openJoystick() {
    int count = SDL_NumJoysticks();
    printf("num of joysticks %d\n", count);
    if (count < 1)
        return;
    sJoystick = SDL_JoystickOpen(0);
    if (!sJoystick) {
        printf("open joystick fail: %s\n", SDL_GetError());
        return;
    }
    printf("opened joystick name: %s, number of axes: %d, number of buttons: %d, number of balls: %d\n",
           SDL_JoystickName(sJoystick), SDL_JoystickNumAxes(sJoystick), SDL_JoystickNumButtons(sJoystick),
           SDL_JoystickNumBalls(sJoystick));
}

void closeJoystick() {
    if (sJoystick)
        SDL_JoystickClose(sJoystick);
    sJoystick = nullptr;
}

}  // namespace

void loadSystemLanguage() {
    FILE* file = fopen(SYSTEM_STATE_FILE, "r");
    if (!file)
        return;
    cJSON* root = statora::parseFile(SYSTEM_STATE_FILE, file);
    fclose(file);
    const cJSON* language = cJSON_GetObjectItem(root, "language");
    if (cJSON_IsString(language))
        setSystemLanguage(language->valuestring);
    cJSON_Delete(root);
}

void drawFrame(SDL_Surface* screen) {
    if (!gTexture)
        return;
    SDL_UpdateTexture(gTexture, nullptr, screen->pixels, screen->pitch);
    SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
    SDL_RenderPresent(gRenderer);
}

int run(const Presenter& present) {
    s_dip_value = -1;
    resetAxisGate();
    // A stop signal ends the program as it ends any other: SDL would turn
    // it into a quit event, which the list does not act on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    loadSystemLanguage();
    TTF_Init();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        printf("SDL_Init: %s\n", SDL_GetError());
        TTF_Quit();
        SDL_Quit();
        return -1;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 64) < 0) {
        printf("Mix_OpenAudio: %s\n", Mix_GetError());
        TTF_Quit();
        SDL_Quit();
        return -1;
    }
    InitKeyShm(&gShmInfo);
    openDisplay();
    openJoystick();
    scene_disable_all();
    SDL_Surface* screen =
        SDL_CreateRGBSurface(0, kScreenWidth, kScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (screen) {
        ShowWindow(screen, present);
        SDL_FreeSurface(screen);
    } else {
        printf("SDL_CreateRGBSurface: %s\n", SDL_GetError());
    }
    kavlon_check_dip();
    UninitKeyShm(&gShmInfo);
    closeDisplay();
    closeJoystick();
    Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
    return 0;
}

}  // namespace keyslate
