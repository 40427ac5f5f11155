// The checking back end (KAVLON_PAD=check): a pad that writes nothing and
// holds every call to the rules of the virtual pad. A call that breaks one
// ends the process at once (abort, with a line "pad check: ..." on standard
// error), where a fuzzer or a test sees it:
//
//   - every call names a handle open() gave and close() has not taken back;
//   - declarations come before create(), events after create() and before
//     destroy(); a device is created once and destroyed once;
//   - an event's type was declared, and so was its code for that type (keys,
//     switches, axes), within the kernel's code ranges;
//   - a key's value is 1 (press) or 0 (release), a switch's 0 or 1, an
//     axis's within the range it was declared with.
//
// The last value of each control is kept for the tests to read.
#pragma once

#include <stdint.h>

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "pad_sink.h"

class CheckSink : public PadSink {
public:
    int open() override;
    PadResult declareEventType(int fd, int type) override;
    PadResult declareKey(int fd, int code) override;
    PadResult declareSwitch(int fd, int code) override;
    PadResult declareAxis(int fd, int code, int minimum, int maximum) override;
    PadResult create(int fd, const PadIdentity& identity) override;
    PadResult destroy(int fd) override;
    int writeEvent(int fd, uint16_t type, uint16_t code, int32_t value) override;
    int close(int fd) override;

    // The last value written for the control on the device created last and
    // not destroyed; 0 for a control never written (the kernel's start).
    int32_t value(uint16_t type, uint16_t code) const;

private:
    struct Device {
        bool created = false;
        bool destroyed = false;
        std::set<int> types;
        std::set<int> keys;
        std::set<int> switches;
        std::map<int, std::pair<int, int>> axes;  // code: minimum, maximum
        std::map<std::pair<int, int>, int32_t> values;
    };
    // The device of a handle; a handle not open is a fault.
    Device& device(int fd, const char* call);
    // A device still taking declarations.
    Device& declaring(int fd, const char* call);

    mutable std::mutex mutex_;
    std::map<int, Device> devices_;
    int lastCreated_ = -1;
};
