// The sleep thread (dimming, screen-off, suspend and wake-up) and the
// routine check thread (charger and battery).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using namespace pressward;
using namespace pressward_test;

const Args kWpa = {
    "wpa_supplicant",   "-B", "-D", "nl80211", "-iwlan0", "-c", "/etc/wifi/wpa_supplicant.conf", "-O",
    "/etc/wifi/sockets"};
const Args kDhcp = {"udhcpc", "-i", "wlan0"};
const Args kPairwell = {"/usr/kavlon/bin/pairwell"};

class Idle : public Pressward {
protected:
    // Sleep passes until the screen is `to`, at most `limit` seconds: how
    // many it took, or -1.
    int secondsUntil(Screen to, int limit) {
        for (int s = 1; s <= limit; ++s) {
            idle(1);
            if (keys->screen() == to)
                return s;
        }
        return -1;
    }
    bool suspended() { return sandbox::readFile(kPowerStateNode) == "mem\n"; }
};

TEST_F(Idle, DimOffSuspendAndWakeUp) {
    // Wi-Fi and Bluetooth run.
    sandbox::MadeUpProcess wpa({"wpa_supplicant", "-B", "-iwlan0"});
    sandbox::MadeUpProcess hciattach({"hciattach", "-n", "/dev/ttyS1"});
    sandbox::MadeUpProcess bluetoothd({"/usr/libexec/bluetooth/bluetoothd"});
    sandbox::MadeUpProcess pairwell({"/usr/kavlon/bin/pairwell"});
    sandbox::writeFile(services::kBluetoothReadyFlag, "");
    sandbox::writeFile(services::kBtDevAddrFlag, "00:11:22:33:44:55");

    // Dimmed once idle passes 300 s (the test starts a second after the
    // last activity).
    EXPECT_EQ(secondsUntil(Screen::Dimmed, 400), 300);
    EXPECT_EQ(kernelBrightness(), 1);
    EXPECT_EQ(slot(MONITOR_VOLUME), 5);
    EXPECT_TRUE(sandbox::allToolCalls().empty());

    // Off a minute later.
    EXPECT_EQ(secondsUntil(Screen::Off, 100), 61);
    EXPECT_EQ(kernelBrightness(), 0);
    EXPECT_EQ(sandbox::readFile(kEffectLR), "5");
    EXPECT_EQ(codec(), (std::vector<int>{63, 63}));
    EXPECT_TRUE(flag(kSystemSuspend));
    const Calls screenOff = {
        {"ifconfig", "wlan0", "down"}, {"killall", "-15", "wpa_supplicant"}, {"killall", "-15", "udhcpc"}};
    EXPECT_EQ(sandbox::allToolCalls(), screenOff);
    sandbox::clearAllToolCalls();
    radioClock.clearSleeps();

    // Suspended once idle passes 10 s more, and up again.
    disp.clearCalls();
    EXPECT_FALSE(suspended());
    idle(10);
    EXPECT_FALSE(suspended());
    EXPECT_EQ(keys->screen(), Screen::Off);
    idle(1);
    EXPECT_TRUE(suspended());
    EXPECT_EQ(keys->screen(), Screen::On);
    EXPECT_EQ(keys->lastWake(), clock.nowMs());
    EXPECT_FALSE(flag(kSystemSuspend));
    EXPECT_FALSE(flag(services::kBluetoothReadyFlag));
    EXPECT_FALSE(flag(services::kBtDevAddrFlag));
    EXPECT_EQ(sandbox::readFile(services::kRfkillState), "1\n");
    EXPECT_EQ(kernelBrightness(), 112);
    EXPECT_EQ(sandbox::readFile(kEffectLR), "1");
    EXPECT_EQ(codec(), (std::vector<int>{codecValue(5), codecValue(5)}));

    const Calls suspend = {{"/etc/init.d/hciattach", "stop"},
                           {"/etc/bluetooth/bluetoothd", "stop"},
                           {"killall", "-15", "bluealsa"},
                           {"killall", "-9", "pairwell"}};
    const Calls wifi = {{"ifconfig", "wlan0", "down"},
                        {"killall", "-15", "wpa_supplicant"},
                        {"killall", "-15", "udhcpc"},
                        {"ifconfig", "wlan0", "up"},
                        kWpa};
    const Calls bluetooth = {{"/etc/init.d/hciattach", "start"},
                             {"hciconfig", "hci0", "up"},
                             {"hciconfig"},
                             {"/etc/bluetooth/bluetoothd", "start"},
                             {"/usr/bin/bluetoothctl", "power", "on"}};
    // The two programs started in the background record their calls a
    // little later, in any order with the rest.
    Calls all = allCalls(suspend.size() + wifi.size() + bluetooth.size() + 2);
    Calls background;
    for (const Args& bg : {kDhcp, kPairwell}) {
        auto found = std::find(all.begin(), all.end(), bg);
        if (found != all.end()) {
            background.push_back(*found);
            all.erase(found);
        }
    }
    EXPECT_EQ(all, suspend + wifi + bluetooth);
    EXPECT_EQ(background, (Calls{kDhcp, kPairwell}));
    // The Bluetooth start's waits.
    EXPECT_EQ(radioClock.sleeps(), (std::vector<int64_t>{100, 5000, 100, 500, 100}));
    // The display: off before the sleep, the level after.
    std::vector<unsigned long> levels;
    for (const statora::FakeDispCall& call : disp.calls()) {
        if (call.request == DISP_LCD_SET_BRIGHTNESS)
            levels.push_back(call.args[1]);
    }
    EXPECT_EQ(levels, (std::vector<unsigned long>{0, 112}));
}

