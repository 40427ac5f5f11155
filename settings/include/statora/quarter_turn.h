// The pixel move of a quarter turn of a 16- or 32-bit picture, shared by the
// settings store's surface rotation (SDL2), the display test tools (SDL 1.2),
// the on-screen display's software turn and the fake 2D engine: it knows
// pixels, pitches and sizes only, no SDL.
//
// Header only and free of the project's libraries (CMake target
// `statora_quarter_turn`), so programs that link nothing of the project use
// it too.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace statora {

// Turns brought into 0..3 (negative counts turn counter-clockwise).
inline int normalQuarterTurns(int turns) {
    return ((turns % 4) + 4) % 4;
}

// Copies the `width` x `height` picture of `Pixel`s at `source` (rows
// `sourcePitch` bytes apart) to `destination` (rows `destinationPitch` bytes
// apart), turned by `turns` clockwise quarter turns. The destination is
// `height` x `width` for an odd number of turns, else `width` x `height`.
// Source pixel (x, y) lands at
//   0: (x, y)   1: (h - 1 - y, x)   2: (w - 1 - x, h - 1 - y)   3: (y, w - 1 - x)
template <class Pixel>
inline void turnPixels(const void* source, int sourcePitch, int width, int height, void* destination,
                       int destinationPitch, int turns) {
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    const int w = width, h = height;
    turns = normalQuarterTurns(turns);
    if (turns == 0) {
        if (sourcePitch == destinationPitch) {
            memcpy(to, from, static_cast<size_t>(sourcePitch) * h);
        } else {
            for (int y = 0; y < h; ++y)
                memcpy(to + static_cast<ptrdiff_t>(y) * destinationPitch,
                       from + static_cast<ptrdiff_t>(y) * sourcePitch,
                       static_cast<size_t>(w) * sizeof(Pixel));
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const Pixel*>(from + static_cast<ptrdiff_t>(y) * sourcePitch);
        for (int x = 0; x < w; ++x) {
            int col, row;
            switch (turns) {
                case 1:
                    col = h - 1 - y;
                    row = x;
                    break;
                case 2:
                    col = w - 1 - x;
                    row = h - 1 - y;
                    break;
                default:
                    col = y;
                    row = w - 1 - x;
                    break;
            }
            reinterpret_cast<Pixel*>(to + static_cast<ptrdiff_t>(row) * destinationPitch)[col] = line[x];
        }
    }
}

inline void turnPixels16(const void* source, int sourcePitch, int width, int height, void* destination,
                         int destinationPitch, int turns) {
    turnPixels<uint16_t>(source, sourcePitch, width, height, destination, destinationPitch, turns);
}
inline void turnPixels32(const void* source, int sourcePitch, int width, int height, void* destination,
                         int destinationPitch, int turns) {
    turnPixels<uint32_t>(source, sourcePitch, width, height, destination, destinationPitch, turns);
}

}  // namespace statora
