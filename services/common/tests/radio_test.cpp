#include "services/radio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/clock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;
using Calls = std::vector<Args>;
using Sleeps = std::vector<int64_t>;

const Args kWpaOptions = {
    "-B", "-D", "nl80211", "-iwlan0", "-c", "/etc/wifi/wpa_supplicant.conf", "-O", "/etc/wifi/sockets"};

Args wpa(const std::string& program) {
    Args call = {program};
    call.insert(call.end(), kWpaOptions.begin(), kWpaOptions.end());
    return call;
}

const Args kHciUp = {"hciconfig", "hci0", "up"};
const Args kHciQuery = {"hciconfig"};
const Args kPairwell = {"/usr/kavlon/bin/pairwell"};

// What the stack's start runs after the controller is up.
const Calls kStackAfterController = {
    {"/etc/bluetooth/bluetoothd", "start"}, {"/usr/bin/bluetoothctl", "power", "on"}, kPairwell};

class Radio : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"/etc/init.d/hciattach", "/etc/bluetooth/bluetoothd",
                                 "/usr/sbin/wpa_supplicant", "/usr/kavlon/bin/pairwell",
                                 "/usr/bin/bluetoothctl", "/usr/bin/bluealsa", "/usr/bin/hciconfig"}) {
            sandbox::fakeTool(tool);
        }
        controllerUpAt(1);
        sandbox::writeFile(services::kRfkillState, "1\n");
        sandbox::clearAllToolCalls();
    }

    // "hciconfig" reports the controller down until its `n`th query (never
    // with 0).
    void controllerUpAt(int n) {
        sandbox::removeAll("/tmp/hci.count");
        sandbox::fakeTool("hciconfig",
                          "[ \"$#\" -eq 0 ] || exit 0\n"
                          "n=$(($(cat /tmp/hci.count 2>/dev/null || echo 0) + 1)); echo $n > /tmp/hci.count\n"
                          "printf 'hci0:\\tType: Primary  Bus: UART\\n'\n"
                          "if [ " +
                              std::to_string(n) + " -gt 0 ] && [ $n -ge " + std::to_string(n) +
                              " ]; then echo '\tUP RUNNING '; else echo '\tDOWN '; fi");
    }

    // Every tool call so far, once `count` have come (programs started in
    // the background record theirs a little later).
    Calls calls(size_t count) {
        sandbox::waitUntil([&] { return sandbox::allToolCalls().size() >= count; });
        return sandbox::allToolCalls();
    }

    services::SteppedClock clock;
    services::Radio radio{clock};
};

TEST_F(Radio, WifiOfTheKeyDaemon) {
    EXPECT_FALSE(radio.wifi_stop());
    EXPECT_EQ(sandbox::allToolCalls(), (Calls{{"ifconfig", "wlan0", "down"}, {"killall", "-15", "udhcpc"}}));
    EXPECT_EQ(clock.sleeps(), (Sleeps{1000}));

    sandbox::clearAllToolCalls();
    sandbox::MadeUpProcess client({"wpa_supplicant", "-B", "-iwlan0"});
    EXPECT_TRUE(radio.wifi_stop());
    EXPECT_EQ(sandbox::allToolCalls(), (Calls{{"ifconfig", "wlan0", "down"},
                                              {"killall", "-15", "wpa_supplicant"},
                                              {"killall", "-15", "udhcpc"}}));

    sandbox::clearAllToolCalls();
    radio.wifi_restart();
    EXPECT_EQ(calls(6), (Calls{{"ifconfig", "wlan0", "down"},
                               {"killall", "-15", "wpa_supplicant"},
                               {"killall", "-15", "udhcpc"},
                               {"ifconfig", "wlan0", "up"},
                               wpa("wpa_supplicant"),
                               {"udhcpc", "-i", "wlan0"}}));
}

