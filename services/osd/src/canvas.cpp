#include "canvas.h"

#include <errno.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "statora/logger.h"

namespace veilpane {
namespace {

// The copy in progress on this thread, for the bus error handler.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf* tCopy = nullptr;
struct sigaction sPreviousBus;
std::once_flag sBusHandler;

void onBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* copy = tCopy) {
        tCopy = nullptr;
        siglongjmp(*copy, 1);
    }
    // Not a guarded copy: the fault is real. With the earlier handling back
    // in place the instruction faults again on return, and is handled as
    // it would have been without us.
    (void)signal, (void)info, (void)context;
    sigaction(SIGBUS, &sPreviousBus, nullptr);
}

void installBusHandler() {
    std::call_once(sBusHandler, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &sPreviousBus);
    });
}

template <typename Copy>
bool guarded(Copy copy) {
    installBusHandler();
    sigjmp_buf jump;
    if (sigsetjmp(jump, 1) != 0)
        return false;  // tCopy was cleared by the handler
    tCopy = &jump;
    copy();
    tCopy = nullptr;
    return true;
}

}  // namespace

uint64_t osd_canvas_bytes(int width, int height, int bpp) {
    if (width < 1 || width > kAppCanvasMaxWidth || height < 1 || height > kAppCanvasMaxHeight)
        return 0;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * (bpp == 16 ? 2u : 4u);
}

bool osd_guarded_copy(void* dst, const void* src, size_t n) {
    return guarded([&] { memcpy(dst, src, n); });
}

bool osd_guarded_copy_rgb565(uint32_t* dst, const uint16_t* src, size_t pixels) {
    return guarded([&] {
        for (size_t i = 0; i < pixels; ++i) {
            const uint32_t p = src[i];
            const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            dst[i] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
    });
}

AppCanvas::~AppCanvas() {
    unmap();
}

bool AppCanvas::map(const char* path, int width, int height, int bpp, bool quiet) {
    unmap();
    auto log = [quiet](auto... args) {
        if (!quiet)
            tprintf(args...);
    };
    const uint64_t bytes = osd_canvas_bytes(width, height, bpp);
    if (bytes == 0) {
        log("virtual canvas %s: %dx%d is not inside the panel\n", path, width, height);
        log("can not mmap %s\n", path);
        return false;
    }
    // A FIFO at the name is never waited on.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        log("can not open virtual canvas:%s\n", path);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) < bytes) {
        log("virtual canvas %s holds %lld bytes, %llu needed\n", path, static_cast<long long>(st.st_size),
            static_cast<unsigned long long>(bytes));
        log("can not mmap %s\n", path);
        close(fd);
        return false;
    }
    void* data = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        log("can not mmap %s\n", path);
        close(fd);
        return false;
    }
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture_) {
        munmap(data, bytes);
        close(fd);
        return false;
    }
    SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_BLEND);
    path_ = path;
    fd_ = fd;
    data_ = data;
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    bpp_ = bpp == 16 ? 16 : 32;
    cutLogged_ = false;
    tprintf("virtual canvas=%p\n", data_);
    return true;
}

void AppCanvas::unmap() {
    if (data_)
        munmap(data_, bytes_);
    if (fd_ >= 0)
        close(fd_);
    SDL_FreeSurface(picture_);
    picture_ = nullptr;
    data_ = nullptr;
    fd_ = -1;
    bytes_ = 0;
}

SDL_Surface* AppCanvas::picture() {
    if (!data_)
        return nullptr;
    struct stat st;
    if (fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_size) < bytes_) {
        if (!cutLogged_)
            tprintf("virtual canvas %s cut to %lld bytes, %zu needed: not drawn\n", path_.c_str(),
                    static_cast<long long>(st.st_size), bytes_);
        cutLogged_ = true;
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(picture_->pixels);  // pitch = width x 4
    const bool whole = bpp_ == 16 ? osd_guarded_copy_rgb565(pixels, static_cast<const uint16_t*>(data_),
                                                            static_cast<size_t>(width_) * height_)
                                  : osd_guarded_copy(pixels, data_, bytes_);
    if (!whole) {
        if (!cutLogged_)
            tprintf("virtual canvas %s cut while copied: not drawn\n", path_.c_str());
        cutLogged_ = true;
        return nullptr;
    }
    if (cutLogged_)
        tprintf("virtual canvas %s whole again\n", path_.c_str());
    cutLogged_ = false;
    return picture_;
}

int osd_fifo_open(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (!S_ISFIFO(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace veilpane
