// The three device layers of the 2D engine tests: the ion allocator with the
// mapping of its buffers, the dma-buf cache sync and the 2D engine (the
// settings store's, statora/g2d.h). Each is a family of back ends chosen by
// name at run time:
//
//     KAVLON_ION=fake   KAVLON_DMABUF=fake   KAVLON_G2D=fake[:LOGFILE]
//
// "device" (the default) talks to the drivers; "fake" keeps everything in
// this process (see fake_devices.h and statora/g2d_fake.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "blit/driver_abi.h"

namespace blit {

inline constexpr const char* kIonVariable = "KAVLON_ION";
inline constexpr const char* kDmaBufVariable = "KAVLON_DMABUF";

class IonDevice {
public:
    virtual ~IonDevice() = default;
    // Opens the allocator read-only and close-on-exec: a descriptor, or -1
    // with errno set.
    virtual int open() = 0;
    // ION_IOC_ALLOC on the allocator's descriptor; the request's result (0,
    // or -1 with errno set). On success `request->fd` is the buffer.
    virtual int allocate(int ionFd, IonAllocationData* request) = 0;
    // Maps a buffer read-write and shared; MAP_FAILED on failure.
    virtual void* map(int dmabufFd, size_t length) = 0;
    virtual int unmap(void* address, size_t length) = 0;
    virtual int close(int fd) = 0;
};

class DmaBufSync {
public:
    virtual ~DmaBufSync() = default;
    // DMA_BUF_IOCTL_SYNC with `flags`; 0, or -1 with errno set.
    virtual int sync(int dmabufFd, uint64_t flags) = 0;
};

// The back end each variable names; null with the reason in `error`.
std::unique_ptr<IonDevice> makeIonDevice(std::string* error);
std::unique_ptr<DmaBufSync> makeDmaBufSync(std::string* error);

// The devices a test tool runs on.
struct Devices {
    IonDevice& ion;
    DmaBufSync& dmabuf;
    statora::G2dDevice& g2d;
};

// All three as the environment names them, for a tool's main.
struct OwnedDevices {
    std::unique_ptr<IonDevice> ion;
    std::unique_ptr<DmaBufSync> dmabuf;
    std::unique_ptr<statora::G2dDevice> g2d;

    // False, with the reason on standard error, when one cannot be made.
    bool makeFromEnvironment();
    Devices view() const { return Devices{*ion, *dmabuf, *g2d}; }
};

}  // namespace blit
