#include "options.h"

#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>

#include "geometry.h"

namespace gpuspin {

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

void printUsage(FILE* to, const char* program, const RunContext& ctx) {
    fprintf(to, "Usage: %s\n", program);
    fprintf(to, "\t[--width n]         - Set the screen width (default %d)\n", ctx.windowWidth);
    fprintf(to, "\t[--height n]        - Set the screen height (default %d)\n", ctx.windowHeight);
    fprintf(to, "\t[--depth n]         - Set the screen depth (16 | 32) (default %d)\n", ctx.depth);
    fprintf(to, "\t[--box_width n]     - Set the box width (default %d)\n", ctx.boxWidth);
    fprintf(to, "\t[--box_height n]    - Set the box height (default %d)\n", ctx.boxHeight);
    fprintf(to, "\t[--tri_scale n]     - Set the triangle scale-factor (default %d)\n",
            static_cast<int>(ctx.triScale));
    fprintf(to, "\t[--fsaa n]          - Set number of samples for anti-aliasing (0|4|16) (default %d)\n",
            ctx.fsaa);
    fprintf(to, "\t[--maxframe n]      - Quit after n frames (Endless by default)\n");
    fprintf(to, "\t[--fpsevery n]      - Report FPS every n frames (default %d)\n", ctx.fpsPeriod);
    fprintf(to,
            "\t[--quads]           - Draw scene using many quads instead of few tristrips (tristrips by "
            "default)\n");
    fprintf(to, "\t[--vbo]             - Use VBO's for all data (client arrays by default)\n");
    fprintf(to, "\t[--swaponly]        - Don't send any primitives - just swap (default draws primitives)\n");
    fprintf(to, "\t[--fshader=x]       - Set fragmentshader to be used (default %d)\n", ctx.fragmentShader);
    fprintf(to, "\t[--vshader=x]       - Set vertexshader to be used (default %d)\n", ctx.vertexShader);
    fprintf(to, "\t[--help]            - Show this help\n");
    fflush(to);
}

namespace {

// A whole number as atoi reads it, without atoi's overflow: out-of-range
// values become the nearest int.
int readInt(const char* text) {
    long v = strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

unsigned nonNegative(int v) {
    return v < 0 ? 0u : static_cast<unsigned>(v);
}

}  // namespace

int parseOptions(int argc, char** argv, RunContext* ctx) {
    const char* program = argc > 0 ? argv[0] : "gpuspin";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The value of an option that takes one: the next argument.
        const char* value = nullptr;
        const bool takesValue = arg == "--width" || arg == "--height" || arg == "--depth" ||
                                arg == "--box_width" || arg == "--box_height" || arg == "--tri_scale" ||
                                arg == "--fsaa" || arg == "--maxframe" || arg == "--fpsevery";
        if (takesValue) {
            if (i + 1 >= argc) {
                fprintf(stderr, "Missing value for %s\n", argv[i]);
                printUsage(stderr, program, *ctx);
                return 1;
            }
            value = argv[++i];
        }
        if (arg == "--width") {
            ctx->windowWidth = nonNegative(readInt(value));
            ctx->widthGiven = true;
        } else if (arg == "--height") {
            ctx->windowHeight = nonNegative(readInt(value));
            ctx->heightGiven = true;
        } else if (arg == "--depth") {
            const int depth = readInt(value);
            if (depth != 16 && depth != 32) {
                fprintf(stderr, "line %d: wrong value for --depth\n", __LINE__);
                printUsage(stderr, program, *ctx);
                return 1;
            }
            ctx->depth = depth;
        } else if (arg == "--box_width") {
            ctx->boxWidth = nonNegative(readInt(value));
        } else if (arg == "--box_height") {
            ctx->boxHeight = nonNegative(readInt(value));
        } else if (arg == "--tri_scale") {
            const float scale = strtof(value, nullptr);
            ctx->triScale = scale < 0 ? 0.0f : scale;
        } else if (arg == "--fsaa") {
            const int fsaa = readInt(value);
            if (fsaa != 0 && fsaa != 4 && fsaa != 16) {
                fprintf(stderr, "line %d: wrong value for --fsaa\n", __LINE__);
                printUsage(stderr, program, *ctx);
                return 1;
            }
            ctx->fsaa = fsaa;
        } else if (arg == "--maxframe") {
            ctx->maxFrames = nonNegative(readInt(value));
            ctx->endless = false;
            say("Quit after %d frames\n", static_cast<int>(ctx->maxFrames));
        } else if (arg == "--fpsevery") {
            ctx->fpsPeriod = nonNegative(readInt(value));
            say("FPS report every %d frames\n", static_cast<int>(ctx->fpsPeriod));
        } else if (arg == "--quads") {
            ctx->quads = true;
            say("Scene will be drawn as QUADS!\n");
        } else if (arg == "--vbo") {
            ctx->vbo = true;
            say("VBOs will be used!\n");
        } else if (arg == "--swaponly") {
            ctx->swapOnly = true;
            say("Triangles will not be drawn!\n");
        } else if (arg.rfind("--fshader=", 0) == 0) {
            ctx->fragmentShader = readInt(argv[i] + strlen("--fshader="));
        } else if (arg.rfind("--vshader=", 0) == 0) {
            ctx->vertexShader = readInt(argv[i] + strlen("--vshader="));
        } else if (arg == "--help") {
            printUsage(stdout, program, *ctx);
            return 0;
        } else {
            fprintf(stderr, "Unknown argument: %s\n", argv[i]);
            printUsage(stderr, program, *ctx);
            return 0;
        }
    }
    return -1;
}

bool checkOptions(const RunContext& ctx) {
    if (!ctx.sizeFromFrameBuffer && !(ctx.widthGiven && ctx.heightGiven)) {
        fprintf(stderr, "No screen size: without /dev/fb0 give both --width and --height\n");
        return false;
    }
    if (ctx.boxWidth < 2 || ctx.boxWidth > kMaxBoxWidth || ctx.boxWidth % 2 != 0) {
        fprintf(stderr, "Invalid box width %u: it must be even, from 2 to %u\n", ctx.boxWidth, kMaxBoxWidth);
        return false;
    }
    if (ctx.boxHeight < 1) {
        fprintf(stderr, "Invalid box height %u: it must be at least 1\n", ctx.boxHeight);
        return false;
    }
    if (static_cast<unsigned long long>(ctx.boxWidth) * ctx.boxHeight > kMaxBoxVertices) {
        fprintf(stderr, "Invalid box size %ux%u: a box has at most %u vertices\n", ctx.boxWidth,
                ctx.boxHeight, kMaxBoxVertices);
        return false;
    }
    if (!(ctx.triScale >= 1.0f) || !isfinite(ctx.triScale)) {
        fprintf(stderr, "Invalid triangle scale %g: it must be at least 1\n",
                static_cast<double>(ctx.triScale));
        return false;
    }
    return true;
}

void countBoxes(RunContext* ctx) {
    const float width = static_cast<float>(ctx->windowWidth), height = static_cast<float>(ctx->windowHeight);
    ctx->boxesAcross = static_cast<unsigned>(width / ctx->triScale / static_cast<float>(ctx->boxWidth));
    ctx->boxesDown = static_cast<unsigned>(height / ctx->triScale / static_cast<float>(ctx->boxHeight));
}

}  // namespace gpuspin
