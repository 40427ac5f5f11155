// In-process stand-ins for the allocator and the cache sync, for hosts
// without them (tests, the simulated device). Buffers are memory files that
// the process maps like dma-bufs; syncs are recorded. The 2D engine's
// stand-in is the settings store's (statora/g2d_fake.h).
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "blit/devices.h"
#include "statora/g2d_fake.h"

namespace blit {

class FakeIonDevice : public IonDevice {
public:
    struct Allocation {
        uint64_t length;
        uint32_t heapMask;
        uint32_t flags;
        int fd;
    };

    // Failures on request: the allocator does not open; the n-th allocation
    // or mapping (counting from 1; 0 for none) fails.
    bool failOpen = false;
    int failAllocationAt = 0;
    int failMapAt = 0;

    // What happened.
    std::vector<Allocation> allocations;
    int maps = 0;

    int open() override;
    int allocate(int ionFd, IonAllocationData* request) override;
    void* map(int dmabufFd, size_t length) override;
    int unmap(void* address, size_t length) override;
    int close(int fd) override;

    // Descriptors and mappings made here and not yet given back.
    size_t openDescriptors() const { return open_.size(); }
    int liveMappings() const { return liveMappings_; }

private:
    std::set<int> open_;
    int liveMappings_ = 0;
};

class FakeDmaBufSync : public DmaBufSync {
public:
    struct Sync {
        int fd;
        uint64_t flags;
    };

    bool fail = false;
    std::vector<Sync> syncs;

    int sync(int dmabufFd, uint64_t flags) override;
};

}  // namespace blit
