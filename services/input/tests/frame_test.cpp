// What one accepted frame of a half sends.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "pad_record.h"
#include "relay.h"
#include "xpad.h"

namespace {

class PadrelayFrame : public PadFixture {
protected:
    // The events that frame sent.
    static std::vector<PadEvent> feed(PadHalf* half, const std::vector<uint8_t>& frame) {
        clearRecord();
        pk_handle_frame(half, frame.data());
        return recordedEvents();
    }
    static std::vector<PadEvent> feed(PadHalf* half, uint8_t bits) { return feed(half, padFrame(bits)); }
};

using Events = std::vector<PadEvent>;

struct ButtonCase {
    const char* name;
    bool right;
    bool rotated;
    uint8_t bit;
    Events press;
    Events release;
};
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class PadrelayButton : public PadrelayFrame, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PadrelayButton, SendsOnlyOnEdges) {
    const ButtonCase& c = GetParam();
    gRotatedMap = c.rotated;
    PadHalf* half = c.right ? &gRightHalf : &gLeftHalf;
    EXPECT_EQ(feed(half, c.bit), c.press);
    EXPECT_EQ(feed(half, c.bit), Events{});
    EXPECT_EQ(feed(half, 0), c.release);
    EXPECT_EQ(feed(half, 0), Events{});
}

INSTANTIATE_TEST_SUITE_P(
    Map, PadrelayButton,
    ::testing::Values(ButtonCase{"L", false, false, 0x01, {key(BTN_TL, 1)}, {key(BTN_TL, 0)}},
                      ButtonCase{"L2", false, false, 0x02, {axis(ABS_Z, 255)}, {axis(ABS_Z, 0)}},
                      ButtonCase{"Up", false, false, 0x04, {axis(ABS_HAT0Y, -1)}, {axis(ABS_HAT0Y, 0)}},
                      ButtonCase{"Down", false, false, 0x20, {axis(ABS_HAT0Y, 1)}, {axis(ABS_HAT0Y, 0)}},
                      ButtonCase{"Left", false, false, 0x08, {axis(ABS_HAT0X, -1)}, {axis(ABS_HAT0X, 0)}},
                      ButtonCase{"Right", false, false, 0x10, {axis(ABS_HAT0X, 1)}, {axis(ABS_HAT0X, 0)}},
                      ButtonCase{"Menu", false, false, 0x80, {key(BTN_MODE, 1)}, {key(BTN_MODE, 0)}},
                      ButtonCase{"LeftUnused", false, false, 0x40, {}, {}},
                      ButtonCase{"LeftRotatedIsSame", false, true, 0x01, {key(BTN_TL, 1)}, {key(BTN_TL, 0)}},
                      ButtonCase{"R", true, false, 0x01, {key(BTN_TR, 1)}, {key(BTN_TR, 0)}},
                      ButtonCase{"R2", true, false, 0x02, {axis(ABS_RZ, 255)}, {axis(ABS_RZ, 0)}},
                      ButtonCase{"Select", true, false, 0x40, {key(BTN_SELECT, 1)}, {key(BTN_SELECT, 0)}},
                      ButtonCase{"Start", true, false, 0x80, {key(BTN_START, 1)}, {key(BTN_START, 0)}},
                      ButtonCase{"A", true, false, 0x10, {key(BTN_B, 1)}, {key(BTN_B, 0)}},
                      ButtonCase{"B", true, false, 0x20, {key(BTN_A, 1)}, {key(BTN_A, 0)}},
                      ButtonCase{"X", true, false, 0x04, {key(BTN_Y, 1)}, {key(BTN_Y, 0)}},
                      ButtonCase{"Y", true, false, 0x08, {key(BTN_X, 1)}, {key(BTN_X, 0)}},
                      ButtonCase{"RotatedA", true, true, 0x10, {key(BTN_Y, 1)}, {key(BTN_Y, 0)}},
                      ButtonCase{"RotatedB", true, true, 0x20, {key(BTN_B, 1)}, {key(BTN_B, 0)}},
                      ButtonCase{"RotatedX", true, true, 0x04, {key(BTN_X, 1)}, {key(BTN_X, 0)}},
                      ButtonCase{"RotatedY", true, true, 0x08, {key(BTN_A, 1)}, {key(BTN_A, 0)}},
                      ButtonCase{"RotatedStart", true, true, 0x80, {key(BTN_START, 1)}, {key(BTN_START, 0)}}),
    CaseName());

