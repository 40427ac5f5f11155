// The loading bar.
#include "statora/progressbar.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "gamemenu_internal.h"
#include "statora/features.h"
#include "statora/logger.h"
#include "statora/system_state.h"
#include "utf8.h"

char gShowMsg[PROGRESS_MESSAGE_SIZE];
uint32_t gProgressTextColor = 0;

namespace {

constexpr int kCanvasW = 1280;
constexpr int kCanvasH = 720;
constexpr int kFontSize = 18;
constexpr auto kFramePeriod = std::chrono::milliseconds(28);
constexpr int kBarInset = 10;
constexpr SDL_Rect kMessageStrip = {0, 690, 1280, 30};
constexpr size_t kLongMessage = 24;  // characters
constexpr size_t kShownOfLong = 21;

// Live as long as the process: HideProgressBar may come from any thread or
// timer at any time, before, during or after a bar.
std::mutex sLock;
std::condition_variable sWake;
bool sRunning = false;
bool sActive = false;  // a bar runs; one at a time

enum BarImage { BAR_MASK, BAR_BACKGROUND, BAR_LEFT, BAR_MIDDLE, BAR_RIGHT, BAR_IMAGE_COUNT };

struct BarImageSpec {
    const char* file;
    const char* failure;
};

const BarImageSpec kBarImages[BAR_IMAGE_COUNT] = {
    {"skin/background-mask.png", "open background %s fail\n"},
    {"skin/loading-bg.png", "open progress_bg %s fail\n"},
    {"skin/loading-progress-left.png", "open progress_left %s fail\n"},
    {"skin/loading-progress-mid.png", "open progress_mid %s fail\n"},
    {"skin/loading-progress-right.png", "open progress_right %s fail\n"},
};

// What one bar holds, released whatever it reached.
struct Bar {
    std::string theme;  // the bar's own copy
    bool ttfStarted = false;
    TTF_Font* font = nullptr;
    SDL_Surface* images[BAR_IMAGE_COUNT] = {};
    SDL_Surface* canvas = nullptr;
    SDL_Surface* base = nullptr;  // the canvas as it starts: the mask
    SDL_Texture* texture = nullptr;
    SDL_Renderer* renderer = nullptr;
    int current = 0;
    int maximum = -1;
    int width = -1;

