// The 2D engine "/dev/g2d": its command numbers and records as the driver
// reads them, and the engine behind one small interface with named back
// ends, chosen by KAVLON_G2D (see statora/backend.h):
//
//   device (the default)   the driver
//   fake[:LOGFILE]         an engine in this process (statora/g2d_fake.h)
//
// The records are our own declarations: every size and offset is pinned
// below so a change shows at compile time. The 2D engine tests (mixer jobs,
// blits, compressed turns) and the on-screen display (turns between
// pictures given by physical address) use them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

namespace statora {

inline constexpr const char* kG2dPath = "/dev/g2d";
inline constexpr const char* kG2dVariable = "KAVLON_G2D";

// 2D engine commands (plain numbers, not encoded requests).
inline constexpr unsigned long kG2dCmdBitbltH = 0x55;
inline constexpr unsigned long kG2dCmdMixerTask = 0x5F;
inline constexpr unsigned long kG2dCmdLbcRot = 0x60;

// Mixer job operation: bit-block transfer.
inline constexpr uint32_t kG2dMixerBitblt = 2;

// Operation flags of a blit: a turn (clockwise) or a plain copy.
inline constexpr uint32_t kG2dBlitRotate90 = 0x100;
inline constexpr uint32_t kG2dBlitRotate180 = 0x200;
inline constexpr uint32_t kG2dBlitRotate270 = 0x300;
inline constexpr uint32_t kG2dBlitNone = 0x400;

// Picture formats: 32-bit words 0xAARRGGBB, and the same with red and blue
// swapped (0xAABBGGRR).
inline constexpr uint32_t kG2dFormatArgb8888 = 0;
inline constexpr uint32_t kG2dFormatAbgr8888 = 3;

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

// One picture of a 2D engine job: a dma-buf descriptor, or with usePhyAddr
// a physical address (low 32 bits in laddr[0], high bits in haddr[0]).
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

// A picture's physical address, as a record carries it.
inline void g2dSetPhysical(G2dImage* image, uint64_t address) {
    image->laddr[0] = static_cast<uint32_t>(address);
    image->haddr[0] = static_cast<uint32_t>(address >> 32);
    image->usePhyAddr = 1;
    image->fd = -1;
}
inline uint64_t g2dPhysical(const G2dImage& image) {
    return static_cast<uint64_t>(image.haddr[0]) << 32 | image.laddr[0];
}

// Where engine commands go.
class G2dDevice {
public:
    virtual ~G2dDevice() = default;
    // Opens the engine read-write: a descriptor, or -1 with errno set.
    virtual int open() = 0;
    // One engine command with its record; 0, or -1 with errno set.
    virtual int command(int fd, unsigned long request, void* record) = 0;
    virtual int close(int fd) = 0;
};

// The back end KAVLON_G2D names; null with the reason in `error`.
std::unique_ptr<G2dDevice> makeG2dDevice(std::string* error);

}  // namespace statora
