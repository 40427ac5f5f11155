#include "canvas.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "statora/logger.h"

namespace tunewell {
namespace {

// The daemon only reads the canvas.
constexpr mode_t kCanvasMode = 0644;

}  // namespace

bool Canvas::create(const std::string& path, size_t size) {
    unmap();
    const char* name = path.c_str();
    int fd = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kCanvasMode);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    // The size is set without going through 0: pages a reader has mapped
    // stay backed by the file.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 || fchmod(fd, kCanvasMode) != 0) {
        tprintf("can not open %s\n", name);
        tprintf("canvas %s: %s\n", name, strerror(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
        tprintf("can not mmap %s\n", name);
        return false;
    }
    memset(mapped, 0, size);
    // The daemon maps it read-only.
    int readFd = open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (readFd < 0) {
        tprintf("can not reopen\n");
        munmap(mapped, size);
        return false;
    }
    close(readFd);
    data_ = mapped;
    size_ = size;
    tprintf("mmap %s=%p\n", name, data_);
    return true;
}

void Canvas::unmap() {
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

void Canvas::copyFrom(const void* pixels, size_t length) {
    if (data_ && pixels)
        memcpy(data_, pixels, std::min(length, size_));
}

}  // namespace tunewell
