// padrelay's frame handling on the checking pad (KAVLON_PAD=check): every
// write to the virtual pad is held to its rules as it happens. The input is
// a series of reads of the halves' ports, each as
//
//   control byte: bit 0 the half (right when set), bit 1 the rotated
//                 face-button map, bits 2..7 the turbo bits of the half
//   length byte:  the read's length, 0..99 (as the daemon reads)
//   the read's bytes
//
// Reads the daemon would take are handled as it handles them. The input's
// first 24 bytes, when there are so many, are the halves' calibration (six
// 16-bit values each way, as a file could give). At the end a frame with
// nothing pressed comes from each half: it must leave every key released
// and every button axis at rest, whatever came before.
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "check_sink.h"
#include "relay.h"
#include "support.h"
#include "xpad.h"

namespace {

std::shared_ptr<CheckSink> sPad;

int16_t word(const uint8_t* p) {
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

PadCalibration calibrationFrom(const uint8_t* p) {
    return {word(p), word(p + 2), word(p + 4), word(p + 6), word(p + 8), word(p + 10)};
}

void checkAtRest(uint16_t type, uint16_t code) {
    const int32_t v = sPad->value(type, code);
    FUZZ_CHECK(v == 0, "control %u:%u is %d after a frame with nothing pressed", type, code, v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("KAVLON_PAD", "check", 1);
    FUZZ_CHECK(kavlon_setup_xpad(0) == 0, "the checking pad cannot be set up");
    sPad = std::dynamic_pointer_cast<CheckSink>(padSink());
    FUZZ_CHECK(sPad != nullptr, "KAVLON_PAD=check gave another back end");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pk_reset_half(&gLeftHalf);
    pk_reset_half(&gRightHalf);
    s_cal_l = kDefaultCalibration;
    s_cal_r = kDefaultCalibration;
    if (size >= 24) {
        s_cal_l = calibrationFrom(data);
        s_cal_r = calibrationFrom(data + 12);
        data += 24;
        size -= 24;
    }
    uint8_t read[100];
    while (size >= 2) {
        const uint8_t control = data[0];
        size_t length = data[1] % 100;
        data += 2;
        size -= 2;
        if (length > size)
            length = size;
        memcpy(read, data, length);
        read[length] = 0;
        data += length;
        size -= length;
        PadHalf* half = (control & 1) ? &gRightHalf : &gLeftHalf;
        gRotatedMap = (control & 2) != 0;
        half->turboBits = static_cast<uint8_t>(control & 0xFC);
        if (pk_accept_read(read, static_cast<ssize_t>(length)))
            pk_handle_frame(half, read);
    }
    // Nothing pressed, sticks centred, on both halves; twice, so that a
    // turbo phase cannot hide a release.
    const uint8_t rest[8] = {0xFF, 0, 0, 0x08, 0x66, 0x08, 0x66, 0xFE};
    for (int i = 0; i < 2; ++i) {
        pk_handle_frame(&gLeftHalf, rest);
        pk_handle_frame(&gRightHalf, rest);
    }
    for (uint16_t key : {BTN_TL, BTN_MODE, BTN_TR, BTN_SELECT, BTN_START, BTN_A, BTN_B, BTN_X, BTN_Y})
        checkAtRest(EV_KEY, key);
    for (uint16_t axis : {ABS_HAT0X, ABS_HAT0Y, ABS_Z, ABS_RZ}) checkAtRest(EV_ABS, axis);
    return 0;
}