TEST_F(Radio, WifiTurnedOnWhenTheClientStays) {
    // The client's start leaves a daemon behind, as -B does.
    sandbox::fakeTool("/usr/sbin/wpa_supplicant", sandbox::madeUpCommand({"/usr/sbin/wpa_supplicant", "-B"}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(radio.wifi_turn_on());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("wpa_supplicant run\n"), std::string::npos);
    EXPECT_EQ(calls(6), (Calls{{"ifconfig", "wlan0", "down"},
                               {"killall", "-15", "wpa_supplicant"},
                               {"killall", "-15", "udhcpc"},
                               {"ifconfig", "wlan0", "up"},
                               wpa("/usr/sbin/wpa_supplicant"),
                               {"udhcpc", "-i", "wlan0"}}));
    EXPECT_TRUE(clock.sleeps().empty());

    sandbox::clearAllToolCalls();
    radio.wifi_turn_off();
    EXPECT_EQ(sandbox::allToolCalls(), (Calls{{"ifconfig", "wlan0", "down"},
                                              {"killall", "-15", "wpa_supplicant"},
                                              {"killall", "-15", "udhcpc"}}));
}

TEST_F(Radio, WifiNotOnWhenTheClientQuits) {
    sandbox::fakeTool("/usr/sbin/wpa_supplicant", "exit 255");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(radio.wifi_turn_on());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wpa_supplicant quit\n");
    const Calls all = sandbox::allToolCalls();
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all.back(), wpa("/usr/sbin/wpa_supplicant"));
}

TEST_F(Radio, BluetoothStopRunsEveryStopWhateverRuns) {
    sandbox::writeFile(services::kBluetoothReadyFlag, "");
    radio.bluetooth_stop();
    EXPECT_EQ(sandbox::allToolCalls(), (Calls{{"/etc/init.d/hciattach", "stop"},
                                              {"/etc/bluetooth/bluetoothd", "stop"},
                                              {"killall", "-15", "bluealsa"},
                                              {"killall", "-9", "pairwell"},
                                              {"killall", "-9", "bluetoothctl"}}));
    EXPECT_FALSE(sandbox::exists(services::kBluetoothReadyFlag));
    EXPECT_EQ(sandbox::readFile(services::kRfkillState), "0\n");
}

TEST_F(Radio, BluetoothTurnOnStartsTheStackOnceTheControllerIsUp) {
    controllerUpAt(2);
    testing::internal::CaptureStdout();
    radio.bluetooth_turn_on();
    const std::string log = testing::internal::GetCapturedStdout();
    Calls expected = {{"/etc/init.d/hciattach", "stop"},
                      {"/etc/bluetooth/bluetoothd", "stop"},
                      {"killall", "-15", "bluealsa"},
                      {"killall", "-9", "pairwell"},
                      {"killall", "-9", "bluetoothctl"},
                      {"/etc/init.d/hciattach", "start"},
                      kHciUp,
                      kHciQuery,
                      kHciUp,
                      kHciQuery};
    expected.insert(expected.end(), kStackAfterController.begin(), kStackAfterController.end());
    EXPECT_EQ(calls(expected.size()), expected);
    EXPECT_EQ(clock.sleeps(), (Sleeps{500, 5000, 100, 100, 500, 100}));
    EXPECT_EQ(sandbox::readFile(services::kRfkillState), "1\n");
    EXPECT_EQ(log,
              "hciattach restart in ui\n"
              "hciconfig hci0 up\nhciconfig: hci0:\tType: Primary  Bus: UART\nhciconfig: \tDOWN \n"
              "hciconfig hci0 up\nhciconfig: hci0:\tType: Primary  Bus: UART\nhciconfig: \tUP RUNNING \n");
}

