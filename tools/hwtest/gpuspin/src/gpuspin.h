// gpuspin: a test of the GPU through EGL and OpenGL ES 2. It fills the
// screen with a grid of boxes, each a strip of small triangles, and redraws
// them every frame as fast as the driver swaps, for ever or for a number of
// frames, reporting the frame rate of each measuring period.
#pragma once

#include <functional>

#include "options.h"

namespace gpuspin {

struct Hooks {
    // Seconds for the measuring periods (the wall clock when empty).
    std::function<double()> clock;
    // Called after the last frame with the context still current (tests
    // read the picture back here).
    std::function<void(const RunContext&)> afterFrames;
};

// The screen size from the frame buffer's visible width and height; false,
// after printing why, when it cannot be read.
bool readFrameBufferSize(RunContext* ctx);

// The whole program. Its exit status.
int run(int argc, char** argv, const Hooks& hooks = {});

}  // namespace gpuspin
