// The flag loop of the main thread, one pass at a time.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pad_record.h"
#include "relay.h"
#include "statora_test/fake_disp.h"
#include "testsupport/sandbox.h"
#include "xpad.h"

namespace {

using Events = std::vector<PadEvent>;

constexpr const char* kSwitch = "/sys/class/gpio/gpio243/value";

class PadrelayFlagLoop : public PadFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PadFixture::SetUp());
        sandbox::removeAll("/tmp/padrelay");
        sandbox::removeAll("/var/padrelay");
        sandbox::removeAll("/sys/class/gpio");
        sandbox::makeDirs("/tmp/padrelay");
    }

    // Runs one pass; returns what it sent, and its log in `log`.
    Events pass(std::string* log = nullptr) {
        clearRecord();
        ::testing::internal::CaptureStdout();
        pk_flag_pass(&state);
        std::string out = ::testing::internal::GetCapturedStdout();
        if (log)
            *log = out;
        return recordedEvents();
    }

    FlagLoopState state;
};

TEST_F(PadrelayFlagLoop, SwitchIsSentOnChangeAndNeverWhenUnreadable) {
    std::string log;
    EXPECT_EQ(pass(&log), Events{});
    EXPECT_EQ(log, std::string("Cannot open file: ") + kSwitch + "\n");
    sandbox::writeFile(kSwitch, "1\n");
    EXPECT_EQ(pass(), (Events{sw(SW_TABLET_MODE, 1)}));
    EXPECT_EQ(pass(), Events{});
    sandbox::writeFile(kSwitch, "0\n");
    EXPECT_EQ(pass(), (Events{sw(SW_TABLET_MODE, 0)}));
    sandbox::removeAll(kSwitch);
    EXPECT_EQ(pass(), Events{});
    sandbox::writeFile(kSwitch, "");
    EXPECT_EQ(pass(), Events{});
    sandbox::writeFile(kSwitch, "0\n");
    EXPECT_EQ(pass(), Events{});
    sandbox::writeFile(kSwitch, "1\n");
    EXPECT_EQ(pass(), (Events{sw(SW_TABLET_MODE, 1)}));
}

TEST_F(PadrelayFlagLoop, TurboFollowsTheFlagFiles) {
    sandbox::writeFile(kSwitch, "0");
    pass();
    sandbox::writeFile("/tmp/padrelay/turbo_l2", "");
    sandbox::writeFile("/tmp/padrelay/turbo_a", "");
    sandbox::writeFile("/tmp/padrelay/turbo_r2", "");
    std::string log;
    pass(&log);
    EXPECT_EQ(gLeftHalf.turboBits.load(), 0x02);
    EXPECT_EQ(gRightHalf.turboBits.load(), 0x10 | 0x02);
    EXPECT_EQ(log, "enable turbo: KAVLON KEY L2\nenable turbo: KAVLON KEY A\nenable turbo: KAVLON KEY R2\n");
    pass(&log);
    EXPECT_EQ(log, "");
    sandbox::removeAll("/tmp/padrelay/turbo_a");
    sandbox::writeFile("/tmp/padrelay/turbo_y", "");
    pass(&log);
    EXPECT_EQ(gRightHalf.turboBits.load(), 0x08 | 0x02);
    EXPECT_EQ(log, "disable turbo:KAVLON KEY A\nenable turbo: KAVLON KEY Y\n");
}

TEST_F(PadrelayFlagLoop, RotatedMapWhileTheFlagExists) {
    sandbox::writeFile(kSwitch, "0");
    sandbox::writeFile("/var/padrelay/rotate_270", "");
    pass();
    EXPECT_TRUE(gRotatedMap);
    sandbox::removeAll("/var/padrelay/rotate_270");
    pass();
    EXPECT_FALSE(gRotatedMap);
}

TEST_F(PadrelayFlagLoop, GrabEndReleasesEveryMappedKey) {
    sandbox::writeFile(kSwitch, "0");
    pass();
    sandbox::writeFile("/tmp/padrelay/grab", "1");
    std::string log;
    EXPECT_EQ(pass(&log), Events{});
    EXPECT_EQ(log, "padrelay handle grab\n");
    EXPECT_EQ(pass(&log), Events{});
    EXPECT_EQ(log, "");
    sandbox::removeAll("/tmp/padrelay/grab");
    EXPECT_EQ(pass(&log),
              (Events{key(BTN_TL, 0), key(BTN_MODE, 0), key(BTN_TR, 0), key(BTN_SELECT, 0), key(BTN_START, 0),
                      key(BTN_B, 0), key(BTN_A, 0), key(BTN_Y, 0), key(BTN_X, 0)}));
    EXPECT_EQ(log, "padrelay handle grab release\n");
    EXPECT_EQ(pass(), Events{});
}

TEST_F(PadrelayFlagLoop, FlagsAreNotFollowedThroughLinks) {
    sandbox::writeFile(kSwitch, "0");
    pass();
    ASSERT_EQ(symlink("/nowhere", "/tmp/padrelay/grab"), 0);
    std::string log;
    pass(&log);
    EXPECT_EQ(log, "padrelay handle grab\n");  // a dangling link is the flag all the same
}

struct SuspendCase {
    const char* name;
    bool flag;
    bool openFails;
    bool requestFails;
    int brightness;
    bool removed;
};
void PrintTo(const SuspendCase& c, std::ostream* out) {
    *out << c.name;
}

