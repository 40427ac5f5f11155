// Where the virtual pad's declarations and events go: typed calls, with one
// back end chosen by the KAVLON_PAD variable (see statora/backend.h):
//
//   uinput (the default)   the kernel's uinput node "/dev/uinput"
//   record:FILE            every call as a text line of FILE (record_sink.h)
//   check                  every call held to the pad's rules (check_sink.h)
//
// Only the uinput back end knows uinput's requests.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

// The device as other programs see it.
struct PadIdentity {
    uint16_t bustype;
    uint16_t vendor;
    uint16_t product;
    uint16_t version;
    uint32_t ffEffectsMax;
    const char* name;
};

// What a declaration did: done, or the step that failed (errno set), named
// as the log names it ("UI_SET_ABSBIT", "UI_DEV_CREATE", ...).
struct PadResult {
    const char* failedStep = nullptr;
    bool ok() const { return failedStep == nullptr; }
};

class PadSink {
public:
    virtual ~PadSink() = default;
    // A handle of a new device, or -1 with errno set.
    virtual int open() = 0;
    virtual PadResult declareEventType(int fd, int type) = 0;
    virtual PadResult declareKey(int fd, int code) = 0;
    virtual PadResult declareSwitch(int fd, int code) = 0;
    // An absolute axis and its range (fuzz, flat and resolution 0).
    virtual PadResult declareAxis(int fd, int code, int minimum, int maximum) = 0;
    // Sets the device up with its identity and creates it.
    virtual PadResult create(int fd, const PadIdentity& identity) = 0;
    virtual PadResult destroy(int fd) = 0;
    // One event and its SYN_REPORT, with one time stamp, in one write: 0,
    // or -1 when nothing was written.
    virtual int writeEvent(int fd, uint16_t type, uint16_t code, int32_t value) = 0;
    virtual int close(int fd) = 0;
};

// The back end KAVLON_PAD names now, or null with the reason in `error`.
std::shared_ptr<PadSink> padSink(std::string* error = nullptr);

// The back ends.
std::unique_ptr<PadSink> makeUinputSink(const std::string& arg, std::string* error);
std::unique_ptr<PadSink> makeRecordSink(const std::string& path, std::string* error);
std::unique_ptr<PadSink> makeCheckSink(const std::string& arg, std::string* error);
