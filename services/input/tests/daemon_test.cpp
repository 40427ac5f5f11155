// The whole daemon: pseudo-terminals stand in for the two serial ports and
// the test build records what the virtual pad receives.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pad_record.h"
#include "statora_test/fake_disp.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Events = std::vector<PadEvent>;
using Bytes = std::vector<uint8_t>;

constexpr const char* kOutput = "/tmp/padrelay.out";

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PadrelayDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        useRecordingPad();
        clearRecord();
        sandbox::removeAll(kOutput);
        for (const char* path :
             {"/tmp/padrelay", "/var/padrelay", "/tmp/system_suspend", "/tmp/stay_alive", "/sys/class/gpio",
              "/mnt/UDISK/joypad.config", "/mnt/UDISK/joypad_right.config"}) {
            sandbox::removeAll(path);
        }
        sandbox::writeFile("/sys/class/gpio/export", "");
        // No value file for the switch: it sends nothing until a test adds one.
        for (const char* dir : {"gpio110", "gpio114", "gpio243"}) {
            sandbox::writeFile(std::string("/sys/class/gpio/") + dir + "/direction", "");
        }
        for (const char* dir : {"gpio110", "gpio114"}) {
            sandbox::writeFile(std::string("/sys/class/gpio/") + dir + "/value", "0");
        }
    }

    // Starts the daemon once the ports of the test are in place.
    void start() {
        daemon = std::make_unique<sandbox::Background>(std::vector<std::string>{PADRELAY_BIN}, kOutput);
        ASSERT_TRUE(sandbox::waitUntil([&] {
            for (auto& port : {left.get(), right.get()}) {
                if (port && !port->raw())
                    return false;
            }
            return !recordLines().empty() && recordLines().back() == "UI_DEV_CREATE";
        })) << daemon->output();
    }
    void TearDown() override {
        if (daemon)
            daemon->stop();
    }

    void withPorts() {
        left = std::make_unique<Port>("/dev/ttyS4");
        right = std::make_unique<Port>("/dev/ttyS3");
    }

    // Events recorded since the last call.
    Events newEvents() {
        Events all = recordedEvents();
        Events fresh(all.begin() + static_cast<long>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    // Waits until `count` new events have come and returns them (and any others).
    Events waitEvents(size_t count) {
        sandbox::waitUntil([&] { return recordedEvents().size() >= seen + count; });
        return newEvents();
    }
    bool waitLog(const std::string& text) { return daemon->waitForOutput(text, 5000); }

    std::unique_ptr<Port> left, right;
    std::unique_ptr<sandbox::Background> daemon;
    size_t seen = 0;
};

TEST_F(PadrelayDaemon, StartsUpAndReportsTheSwitch) {
    withPorts();
    sandbox::writeFile("/sys/class/gpio/gpio243/value", "1\n");
    sandbox::writeFile("/mnt/UDISK/joypad_right.config",
                       "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(waitEvents(1), (Events{sw(SW_TABLET_MODE, 1)}));
    const std::string out = daemon->output();
    EXPECT_EQ(out.rfind("KAVLON Input Daemon ", 0), 0u) << out;
    EXPECT_NE(out.find("pk_read_cal_config: [1050 2150 2900] [1050 2150 2900]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pk_read_cal_config: [1000 2000 3000] [1100 1900 2800]\n"), std::string::npos) << out;
    EXPECT_TRUE(sandbox::exists("/tmp/padrelay"));
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio110/value"), "1");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio114/direction"), "out");
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio243/direction"), "in");
    EXPECT_NE(recordLines().at(0).find("UI_SET_EVBIT"), std::string::npos);

    // The right calibration is the file's: raw 3000 is its maximum.
    right->deliver(padFrame(0, 3000, 1900));
    EXPECT_EQ(waitEvents(1), (Events{axis(ABS_RX, -32760)}));
}

TEST_F(PadrelayDaemon, OnlyAFrameAtTheStartOfAReadCounts) {
    withPorts();
    ASSERT_NO_FATAL_FAILURE(start());
    const Bytes pressA = padFrame(0x10);
    right->deliver(Bytes{0x08, 0x66, 0xFE} + pressA);                       // begins mid-frame
    right->deliver(Bytes(pressA.begin(), pressA.end() - 1) + Bytes{0x00});  // no end marker
    right->deliver(Bytes{0x00} + Bytes(pressA.begin() + 1, pressA.end()));  // no start marker
    right->deliver(Bytes(pressA.begin(), pressA.end() - 1));                // seven bytes
    right->deliver(pressA + padFrame(0));  // the release that follows is ignored
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_B, 1)}));
    right->deliver(pressA);
    left->deliver(padFrame(0x01));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_TL, 1)}));
    right->deliver(padFrame(0));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_B, 0)}));
}

