// The developer's test entry of the loading bar and the in-game menu, in a
// window of its own.
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "statora/gamemenu.h"
#include "statora/logger.h"
#include "statora/progressbar.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int kTestSlots = 10;
constexpr Uint32 kBarMs = 3100;
constexpr Uint32 kMsPerStep = 30;

// The test window's renderer and texture, while the test entry runs.
SDL_Renderer* sTestRenderer = nullptr;
SDL_Texture* sTestTexture = nullptr;

Uint32 sFirstProgress = 0;

int testProgress() {
    Uint32 now = SDL_GetTicks();
    if (sFirstProgress == 0)
        sFirstProgress = now ? now : 1;
    return static_cast<int>((now - sFirstProgress) / kMsPerStep);
}

int testSavedSlots(int count, int* slots) {
    int n = count < kTestSlots ? count : kTestSlots;
    for (int i = 0; i < n; ++i) slots[i] = i;
    return n;
}

char* testThumbPath(int slot) {
    return slot >= 0 && slot < kTestSlots ? strdup("./thumb.png") : nullptr;
}

int testSlotResult(int) {
    return 1;
}

void testExit() {}

void empty_fullscreen() {}

int empty_fullscreen2() {
    return 0;
}

void runBar() {
    ProgressBarInfo info = {nullptr, testProgress, 100};
    tprintf("show progress bar at %d\n", static_cast<int>(time(nullptr)));
    SDL_TimerID timer = SDL_AddTimer(kBarMs, quitbar, nullptr);
    ShowProgressBar(&info, sTestRenderer);
    SDL_RemoveTimer(timer);
}

void runMenu(int mode) {
    GameMenuInfo info = {testSavedSlots, testThumbPath, testSlotResult, testSlotResult,
                         testExit,       nullptr,       nullptr,        kTestSlots};
    if (mode == 1) {
        info.toggleFullscreen = empty_fullscreen;
        info.isFullscreen = empty_fullscreen2;
    }
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* snapshot = IMG_Load("./test.png");
    int result = screen ? ShowMenu(&info, screen, snapshot, "RetroArch", drawFrame) : SHOW_MENU_FAILED;
    if (result == SHOW_MENU_NETPLAY)
        printf("NetPlay\n");
    else if (result == SHOW_MENU_ADVANCED)
        printf("OldMenu\n");
    else if (result <= SHOW_MENU_FAILED)
        printf("ShowMenu fail, show Menu instead\n");
    else
        printf("ShowMenu\n");
    fflush(stdout);
    SDL_FreeSurface(snapshot);
    SDL_FreeSurface(screen);
}

}  // namespace

void drawFrame(SDL_Surface* surface) {
    if (!surface || !sTestTexture)
        return;
    SDL_UpdateTexture(sTestTexture, nullptr, surface->pixels, surface->pitch);
    SDL_RenderCopy(sTestRenderer, sTestTexture, nullptr, nullptr);
    SDL_RenderPresent(sTestRenderer);
}

int gameMenuTestMain(int argc, char** argv) {
    int mode = argc > 1 ? atoi(argv[1]) : 0;
    if (TTF_Init() != 0 || SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        tprintf("SDL init fail: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Main", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kW, kH, SDL_WINDOW_SHOWN);
    // Without a GPU (a host without one) any renderer will do.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH)
                 : nullptr;
    if (!texture) {
        tprintf("test window fail: %s\n", SDL_GetError());
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
        TTF_Quit();
        return 1;
    }
    sTestRenderer = renderer;
    sTestTexture = texture;

    int sticks = SDL_NumJoysticks();
    tprintf("num of joysticks %d\n", sticks);
    SDL_Joystick* stick = nullptr;
    if (sticks > 0) {
        stick = SDL_JoystickOpen(0);
        if (stick)
            tprintf(
                "opened joystick name: %s, number of axes: %d, number of buttons: %d, number of balls: %d\n",
                SDL_JoystickName(stick), SDL_JoystickNumAxes(stick), SDL_JoystickNumButtons(stick),
                SDL_JoystickNumBalls(stick));
        else
            tprintf("open joystick fail: %s\n", SDL_GetError());
    }
    tprintf("arg is %d\n", mode);

    if (mode == 0)
        runBar();
    else
        runMenu(mode);

    sTestTexture = nullptr;
    sTestRenderer = nullptr;
    if (stick)
        SDL_JoystickClose(stick);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    TTF_Quit();
    return 0;
}
