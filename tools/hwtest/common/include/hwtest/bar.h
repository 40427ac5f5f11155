// The moving bar of the display tests: a vertical bar that advances by the
// time between frames times the speed, so tearing and smoothness can be
// judged by eye.
#pragma once

#include <stdint.h>

namespace hwtest {

// Wall-clock milliseconds as a 32-bit value (seconds x 1000 + microseconds /
// 1000); differences are taken in 32-bit arithmetic, so the wrap does not
// matter.
uint32_t systemms();

// The speed argument: pixels per 100 ms, at least kMinSpeed. False, after
// printing "Usage: PROGRAM speed", when it is missing.
inline constexpr int kMinSpeed = 40;
int clampSpeed(int speed);
bool speedFromArguments(int argc, char** argv, int* speed);

struct Bar {
    uint32_t now = 0;   // time of the current frame
    uint32_t last = 0;  // time of the last step
    int position = 0;   // left edge, 0 .. track - 1
    int64_t step = 0;   // pixels moved in the current frame
};

// Moves the bar for the frame at `now` on a track of `track` pixels: step =
// (now - last) x speed / 100 in whole pixels (64-bit, so large speeds do not
// overflow), position = (position + step) modulo the track.
void moveBar(Bar* bar, uint32_t now, int speed, int track);

// After the frame: the time of the last step becomes the frame's time only
// when the bar moved, so that fractions of a pixel add up across frames.
void settleBar(Bar* bar);

}  // namespace hwtest
