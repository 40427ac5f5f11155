// The frame buffer device "/dev/fb0" as the test tools use it: its screen
// information, a mapping of its memory and panning.
//
// The back end is chosen by name in KAVLON_FB (see statora/backend.h):
//   device (default)  "/dev/fb0"
//   fake:WxHxBPP[,mem=BYTES][,yoffset=N][,file=PATH][,pans=PATH][,panfail]
//       a frame buffer of W x H visible pixels of BPP bits whose memory is a
//       memory file of BYTES (default one screen), or the file PATH (created,
//       sized to BYTES, its contents kept); every pan request is appended to
//       the file given by pans= as "pan X Y done" or "pan X Y failed"; with
//       panfail every pan fails. Like the driver, a pan that would show lines
//       beyond the memory fails.
#pragma once

#include <linux/fb.h>
#include <stddef.h>

#include <memory>
#include <string>

namespace hwtest {

class FrameBuffer {
public:
    virtual ~FrameBuffer();

    // Opens the device, read-write or read-only; false with errno set.
    virtual bool open(bool writable) = 0;
    // FBIOGET_VSCREENINFO; false with errno set.
    virtual bool variableInfo(fb_var_screeninfo* info) = 0;
    // The length of the frame buffer's memory (FBIOGET_FSCREENINFO's
    // smem_len); false with errno set.
    virtual bool memoryLength(size_t* length) = 0;
    // FBIOPAN_DISPLAY to the offsets of `info`; false with errno set.
    virtual bool pan(const fb_var_screeninfo& info) = 0;

    bool isOpen() const { return fd_ >= 0; }
    // A shared read-write mapping of the first `length` bytes of the frame
    // buffer's memory, or null with errno set.
    void* map(size_t length);
    void unmap(void* address, size_t length);
    void close();

protected:
    int fd_ = -1;
};

inline constexpr const char* kFrameBufferVariable = "KAVLON_FB";
inline constexpr const char* kFrameBufferDevice = "/dev/fb0";

// The back end KAVLON_FB names, not opened yet; null with the reason in
// `error` for an unknown name or a fake description it cannot read.
std::unique_ptr<FrameBuffer> makeFrameBuffer(std::string* error);

}  // namespace hwtest