class PadrelayStaleSuspend : public PadrelayFlagLoop, public ::testing::WithParamInterface<SuspendCase> {};

// Every fourth pass asks the display for the LCD brightness while the
// suspend flag exists, and removes the flag when the screen is lit.
TEST_P(PadrelayStaleSuspend, EveryFourthPass) {
    const SuspendCase& c = GetParam();
    statora_test::FakeDisp display;
    display.setOpenFails(c.openFails);
    if (c.requestFails)
        display.failRequests({DISP_LCD_GET_BRIGHTNESS});
    display.setBrightness(c.brightness);
    sandbox::writeFile(kSwitch, "0");
    sandbox::removeAll("/tmp/system_suspend");
    if (c.flag)
        sandbox::writeFile("/tmp/system_suspend", "");
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_TRUE(display.calls().empty());
    EXPECT_EQ(sandbox::exists("/tmp/system_suspend"), c.flag);
    std::string log;
    pass(&log);
    EXPECT_EQ(sandbox::exists("/tmp/system_suspend"), c.flag && !c.removed);
    EXPECT_EQ(log.find("padrelay work around suspend for backlight\n") != std::string::npos, c.removed)
        << log;
    if (c.flag && !c.openFails) {
        const auto calls = display.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].request, static_cast<unsigned long>(DISP_LCD_GET_BRIGHTNESS));
        for (unsigned long word : calls[0].args) EXPECT_EQ(word, 0u);
        EXPECT_EQ(display.closed().size(), 1u);
    } else {
        EXPECT_TRUE(display.calls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Display, PadrelayStaleSuspend,
                         ::testing::Values(SuspendCase{"Lit", true, false, false, 120, true},
                                           SuspendCase{"Dark", true, false, false, 0, false},
                                           SuspendCase{"NoDisplay", true, true, false, 0, false},
                                           SuspendCase{"RequestFails", true, false, true, 120, false},
                                           SuspendCase{"NoFlag", false, false, false, 120, false}),
                         CaseName());

// The pad cannot be created at start: the flag loop sets it up again after
// 1, 2, 4, 8 ... passes, quietly, until it can.
TEST(PadrelayPadRetry, FailedSetUpIsRetriedWithAGrowingWait) {
    useRecordingPad();
    clearRecord();
    sandbox::removeAll("/tmp/padrelay");
    sandbox::removeAll("/tmp/system_suspend");
    sandbox::writeFile("/sys/class/gpio/gpio243/value", "0");
    sandbox::writeFile(kPadRecordFailPath, "UI_DEV_CREATE\n");
    auto attempts = [] {
        int n = 0;
        for (const std::string& line : recordLines()) n += line.rfind("UI_DEV_SETUP", 0) == 0;
        return n;
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(kavlon_setup_xpad(0), 1);
    FlagLoopState state;
    std::vector<int> retriedAt;
    int pass = 0;
    while (pass < 40) {
        int before = attempts();
        ++pass;
        pk_flag_pass(&state);
        if (attempts() > before)
            retriedAt.push_back(pass);
    }
    EXPECT_EQ(retriedAt, (std::vector<int>{1, 3, 7, 15, 31}));
    sandbox::removeAll(kPadRecordFailPath);
    while (!pk_xpad_ready(0) && pass < 100) {
        ++pass;
        pk_flag_pass(&state);
    }
    EXPECT_EQ(pass, 61);  // 30 passes after the last try: the wait stops growing
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "UI_DEV_CREATE failed: Input/output error\nvirtual pad ready\n");
    clearRecord();
    EXPECT_EQ(kavlon_vkey(0, BTN_A, 1), 0);
    EXPECT_EQ(recordedEvents(), (Events{key(BTN_A, 1)}));
    kavlon_close_xpad(0);
}

TEST(PadrelayFlagFolder, CreatedWhenMissing) {
    sandbox::removeAll("/tmp/padrelay");
    pk_make_flag_folder();
    EXPECT_TRUE(sandbox::exists("/tmp/padrelay"));
    pk_make_flag_folder();
    EXPECT_TRUE(sandbox::exists("/tmp/padrelay"));
}

TEST(PadrelayGpio, SetUpIsWrittenToTheFiles) {
    sandbox::removeAll("/sys/class/gpio");
    for (const char* dir : {"gpio110", "gpio114", "gpio243"}) {
        sandbox::writeFile(std::string("/sys/class/gpio/") + dir + "/direction", "in");
        sandbox::writeFile(std::string("/sys/class/gpio/") + dir + "/value", "0");
    }
    // Each write to export lands on the same fake file: it keeps the last one.
    sandbox::writeFile("/sys/class/gpio/export", "");
    ::testing::internal::CaptureStdout();
    pk_setup_gpio();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/export"), "243\n");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio110/direction"), "out");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio110/value"), "1");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio114/direction"), "out");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio114/value"), "1");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio243/direction"), "in");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio243/value"), "0");
}

TEST(PadrelayGpio, MissingNodesAreReported) {
    sandbox::removeAll("/sys/class/gpio");
    ::testing::internal::CaptureStdout();
    pk_setup_gpio();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot write /sys/class/gpio/export"), std::string::npos) << log;
    EXPECT_NE(log.find("cannot write /sys/class/gpio/gpio243/direction"), std::string::npos) << log;
}

}  // namespace
