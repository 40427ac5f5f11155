// Request numbers and records of the ion allocator and the dma-buf cache
// sync, as the drivers read them, beside the 2D engine's (statora/g2d.h).
// Our own declarations: every size and offset is pinned below so a change
// shows at compile time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "statora/g2d.h"

namespace blit {

// The allocator.
inline constexpr const char* kIonPath = "/dev/ion";
// Present on chips whose 2D engine sits behind an IOMMU.
inline constexpr const char* kIommuClassPath = "/sys/class/iommu";

// ION_IOC_ALLOC: allocate a buffer, returned as a dma-buf descriptor.
inline constexpr unsigned long kIonIocAlloc = 0xC0184900UL;
inline constexpr uint32_t kIonFlagCached = 1;
// Heap masks on chips with and without an IOMMU.
inline constexpr uint32_t kIonHeapMaskIommu = 1;
inline constexpr uint32_t kIonHeapMaskNoIommu = 2;

// DMA_BUF_IOCTL_SYNC with read and write access, end of access.
inline constexpr unsigned long kDmaBufIoctlSync = 0x40086200UL;
inline constexpr uint64_t kDmaBufSyncRead = 1;
inline constexpr uint64_t kDmaBufSyncWrite = 2;
inline constexpr uint64_t kDmaBufSyncEnd = 4;
inline constexpr uint64_t kDmaBufSyncFlush = kDmaBufSyncRead | kDmaBufSyncWrite | kDmaBufSyncEnd;

struct IonAllocationData {
    uint64_t len;
    uint32_t heapIdMask;
    uint32_t flags;
    uint32_t fd;  // returned dma-buf descriptor
    uint32_t unused;
};

static_assert(sizeof(IonAllocationData) == 24);
static_assert(offsetof(IonAllocationData, heapIdMask) == 8);
static_assert(offsetof(IonAllocationData, flags) == 12);
static_assert(offsetof(IonAllocationData, fd) == 16);
static_assert(offsetof(IonAllocationData, unused) == 20);
static_assert(kIonIocAlloc == ((3UL << 30) | (sizeof(IonAllocationData) << 16) | ('I' << 8) | 0));
static_assert(kDmaBufIoctlSync == ((1UL << 30) | (sizeof(uint64_t) << 16) | ('b' << 8) | 0));

}  // namespace blit