TEST_F(Radio, ControllerWaitIsBounded) {
    controllerUpAt(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(radio.wait_for_controller());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(clock.sleeps(), Sleeps(100, 100));
    const Calls all = sandbox::allToolCalls();
    ASSERT_EQ(all.size(), 200u);
    for (size_t i = 0; i < all.size(); i += 2) {
        EXPECT_EQ(all[i], kHciUp);
        EXPECT_EQ(all[i + 1], kHciQuery);
    }
    EXPECT_NE(log.rfind("\nbluetooth controller not up after 10000 ms, going on\n"), std::string::npos);
}

struct SuspendCase {
    bool hciattach, bluetoothd, pairwell;
    Calls calls;
    bool ran;
};

TEST_F(Radio, BluetoothSuspendStopsWhatRuns) {
    const Args hciStop = {"/etc/init.d/hciattach", "stop"};
    const Args daemonStop = {"/etc/bluetooth/bluetoothd", "stop"};
    const Args audioStop = {"killall", "-15", "bluealsa"};
    const Args managerStop = {"killall", "-9", "pairwell"};
    const SuspendCase cases[] = {
        {false, false, false, {}, false},
        {true, true, true, {hciStop, daemonStop, audioStop, managerStop}, true},
        {true, false, false, {hciStop}, false},
        {false, true, false, {daemonStop, audioStop}, false},
        {false, false, true, {managerStop}, false},
    };
    for (const SuspendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hciattach << c.bluetoothd << c.pairwell);
        std::vector<std::unique_ptr<sandbox::MadeUpProcess>> running;
        if (c.hciattach)
            running.push_back(
                std::make_unique<sandbox::MadeUpProcess>(Args{"/usr/bin/hciattach", "-n", "ttyS1"}));
        if (c.bluetoothd)
            running.push_back(
                std::make_unique<sandbox::MadeUpProcess>(Args{"/usr/libexec/bluetooth/bluetoothd"}));
        if (c.pairwell)
            running.push_back(std::make_unique<sandbox::MadeUpProcess>(kPairwell));
        sandbox::writeFile(services::kBluetoothReadyFlag, "");
        sandbox::writeFile(services::kBtDevAddrFlag, "11:22:33:44:55:66");
        sandbox::writeFile(services::kRfkillState, "1\n");
        sandbox::clearAllToolCalls();
        EXPECT_EQ(radio.bluetooth_suspend(), c.ran);
        EXPECT_EQ(sandbox::allToolCalls(), c.calls);
        EXPECT_FALSE(sandbox::exists(services::kBluetoothReadyFlag));
        EXPECT_FALSE(sandbox::exists(services::kBtDevAddrFlag));
        EXPECT_EQ(sandbox::readFile(services::kRfkillState), "0\n");
    }
}

TEST_F(Radio, BluetoothWakeStartsTheStack) {
    testing::internal::CaptureStdout();
    radio.bluetooth_wake();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("hciattach restart\nhciconfig hci0 up\n"), 0u);
    Calls expected = {{"/etc/init.d/hciattach", "start"}, kHciUp, kHciQuery};
    expected.insert(expected.end(), kStackAfterController.begin(), kStackAfterController.end());
    EXPECT_EQ(calls(expected.size()), expected);
    EXPECT_EQ(clock.sleeps(), (Sleeps{100, 5000, 100, 500, 100}));
}

TEST_F(Radio, BluetoothAudioFollowsBluetoothd) {
    // Without bluetoothd nothing happens.
    radio.bluetooth_audio_check();
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_FALSE(sandbox::exists(services::kBluetoothReadyFlag));

    sandbox::MadeUpProcess daemon({"/usr/libexec/bluetooth/bluetoothd"});
    radio.bluetooth_audio_check();
    EXPECT_EQ(calls(2),
              (Calls{{"/usr/bin/hciconfig", "hci0", "up"}, {"/usr/bin/bluealsa", "-p", "a2dp-source"}}));
    EXPECT_EQ(clock.sleeps(), (Sleeps{500, 500}));
    EXPECT_TRUE(sandbox::exists(services::kBluetoothReadyFlag));

    // With bluealsa running only the flag is kept.
    sandbox::MadeUpProcess audio({"/usr/bin/bluealsa", "-p", "a2dp-source"});
    sandbox::removeAll(services::kBluetoothReadyFlag);
    sandbox::clearAllToolCalls();
    radio.bluetooth_audio_check();
    EXPECT_TRUE(sandbox::exists(services::kBluetoothReadyFlag));
    EXPECT_TRUE(sandbox::allToolCalls().empty());
}

}  // namespace
