// The program's window and renderer, the turned screen and render targets.
#include <linux/fb.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "internal.h"
#include "panora/screen.h"
#include "statora/logger.h"

SDL_Window* sWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* sTargetTexture = nullptr;
SDL_Texture* sRotatedTexture = nullptr;
KavlonSurface* sTargetSurface = nullptr;
int sRotate = 0;
int sWidth = 0;
int sHeight = 0;

namespace {

using ReleaseHook = std::pair<void (*)(void*), void*>;
using PresentHook = ReleaseHook;

unsigned sScreen = 1;
std::vector<ReleaseHook> sReleaseHooks;
std::vector<PresentHook> sPresentHooks;
struct fb_var_screeninfo sFbVarInfo;

// The window and its renderer, accelerated and in step with the display.
bool openWindow(int w, int h) {
    sWindow =
        SDL_CreateWindow("Main", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_SHOWN);
    if (sWindow)
        gRenderer = SDL_CreateRenderer(sWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    return sWindow && gRenderer;
}

}  // namespace

unsigned currentScreen() {
    return sScreen;
}

SDL_Surface* readRenderTarget() {
    SDL_Rect view;
    SDL_RenderGetViewport(gRenderer, &view);
    SDL_Surface* image = create_surface(view.w, view.h);
    if (!image)
        return nullptr;
    if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch) !=
        0) {
        tprintf("SDL_RenderReadPixels fail : %s\n", SDL_GetError());
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

int ScreenInit(int width, int height, int depth, int rotate) {
    tprintf("ScreenInit %dx%d %d, rotate=%d\n", width, height, depth, rotate);
    sRotate = rotate;
    if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1")) {
        printf("[Warning]: Linear texture filtering not enabled!");
    }
    if (rotate) {
        if (openWindow(height, width)) {
            sRotatedTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                width, height);
            sTargetTexture = sRotatedTexture;
            if (!sRotatedTexture)
                tprintf("Unable to create texture: %s\n", SDL_GetError());
        }
        sWidth = height;
        sHeight = width;
    } else {
        openWindow(width, height);
        sWidth = width;
        sHeight = height;
    }
    tprintf("window=%p, renderer=%p\n", static_cast<void*>(sWindow), static_cast<void*>(gRenderer));
    // A turned screen draws into its picture: without it nothing would show.
    return sWindow && gRenderer && (!rotate || sRotatedTexture) ? 1 : 0;
}

int ScreenUpdateAndFlip() {
    if (sRotate && sRotatedTexture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(sRotatedTexture, nullptr, nullptr, &tw, &th);
        SDL_SetRenderTarget(gRenderer, nullptr);
        // Centred: turning the tw x th picture about its middle by 270
        // degrees makes it cover the th x tw window exactly.
        SDL_Rect dst = {(th - tw) / 2, (tw - th) / 2, tw, th};
        SDL_RenderCopyEx(gRenderer, sRotatedTexture, nullptr, &dst, 270.0, nullptr, SDL_FLIP_NONE);
    }
    // A copy: a hook may add or remove hooks.
    std::vector<PresentHook> hooks = sPresentHooks;
    for (const PresentHook& hook : hooks) hook.first(hook.second);
    SDL_RenderPresent(gRenderer);
    return 0;
}

int ScreenUninit() {
    // Caches of textures empty themselves while the renderer still exists.
    while (!sReleaseHooks.empty()) {
        ReleaseHook hook = sReleaseHooks.back();
        sReleaseHooks.pop_back();
        hook.first(hook.second);
    }
    if (sRotatedTexture)
        SDL_DestroyTexture(sRotatedTexture);
    if (gRenderer)
        SDL_DestroyRenderer(gRenderer);
    if (sWindow)
        SDL_DestroyWindow(sWindow);
    sRotatedTexture = nullptr;
    sTargetTexture = nullptr;
    sTargetSurface = nullptr;
    gRenderer = nullptr;
    sWindow = nullptr;
    ++sScreen;
    return 0;
}

void addScreenReleaseHook(void (*release)(void*), void* arg) {
    ReleaseHook hook(release, arg);
    if (release && std::find(sReleaseHooks.begin(), sReleaseHooks.end(), hook) == sReleaseHooks.end())
        sReleaseHooks.push_back(hook);
}

void removeScreenReleaseHook(void (*release)(void*), void* arg) {
    std::erase(sReleaseHooks, ReleaseHook(release, arg));
}

void addScreenPresentHook(void (*present)(void*), void* arg) {
    PresentHook hook(present, arg);
    if (present && std::find(sPresentHooks.begin(), sPresentHooks.end(), hook) == sPresentHooks.end())
        sPresentHooks.push_back(hook);
}

void removeScreenPresentHook(void (*present)(void*), void* arg) {
    std::erase(sPresentHooks, PresentHook(present, arg));
}

int SetRenderTarget(KavlonSurface* s) {
    sTargetSurface = s;
    if (s)
        sTargetTexture = static_cast<SDL2KavlonSurface*>(s)->mTexture;
    else
        sTargetTexture = sRotate ? sRotatedTexture : nullptr;
    return 0;
}

KavlonSurface* GetRenderTarget() {
    return sTargetSurface;
}

KavlonSurface* ScreenSnapshot() {
    if (!gRenderer)
        return nullptr;
    // The screen's own drawing picture: the logical picture on a turned
    // screen, so a snapshot drawn back over it needs no stretching.
    SDL_Texture* previous = SDL_GetRenderTarget(gRenderer);
    SDL_SetRenderTarget(gRenderer, sRotatedTexture);
    SDL_Surface* image = readRenderTarget();
    SDL_SetRenderTarget(gRenderer, previous);
    if (!image)
        return nullptr;
    return surfaceFromImage(image);
}

void lcd_fb_wait_for_vsync() {}

void lcd_fb_flip() {
    sFbVarInfo.yoffset = 0;
    if (ioctl(-1, FBIOPAN_DISPLAY, &sFbVarInfo) < 0)
        tprintf("FBIOPAN_DISPLAY fail\n");
}
