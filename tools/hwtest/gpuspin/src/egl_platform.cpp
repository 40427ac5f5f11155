#include "egl_platform.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <link.h>
#include <string.h>

#include "statora/backend.h"

namespace gpuspin {

namespace {

class DevicePlatform : public EglPlatform {
public:
    EGLDisplay display() override { return eglGetDisplay(EGL_DEFAULT_DISPLAY); }
    EGLint surfaceType() const override { return EGL_WINDOW_BIT; }
    EGLSurface createSurface(EGLDisplay display, EGLConfig config, unsigned, unsigned) override {
        EGLNativeWindowType none{};
        return eglCreateWindowSurface(display, config, none, nullptr);
    }

protected:
    bool present(EGLDisplay display, EGLSurface surface) override { return eglSwapBuffers(display, surface); }
};

class SurfacelessPlatform : public EglPlatform {
public:
    EGLDisplay display() override {
        return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    // Mesa's driver, loaded by the first initialisation, stays loaded: at
    // unload it leaves allocations behind that only its globals reach, which
    // a leak check at exit would report, and loading it again for every
    // display costs time.
    void initialized(EGLDisplay) override {
        dl_iterate_phdr(
            [](dl_phdr_info* module, size_t, void*) {
                const char* name = module->dlpi_name;
                const size_t length = name ? strlen(name) : 0;
                if (length > 7 && strcmp(name + length - 7, "_dri.so") == 0)
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }
    EGLint surfaceType() const override { return EGL_PBUFFER_BIT; }
    EGLSurface createSurface(EGLDisplay display, EGLConfig config, unsigned width, unsigned height) override {
        const EGLint attributes[] = {EGL_WIDTH, static_cast<EGLint>(width), EGL_HEIGHT,
                                     static_cast<EGLint>(height), EGL_NONE};
        return eglCreatePbufferSurface(display, config, attributes);
    }

protected:
    // A pbuffer has nothing to show: the swap only waits for the frame.
    bool present(EGLDisplay display, EGLSurface surface) override {
        const bool swapped = eglSwapBuffers(display, surface);
        glFinish();
        return swapped;
    }
};

template <class Platform>
std::unique_ptr<EglPlatform> make(const std::string&, std::string*) {
    return std::make_unique<Platform>();
}

const statora::Backend<EglPlatform> kPlatforms[] = {
    {"device", make<DevicePlatform>},
    {"surfaceless", make<SurfacelessPlatform>},
};

}  // namespace

std::shared_ptr<EglPlatform> eglPlatform(std::string* error) {
    static statora::BackendSlot slot(kEglVariable, kPlatforms);
    return slot.get(error);
}

std::unique_ptr<EglPlatform> makeEglPlatform(const char* name, std::string* error) {
    return statora::makeBackendFor(name, kPlatforms, error);
}

}  // namespace gpuspin
