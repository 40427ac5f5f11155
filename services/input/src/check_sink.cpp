#include "check_sink.h"

#include <errno.h>
#include <linux/input-event-codes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

[[noreturn]] __attribute__((format(printf, 1, 2))) void fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("pad check: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    abort();
}

void checkCode(const char* call, int code, int max) {
    if (code < 0 || code > max)
        fault("%s: code %d outside 0..%d", call, code, max);
}

// A key (pressed or released) or a switch (off or on).
void checkOnOff(const char* what, const std::set<int>& declared, uint16_t code, int32_t value) {
    if (!declared.count(code))
        fault("%s %u is not declared", what, code);
    if (value != 0 && value != 1)
        fault("%s %u: value %d is neither 0 nor 1", what, code, value);
}

}  // namespace

int CheckSink::open() {
    // A descriptor of its own, so that no other file is ever taken for the pad.
    int fd = eventfd(0, EFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    devices_[fd] = Device{};
    return fd;
}

CheckSink::Device& CheckSink::device(int fd, const char* call) {
    auto it = devices_.find(fd);
    if (it == devices_.end())
        fault("%s on handle %d, which is not open", call, fd);
    return it->second;
}

CheckSink::Device& CheckSink::declaring(int fd, const char* call) {
    Device& d = device(fd, call);
    if (d.created)
        fault("%s on handle %d after its device was created", call, fd);
    return d;
}

PadResult CheckSink::declareEventType(int fd, int type) {
    std::lock_guard<std::mutex> hold(mutex_);
    checkCode("declareEventType", type, EV_MAX);
    declaring(fd, "declareEventType").types.insert(type);
    return {};
}

PadResult CheckSink::declareKey(int fd, int code) {
    std::lock_guard<std::mutex> hold(mutex_);
    checkCode("declareKey", code, KEY_MAX);
    declaring(fd, "declareKey").keys.insert(code);
    return {};
}

PadResult CheckSink::declareSwitch(int fd, int code) {
    std::lock_guard<std::mutex> hold(mutex_);
    checkCode("declareSwitch", code, SW_MAX);
    declaring(fd, "declareSwitch").switches.insert(code);
    return {};
}

PadResult CheckSink::declareAxis(int fd, int code, int minimum, int maximum) {
    std::lock_guard<std::mutex> hold(mutex_);
    checkCode("declareAxis", code, ABS_MAX);
    if (minimum > maximum)
        fault("declareAxis %d: range %d..%d is empty", code, minimum, maximum);
    declaring(fd, "declareAxis").axes[code] = {minimum, maximum};
    return {};
}

PadResult CheckSink::create(int fd, const PadIdentity& identity) {
    std::lock_guard<std::mutex> hold(mutex_);
    Device& d = declaring(fd, "create");
    if (!identity.name || !*identity.name)
        fault("create on handle %d without a name", fd);
    d.created = true;
    lastCreated_ = fd;
    return {};
}

PadResult CheckSink::destroy(int fd) {
    std::lock_guard<std::mutex> hold(mutex_);
    Device& d = device(fd, "destroy");
    if (!d.created || d.destroyed)
        fault("destroy on handle %d, whose device is not there", fd);
    d.destroyed = true;
    if (lastCreated_ == fd)
        lastCreated_ = -1;
    return {};
}

int CheckSink::writeEvent(int fd, uint16_t type, uint16_t code, int32_t value) {
    std::lock_guard<std::mutex> hold(mutex_);
    Device& d = device(fd, "writeEvent");
    if (!d.created || d.destroyed)
        fault("event %u:%u:%d on handle %d, whose device is not there", type, code, value, fd);
    if (!d.types.count(type))
        fault("event %u:%u:%d of an undeclared type", type, code, value);
    switch (type) {
        case EV_KEY:
            checkOnOff("key", d.keys, code, value);
            break;
        case EV_SW:
            checkOnOff("switch", d.switches, code, value);
            break;
        case EV_ABS: {
            auto axis = d.axes.find(code);
            if (axis == d.axes.end())
                fault("axis %u is not declared", code);
            if (value < axis->second.first || value > axis->second.second)
                fault("axis %u: value %d outside %d..%d", code, value, axis->second.first,
                      axis->second.second);
            break;
        }
        default:
            fault("event %u:%u:%d of a type the pad does not send", type, code, value);
    }
    d.values[{type, code}] = value;
    return 0;
}

int CheckSink::close(int fd) {
    std::lock_guard<std::mutex> hold(mutex_);
    device(fd, "close");
    devices_.erase(fd);
    if (lastCreated_ == fd)
        lastCreated_ = -1;
    return ::close(fd);
}

int32_t CheckSink::value(uint16_t type, uint16_t code) const {
    std::lock_guard<std::mutex> hold(mutex_);
    auto d = devices_.find(lastCreated_);
    if (d == devices_.end())
        return 0;
    auto v = d->second.values.find({type, code});
    return v == d->second.values.end() ? 0 : v->second;
}

std::unique_ptr<PadSink> makeCheckSink(const std::string& arg, std::string* error) {
    if (!arg.empty()) {
        *error = "the checking pad takes no argument";
        return nullptr;
    }
    return std::make_unique<CheckSink>();
}
