// The device back end: the kernel's uinput node.
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include "pad_sink.h"

namespace {

PadResult step(int result, const char* name) {
    return result < 0 ? PadResult{name} : PadResult{};
}

class UinputSink : public PadSink {
public:
    int open() override { return ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

    PadResult declareEventType(int fd, int type) override {
        return step(::ioctl(fd, UI_SET_EVBIT, type), "UI_SET_EVBIT");
    }
    PadResult declareKey(int fd, int code) override {
        return step(::ioctl(fd, UI_SET_KEYBIT, code), "UI_SET_KEYBIT");
    }
    PadResult declareSwitch(int fd, int code) override {
        return step(::ioctl(fd, UI_SET_SWBIT, code), "UI_SET_SWBIT");
    }
    PadResult declareAxis(int fd, int code, int minimum, int maximum) override {
        if (::ioctl(fd, UI_SET_ABSBIT, code) < 0)
            return {"UI_SET_ABSBIT"};
        uinput_abs_setup abs{};
        abs.code = static_cast<uint16_t>(code);
        abs.absinfo.minimum = minimum;
        abs.absinfo.maximum = maximum;
        return step(::ioctl(fd, UI_ABS_SETUP, &abs), "UI_ABS_SETUP");
    }
    PadResult create(int fd, const PadIdentity& identity) override {
        uinput_setup dev{};
        dev.id.bustype = identity.bustype;
        dev.id.vendor = identity.vendor;
        dev.id.product = identity.product;
        dev.id.version = identity.version;
        dev.ff_effects_max = identity.ffEffectsMax;
        snprintf(dev.name, sizeof dev.name, "%s", identity.name);
        if (::ioctl(fd, UI_DEV_SETUP, &dev) < 0)
            return {"UI_DEV_SETUP"};
        return step(::ioctl(fd, UI_DEV_CREATE), "UI_DEV_CREATE");
    }
    PadResult destroy(int fd) override { return step(::ioctl(fd, UI_DEV_DESTROY), "UI_DEV_DESTROY"); }

    int writeEvent(int fd, uint16_t type, uint16_t code, int32_t value) override {
        input_event events[2]{};
        timeval now{};
        gettimeofday(&now, nullptr);
        for (input_event& e : events) {
            e.input_event_sec = now.tv_sec;
            e.input_event_usec = now.tv_usec;
        }
        events[0].type = type;
        events[0].code = code;
        events[0].value = value;
        events[1].type = EV_SYN;
        events[1].code = SYN_REPORT;
        return ::write(fd, events, sizeof events) == static_cast<ssize_t>(sizeof events) ? 0 : -1;
    }

    int close(int fd) override { return ::close(fd); }
};

}  // namespace

std::unique_ptr<PadSink> makeUinputSink(const std::string&, std::string*) {
    return std::make_unique<UinputSink>();
}
