#include "relay.h"

#include <errno.h>
#include <linux/input-event-codes.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>

#include "statora/disp_driver.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/sysfs.h"
#include "uart.h"
#include "xpad.h"

namespace {

constexpr int kSlot = 0;
constexpr int kAxisStep = 128;

const char* const kGrabFlag = "/tmp/padrelay/grab";
const char* const kRotateFlag = "/var/padrelay/rotate_270";
const char* const kSuspendFlag = "/tmp/system_suspend";
const char* const kStayAliveFlag = "/tmp/stay_alive";
const char* const kSwitchValue = "/sys/class/gpio/gpio243/value";

// In the order the frame's bits are compared.
const PadButton kLeftButtons[] = {
    {0x01, EV_KEY, BTN_TL, BTN_TL, 1},        {0x80, EV_KEY, BTN_MODE, BTN_MODE, 1},
    {0x04, EV_ABS, ABS_HAT0Y, ABS_HAT0Y, -1}, {0x20, EV_ABS, ABS_HAT0Y, ABS_HAT0Y, 1},
    {0x08, EV_ABS, ABS_HAT0X, ABS_HAT0X, -1}, {0x10, EV_ABS, ABS_HAT0X, ABS_HAT0X, 1},
    {0x02, EV_ABS, ABS_Z, ABS_Z, 255},
};
const PadButton kRightButtons[] = {
    {0x01, EV_KEY, BTN_TR, BTN_TR, 1},       {0x40, EV_KEY, BTN_SELECT, BTN_SELECT, 1},
    {0x80, EV_KEY, BTN_START, BTN_START, 1}, {0x10, EV_KEY, BTN_B, BTN_Y, 1},
    {0x20, EV_KEY, BTN_A, BTN_B, 1},         {0x04, EV_KEY, BTN_Y, BTN_X, 1},
    {0x08, EV_KEY, BTN_X, BTN_A, 1},         {0x02, EV_ABS, ABS_RZ, ABS_RZ, 255},
};

const PadTurbo s_tm_map_turbo_l[] = {
    {0x01, "/tmp/padrelay/turbo_l", "KAVLON KEY L"},
    {0x02, "/tmp/padrelay/turbo_l2", "KAVLON KEY L2"},
};
const PadTurbo s_tm_map_turbo_r[] = {
    {0x10, "/tmp/padrelay/turbo_a", "KAVLON KEY A"}, {0x20, "/tmp/padrelay/turbo_b", "KAVLON KEY B"},
    {0x04, "/tmp/padrelay/turbo_x", "KAVLON KEY X"}, {0x08, "/tmp/padrelay/turbo_y", "KAVLON KEY Y"},
    {0x01, "/tmp/padrelay/turbo_r", "KAVLON KEY R"}, {0x02, "/tmp/padrelay/turbo_r2", "KAVLON KEY R2"},
};

// The right half's keys of the normal map, released with L and MENU when the
// on-screen display gives up its grab.
struct PadReleaseKey {
    uint8_t bit;
    int key;
};
const PadReleaseKey s_tm_map_r[] = {{0x01, BTN_TR}, {0x40, BTN_SELECT}, {0x80, BTN_START}, {0x10, BTN_B},
                                    {0x20, BTN_A},  {0x04, BTN_Y},      {0x08, BTN_X}};

void send(uint16_t type, uint16_t code, int value) {
    if (type == EV_KEY) {
        kavlon_vkey(kSlot, code, value);
    } else {
        kavlon_vaxis(kSlot, code, value);
    }
}

void sendAxisOnStep(uint16_t code, int value, int* last) {
    if (abs(value - *last) < kAxisStep)
        return;
    kavlon_vaxis(kSlot, code, value);
    *last = value;
}

// The switch position from four bytes at most, or -1 when it cannot be read
// or holds no number.
int readSwitch() {
    int value = -1;
    switch (statora::readAttrInt(kSwitchValue, &value, 4)) {
        case statora::kAttrMissing:
            tprintf("Cannot open file: %s\n", kSwitchValue);
            return -1;
        case statora::kAttrNoNumber:
            return -1;
        case statora::kAttrNumber:
            break;
    }
    return value;
}

void followTurbo(PadHalf* half) {
    for (size_t i = 0; i < half->turboCount; ++i) {
        const PadTurbo& row = half->turbo[i];
        uint8_t bits = half->turboBits.load(std::memory_order_relaxed);
        if (statora::flagExists(row.flag)) {
            if (!(bits & row.bit))
                tprintf("enable turbo: %s\n", row.name);
            bits |= row.bit;
        } else {
            if (bits & row.bit)
                tprintf("disable turbo:%s\n", row.name);
            bits &= static_cast<uint8_t>(~row.bit);
        }
        half->turboBits.store(bits, std::memory_order_relaxed);
    }
}

void releaseGrabbedKeys() {
    kavlon_vkey(kSlot, BTN_TL, 0);
    kavlon_vkey(kSlot, BTN_MODE, 0);
    for (const PadReleaseKey& row : s_tm_map_r) kavlon_vkey(kSlot, row.key, 0);
}

void followGrab(FlagLoopState* state) {
    if (statora::flagExists(kGrabFlag)) {
        if (!state->grabbed)
            tprintf("padrelay handle grab\n");
        state->grabbed = true;
    } else if (state->grabbed) {
        tprintf("padrelay handle grab release\n");
        releaseGrabbedKeys();
        state->grabbed = false;
    }
}

// A suspend flag left behind while the screen is lit would keep the halves
// from being read.
void clearStaleSuspend() {
    if (!statora::flagExists(kSuspendFlag))
        return;
    if (statora::dispLcdBrightness() > 0) {
        tprintf("padrelay work around suspend for backlight\n");
        statora::removeFlag(kSuspendFlag);
    }
}

void writeSysfs(const char* path, const char* text) {
    if (statora::writeAttrText(path, text) != statora::kAttrWritten)
        tprintf("cannot write %s: %s\n", path, strerror(errno));
}

constexpr int kStopCheckMs = 50;

bool stopped(PadHalf* half) {
    return half->stop.load(std::memory_order_relaxed);
}

// Sleeps `ms`, ending early when the half is stopped.
void rest(PadHalf* half, int ms) {
    while (ms > 0 && !stopped(half)) {
        int step = ms < kStopCheckMs ? ms : kStopCheckMs;
        usleep(static_cast<useconds_t>(step) * 1000);
        ms -= step;
    }
}

// The half's port opened and set up, or -1 (logged when asked).
int openPort(const char* port, bool reportFailures) {
    int fd = pk_uart_open(port, reportFailures);
    if (fd >= 0 && pk_uart_set(fd, 19200, 0, 8, 1, 'N', reportFailures) < 0) {
        kavlon_uart_Close(fd);
        fd = -1;
    }
    return fd;
}

// Handles the port's frames until it hangs up (true, logged once) or the
// half is stopped (false).
bool readPort(PadHalf* half, int fd) {
    uint8_t buffer[1024];
    int waited = 0;
    while (!stopped(half)) {
        int slice = gPollTiming.receiveTimeoutMs - waited;
        if (slice > kStopCheckMs)
            slice = kStopCheckMs;
        ssize_t n = 0;
        UartInput input = pk_uart_wait(fd, buffer, 99, slice, &n);
        if (input == UartInput::Closed) {
            tprintf("%s: %s, reopening\n", half->port, n == 0 ? "end of file" : strerror(errno));
            return true;
        }
        if (input == UartInput::TimedOut) {
            waited += slice;
            if (waited < gPollTiming.receiveTimeoutMs)
                continue;
            tprintf("cannot receive data\n");
        } else {
            buffer[n] = 0;
            if (pk_accept_read(buffer, n))
                pk_handle_frame(half, buffer);
        }
        waited = 0;
        rest(half, 16);
    }
    return false;
}

// Sets the virtual pad up again while its set-up fails, after a growing
// number of passes; only the first failure (at start-up) was logged.
void followPad(FlagLoopState* state) {
    if (pk_xpad_ready(kSlot)) {
        state->padFailing = false;
        return;
    }
    if (!state->padFailing) {
        state->padFailing = true;
        state->padDelay.reset();
        state->padWait = state->padDelay.next();
    }
    if (--state->padWait > 0)
        return;
    if (pk_setup_xpad(kSlot, false) == 0) {
        tprintf("virtual pad ready\n");
        state->padFailing = false;
        return;
    }
    state->padWait = state->padDelay.next();
}

}  // namespace

