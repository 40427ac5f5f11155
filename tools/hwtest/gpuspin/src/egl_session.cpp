#include "egl_session.h"

#include <GLES2/gl2.h>
#include <stdio.h>

#include <memory>
#include <new>

namespace gpuspin {

void reportEglError(int line) {
    static const char* const kNames[] = {
        ": success",       ": not initialized", ": bad access",        ": bad alloc",
        ": bad attribute", ": bad config",      ": bad context",       ": bad current surface",
        ": bad display",   ": bad match",       ": bad native pixmap", ": bad native window",
        ": bad parameter", ": bad surface",
    };
    const EGLint error = eglGetError();
    const bool named = error >= EGL_SUCCESS && error <= EGL_BAD_SURFACE;
    fprintf(stderr, "line %d: eglGetError() = 0x%x%s\n", line, static_cast<unsigned>(error),
            named ? kNames[error - EGL_SUCCESS] : "");
}

void checkGlError(int line) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    const char* name = "";
    switch (error) {
        case GL_INVALID_ENUM:
            name = ": invalid enum";
            break;
        case GL_INVALID_VALUE:
            name = ": invalid value";
            break;
        case GL_INVALID_OPERATION:
            name = ": invalid operation";
            break;
        case GL_OUT_OF_MEMORY:
            name = ": out of memory";
            break;
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            name = ": invalid framebuffer operation";
            break;
        default:
            break;
    }
    say("line %d: glError() = 0x%x%s\n", line, error, name);
}

EglSession::~EglSession() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    if (initialized_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT)
            eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }
    eglReleaseThread();
}

bool EglSession::chooseConfig(const RunContext& ctx) {
    EGLint count = 0;
    if (!eglGetConfigs(display_, nullptr, 0, &count)) {
        reportEglError(kLineCountConfigs);
        return false;
    }
    std::unique_ptr<EGLConfig[]> configs(new (std::nothrow) EGLConfig[count > 0 ? count : 1]);
    if (!configs) {
        fprintf(stderr, "line %d: Out of memory\n", kLineOutOfMemory);
        return false;
    }
    const bool deep = ctx.depth == 32;
    const EGLint red = deep ? 8 : 5, green = deep ? 8 : 6, blue = deep ? 8 : 5, alpha = deep ? 8 : 0;
    const EGLint attributes[] = {EGL_RED_SIZE,
                                 red,
                                 EGL_GREEN_SIZE,
                                 green,
                                 EGL_BLUE_SIZE,
                                 blue,
                                 EGL_ALPHA_SIZE,
                                 alpha,
                                 EGL_SAMPLES,
                                 ctx.fsaa,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_SURFACE_TYPE,
                                 platform_.surfaceType(),
                                 EGL_NONE};
    EGLint found = 0;
    if (!eglChooseConfig(display_, attributes, configs.get(), count, &found)) {
        reportEglError(kLineChooseConfig);
        return false;
    }
    if (found <= 0) {
        fprintf(stderr, "line %d: no matching config found\n", kLineNoConfig);
        return false;
    }
    for (EGLint i = 0; i < found; ++i) {
        auto attribute = [&](EGLint name) {
            EGLint v = -1;
            eglGetConfigAttrib(display_, configs[i], name, &v);
            return v;
        };
        EGLint v;
        if ((v = attribute(EGL_RED_SIZE)) != red)
            continue;
        say("red OK: %d \n", v);
        if ((v = attribute(EGL_GREEN_SIZE)) != green)
            continue;
        say("green OK: %d \n", v);
        if ((v = attribute(EGL_BLUE_SIZE)) != blue)
            continue;
        say("blue OK: %d \n", v);
        if ((v = attribute(EGL_ALPHA_SIZE)) != alpha)
            continue;
        say("alpha OK: %d \n", v);
        if ((v = attribute(EGL_SAMPLES)) != ctx.fsaa)
            continue;
        say("fsaa OK: %d \n", v);
        config_ = configs[i];
        return true;
    }
    fprintf(stderr, "line %d: no matching config found\n", kLineNoExactConfig);
    return false;
}

bool EglSession::setUp(const RunContext& ctx) {
    say("initializing EGL...\n");
    display_ = platform_.display();
    if (display_ == EGL_NO_DISPLAY) {
        fprintf(stderr, "line %d: no display\n", kLineNoDisplay);
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) {
        reportEglError(kLineInitialize);
        return false;
    }
    initialized_ = true;
    platform_.initialized(display_);
    const char* version = eglQueryString(display_, EGL_VERSION);
    const char* vendor = eglQueryString(display_, EGL_VENDOR);
    say("\nEGL INFO\nVersion: %i.%i (%s)\nVendor: %s\n", major, minor, version ? version : "",
        vendor ? vendor : "");
    if (!chooseConfig(ctx))
        return false;
    surface_ = platform_.createSurface(display_, config_, ctx.windowWidth, ctx.windowHeight);
    if (surface_ == EGL_NO_SURFACE) {
        reportEglError(kLineSurface);
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        reportEglError(kLineContext);
        return false;
    }
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
        reportEglError(kLineMakeCurrent);
        return false;
    }
    return true;
}

}  // namespace gpuspin
