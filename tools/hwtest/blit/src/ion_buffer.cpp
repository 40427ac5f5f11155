#include "blit/ion_buffer.h"

#include <errno.h>
#include <inttypes.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace blit {

uint32_t ionHeapMask() {
    struct stat st;
    if (stat(kIommuClassPath, &st) == 0 && S_ISDIR(st.st_mode))
        return kIonHeapMaskIommu;
    return kIonHeapMaskNoIommu;
}

int IonSession::ion_memory_request(IonBuffer* buffer, uint64_t length) {
    static const char* const kName = "ion_memory_request";
    if (fd_ < 0) {
        fd_ = device_.open();
        if (fd_ < 0)
            fprintf(out_, "open ion device failed!%s\n", strerror(errno));
        fprintf(out_, "[%s]: success fd = %d\n", "ion_open", fd_);
        if (fd_ < 0)
            return -1;
    }
    fprintf(out_, "%s(%d): ion_fd %d\n", kName, 62, fd_);

    uint32_t heapMask = ionHeapMask();
    fprintf(out_, "%s(%d): ION_HEAP_TYPE 0x%x\n", kName, 68, heapMask);

    IonAllocationData request{};
    request.len = length;
    request.heapIdMask = heapMask;
    request.flags = kIonFlagCached;
    int rc = device_.allocate(fd_, &request);
    if (rc != 0) {
        fprintf(out_, "%s(%d): ION_IOC_ALLOC err, ret = %d\n", kName, 77, rc);
        return -1;
    }
    int dmabufFd = static_cast<int>(request.fd);
    fprintf(out_, "%s(%d): ION_IOC_ALLOC succes, dmabuf-fd = %d, size = %" PRIu64 "\n", kName, 81, dmabufFd,
            length);
    fprintf(out_, "\n");

    void* address = device_.map(dmabufFd, length);
    if (address == MAP_FAILED) {
        fprintf(out_, "%s(%d): mmap err, ret %p\n", kName, 87, address);
        device_.close(dmabufFd);
        return -1;
    }
    buffer->length = length;
    buffer->heapMask = heapMask;
    buffer->flags = kIonFlagCached;
    buffer->fd = dmabufFd;
    buffer->address = address;
    return dmabufFd;
}

void IonSession::release(IonBuffer* buffer) {
    if (buffer->address)
        device_.unmap(buffer->address, buffer->length);
    if (buffer->fd >= 0)
        device_.close(buffer->fd);
    *buffer = IonBuffer{};
}

void IonSession::closeAllocator() {
    if (fd_ >= 0)
        device_.close(fd_);
    fd_ = -1;
}

}  // namespace blit
