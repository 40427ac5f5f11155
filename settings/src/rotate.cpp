#include "statora/rotate.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "statora/logger.h"
#include "statora/quarter_turn.h"

namespace {

constexpr int kW = ROTATE_FRAME_WIDTH;
constexpr int kH = ROTATE_FRAME_HEIGHT;

// One source index per output pixel. A table takes 3.5 MiB, so it exists
// only in programs that build it, from their first build on.
struct FrameTable {
    std::atomic<int32_t*> entries{nullptr};
    std::mutex buildLock;
};

FrameTable sClockwise;
FrameTable sCounterClockwise;

// Fills the table with entry(x, i) for output index k = x * 720 + i.
template <typename Entry>
void build(FrameTable* table, Entry entry, const char* name) {
    std::lock_guard<std::mutex> g(table->buildLock);
    int32_t* t = table->entries.load(std::memory_order_acquire);
    if (!t) {
        t = new (std::nothrow) int32_t[ROTATE_FRAME_PIXELS];
        if (!t) {
            tprintf("%s: out of memory\n", name);
            return;
        }
    }
    for (int x = 0; x < kW; ++x) {
        int32_t* row = t + x * kH;
        for (int i = 0; i < kH; ++i) row[i] = entry(x, i);
    }
    table->entries.store(t, std::memory_order_release);
}

void apply(const FrameTable& table, const uint32_t* source, uint32_t* destination) {
    const int32_t* t = table.entries.load(std::memory_order_acquire);
    if (!t) {
        // An unbuilt table reads as all zeros.
        std::fill(destination, destination + ROTATE_FRAME_PIXELS, source[0]);
        return;
    }
    for (int k = 0; k < ROTATE_FRAME_PIXELS; ++k) destination[k] = source[t[k]];
}

}  // namespace

void make_menu_rotate_table_n90(void) {
    build(
        &sClockwise, [](int x, int i) { return (kH - 1 - i) * kW + x; }, __func__);
}

void make_menu_rotate_table90(void) {
    build(
        &sCounterClockwise, [](int x, int i) { return (kW - 1 - x) + i * kW; }, __func__);
}

void rotate_surface_n90(const uint32_t* source, uint32_t* destination) {
    apply(sClockwise, source, destination);
}

void rotate_surface(const uint32_t* source, uint32_t* destination) {
    apply(sCounterClockwise, source, destination);
}

SDL_Surface* rotateSurface90Degrees(SDL_Surface* source, int turns) {
    if (!source || !source->format || source->format->BitsPerPixel != 16) {
        tprintf("%s: needs a 16-bit surface\n", __func__);
        return nullptr;
    }
    turns = statora::normalQuarterTurns(turns);
    const bool odd = turns % 2 == 1;
    const SDL_PixelFormat* f = source->format;
    SDL_Surface* result = SDL_CreateRGBSurface(0, odd ? source->h : source->w, odd ? source->w : source->h,
                                               16, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!result) {
        tprintf("%s: cannot create a surface: %s\n", __func__, SDL_GetError());
        return nullptr;
    }
    const bool lockSource = SDL_MUSTLOCK(source), lockResult = SDL_MUSTLOCK(result);
    bool locked = !lockSource || SDL_LockSurface(source) == 0;
    if (locked && lockResult && SDL_LockSurface(result) != 0) {
        if (lockSource)
            SDL_UnlockSurface(source);
        locked = false;
    }
    if (!locked) {
        tprintf("%s: cannot lock a surface: %s\n", __func__, SDL_GetError());
        SDL_FreeSurface(result);
        return nullptr;
    }
    statora::turnPixels16(source->pixels, source->pitch, source->w, source->h, result->pixels, result->pitch,
                          turns);
    if (lockResult)
        SDL_UnlockSurface(result);
    if (lockSource)
        SDL_UnlockSurface(source);
    return result;
}
