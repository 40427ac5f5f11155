// The two radio modes: the commands each switch runs, in their order, and
// the daemons of the other mode signalled through a recording look-up.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <services/clock.h>

#include "portico/system/wifi.h"
#include "recordedprocs.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

const std::vector<std::string> kWpaSupplicant = {
    "wpa_supplicant",   "-B", "-D", "nl80211", "-iwlan0", "-c", "/etc/wifi/wpa_supplicant.conf", "-O",
    "/etc/wifi/sockets"};

class WifiModes : public testing::Test {
protected:
    void SetUp() override {
        saved = gWifiProcessOps;
        gWifiProcessOps = {findRecorded, signalRecorded};
        sRunning.clear();
        sSignals.clear();
        setWifiClock(&clock);
        sandbox::fakeTool("ifconfig",
                          "[ $# -eq 0 ] && printf 'wlan0     Link encap:Ethernet  HWaddr 02:11:22:33:44:55\\n"
                          "          UP BROADCAST\\nlo        Link encap:Local Loopback\\n'; exit 0");
        sandbox::clearAllToolCalls();
    }
    void TearDown() override {
        gWifiProcessOps = saved;
        setWifiClock(nullptr);
    }
    // Every call, once the background one (the DHCP program) has come.
    Calls calls(size_t count) {
        sandbox::waitUntil([&] { return sandbox::allToolCalls().size() >= count; }, 10000);
        return sandbox::allToolCalls();
    }

    WifiProcessOps saved{};
    services::SteppedClock clock;
};

TEST_F(WifiModes, ClientModeStopsTheHotspotAndStartsTheClient) {
    sRunning = {{"udhcpd", 41}};
    switch2WpaMode(40);
    std::vector<std::string> background = {"udhcpc", "-i", "wlan0"};
    Calls expected = {{"ifconfig", "wlan0", "down"},
                      {"killall", "-15", "wpa_supplicant"},
                      {"killall", "-9", "udhcpc"},
                      {"ifconfig", "wlan0", "up"},
                      kWpaSupplicant,
                      background,
                      {"ifconfig"}};
    Calls got = calls(expected.size());
    // The DHCP client runs in the background: its call may come after the
    // address is read.
    auto dhcp = std::find(got.begin(), got.end(), background);
    ASSERT_NE(dhcp, got.end());
    got.erase(dhcp);
    expected.erase(expected.end() - 2);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(sSignals, (Signals{{40, SIGTERM}, {41, SIGKILL}}));
    EXPECT_EQ(sandbox::readFile("/tmp/wifimac"), "02:11:22:33:44:55\n");

    // Without a hotspot or a DHCP server nothing is signalled.
    sRunning.clear();
    sSignals.clear();
    for (int none : {-1, 0}) switch2WpaMode(none);
    EXPECT_EQ(sSignals, Signals{});
}

TEST_F(WifiModes, AccessPointModeStopsTheClientAndStartsTheHotspot) {
    sRunning = {{"wpa_supplicant", 50}, {"udhcpc", 51}};
    swicth2ApMode();
    std::vector<std::string> background = {"udhcpd", "/etc/wifi/udhcpd.conf", "-f"};
    Calls expected = {{"ifconfig", "wlan0", "down"},
                      {"killall", "-9", "udhcpd"},
                      {"killall", "-15", "hostapd"},
                      {"ifconfig", "wlan0", "192.168.0.18", "up"},
                      {"hostapd", "/etc/wifi/hostapd.conf", "-B"},
                      {"ifconfig"}};
    Calls got = calls(expected.size() + 1);
    auto server = std::find(got.begin(), got.end(), background);
    ASSERT_NE(server, got.end());
    got.erase(server);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(sSignals, (Signals{{50, SIGTERM}, {51, SIGTERM}}));
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{500});
    EXPECT_EQ(sandbox::readFile("/tmp/wifimac"), "02:11:22:33:44:55\n");
}

}  // namespace