    ~Bar() {
        for (SDL_Surface* image : images) SDL_FreeSurface(image);
        SDL_FreeSurface(canvas);
        SDL_FreeSurface(base);
        if (texture)
            SDL_DestroyTexture(texture);
        if (font)
            TTF_CloseFont(font);
        if (ttfStarted)
            TTF_Quit();
    }
};

void blitPart(SDL_Surface* image, int sx, int w, SDL_Surface* target, int x, int y) {
    if (w <= 0)
        return;
    SDL_Rect from = {sx, 0, w, image->h};
    SDL_Rect at = {x, y, w, image->h};
    SDL_BlitSurface(image, &from, target, &at);
}

// The bar `fill` pixels long in a track `track` long at (x, y): the left
// cap, middle pieces and the right cap, each cut at the fill.
void drawFill(const Bar& bar, int x, int y, int fill, int track) {
    SDL_Surface* left = bar.images[BAR_LEFT];
    SDL_Surface* middle = bar.images[BAR_MIDDLE];
    SDL_Surface* right = bar.images[BAR_RIGHT];
    if (fill <= 0)
        return;
    if (fill <= left->w) {
        blitPart(left, 0, fill, bar.canvas, x, y);
        return;
    }
    blitPart(left, 0, left->w, bar.canvas, x, y);
    int rightStart = track - right->w;
    if (fill <= rightStart) {
        for (int at = left->w; at < fill; at += middle->w)
            blitPart(middle, 0, std::min(middle->w, fill - at), bar.canvas, x + at, y);
        return;
    }
    // The middle reaches the right cap; its last piece shows its right part.
    for (int at = left->w; at < rightStart; at += middle->w) {
        int w = std::min(middle->w, rightStart - at);
        blitPart(middle, middle->w - w, w, bar.canvas, x + at, y);
    }
    int shown = std::min(fill - rightStart, right->w);
    blitPart(right, right->w - shown, shown, bar.canvas, x + rightStart, y);
}

void present(Bar& bar) {
    SDL_UpdateTexture(bar.texture, nullptr, bar.canvas->pixels, bar.canvas->pitch);
    SDL_RenderCopy(bar.renderer, bar.texture, nullptr, nullptr);
    SDL_RenderPresent(bar.renderer);
}

// One frame; true when the progress passed the maximum (the last frame).
bool drawBarFrame(Bar& bar, const ProgressBarInfo& info) {
    // Each frame starts from the mask, so nothing of the last one (an older
    // message, a translucent background's text) shows through.
    memcpy(bar.canvas->pixels, bar.base->pixels, static_cast<size_t>(bar.base->pitch) * bar.base->h);
    SDL_Surface* bg = bar.images[BAR_BACKGROUND];
    int bx = (kCanvasW - bg->w) / 2, by = (kCanvasH - bg->h) / 2;
    SDL_Rect at = {bx, by, bg->w, bg->h};
    SDL_BlitSurface(bg, nullptr, bar.canvas, &at);
    bool last = false;
    if (bar.maximum >= 1) {
        int progress = std::max(info.getProgress(), 0);
        if (progress > bar.maximum) {
            progress = bar.maximum;
            last = true;
        }
        bar.current = progress;
    }
    int track = bg->w - 2 * kBarInset;
    double part = bar.maximum >= 1 ? static_cast<double>(bar.current) / bar.maximum : 0.0;
    int width = static_cast<int>(part * track);
    if (width != bar.width) {
        tprintf("progress %d/%d, width %d\n", bar.current, bar.maximum, width);
        bar.width = width;
    }
    drawFill(bar, bx + kBarInset, by + kBarInset, width, track);
    char percent[16];
    snprintf(percent, sizeof percent, "%02d%%", static_cast<int>(part * 100));
    draw_menu_string(bar.canvas, bar.font, SDL_Point{bx, by + 1}, SDL_Point{bg->w, bg->h}, percent,
                     gProgressTextColor, 1, 0);
    if (info.getMessage) {
        int got = info.getMessage(gShowMsg, PROGRESS_MESSAGE_SIZE);
        gShowMsg[PROGRESS_MESSAGE_SIZE - 1] = '\0';
        if (got >= 0 && gShowMsg[0]) {
            std::string message = gShowMsg;
            if (statora::utf8Count(gShowMsg) > kLongMessage)
                message = message.substr(0, statora::utf8Offset(gShowMsg, kShownOfLong)) + "...";
            draw_menu_string(bar.canvas, bar.font, SDL_Point{kMessageStrip.x, kMessageStrip.y},
                             SDL_Point{kMessageStrip.w, kMessageStrip.h}, message.c_str(), gMenuTextColor, 1,
                             0);
        }
    }
    present(bar);
    return last;
}

// Steps 2 to 6: false (with the message) when the bar cannot start.
bool startBar(Bar& bar) {
    char* theme = nullptr;
    loadThemeInfo(&theme);
    if (theme)
        bar.theme = theme;
    free(theme);
    const char* themeDir = bar.theme.empty() ? nullptr : bar.theme.c_str();
    bar.ttfStarted = TTF_Init() == 0;
    bar.font = open_font(themeDir, statora::kMenuResourceDir, FONT_PATH, kFontSize);
    if (!bar.font) {
        tprintf("open font %s fail %s\n", FONT_PATH, TTF_GetError());
        return false;
    }
    for (int i = 0; i < BAR_IMAGE_COUNT; ++i) {
        SDL_Surface* image = open_image(themeDir, statora::kMenuResourceDir, kBarImages[i].file);
        bar.images[i] = image ? SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(image);
        if (!bar.images[i]) {
            tprintf(kBarImages[i].failure, kBarImages[i].file);
            return false;
        }
    }
    bar.canvas = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    bar.base = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    bar.texture = SDL_CreateTexture(bar.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kCanvasW, kCanvasH);
    if (!bar.canvas || !bar.base || !bar.texture) {
        tprintf("progress bar canvas fail: %s\n", SDL_GetError());
        return false;
    }
    // The mask as it is: the texture dims what the renderer shows with it.
    SDL_Rect whole = {0, 0, kCanvasW, kCanvasH};
    SDL_SetSurfaceBlendMode(bar.images[BAR_MASK], SDL_BLENDMODE_NONE);
    SDL_BlitScaled(bar.images[BAR_MASK], nullptr, bar.base, &whole);
    memcpy(bar.canvas->pixels, bar.base->pixels, static_cast<size_t>(bar.base->pitch) * bar.base->h);
    present(bar);
    return true;
}

}  // namespace

int ShowProgressBar(ProgressBarInfo* info, SDL_Renderer* renderer) {
    fprintf(stderr, "show progress bar %d\n", info ? info->maxProgress : 0);
    if (!info || !info->getProgress || !renderer) {
        tprintf("invalid progress bar argument\n");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(sLock);
        if (sActive) {
            tprintf("a progress bar already runs\n");
            return -1;
        }
        sActive = true;
        sRunning = true;
    }
    int result = -1;
    {
        Bar bar;
        bar.renderer = renderer;
        bar.maximum = info->maxProgress > 0 ? info->maxProgress : -1;
        if (startBar(bar)) {
            std::unique_lock<std::mutex> lock(sLock);
            while (sRunning) {
                sWake.wait_for(lock, kFramePeriod, [] { return !sRunning; });
                if (!sRunning)
                    break;
                lock.unlock();
                bool last = drawBarFrame(bar, *info);
                lock.lock();
                if (last)
                    break;
            }
            lock.unlock();
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            result = 0;
        }
    }
    std::lock_guard<std::mutex> lock(sLock);
    sRunning = false;
    sActive = false;
    return result;
}

void HideProgressBar(void) {
    std::lock_guard<std::mutex> lock(sLock);
    sRunning = false;
    sWake.notify_all();
}

Uint32 quitbar(Uint32 interval, void* parameter) {
    (void)interval;
    (void)parameter;
    tprintf("hide progress bar at %d\n", static_cast<int>(time(nullptr)));
    HideProgressBar();
    return 0;
}
