// Connecting, reconnecting and forgetting through Debian's wpa_cli and a
// fake control interface: the exact commands and their order, the ids, the
// names in hex, the PSK in place of the passphrase, and what follows a
// connection.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <services/clock.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "events.h"
#include "fakesupplicant.h"
#include "portico/events.h"
#include "portico/system/wifi.h"
#include "testsupport/sandbox.h"

namespace {

using Commands = std::vector<std::string>;

constexpr const char* kCompleted = "wpa_state=COMPLETED\nssid=%s\nip_address=192.168.1.20\n";

std::string completed(const std::string& ssid) {
    std::string text = kCompleted;
    return text.replace(text.find("%s"), 2, ssid);
}

WifiNetworkRecord network(const char* ssid, bool secured) {
    WifiNetworkRecord record{};
    snprintf(record.ssid, sizeof record.ssid, "%s", ssid);
    record.secured = secured ? 1 : 0;
    return record;
}

// The real wpa_cli in the build tree, or "" when the machine has none.
std::string realWpaCli() {
#ifdef KAVLON_REAL_WPA_CLI
    return sandbox::exists(KAVLON_REAL_WPA_CLI) ? KAVLON_REAL_WPA_CLI : "";
#else
    return "";
#endif
}

class WifiControl : public testing::Test {
protected:
    void SetUp() override {
        if (realWpaCli().empty())
            GTEST_SKIP() << "no wpa_cli on this machine (package wpasupplicant)";
        ASSERT_TRUE(supplicant.ok()) << supplicant.error();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        events::flush();
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 1);
        // The real one in PATH, its calls still recorded.
        sandbox::fakeTool("wpa_cli", "exec '" + realWpaCli() + "' \"$@\"");
        setWifiClock(&clock);
        s_do_wait_dhcp = 0;
        g_wifi_busy = 0;
        supplicant.answer("LIST_NETWORKS", "network id / ssid / bssid / flags\n");
        supplicant.answer("STATUS", "wpa_state=INACTIVE\n");
        supplicant.answer("SIGNAL_POLL", "RSSI=-60\nLINKSPEED=65\n");
    }
    void TearDown() override {
        setWifiClock(nullptr);
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            UninitKeyShm(&gShmInfo);
            SDL_Quit();
        }
    }
    // The saved networks as wpa_supplicant lists them, read into the table.
    void savedNetworks(const std::string& lines) {
        supplicant.answer("LIST_NETWORKS", "network id / ssid / bssid / flags\n" + lines);
        rx_wifi_do_list_network();
        supplicant.clear();
        clock.clearSleeps();
    }
    std::vector<int> posted() { return events::takeUserCodes(); }

    fakewpa::Supplicant supplicant;
    services::SteppedClock clock;
};

TEST_F(WifiControl, AnOpenNetworkIsAddedNamedInHexAndFollowedThroughTheHandshake) {
    // A name with a quote, a backslash and UTF-8: every byte arrives.
    const char* name = "Caf\xc3\xa9 \"q\\";
    supplicant.answer("ADD_NETWORK", "4\n");
    supplicant.answerOnce("STATUS",
                          {"wpa_state=SCANNING\n", "wpa_state=4WAY_HANDSHAKE\n", "wpa_state=DISCONNECTED\n"});
    supplicant.answer("STATUS", completed(name));

    WifiConnectAction action(network(name, false), "", false);
    EXPECT_EQ(action.dowork(nullptr), -1);

    EXPECT_EQ(
        supplicant.changes(),
        (Commands{"ADD_NETWORK", "SET_NETWORK 4 ssid 436166c3a92022715c", "SET_NETWORK 4 key_mgmt NONE",
                  "SELECT_NETWORK 4", "ENABLE_NETWORK 4", "SAVE_CONFIG", "SAVE_CONFIG", "LIST_NETWORKS"}));
    // wpa_cli ran with the socket folder and the interface, and the id file
    // is gone.
    for (const auto& call : sandbox::toolCalls("wpa_cli"))
        EXPECT_EQ(Commands(call.begin(), call.begin() + 4),
                  (Commands{"-p", "/etc/wifi/sockets", "-i", "wlan0"}));
    EXPECT_FALSE(sandbox::exists(kWpaAddNetFile));
    // Scanning, the handshake and a disconnect are waited through; the
    // fourth poll finds the connection.
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{100, 1000, 100, 1000, 1000, 1000, 1000, 2000}));
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_CONNECTED});
    EXPECT_EQ(wifiConnectedSsid(), name);
    EXPECT_EQ(s_do_wait_dhcp, 1);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH), 0);
}

