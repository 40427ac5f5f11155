// fbsweep: a tearing test on SDL 1.2. A landscape 1280x720 picture with a
// bar moving across it is turned a quarter turn onto the portrait 720x1280
// video surface, one frame for each key release; Escape or one of the stop
// signals (at the next key release) ends it. It also maps and clears the
// frame buffer and pans it to the top.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <functional>

namespace fbsweep {

inline constexpr int kTrack = 1280;
inline constexpr size_t kMapLength = 1280 * 720 * 4;

struct Hooks {
    // The frame's time in milliseconds (hwtest::systemms when empty).
    std::function<uint32_t()> clock;
    // Called after each flip with the number of frames drawn so far and the
    // video surface (tests push their key events here).
    std::function<void(int frames, SDL_Surface* screen)> afterFlip;
};

// The whole program: "fbsweep speed". Its exit status.
int run(int argc, char** argv, const Hooks& hooks = {});

}  // namespace fbsweep
