// Buffers of the 2D engine tests: allocated from the ion allocator as
// dma-bufs and mapped into the process.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "blit/devices.h"

namespace blit {

// One allocated buffer.
struct IonBuffer {
    uint64_t length = 0;
    uint32_t heapMask = 0;
    uint32_t flags = 0;
    int fd = -1;
    void* address = nullptr;
};

// The heap buffers come from: kIonHeapMaskIommu when /sys/class/iommu is a
// directory, else kIonHeapMaskNoIommu.
uint32_t ionHeapMask();

// The allocator's descriptor, opened by the first request and kept until the
// session ends. Progress lines go to `out`.
class IonSession {
public:
    IonSession(IonDevice& device, FILE* out) : device_(device), out_(out) {}
    ~IonSession() { closeAllocator(); }
    IonSession(const IonSession&) = delete;
    IonSession& operator=(const IonSession&) = delete;

    // Allocates `length` bytes (cached) and maps them. The buffer's
    // descriptor, filling `buffer`; -1 when the allocator does not open,
    // the allocation or the mapping fails (nothing is left open then).
    int ion_memory_request(IonBuffer* buffer, uint64_t length);
    // Unmaps and closes a buffer; nothing for a record that holds none.
    void release(IonBuffer* buffer);
    void closeAllocator();

private:
    IonDevice& device_;
    FILE* out_;
    int fd_ = -1;
};

}  // namespace blit
