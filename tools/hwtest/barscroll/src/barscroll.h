// barscroll: a tearing test on SDL 1.2. A white bar moves across a black
// portrait 720x1280 32-bit screen as fast as the display flips; the frame
// rate is printed once a second, and creating "/tmp/dump_screen" saves the
// screen to "/tmp/screen2.bmp". One of the stop signals ends it.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <functional>

namespace barscroll {

inline constexpr int kTrack = 740;
inline constexpr const char* kDumpRequest = "/tmp/dump_screen";
inline constexpr const char* kDumpFile = "/tmp/screen2.bmp";

// Frames counted and reported at least 1000 ms apart.
struct FpsCounter {
    uint32_t lastReport = 0;
    int frames = 0;

    // Counts the frame drawn at `now`. True, with the frames counted since
    // the last report in `reported`, when at least 1000 ms have passed since
    // it; counting then starts again.
    bool count(uint32_t now, int* reported);
};

// Writes the screen as a BMP file to a new file beside kDumpFile and renames
// it over that name, so whatever stood there (a link included) is replaced,
// never written through. False, leaving no file behind, when it cannot.
bool saveScreenshot(SDL_Surface* screen);

struct Hooks {
    // The frame's time in milliseconds (hwtest::systemms when empty).
    std::function<uint32_t()> clock;
    // Called after each frame with the number of frames drawn; false ends
    // the loop.
    std::function<bool(int frames, SDL_Surface* screen)> afterFrame;
};

// The whole program: "barscroll speed". Its exit status.
int run(int argc, char** argv, const Hooks& hooks = {});

}  // namespace barscroll
