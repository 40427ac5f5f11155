// Running a 2D engine test on the open engine.
#pragma once

#include <stdio.h>

#include <functional>

#include "blit/devices.h"

namespace blit {

// Opens the engine ("open g2d device fail!" and status 255 when it does not
// open), runs `body` with its descriptor (which the signal handler closes
// meanwhile), closes it and returns the body's status.
int runOnEngine(statora::G2dDevice& g2d, FILE* out, const std::function<int(int fd)>& body);

// A test's main: standard output line by line, the signal handler, the
// devices the environment names (status 255 when one cannot be made), then
// `run` on them, printing to standard output.
int testMain(const std::function<int(const Devices& devices, FILE* out)>& run);

}  // namespace blit
