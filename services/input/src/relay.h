// padrelay's work: the two stick halves read from their serial ports and
// reported as one virtual pad, and the flag loop that follows the flag files.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <atomic>

#include "calibration.h"
#include "frame.h"

// One control of a half and what it becomes on the pad. Keys press with 1
// and release with 0; axes take `press` and go back to 0.
struct PadButton {
    uint8_t bit;
    uint16_t type;  // EV_KEY or EV_ABS
    uint16_t code;
    uint16_t rotatedCode;  // under the rotated face-button map
    int32_t press;
};

// Turbo: the flag file that turns it on for one control.
struct PadTurbo {
    uint8_t bit;
    const char* flag;
    const char* name;
};

// Per-half state, written by the half's poll thread unless noted.
struct PadHalf {
    const char* port;
    const PadButton* buttons;
    size_t buttonCount;
    const PadTurbo* turbo;
    size_t turboCount;
    uint16_t axisX;
    uint16_t axisY;
    PadCalibration* cal;
    uint8_t last[kFrameSize];
    int turboToggle;
    int lastX;
    int lastY;
    // The code each control was pressed with, released with the same code
    // whatever the map is by then (0: not pressed).
    uint16_t heldCode[8];
    // Written by the flag loop.
    std::atomic<uint8_t> turboBits;
    // Set to end the poll thread (it never ends otherwise).
    std::atomic<bool> stop;
};

// A growing wait between retries: base, twice that, four times... up to max.
class RetryDelay {
public:
    RetryDelay(int base, int max) : base_(base), max_(max), next_(base) {}
    // The wait before the next try; each call doubles the following one.
    int next() {
        int now = next_;
        next_ = next_ > max_ / 2 ? max_ : next_ * 2;
        return now;
    }
    void reset() { next_ = base_; }

private:
    int base_;
    int max_;
    int next_;
};

// How the poll threads wait: for input (the time-out logs "cannot receive
// data"), and between tries to open a port that is missing or hung up.
struct PadPollTiming {
    int receiveTimeoutMs = 10000;
    int retryBaseMs = 1000;
    int retryMaxMs = 30000;
};
extern PadPollTiming gPollTiming;

extern PadCalibration s_cal_l;
extern PadCalibration s_cal_r;
extern PadHalf gLeftHalf;
extern PadHalf gRightHalf;
// Written by the flag loop: the rotated face-button map is in force.
extern std::atomic<bool> gRotatedMap;

// Back to the start-up state (frames zero, nothing held, no turbo).
void pk_reset_half(PadHalf* half);
// Whether a read of the port is taken as a frame: not while suspended
// (unless told to stay alive), at least 8 bytes, markers at both ends.
bool pk_accept_read(const uint8_t* data, ssize_t length);
// Turbo, button and stick handling of one accepted frame.
void pk_handle_frame(PadHalf* half, const uint8_t* frame);
// The poll thread's body, until the half's stop is set. A port that is
// missing, cannot be set up, or hangs up (end of file or an error) is logged
// once, closed and opened again after a growing wait; its coming back is
// logged.
void pk_poll_half(PadHalf* half);

// State of the flag loop (main thread).
struct FlagLoopState {
    int lastSwitch = -1;
    bool grabbed = false;
    int passes = 0;
    // The virtual pad, while its set-up fails: passes until the next try,
    // and the growing wait in passes (seconds).
    bool padFailing = false;
    int padWait = 0;
    RetryDelay padDelay{1, 30};
};
// One pass of the flag loop, without its one-second sleep. A virtual pad
// whose set-up failed is set up again after 1, 2, 4 ... 30 passes.
void pk_flag_pass(FlagLoopState* state);

// Creates the flag folder "/tmp/padrelay" when missing.
void pk_make_flag_folder();
// Drives GPIO 110 and 114 high and makes GPIO 243 (the slide switch) an input.
void pk_setup_gpio();
