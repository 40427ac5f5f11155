// gpuspin's EGL set-up: the display, the configuration that matches the
// wanted colour depth and samples exactly, the surface, an OpenGL ES 2
// context; all of it torn down again when the session goes.
#pragma once

#include <EGL/egl.h>

#include "egl_platform.h"
#include "options.h"

namespace gpuspin {

// Source lines the set-up reports name, kept as the tool has always printed
// them.
enum SetupLine {
    kLineNoDisplay = 550,
    kLineInitialize = 555,
    kLineCountConfigs = 563,
    kLineOutOfMemory = 570,
    kLineChooseConfig = 575,
    kLineNoConfig = 580,
    kLineNoExactConfig = 610,
    kLineSurface = 619,
    kLineContext = 625,
    kLineMakeCurrent = 630,
    kLineBindIndices = 1012,
    kLineDrawBoxes = 1047,
};

// "line N: eglGetError() = 0x...: name" on standard error.
void reportEglError(int line);
// Nothing without a GL error, else "line N: glError() = 0x...: name".
void checkGlError(int line);

class EglSession {
public:
    explicit EglSession(EglPlatform& platform) : platform_(platform) {}
    ~EglSession();
    EglSession(const EglSession&) = delete;
    EglSession& operator=(const EglSession&) = delete;

    // Every step with its messages; false after a failure, already reported.
    bool setUp(const RunContext& ctx);
    bool swap() { return platform_.swap(display_, surface_); }

    EGLDisplay display() const { return display_; }
    EGLConfig config() const { return config_; }

private:
    bool chooseConfig(const RunContext& ctx);

    EglPlatform& platform_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    bool initialized_ = false;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace gpuspin
