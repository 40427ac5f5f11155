// The run context of gpuspin and its command line.
#pragma once

#include <stdio.h>

namespace gpuspin {

struct RunContext {
    unsigned windowWidth = 0;  // the frame buffer's visible width by default
    unsigned windowHeight = 0;
    bool sizeFromFrameBuffer = false;  // the frame buffer gave the defaults
    bool widthGiven = false, heightGiven = false;
    int depth = 32;
    int fsaa = 4;
    unsigned boxWidth = 32;   // vertices per box row
    unsigned boxHeight = 32;  // vertices per box column
    float triScale = 2.0f;    // pixels per grid step
    unsigned boxesAcross = 0, boxesDown = 0;
    bool endless = true;
    unsigned maxFrames = 0;
    unsigned fpsPeriod = 10;
    int warmupFrames = 2;
    bool quads = false;
    bool vbo = false;
    bool swapOnly = false;
    int fragmentShader = 0;
    int vertexShader = 0;
    int frameCount = 0;   // frames of the current period
    int totalFrames = 0;  // frames run
    double periodStart = 0;
};

// "Usage: ..." with the context's current defaults.
void printUsage(FILE* to, const char* program, const RunContext& ctx);

// Reads the options into `ctx`, printing what they announce. -1 when the
// program goes on, else the exit status (0 after --help or an unknown
// argument, 1 after a bad or missing value).
int parseOptions(int argc, char** argv, RunContext* ctx);

// The values the geometry cannot take and the frame buffer size that is
// missing: a message on standard error and false.
bool checkOptions(const RunContext& ctx);

// Boxes across and down: the whole part of size / scale / box size, in
// single-precision floats.
void countBoxes(RunContext* ctx);

// printf to standard output, then a flush.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace gpuspin
