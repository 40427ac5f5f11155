// Where gpuspin's EGL display and surface come from, chosen by name in
// KAVLON_EGL (see statora/backend.h):
//   device (default)  the default display and a window surface with a null
//                     native window: the GPU kit's window-system plug-in
//                     draws to the frame buffer
//   surfaceless       Mesa's surfaceless platform with a pbuffer of the
//                     viewport's size, for hosts without that plug-in; a
//                     swap waits until the frame is drawn, as the display's
//                     swap would
// Everything else (configurations, context, shaders, drawing) is the same
// for both. Swaps are counted here.
#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

namespace gpuspin {

class EglPlatform {
public:
    virtual ~EglPlatform() = default;

    // The display to initialise (EGL_NO_DISPLAY when there is none).
    virtual EGLDisplay display() = 0;
    // Called once the display is initialised.
    virtual void initialized(EGLDisplay) {}
    // The surface type the configurations must support.
    virtual EGLint surfaceType() const = 0;
    // The surface to draw on, of the viewport's size where the platform
    // needs one; EGL_NO_SURFACE with the EGL error set on failure.
    virtual EGLSurface createSurface(EGLDisplay display, EGLConfig config, unsigned width,
                                     unsigned height) = 0;

    // Shows the frame; counted.
    bool swap(EGLDisplay display, EGLSurface surface) {
        ++swaps_;
        return present(display, surface);
    }
    unsigned long swaps() const { return swaps_; }

protected:
    virtual bool present(EGLDisplay display, EGLSurface surface) = 0;

private:
    unsigned long swaps_ = 0;
};

inline constexpr const char* kEglVariable = "KAVLON_EGL";

// The platform KAVLON_EGL names, the same object for the whole process while
// the variable keeps its value; null with the reason in `error`.
std::shared_ptr<EglPlatform> eglPlatform(std::string* error);

// The back end of a name, made afresh (for tests and benchmarks).
std::unique_ptr<EglPlatform> makeEglPlatform(const char* name, std::string* error);

}  // namespace gpuspin
