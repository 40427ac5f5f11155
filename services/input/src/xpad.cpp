#include "xpad.h"

#include <errno.h>
#include <linux/input.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <mutex>
#include <string>

#include "pad_sink.h"
#include "statora/logger.h"

namespace {

constexpr int kSlots = 4;

const char* const s_name[kSlots] = {"KAVLON Player1", "KAVLON Player2", "KAVLON Player3", "KAVLON Player4"};

// Guards the slots and serialises every write to the pad, whichever thread
// sends. A slot keeps the back end it was created on.
std::mutex sWriteLock;
int s_fd[kSlots] = {-1, -1, -1, -1};
std::shared_ptr<PadSink> s_sink[kSlots];

// BTN_THUMBL and BTN_THUMBR are declared for the programs that expect a full
// pad; no control of the device sends them.
const int kKeys[] = {BTN_A,     BTN_B,      BTN_X,    BTN_Y,      BTN_TL,    BTN_TR,
                     BTN_START, BTN_SELECT, BTN_MODE, BTN_THUMBL, BTN_THUMBR};

struct AxisRange {
    int code;
    int minimum;
    int maximum;
};
const AxisRange kAxes[] = {{ABS_HAT0X, -1, 1},      {ABS_HAT0Y, -1, 1}, {ABS_X, -32767, 32767},
                           {ABS_Y, -32767, 32767},  {ABS_Z, 0, 255},    {ABS_RX, -32767, 32767},
                           {ABS_RY, -32767, 32767}, {ABS_RZ, 0, 255}};

const PadIdentity kIdentity = {BUS_USB, 0x045E, 0x028E, 0x0114, 0, nullptr};

void report(const char* step) {
    tprintf("%s failed: %s\n", step, strerror(errno));
}

bool validIndex(int index) {
    return index >= 0 && index < kSlots;
}

// Writes on the slot's back end; the lock is held.
int reportLocked(PadSink* sink, int fd, uint16_t type, uint16_t code, int32_t value) {
    if (fd < 0 || !sink)
        return -1;
    return sink->writeEvent(fd, type, code, value);
}

int sendOnSlot(int slot, uint16_t type, int code, int value) {
    std::lock_guard<std::mutex> hold(sWriteLock);
    if (!validIndex(slot))
        return -1;
    return reportLocked(s_sink[slot].get(), s_fd[slot], type, static_cast<uint16_t>(code), value);
}

}  // namespace

int pk_setup_xpad(int index, bool reportFailures) {
    if (!validIndex(index))
        return -1;
    std::string why;
    std::shared_ptr<PadSink> sink = padSink(&why);
    if (!sink) {
        if (reportFailures)
            tprintf("open /dev/uinput: %s\n", why.c_str());
        return 1;
    }
    int fd = sink->open();
    if (fd < 0) {
        if (reportFailures)
            perror("open /dev/uinput");
        return 1;
    }
    // A declaration that fails is reported and the set-up goes on.
    auto declare = [&](PadResult result) {
        if (!result.ok() && reportFailures)
            report(result.failedStep);
    };
    for (int type : {EV_KEY, EV_ABS, EV_SW}) declare(sink->declareEventType(fd, type));
    for (int key : kKeys) declare(sink->declareKey(fd, key));
    declare(sink->declareSwitch(fd, SW_TABLET_MODE));
    for (const AxisRange& axis : kAxes) declare(sink->declareAxis(fd, axis.code, axis.minimum, axis.maximum));
    PadIdentity identity = kIdentity;
    identity.name = s_name[index];
    PadResult created = sink->create(fd, identity);
    if (!created.ok()) {
        if (reportFailures)
            report(created.failedStep);
        sink->close(fd);
        return 1;
    }
    std::lock_guard<std::mutex> hold(sWriteLock);
    s_fd[index] = fd;
    s_sink[index] = sink;
    return 0;
}

int kavlon_setup_xpad(int index) {
    return pk_setup_xpad(index, true);
}

bool pk_xpad_ready(int index) {
    std::lock_guard<std::mutex> hold(sWriteLock);
    return validIndex(index) && s_fd[index] >= 0;
}

int kavlon_close_xpad(int index) {
    std::lock_guard<std::mutex> hold(sWriteLock);
    if (!validIndex(index) || s_fd[index] < 0)
        return -1;
    PadSink& sink = *s_sink[index];
    PadResult destroyed = sink.destroy(s_fd[index]);
    if (!destroyed.ok()) {
        report(destroyed.failedStep);
        return 1;
    }
    sink.close(s_fd[index]);
    s_fd[index] = -1;
    s_sink[index].reset();
    return 0;
}

int kavlon_report_event(int fd, uint16_t type, uint16_t code, int32_t value) {
    std::lock_guard<std::mutex> hold(sWriteLock);
    // The descriptor's own back end when it is a slot's, else the current one.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (fd >= 0 && s_fd[slot] == fd)
            return reportLocked(s_sink[slot].get(), fd, type, code, value);
    }
    std::shared_ptr<PadSink> sink = padSink();
    return reportLocked(sink.get(), fd, type, code, value);
}

int kavlon_vkey(int slot, int code, int value) {
    return sendOnSlot(slot, EV_KEY, code, value);
}

int kavlon_vaxis(int slot, int code, int value) {
    return sendOnSlot(slot, EV_ABS, code, value);
}

int kavlon_vsw(int slot, int code, int value) {
    return sendOnSlot(slot, EV_SW, code, value);
}