TEST_F(PadrelayDaemon, FramesAreDroppedWhileSuspended) {
    withPorts();
    sandbox::writeFile("/tmp/system_suspend", "");
    ASSERT_NO_FATAL_FAILURE(start());
    right->deliver(padFrame(0x80));
    right->deliver(padFrame(0x80 | 0x10));
    sandbox::writeFile("/tmp/stay_alive", "");
    right->deliver(padFrame(0x10));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_B, 1)}));
    sandbox::removeAll("/tmp/stay_alive");
    right->deliver(padFrame(0));
    sandbox::removeAll("/tmp/system_suspend");
    right->deliver(padFrame(0x20));
    EXPECT_EQ(waitEvents(2), (Events{key(BTN_B, 0), key(BTN_A, 1)}));
}

TEST_F(PadrelayDaemon, TurboFlagMakesAHeldButtonAlternate) {
    withPorts();
    sandbox::makeDirs("/tmp/padrelay");
    sandbox::writeFile("/tmp/padrelay/turbo_a", "");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitLog("enable turbo: KAVLON KEY A\n")) << daemon->output();
    for (int i = 0; i < 4; ++i) right->deliver(padFrame(0x10));
    EXPECT_EQ(waitEvents(4), (Events{key(BTN_B, 1), key(BTN_B, 0), key(BTN_B, 1), key(BTN_B, 0)}));
    sandbox::removeAll("/tmp/padrelay/turbo_a");
    ASSERT_TRUE(waitLog("disable turbo:KAVLON KEY A\n")) << daemon->output();
    for (int i = 0; i < 3; ++i) right->deliver(padFrame(0x10));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_B, 1)}));
}

TEST_F(PadrelayDaemon, RotatedMapAndGrabRelease) {
    withPorts();
    sandbox::makeDirs("/var/padrelay");
    sandbox::writeFile("/var/padrelay/rotate_270", "");
    sandbox::makeDirs("/tmp/padrelay");
    sandbox::writeFile("/tmp/padrelay/grab", "1");
    ASSERT_NO_FATAL_FAILURE(start());
    // The grab is looked at after the map in each pass.
    ASSERT_TRUE(waitLog("padrelay handle grab\n")) << daemon->output();
    right->deliver(padFrame(0x10 | 0x80));
    left->deliver(padFrame(0x01 | 0x04));
    EXPECT_EQ(waitEvents(4), (Events{key(BTN_START, 1), key(BTN_Y, 1), key(BTN_TL, 1), axis(ABS_HAT0Y, -1)}));

    sandbox::removeAll("/var/padrelay/rotate_270");
    sandbox::removeAll("/tmp/padrelay/grab");
    ASSERT_TRUE(waitLog("padrelay handle grab release\n")) << daemon->output();
    const Events released = waitEvents(9);
    EXPECT_EQ(released,
              (Events{key(BTN_TL, 0), key(BTN_MODE, 0), key(BTN_TR, 0), key(BTN_SELECT, 0), key(BTN_START, 0),
                      key(BTN_B, 0), key(BTN_A, 0), key(BTN_Y, 0), key(BTN_X, 0)}));
    std::map<int, int> keys;
    for (const PadEvent& e : recordedEvents()) {
        if (e.type == EV_KEY)
            keys[e.code] = e.value;
    }
    for (const auto& [code, value] : keys) EXPECT_EQ(value, 0) << "key " << code;

    // The real release sends the code that was pressed, under either map.
    right->deliver(padFrame(0));
    EXPECT_EQ(waitEvents(2), (Events{key(BTN_START, 0), key(BTN_Y, 0)}));
    right->deliver(padFrame(0x10));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_B, 1)}));
}

TEST_F(PadrelayDaemon, AHalfWithoutItsPortLeavesTheOtherWorking) {
    sandbox::removeAll("/dev/ttyS4");
    right = std::make_unique<Port>("/dev/ttyS3");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitLog("Can't Open Serial Port")) << daemon->output();
    right->deliver(padFrame(0x01));
    EXPECT_EQ(waitEvents(1), (Events{key(BTN_TR, 1)}));
}

TEST_F(PadrelayDaemon, StaleSuspendFlagIsClearedWhileTheScreenIsLit) {
    withPorts();
    statora_test::FakeDisp display("/tmp/padrelay_disp.state");  // the daemon asks the same driver
    display.setBrightness(120);
    sandbox::writeFile("/tmp/system_suspend", "");
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists("/tmp/system_suspend"); }, 15000))
        << daemon->output();
    EXPECT_TRUE(waitLog("padrelay work around suspend for backlight\n")) << daemon->output();
    EXPECT_EQ(display.requests(), (std::vector<unsigned long>{DISP_LCD_GET_BRIGHTNESS}));
}

}  // namespace