PadCalibration s_cal_l = kDefaultCalibration;
PadCalibration s_cal_r = kDefaultCalibration;
PadPollTiming gPollTiming;
std::atomic<bool> gRotatedMap{false};

PadHalf gLeftHalf{"/dev/ttyS4",
                  kLeftButtons,
                  std::size(kLeftButtons),
                  s_tm_map_turbo_l,
                  std::size(s_tm_map_turbo_l),
                  ABS_X,
                  ABS_Y,
                  &s_cal_l,
                  {},
                  0,
                  -1,
                  -1,
                  {},
                  {0},
                  {false}};
PadHalf gRightHalf{"/dev/ttyS3",
                   kRightButtons,
                   std::size(kRightButtons),
                   s_tm_map_turbo_r,
                   std::size(s_tm_map_turbo_r),
                   ABS_RX,
                   ABS_RY,
                   &s_cal_r,
                   {},
                   0,
                   -1,
                   -1,
                   {},
                   {0},
                   {false}};

void pk_reset_half(PadHalf* half) {
    memset(half->last, 0, sizeof half->last);
    memset(half->heldCode, 0, sizeof half->heldCode);
    half->turboToggle = 0;
    half->lastX = -1;
    half->lastY = -1;
    half->turboBits.store(0);
    half->stop.store(false);
}

