#include "statora/rotate.h"

#include <SDL2/SDL.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "statora/logger.h"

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

// Destination pixel (column, row) of source pixel (x, y) for a number of
// clockwise quarter turns, on a w x h source.
void target(int turns, int x, int y, int w, int h, int* col, int* row) {
    switch (turns) {
        case 1:
            *col = h - 1 - y;
            *row = x;
            break;
        case 2:
            *col = w - 1 - x;
            *row = h - 1 - y;
            break;
        case 3:
            *col = y;
            *row = w - 1 - x;
            break;
        default:
            *col = x;
            *row = y;
            break;
    }
}

void copyPixels(const SDL_Surface* src, SDL_Surface* dst, int turns) {
    const int w = src->w, h = src->h;
    const auto* from = static_cast<const uint8_t*>(src->pixels);
    auto* to = static_cast<uint8_t*>(dst->pixels);
    if (turns == 0) {
        if (src->pitch == dst->pitch) {
            memcpy(to, from, static_cast<size_t>(src->pitch) * h);
        } else {
            for (int y = 0; y < h; ++y)
                memcpy(to + y * dst->pitch, from + y * src->pitch, w * sizeof(uint16_t));
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint16_t*>(from + y * src->pitch);
        for (int x = 0; x < w; ++x) {
            int col, row;
            target(turns, x, y, w, h, &col, &row);
            reinterpret_cast<uint16_t*>(to + row * dst->pitch)[col] = line[x];
        }
    }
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
    turns = ((turns % 4) + 4) % 4;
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
    copyPixels(source, result, turns);
    if (lockResult)
        SDL_UnlockSurface(result);
    if (lockSource)
        SDL_UnlockSurface(source);
    return result;
}
