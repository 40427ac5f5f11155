#include "xpad.h"

#include <errno.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include <mutex>

#include "pad_sink.h"
#include "statora/logger.h"

namespace {

constexpr int kSlots = 4;

const char* const s_name[kSlots] = {"KAVLON Player1", "KAVLON Player2", "KAVLON Player3", "KAVLON Player4"};
int s_fd[kSlots] = {-1, -1, -1, -1};

// Serialises every write to the pad, whichever thread sends.
std::mutex sWriteLock;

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

void report(const char* request) {
    tprintf("%s failed: %s\n", request, strerror(errno));
}

// A declaration that fails is reported and the set-up goes on.
void declare(int fd, unsigned long request, const char* name, uintptr_t arg) {
    if (padSink().control(fd, request, arg) < 0)
        report(name);
}

bool validIndex(int index) {
    return index >= 0 && index < kSlots;
}

int slotFd(int slot) {
    return validIndex(slot) ? s_fd[slot] : -1;
}

}  // namespace

int kavlon_setup_xpad(int index) {
    if (!validIndex(index))
        return -1;
    PadSink& sink = padSink();
    int fd = sink.open();
    if (fd < 0) {
        perror("open /dev/uinput");
        return 1;
    }
    for (int type : {EV_KEY, EV_ABS, EV_SW}) declare(fd, UI_SET_EVBIT, "UI_SET_EVBIT", type);
    for (int key : kKeys) declare(fd, UI_SET_KEYBIT, "UI_SET_KEYBIT", key);
    declare(fd, UI_SET_SWBIT, "UI_SET_SWBIT", SW_TABLET_MODE);
    for (const AxisRange& axis : kAxes) {
        declare(fd, UI_SET_ABSBIT, "UI_SET_ABSBIT", axis.code);
        uinput_abs_setup abs{};
        abs.code = static_cast<uint16_t>(axis.code);
        abs.absinfo.minimum = axis.minimum;
        abs.absinfo.maximum = axis.maximum;
        declare(fd, UI_ABS_SETUP, "UI_ABS_SETUP", reinterpret_cast<uintptr_t>(&abs));
    }
    uinput_setup dev{};
    dev.id.bustype = BUS_USB;
    dev.id.vendor = 0x045E;
    dev.id.product = 0x028E;
    dev.id.version = 0x0114;
    snprintf(dev.name, sizeof dev.name, "%s", s_name[index]);
    dev.ff_effects_max = 0;
    if (sink.control(fd, UI_DEV_SETUP, reinterpret_cast<uintptr_t>(&dev)) < 0) {
        report("UI_DEV_SETUP");
        sink.close(fd);
        return 1;
    }
    if (sink.control(fd, UI_DEV_CREATE, 0) < 0) {
        report("UI_DEV_CREATE");
        sink.close(fd);
        return 1;
    }
    s_fd[index] = fd;
    return 0;
}

int kavlon_close_xpad(int index) {
    if (!validIndex(index) || s_fd[index] < 0)
        return -1;
    PadSink& sink = padSink();
    std::lock_guard<std::mutex> hold(sWriteLock);
    if (sink.control(s_fd[index], UI_DEV_DESTROY, 0) < 0) {
        report("UI_DEV_DESTROY");
        return 1;
    }
    sink.close(s_fd[index]);
    s_fd[index] = -1;
    return 0;
}

int kavlon_report_event(int fd, uint16_t type, uint16_t code, int32_t value) {
    if (fd < 0)
        return -1;
    input_event events[2]{};
    timeval now{};
    gettimeofday(&now, nullptr);
    events[0].input_event_sec = now.tv_sec;
    events[0].input_event_usec = now.tv_usec;
    events[0].type = type;
    events[0].code = code;
    events[0].value = value;
    events[1].input_event_sec = now.tv_sec;
    events[1].input_event_usec = now.tv_usec;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    std::lock_guard<std::mutex> hold(sWriteLock);
    return padSink().write(fd, events, sizeof events) == static_cast<ssize_t>(sizeof events) ? 0 : -1;
}

int kavlon_vkey(int slot, int code, int value) {
    return kavlon_report_event(slotFd(slot), EV_KEY, static_cast<uint16_t>(code), value);
}

int kavlon_vaxis(int slot, int code, int value) {
    return kavlon_report_event(slotFd(slot), EV_ABS, static_cast<uint16_t>(code), value);
}

int kavlon_vsw(int slot, int code, int value) {
    return kavlon_report_event(slotFd(slot), EV_SW, static_cast<uint16_t>(code), value);
}
