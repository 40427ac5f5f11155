// The frame buffer device "/dev/fb0": its screen information, a mapping of
// its memory, its physical start and panning. The on-screen display and the
// display test tools use it.
//
// The back end is chosen by name in KAVLON_FB (see statora/backend.h):
//   device (default)  "/dev/fb0"
//   fake:WxHxBPP[,mem=BYTES][,yoffset=N][,phys=HEX][,file=PATH][,pans=PATH][,panfail]
//       a frame buffer of W x H visible pixels of BPP bits whose memory is a
//       memory file of BYTES (default one screen), or the file PATH (created,
//       sized to BYTES, its contents kept); its virtual height is as many
//       whole lines as the memory holds. Its memory starts at the made-up
//       physical address HEX (default kFakeFrameBufferPhysical), which the
//       fake 2D engine translates back to the mapping (fakePhysicalMemory).
//       Every pan request is appended to the file given by pans= as
//       "pan X Y done" or "pan X Y failed"; with panfail every pan fails.
//       Like the driver, a pan that would show lines beyond the memory fails.
#pragma once

#include <linux/fb.h>
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

namespace statora {

class FrameBuffer {
public:
    virtual ~FrameBuffer();

    // Opens the device, read-write or read-only; false with errno set.
    virtual bool open(bool writable) = 0;
    // FBIOGET_VSCREENINFO; false with errno set.
    virtual bool variableInfo(fb_var_screeninfo* info) = 0;
    // FBIOGET_FSCREENINFO (physical start, memory length, line length);
    // false with errno set.
    virtual bool fixedInfo(fb_fix_screeninfo* info) = 0;
    // FBIOPAN_DISPLAY to the offsets of `info`; false with errno set.
    virtual bool pan(const fb_var_screeninfo& info) = 0;

    // The length of the frame buffer's memory (the fixed information's
    // smem_len); false with errno set.
    bool memoryLength(size_t* length);
    bool isOpen() const { return fd_ >= 0; }
    // A shared read-write mapping of the first `length` bytes of the frame
    // buffer's memory, or null with errno set.
    virtual void* map(size_t length);
    virtual void unmap(void* address, size_t length);
    void close();

protected:
    int fd_ = -1;
};

inline constexpr const char* kFrameBufferVariable = "KAVLON_FB";
inline constexpr const char* kFrameBufferDevice = "/dev/fb0";
// Where a fake frame buffer's memory starts unless phys= says otherwise.
inline constexpr uint64_t kFakeFrameBufferPhysical = 0x5c000000;

// The back end KAVLON_FB names, not opened yet; null with the reason in
// `error` for an unknown name or a fake description it cannot read.
std::unique_ptr<FrameBuffer> makeFrameBuffer(std::string* error);

// The mapped bytes of a fake frame buffer of this process that hold the
// physical range [address, address + length), or null when no live mapping
// of a fake holds all of it.
void* fakePhysicalMemory(uint64_t address, size_t length);

}  // namespace statora