TEST_F(Idle, WakeUpWithoutRadioStartsNothing) {
    tap(kKeyPower);
    sandbox::clearAllToolCalls();
    idle(11);
    EXPECT_TRUE(suspended());
    EXPECT_EQ(keys->screen(), Screen::On);
    EXPECT_EQ(sandbox::allToolCalls(), Calls{});
}

TEST_F(Idle, APowerReleaseJustAfterWakeUpIsIgnored) {
    tap(kKeyPower);
    idle(11);
    ASSERT_TRUE(suspended());
    ASSERT_EQ(keys->screen(), Screen::On);
    // The release of the press that woke the device.
    key(kKeyPower, 1);
    clock.advance(40);
    key(kKeyPower, 0);
    EXPECT_EQ(keys->screen(), Screen::On);
    clock.advance(100);
    tap(kKeyPower);
    EXPECT_EQ(keys->screen(), Screen::Off);
}

TEST_F(Idle, NothingAutomaticWithStayAwakeOrWithoutADimTime) {
    struct Case {
        bool stayAwake;
        int dimTime;
    };
    for (const Case& c : {Case{true, 300}, Case{false, 0}, Case{false, -5}}) {
        SCOPED_TRACE(testing::Message() << c.stayAwake << " " << c.dimTime);
        SetUp();
        if (c.stayAwake)
            sandbox::writeFile(kStayAwake, "");
        SetKeyShm(&gShmInfo, MONITOR_DIM_TIME, c.dimTime);
        idle(500);
        EXPECT_EQ(keys->screen(), Screen::On);
        EXPECT_EQ(kernelBrightness(), 112);
    }
}

TEST_F(Idle, StayAliveKeepsTheDeviceFromSuspending) {
    sandbox::writeFile(kStayAlive, "");
    tap(kKeyPower);
    idle(60);
    EXPECT_EQ(keys->screen(), Screen::Off);
    EXPECT_FALSE(suspended());
    EXPECT_EQ(fakemixer::writes(0, kCodecControl), 0);

    // Off on idleness the sound goes too (only the power key keeps it).
    SetUp();
    sandbox::writeFile(kStayAlive, "");
    SetKeyShm(&gShmInfo, MONITOR_DIM_TIME, 10);
    EXPECT_GT(secondsUntil(Screen::Off, 100), 0);
    EXPECT_EQ(codec(), (std::vector<int>{63, 63}));
    idle(60);
    EXPECT_EQ(keys->screen(), Screen::Off);
    EXPECT_FALSE(suspended());
}

TEST_F(Idle, APlayingMplayerPostponesTheScreenOff) {
    SetKeyShm(&gShmInfo, MONITOR_DIM_TIME, 10);
    ASSERT_EQ(secondsUntil(Screen::Dimmed, 20), 10);
    {
        sandbox::MadeUpProcess mplayer({"/usr/bin/mplayer", "-slave", "song.mp3"});
        idle(200);
        EXPECT_EQ(keys->screen(), Screen::Dimmed);
        // Each time the off is due, it is put off by another minute.
        EXPECT_GE(keys->lastActivity(), clock.nowMs() - 61000);
    }
    const int off = secondsUntil(Screen::Off, 100);
    EXPECT_TRUE(off > 0 && off <= 61) << off;
}

TEST_F(Idle, InputWakesADimmedScreenAndPostponesSuspend) {
    SetKeyShm(&gShmInfo, MONITOR_DIM_TIME, 10);
    ASSERT_EQ(secondsUntil(Screen::Dimmed, 20), 10);
    clock.advance(500);
    key(kKeyA, 1);
    EXPECT_EQ(keys->screen(), Screen::On);
    EXPECT_EQ(kernelBrightness(), 112);

    tap(kKeyPower);
    for (int i = 0; i < 6; ++i) {
        idle(5);
        key(kKeyB, 1);  // with the screen off too
    }
    EXPECT_EQ(keys->screen(), Screen::Off);
    EXPECT_FALSE(suspended());
}

// ---- the charger and the battery ----

constexpr const char* kCapacity = "/sys/class/power_supply/axp2202-battery/capacity";
constexpr const char* kStatus = "/sys/class/power_supply/axp2202-battery/status";
constexpr const char* kUsbOnline = "/sys/class/power_supply/axp2202-usb/online";