TEST_F(WifiControl, AProtectedNetworkGetsThePskAndTheSavedOnesAreEnabledByTheirIds) {
    // Network 1 was forgotten: the ids have a gap.
    savedNetworks("0\tHome\tany\t\n2\tOffice\tany\t[DISABLED]\n");
    supplicant.answer("ADD_NETWORK", "3\n");
    supplicant.answer("STATUS", completed("IEEE"));
    sandbox::SyslogReader syslog;
    initLogger(1);
    testing::internal::CaptureStdout();
    {
        WifiConnectAction action(network("IEEE", true), "password", true);
        action.dowork(nullptr);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    initLogger(0);

    EXPECT_EQ(supplicant.changes(),
              (Commands{"ADD_NETWORK", "SET_NETWORK 3 ssid 49454545",
                        "SET_NETWORK 3 psk f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e",
                        "SELECT_NETWORK 3", "ENABLE_NETWORK 3", "SAVE_CONFIG", "ENABLE_NETWORK 0",
                        "ENABLE_NETWORK 2", "SAVE_CONFIG", "LIST_NETWORKS"}));
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_CONNECTED});
    // The passphrase went nowhere: not to the log, not to standard output,
    // not onto a command line.
    EXPECT_TRUE(syslog.waitFor("wifi connect IEEE"));
    for (const std::string& line : syslog.settled())
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
    EXPECT_EQ(out.find("password"), std::string::npos) << out;
    for (const auto& call : sandbox::toolCalls("wpa_cli"))
        for (const std::string& word : call) EXPECT_EQ(word.find("password"), std::string::npos);
}

TEST_F(WifiControl, ASavedNetworkKeepsItsIdAndAnIdThatNeverCameFailsOnlyAtTheStatus) {
    savedNetworks("5\tHome\tany\t[CURRENT]\n");
    supplicant.answer("STATUS", completed("Home"));
    WifiConnectAction(network("Home", true), "new password", true).dowork(nullptr);
    Commands changes = supplicant.changes();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], "SET_NETWORK 5 ssid 486f6d65");
    EXPECT_EQ(changes[1].rfind("SET_NETWORK 5 psk ", 0), 0u);
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_CONNECTED});

    // add_network fails: nothing names the network, and the status decides.
    supplicant.clear();
    clock.clearSleeps();
    supplicant.answer("ADD_NETWORK", "FAIL\n");
    supplicant.answer("STATUS", "wpa_state=SCANNING\n");
    WifiConnectAction(network("Cafe", false), "", false).dowork(nullptr);
    EXPECT_EQ(supplicant.changes(),
              (Commands{"ADD_NETWORK", "SAVE_CONFIG", "ENABLE_NETWORK 5", "SAVE_CONFIG", "LIST_NETWORKS"}));
    int polls = 0;
    for (const std::string& command : supplicant.commands()) polls += command == "STATUS";
    EXPECT_EQ(polls, 11);
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_CONNECT_FAIL});
    EXPECT_EQ(s_do_wait_dhcp, 1);  // from the first connection only
}

TEST_F(WifiControl, APassphraseThatCannotBeOneRunsNoCommand) {
    for (const char* passphrase : {"short", "caf\xc3\xa9-latte", ""}) {
        WifiConnectAction(network("Home", true), passphrase, true).dowork(nullptr);
        EXPECT_EQ(supplicant.commands(), Commands{}) << passphrase;
        EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_CONNECT_FAIL});
    }
}

TEST_F(WifiControl, ReconnectAndForgetAskOnlyForSavedNetworks) {
    savedNetworks("0\tHome\tany\t\n2\tOffice\tany\t\n");
    EXPECT_EQ(WifiReconnectAction("Office").dowork(nullptr), -1);
    EXPECT_EQ(supplicant.changes(), (Commands{"SELECT_NETWORK 2", "SAVE_CONFIG"}));
    EXPECT_EQ(posted(), std::vector<int>{});

    supplicant.clear();
    EXPECT_EQ(WifiReconnectAction("Elsewhere").dowork(nullptr), -1);
    EXPECT_EQ(supplicant.changes(), Commands{});

    supplicant.answer("LIST_NETWORKS", "network id / ssid / bssid / flags\n0\tHome\tany\t\n");
    EXPECT_EQ(WifiRemoveAction("Office").dowork(nullptr), -1);
    EXPECT_EQ(supplicant.changes(), (Commands{"REMOVE_NETWORK 2", "SAVE_CONFIG", "LIST_NETWORKS"}));
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_REMOVED});
    EXPECT_EQ(rx_wifi_find_network_id("Office"), -1);

    supplicant.clear();
    EXPECT_EQ(WifiRemoveAction("Office").dowork(nullptr), -1);
    EXPECT_EQ(supplicant.changes(), Commands{"LIST_NETWORKS"});
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_REMOVED});
}

TEST_F(WifiControl, TheScanAsksAndReadsThroughTheSocket) {
    supplicant.answer("SCAN_RESULTS",
                      "bssid / frequency / signal level / flags / ssid\n"
                      "02:00:00:00:00:01\t2412\t-45\t[WPA2-PSK-CCMP][ESS]\tHome\n"
                      "02:00:00:00:00:02\t2437\t-85\t[ESS]\tCaf\\xc3\\xa9\n");
    rx_wifi_do_scan();
    EXPECT_EQ(supplicant.changes(), (Commands{"SCAN", "SCAN_RESULTS"}));
    ASSERT_EQ(g_wifi_scan_item_count, 2);
    EXPECT_STREQ(g_wifi_scan_item[1].ssid, "Caf\xc3\xa9");
    EXPECT_EQ(posted(), std::vector<int>{portico::EVENT_WIFI_SCAN_END});
}

}  // namespace