bool pk_accept_read(const uint8_t* data, ssize_t length) {
    if (statora::flagExists(kSuspendFlag) && !statora::flagExists(kStayAliveFlag))
        return false;
    return pk_is_frame(data, length);
}

void pk_handle_frame(PadHalf* half, const uint8_t* data) {
    uint8_t frame[kFrameSize];
    memcpy(frame, data, kFrameSize);
    if (half->turboToggle == 1)
        frame[2] &= static_cast<uint8_t>(~half->turboBits.load(std::memory_order_relaxed));
    half->turboToggle ^= 1;

    const bool rotated = gRotatedMap.load(std::memory_order_relaxed);
    for (size_t i = 0; i < half->buttonCount; ++i) {
        const PadButton& button = half->buttons[i];
        const bool now = frame[2] & button.bit;
        const bool before = half->last[2] & button.bit;
        if (now && !before) {
            half->heldCode[i] = rotated ? button.rotatedCode : button.code;
            send(button.type, half->heldCode[i], button.press);
        } else if (!now && before) {
            uint16_t code = half->heldCode[i] ? half->heldCode[i] : button.code;
            half->heldCode[i] = 0;
            send(button.type, code, 0);
        }
    }

    // Reported negated: pk_frame_to_axis_x already is, Y is not.
    int x = pk_frame_to_axis_x(frame, *half->cal);
    int y = -pk_frame_to_axis_y(frame, *half->cal);
    pk_apply_dead_zone(&x, &y);
    sendAxisOnStep(half->axisX, x, &half->lastX);
    sendAxisOnStep(half->axisY, y, &half->lastY);

    memcpy(half->last, frame, kFrameSize);
}

void pk_poll_half(PadHalf* half) {
    RetryDelay delay(gPollTiming.retryBaseMs, gPollTiming.retryMaxMs);
    bool lost = false;  // the port is missing or hung up, and that was logged
    while (!half->stop.load()) {
        int fd = openPort(half->port, !lost);
        if (fd < 0) {
            lost = true;
            rest(half, delay.next());
            continue;
        }
        if (lost)
            tprintf("%s is back\n", half->port);
        lost = false;
        delay.reset();
        if (readPort(half, fd))
            lost = true;
        kavlon_uart_Close(fd);
        if (lost)
            rest(half, delay.next());
    }
}

void pk_flag_pass(FlagLoopState* state) {
    followPad(state);
    int position = readSwitch();
    if (position >= 0 && position != state->lastSwitch) {
        kavlon_vsw(kSlot, SW_TABLET_MODE, position);
        state->lastSwitch = position;
    }
    followTurbo(&gLeftHalf);
    followTurbo(&gRightHalf);
    gRotatedMap.store(statora::flagExists(kRotateFlag), std::memory_order_relaxed);
    followGrab(state);
    if (++state->passes > 3) {
        state->passes = 0;
        clearStaleSuspend();
    }
}

void pk_make_flag_folder() {
    if (::mkdir("/tmp/padrelay", 0755) != 0 && errno != EEXIST) {
        tprintf("cannot create /tmp/padrelay: %s\n", strerror(errno));
    }
}

void pk_setup_gpio() {
    struct Step {
        const char* path;
        const char* text;
    };
    static const Step kSteps[] = {
        {"/sys/class/gpio/export", "110\n"},          {"/sys/class/gpio/gpio110/direction", "out"},
        {"/sys/class/gpio/gpio110/value", "1"},       {"/sys/class/gpio/export", "114\n"},
        {"/sys/class/gpio/gpio114/direction", "out"}, {"/sys/class/gpio/gpio114/value", "1"},
        {"/sys/class/gpio/export", "243\n"},          {"/sys/class/gpio/gpio243/direction", "in"},
    };
    for (const Step& step : kSteps) writeSysfs(step.path, step.text);
}