class Battery : public Pressward {
protected:
    void SetUp() override {
        Pressward::SetUp();
        sandbox::writeFile(kStatus, "Discharging\n");
        sandbox::writeFile(kUsbOnline, "0\n");
    }
    // Routine passes, one a second.
    void passes(int n) {
        for (int i = 0; i < n; ++i) {
            keys->routinePass();
            clock.advance(1000);
        }
    }
    // A script's calls once `n` have come (it runs in the background).
    Calls backgroundCalls(const char* script, size_t n) {
        sandbox::waitUntil([&] { return calls(script).size() >= n; });
        return calls(script);
    }
};

TEST_F(Battery, AGaugeThatCannotBeReadPowersNothingOff) {
    for (const char* reading : std::initializer_list<const char*>{"", "none\n", nullptr}) {
        SCOPED_TRACE(reading ? reading : "(missing)");
        if (reading)
            sandbox::writeFile(kCapacity, reading);
        else
            sandbox::removeAll(kCapacity);
        testing::internal::CaptureStdout();
        passes(25);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("battery capacity cannot be read"), std::string::npos) << log;
        EXPECT_EQ(calls("poweroff"), Calls{});
        EXPECT_FALSE(flag(kPoweroffFlag));
        EXPECT_EQ(calls(kLowBatteryLed), Calls{});
    }
}

TEST_F(Battery, LowBatteryLightEvery10SecondsAndMessageEveryMinute) {
    sandbox::writeFile(kCapacity, "8\n");
    passes(72);
    EXPECT_EQ(calls(kLowBatteryLed), Calls(8, Args{"1"}));  // passes 1, 11, ..., 71
    EXPECT_EQ(backgroundCalls(kBatteryLowMessage, 2), (Calls{{"8"}, {"8"}}));
    EXPECT_EQ(calls("poweroff"), Calls{});
}

TEST_F(Battery, LowBatteryMessageEvery30SecondsAtFivePercentAndBelow) {
    sandbox::writeFile(kCapacity, "4\n");
    passes(42);
    EXPECT_EQ(backgroundCalls(kBatteryLowMessage, 2), (Calls{{"4"}, {"4"}}));  // passes 11 and 41
}

TEST_F(Battery, OnePercentPowersOff) {
    sandbox::writeFile(kCapacity, "1\n");
    passes(2);
    EXPECT_TRUE(flag(kPoweroffFlag));
    EXPECT_EQ(calls("poweroff"), Calls{{}});
}

TEST_F(Battery, TheBlinkTestShowsAMadeUpLevel) {
    sandbox::writeFile(kCapacity, "57\n");
    sandbox::writeFile(kBlinkTestFlag, "");
    passes(12);
    EXPECT_EQ(calls(kLowBatteryLed), (Calls{{"1"}, {"1"}}));
    EXPECT_EQ(backgroundCalls(kBatteryLowMessage, 1), (Calls{{"0"}}));  // (57 + 3) % 10
}

TEST_F(Battery, ChargerMessagesWhenItComesAndGoes) {
    sandbox::writeFile(kCapacity, "9\n");
    passes(2);  // low battery shown
    ASSERT_EQ(calls(kLowBatteryLed), Calls{{"1"}});
    sandbox::writeFile(kEffectM, "3");
    sandbox::writeFile(kStatus, "Charging\n");
    passes(5);
    EXPECT_EQ(backgroundCalls(kChargerOnMessage, 1), Calls{{"9%"}});
    EXPECT_EQ(calls(kLowBatteryLed), (Calls{{"1"}, {"0"}}));
    EXPECT_EQ(sandbox::readFile(kEffectM), "0");
    EXPECT_EQ(sandbox::readFile(kEffectLR), "0");

    // USB alone counts as charging too.
    sandbox::writeFile(kStatus, "Full\n");
    sandbox::writeFile(kUsbOnline, "1\n");
    passes(3);
    sandbox::writeFile(kUsbOnline, "0\n");
    passes(3);
    EXPECT_EQ(backgroundCalls(kChargerOffMessage, 1), Calls{{"9%"}});
    EXPECT_EQ(calls(kChargerOnMessage), Calls{{"9%"}});
    // Discharging again at 9 %: the low-battery message of the next check.
    EXPECT_EQ(backgroundCalls(kBatteryLowMessage, 1), Calls{{"9"}});
}

TEST_F(Battery, TheAudioStackIsKeptWhileBluetoothRuns) {
    sandbox::writeFile(kCapacity, "80\n");
    passes(1);
    EXPECT_EQ(sandbox::allToolCalls(), Calls{});
    sandbox::MadeUpProcess bluetoothd({"bluetoothd"});
    passes(1);
    EXPECT_EQ(allCalls(2),
              (Calls{{"/usr/bin/hciconfig", "hci0", "up"}, {"/usr/bin/bluealsa", "-p", "a2dp-source"}}));
    EXPECT_TRUE(flag(services::kBluetoothReadyFlag));
}

}  // namespace
