#include "blit/fake_devices.h"

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

namespace blit {

namespace {

int failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

int FakeIonDevice::open() {
    if (failOpen)
        return failWith(ENOENT);
    int fd = ::memfd_create("ion", MFD_CLOEXEC);
    if (fd >= 0)
        open_.insert(fd);
    return fd;
}

int FakeIonDevice::allocate(int ionFd, IonAllocationData* request) {
    if (!open_.count(ionFd))
        return failWith(EBADF);
    int number = static_cast<int>(allocations.size()) + 1;
    allocations.push_back({request->len, request->heapIdMask, request->flags, -1});
    if (number == failAllocationAt || request->len == 0)
        return failWith(ENOMEM);
    int fd = ::memfd_create("ion-buffer", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::ftruncate(fd, static_cast<off_t>(request->len)) != 0) {
        int error = errno;
        ::close(fd);
        return failWith(error);
    }
    open_.insert(fd);
    request->fd = static_cast<uint32_t>(fd);
    allocations.back().fd = fd;
    return 0;
}

void* FakeIonDevice::map(int dmabufFd, size_t length) {
    if (++maps == failMapAt) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, dmabufFd, 0);
    if (at != MAP_FAILED)
        ++liveMappings_;
    return at;
}

int FakeIonDevice::unmap(void* address, size_t length) {
    int rc = ::munmap(address, length);
    if (rc == 0)
        --liveMappings_;
    return rc;
}

int FakeIonDevice::close(int fd) {
    open_.erase(fd);
    return ::close(fd);
}

int FakeDmaBufSync::sync(int dmabufFd, uint64_t flags) {
    syncs.push_back({dmabufFd, flags});
    return fail ? failWith(EIO) : 0;
}

}  // namespace blit