TEST_F(PadrelayFrame, BitsAreComparedInTheHalfsOrder) {
    EXPECT_EQ(feed(&gLeftHalf, 0xFF),
              (Events{key(BTN_TL, 1), key(BTN_MODE, 1), axis(ABS_HAT0Y, -1), axis(ABS_HAT0Y, 1),
                      axis(ABS_HAT0X, -1), axis(ABS_HAT0X, 1), axis(ABS_Z, 255)}));
    EXPECT_EQ(feed(&gRightHalf, 0xFF),
              (Events{key(BTN_TR, 1), key(BTN_SELECT, 1), key(BTN_START, 1), key(BTN_B, 1), key(BTN_A, 1),
                      key(BTN_Y, 1), key(BTN_X, 1), axis(ABS_RZ, 255)}));
}

TEST_F(PadrelayFrame, ReleasingUpCentresTheHatWhileDownIsHeld) {
    EXPECT_EQ(feed(&gLeftHalf, 0x04 | 0x20), (Events{axis(ABS_HAT0Y, -1), axis(ABS_HAT0Y, 1)}));
    EXPECT_EQ(feed(&gLeftHalf, 0x20), (Events{axis(ABS_HAT0Y, 0)}));
}

TEST_F(PadrelayFrame, TurboAlternatesOnAcceptedFrames) {
    gRightHalf.turboBits = 0x10;  // A
    // B is held too and has no turbo.
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), (Events{key(BTN_B, 1), key(BTN_A, 1)}));
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), (Events{key(BTN_B, 0)}));
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), (Events{key(BTN_B, 1)}));
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), (Events{key(BTN_B, 0)}));
    gRightHalf.turboBits = 0;
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), (Events{key(BTN_B, 1)}));
    EXPECT_EQ(feed(&gRightHalf, 0x10 | 0x20), Events{});
}

TEST_F(PadrelayFrame, MapSwitchReleasesTheCodeThatWasPressed) {
    EXPECT_EQ(feed(&gRightHalf, 0x10), (Events{key(BTN_B, 1)}));
    gRotatedMap = true;
    EXPECT_EQ(feed(&gRightHalf, 0), (Events{key(BTN_B, 0)}));
    EXPECT_EQ(feed(&gRightHalf, 0x10), (Events{key(BTN_Y, 1)}));
    gRotatedMap = false;
    EXPECT_EQ(feed(&gRightHalf, 0), (Events{key(BTN_Y, 0)}));
}

TEST_F(PadrelayFrame, FullDeflectionIsSentOnBothHalves) {
    // Reported negated: raw at the maximum gives -32760.
    EXPECT_EQ(feed(&gLeftHalf, padFrame(0, 2900, 1050)), (Events{axis(ABS_X, -32760), axis(ABS_Y, 32760)}));
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 1000, 4000)),
              (Events{axis(ABS_RX, 32760), axis(ABS_RY, -32760)}));
    EXPECT_EQ(feed(&gLeftHalf, padFrame(0, 2150, 2150)), (Events{axis(ABS_X, 0), axis(ABS_Y, 0)}));
}

TEST_F(PadrelayFrame, StickChangesBelow128AreNotSent) {
    // At rest: 0 is within 128 of the start value -1.
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 2150, 2150)), Events{});
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 2900, 2150)), (Events{axis(ABS_RX, -32760)}));
    // 32672: 88 away from the last value sent.
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 2898, 2150)), Events{});
    // 32628: 132 away.
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 2897, 2150)), (Events{axis(ABS_RX, -32628)}));
}

TEST_F(PadrelayFrame, DeadZoneHoldsBothAxesAtZero) {
    ASSERT_EQ(feed(&gLeftHalf, padFrame(0, 2900, 2150)), (Events{axis(ABS_X, -32760)}));
    // About 2184 and 2184: radius about 3090, inside 4095.
    EXPECT_EQ(feed(&gLeftHalf, padFrame(0, 2200, 2200)), (Events{axis(ABS_X, 0)}));
    EXPECT_EQ(feed(&gLeftHalf, padFrame(0, 2100, 2230)), Events{});
    // Out of the zone on Y alone: 400 counts give 17472, reported negated.
    EXPECT_EQ(feed(&gLeftHalf, padFrame(0, 2150, 2550)), (Events{axis(ABS_Y, -17472)}));
}

TEST_F(PadrelayFrame, CalibrationOfTheHalfIsUsed) {
    s_cal_r = {0, 1000, 0, 1000, 500, 500};
    EXPECT_EQ(feed(&gRightHalf, padFrame(0, 1000, 0)), (Events{axis(ABS_RX, -32760), axis(ABS_RY, 32760)}));
}

}  // namespace
