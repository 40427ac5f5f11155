#include "xpad.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "pad_record.h"
#include "testsupport/sandbox.h"

namespace {

class PadrelayVirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        useRecordingPad();
        clearRecord();
        sandbox::removeAll(kPadRecordFailPath);
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) kavlon_close_xpad(i);
        sandbox::removeAll(kPadRecordFailPath);
    }
};

TEST_F(PadrelayVirtualPad, DeclaresTheGamePad) {
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    const std::vector<std::string> expected = {
        "UI_SET_EVBIT 1",
        "UI_SET_EVBIT 3",
        "UI_SET_EVBIT 5",
        "UI_SET_KEYBIT 304",
        "UI_SET_KEYBIT 305",
        "UI_SET_KEYBIT 307",
        "UI_SET_KEYBIT 308",
        "UI_SET_KEYBIT 310",
        "UI_SET_KEYBIT 311",
        "UI_SET_KEYBIT 315",
        "UI_SET_KEYBIT 314",
        "UI_SET_KEYBIT 316",
        "UI_SET_KEYBIT 317",
        "UI_SET_KEYBIT 318",
        "UI_SET_SWBIT 1",
        "UI_SET_ABSBIT 16",
        "UI_ABS_SETUP 16 -1 1 0 0 0",
        "UI_SET_ABSBIT 17",
        "UI_ABS_SETUP 17 -1 1 0 0 0",
        "UI_SET_ABSBIT 0",
        "UI_ABS_SETUP 0 -32767 32767 0 0 0",
        "UI_SET_ABSBIT 1",
        "UI_ABS_SETUP 1 -32767 32767 0 0 0",
        "UI_SET_ABSBIT 2",
        "UI_ABS_SETUP 2 0 255 0 0 0",
        "UI_SET_ABSBIT 3",
        "UI_ABS_SETUP 3 -32767 32767 0 0 0",
        "UI_SET_ABSBIT 4",
        "UI_ABS_SETUP 4 -32767 32767 0 0 0",
        "UI_SET_ABSBIT 5",
        "UI_ABS_SETUP 5 0 255 0 0 0",
        "UI_DEV_SETUP 0003 045e 028e 0114 0 KAVLON Player1",
        "UI_DEV_CREATE",
    };
    EXPECT_EQ(recordLines(), expected);
}

TEST_F(PadrelayVirtualPad, SlotsAreNamedByIndex) {
    ASSERT_EQ(kavlon_setup_xpad(3), 0);
    EXPECT_EQ(recordLines().at(31), "UI_DEV_SETUP 0003 045e 028e 0114 0 KAVLON Player4");
    EXPECT_EQ(kavlon_setup_xpad(4), -1);
    EXPECT_EQ(kavlon_setup_xpad(-1), -1);
}

TEST_F(PadrelayVirtualPad, EachEventIsWrittenWithItsReport) {
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    clearRecord();
    EXPECT_EQ(kavlon_vkey(0, BTN_B, 1), 0);
    EXPECT_EQ(kavlon_vaxis(0, ABS_HAT0X, -1), 0);
    EXPECT_EQ(kavlon_vsw(0, SW_TABLET_MODE, 1), 0);
    EXPECT_EQ(recordLines(),
              (std::vector<std::string>{"EV 1:305:1 0:0:0", "EV 3:16:-1 0:0:0", "EV 5:1:1 0:0:0"}));
}

TEST_F(PadrelayVirtualPad, UnsetSlotLosesEvents) {
    EXPECT_EQ(kavlon_vkey(1, BTN_B, 1), -1);
    EXPECT_EQ(kavlon_vkey(7, BTN_B, 1), -1);
    EXPECT_TRUE(recordLines().empty());
}

TEST_F(PadrelayVirtualPad, FailedDeclarationIsReportedAndSetUpGoesOn) {
    sandbox::writeFile(kPadRecordFailPath, "UI_SET_ABSBIT\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(kavlon_setup_xpad(0), 0);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("UI_SET_ABSBIT"), std::string::npos) << log;
    EXPECT_EQ(recordLines().back(), "UI_DEV_CREATE");
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), 0);
}

TEST_F(PadrelayVirtualPad, FailedCreationLeavesSlotUnset) {
    for (const char* request : {"UI_DEV_SETUP", "UI_DEV_CREATE"}) {
        SCOPED_TRACE(request);
        sandbox::writeFile(kPadRecordFailPath, std::string(request) + "\n");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(kavlon_setup_xpad(0), 1);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(request), std::string::npos);
        EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), -1);
        EXPECT_EQ(kavlon_close_xpad(0), -1);
    }
}

TEST_F(PadrelayVirtualPad, DeviceThatCannotOpen) {
    sandbox::removeAll(kPadRecordPath);
    sandbox::makeDirs(kPadRecordPath);  // a folder cannot be opened for writing
    EXPECT_EQ(kavlon_setup_xpad(0), 1);
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), -1);
    sandbox::removeAll(kPadRecordPath);
}

TEST_F(PadrelayVirtualPad, BackEndIsChosenByTheVariable) {
    struct Case {
        const char* value;
        const char* log;
    } cases[] = {
        {"joystick",
         "open /dev/uinput: KAVLON_PAD: unknown back end \"joystick\" (known: uinput, record, check)\n"},
        {"record",
         "open /dev/uinput: KAVLON_PAD: back end \"record\" cannot be made: the recording pad needs a "
         "file (record:FILE)\n"},
    };
    for (const Case& c : cases) {
        setenv("KAVLON_PAD", c.value, 1);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(kavlon_setup_xpad(0), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
    }
    // A slot keeps the back end it was created on.
    useRecordingPad();
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    setenv("KAVLON_PAD", "uinput", 1);
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), 0);
    EXPECT_EQ(recordLines().back(), "EV 1:304:1 0:0:0");
    EXPECT_EQ(kavlon_close_xpad(0), 0);
    EXPECT_EQ(recordLines().back(), "UI_DEV_DESTROY");
}

TEST_F(PadrelayVirtualPad, CloseDestroysAndUnsets) {
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    EXPECT_EQ(kavlon_close_xpad(0), 0);
    EXPECT_EQ(recordLines().back(), "UI_DEV_DESTROY");
    EXPECT_EQ(kavlon_close_xpad(0), -1);
    EXPECT_EQ(kavlon_close_xpad(9), -1);
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), -1);
}

TEST_F(PadrelayVirtualPad, FailedDestroyKeepsSlot) {
    ASSERT_EQ(kavlon_setup_xpad(0), 0);
    sandbox::writeFile(kPadRecordFailPath, "UI_DEV_DESTROY\n");
    EXPECT_EQ(kavlon_close_xpad(0), 1);
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), 0);
}

}  // namespace
