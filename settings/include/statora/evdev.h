// The kernel's input devices ("/dev/input/event" plus a number) as programs
// that read the pad themselves see them: the folder listing, the identity
// requests, waiting for any device and the event reads, behind one small
// interface with named back ends, chosen by the KAVLON_EVDEV variable (see
// statora/backend.h):
//
//   device (the default)   the device nodes, their evdev requests and poll
//   fake:SCRIPT            devices and what they deliver, taken from the
//                          text file SCRIPT (below), for tests and the
//                          simulated device
//
// The kernel's header is kept out of here: its KEY_ macros would replace the
// key codes of statora/keycodes.h in the files that use both. The few input
// codes readers need are below under names of their own.
//
// Fake script, one item a line ('#' starts a comment). Devices, in the order
// the folder lists them:
//
//   device NAME [BUS VENDOR PRODUCT VERSION [TITLE...]]   (ids in hex)
//   fail-open NAME | fail-version NAME | fail-id NAME      (a request fails)
//   no-folder                                              (listing fails)
//   abort-at-end           the process aborts when the steps run out (a test
//                          whose reader waits for more than it was given)
//
// Every other line is one step: each wait that finds nothing delivered and
// unread takes the next step and reports what it delivers. A step is one
// item or several joined by ';' (delivered to one wait together):
//
//   key NAME CODE VALUE | abs NAME CODE VALUE | event NAME TYPE CODE VALUE
//   short NAME     a read of fewer bytes than an event
//   error NAME     the device reports an error from now on
//   hangup NAME    the device is gone (a pad unplugged) from now on
//   idle           nothing: the wait times out
//   pause MS       the same, after MS milliseconds (a run someone watches)
//
// Events wait in their device until read. When the steps run out, a wait
// sleeps its time-out (unless abort-at-end), and lines added to the script
// meanwhile are taken as further steps. The fake appends what happens to SCRIPT.log, one line each:
// "open NAME", "close NAME", "spin NAME" (a reader that keeps waiting on a
// device that reports an error or a hang-up without closing it: after 1000
// such waits the fake stops reporting it, so the run goes on).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace statora {

// One event as the kernel of the device (64-bit) delivers it.
struct EvdevEvent {
    int64_t seconds;
    int64_t microseconds;
    uint16_t type;
    uint16_t code;
    int32_t value;
};
static_assert(sizeof(EvdevEvent) == 24, "the kernel's 64-bit input event");

// Input codes, with the kernel's values.
inline constexpr uint16_t kEvdevKey = 1;  // EV_KEY
inline constexpr uint16_t kEvdevAbs = 3;  // EV_ABS
inline constexpr uint16_t kEvdevBtnSouth = 304;
inline constexpr uint16_t kEvdevBtnEast = 305;
inline constexpr uint16_t kEvdevBtnNorth = 307;
inline constexpr uint16_t kEvdevBtnWest = 308;
inline constexpr uint16_t kEvdevHat0X = 16;
inline constexpr uint16_t kEvdevHat0Y = 17;

struct EvdevId {
    uint16_t bus = 0;
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint16_t version = 0;
};

// What a wait reports for a device.
enum EvdevReady : unsigned {
    kEvdevReadable = 1,
    kEvdevError = 2,
    kEvdevHangUp = 4,
};

enum class EvdevText { Name, Location, UniqueId };

class EvdevLayer {
public:
    virtual ~EvdevLayer() = default;
    // The entry names of a device folder in listing order, without "." and
    // "..". False with errno set when the folder cannot be read.
    virtual bool list(const std::string& folder, std::vector<std::string>* names) = 0;
    // Opens a device for reading and writing, without blocking: a handle, or
    // -1 with errno set.
    virtual int open(const std::string& path) = 0;
    // The driver's version; 0, or -1 with errno set.
    virtual int driverVersion(int handle, int* version) = 0;
    // Bus, vendor, product and version; 0, or -1 with errno set.
    virtual int deviceId(int handle, EvdevId* id) = 0;
    // The device's name, physical location or unique id; empty when the
    // driver has none.
    virtual std::string text(int handle, EvdevText which) = 0;
    // Waits up to timeoutMs for any of the handles; ready[i] receives the
    // EvdevReady bits of handles[i]. The number of handles with bits, 0 when
    // the time ran out, -1 with errno set.
    virtual int wait(const int* handles, unsigned* ready, size_t count, int timeoutMs) = 0;
    // Reads up to size bytes: the count, or -1 with errno set.
    virtual ssize_t read(int handle, void* buffer, size_t size) = 0;
    virtual void close(int handle) = 0;
};

// The layer KAVLON_EVDEV names, a new one each call; null with the reason in
// `error` when it cannot be made.
std::unique_ptr<EvdevLayer> makeEvdevLayer(std::string* error);

// The fake alone (tests of the fake itself).
std::unique_ptr<EvdevLayer> makeFakeEvdevLayer(const std::string& script, std::string* error);

}  // namespace statora
