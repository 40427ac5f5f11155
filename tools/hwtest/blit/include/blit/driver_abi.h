// Request numbers and records of the ion allocator, the dma-buf cache sync
// and the 2D engine driver, as the drivers read them. Our own declarations:
// every size and offset is pinned below so a change shows at compile time.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace blit {

// The allocator and the 2D engine.
inline constexpr const char* kIonPath = "/dev/ion";
inline constexpr const char* kG2dPath = "/dev/g2d";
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

// 2D engine commands (plain numbers, not encoded requests).
inline constexpr unsigned long kG2dCmdBitbltH = 0x55;
inline constexpr unsigned long kG2dCmdMixerTask = 0x5F;
inline constexpr unsigned long kG2dCmdLbcRot = 0x60;

// Mixer job operation: bit-block transfer.
inline constexpr uint32_t kG2dMixerBitblt = 2;

struct IonAllocationData {
    uint64_t len;
    uint32_t heapIdMask;
    uint32_t flags;
    uint32_t fd;  // returned dma-buf descriptor
    uint32_t unused;
};

struct G2dRect {
    int32_t x;
    int32_t y;
    uint32_t w;
    uint32_t h;
};

struct G2dSize {
    uint32_t w;
    uint32_t h;
};

struct G2dCoor {
    int32_t x;
    int32_t y;
};

// One image of a 2D engine job.
struct G2dImage {
    uint32_t bbuffFlag;
    uint32_t color;  // fill colour
    uint32_t format;
    uint32_t laddr[3];
    uint32_t haddr[3];
    uint32_t width;
    uint32_t height;
    uint32_t align[3];
    G2dRect clip;
    G2dSize resize;
    G2dCoor coor;
    uint8_t alpha;
    uint8_t alphaPad[3];
    uint32_t mode;  // alpha mode
    int32_t fd;     // dma-buf descriptor
    uint32_t usePhyAddr;
    uint32_t reserved;
};

// One job of G2D_CMD_MIXER_TASK.
struct G2dMixerJob {
    uint32_t op;
    uint32_t blitFlag;
    uint32_t words[3];
    G2dImage src;
    G2dImage dst;
    uint8_t rest[228];
};

// The mixer task's argument: the first of consecutive jobs and their count.
struct G2dMixerTaskArg {
    uint64_t jobs;
    uint64_t count;
};

// G2D_CMD_BITBLT_H.
struct G2dBlit {
    uint32_t flag;
    G2dImage src;
    G2dImage dst;
};

// G2D_CMD_LBC_ROT: the blit record followed by the compression fields.
struct G2dLbcBlit {
    G2dBlit blit;
    uint32_t cmpRatio;
    bool encLossy;
    bool decLossy;
};

static_assert(sizeof(IonAllocationData) == 24);
static_assert(offsetof(IonAllocationData, heapIdMask) == 8);
static_assert(offsetof(IonAllocationData, flags) == 12);
static_assert(offsetof(IonAllocationData, fd) == 16);
static_assert(offsetof(IonAllocationData, unused) == 20);
static_assert(kIonIocAlloc == ((3UL << 30) | (sizeof(IonAllocationData) << 16) | ('I' << 8) | 0));
static_assert(kDmaBufIoctlSync == ((1UL << 30) | (sizeof(uint64_t) << 16) | ('b' << 8) | 0));

static_assert(sizeof(G2dImage) == 108);
static_assert(offsetof(G2dImage, color) == 4);
static_assert(offsetof(G2dImage, format) == 8);
static_assert(offsetof(G2dImage, laddr) == 12);
static_assert(offsetof(G2dImage, haddr) == 24);
static_assert(offsetof(G2dImage, width) == 36);
static_assert(offsetof(G2dImage, height) == 40);
static_assert(offsetof(G2dImage, align) == 44);
static_assert(offsetof(G2dImage, clip) == 56);
static_assert(offsetof(G2dImage, resize) == 72);
static_assert(offsetof(G2dImage, coor) == 80);
static_assert(offsetof(G2dImage, alpha) == 88);
static_assert(offsetof(G2dImage, mode) == 92);
static_assert(offsetof(G2dImage, fd) == 96);
static_assert(offsetof(G2dImage, usePhyAddr) == 100);
static_assert(offsetof(G2dImage, reserved) == 104);

static_assert(sizeof(G2dMixerJob) == 464);
static_assert(offsetof(G2dMixerJob, blitFlag) == 4);
static_assert(offsetof(G2dMixerJob, words) == 8);
static_assert(offsetof(G2dMixerJob, src) == 20);
static_assert(offsetof(G2dMixerJob, dst) == 128);
static_assert(sizeof(G2dMixerTaskArg) == 16);
static_assert(offsetof(G2dMixerTaskArg, count) == 8);

static_assert(offsetof(G2dBlit, src) == 4);
static_assert(offsetof(G2dBlit, dst) == 112);
static_assert(sizeof(G2dBlit) == 220);
static_assert(offsetof(G2dLbcBlit, cmpRatio) == 220);
static_assert(offsetof(G2dLbcBlit, encLossy) == 224);
static_assert(offsetof(G2dLbcBlit, decLossy) == 225);
static_assert(sizeof(bool) == 1);

}  // namespace blit
