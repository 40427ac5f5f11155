// Device status: wpa_cli's answers parsed, the record published whole, the
// monitor against a fake wpa_cli, process lookup against children with
// chosen names, and the small file and digit helpers.
#include "panora/devstatus.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

const char kPartExample[] =
    "bssid=aa:bb:cc:dd:ee:ff\nfreq=2437\nssid=Home\nid=2\nmode=station\npairwise_cipher=CCMP\n"
    "key_mgmt=WPA2-PSK\nwpa_state=COMPLETED\nip_address=192.168.1.5\naddress=11:22:33:44:55:66\n"
    "uuid=1234-5678\nRSSI=-62\nLINKSPEED=72\nNOISE=9999\nFREQUENCY=2437\n";

struct ParseCase {
    const char* what;
    const char* text;
    int state;
    std::string ssid;
    const char* ip;
    int id;
    int rssi;
    int linkspeed;
    int noise;
    int freq;
};

TEST(WpaStatus, ParsesTheAnswersOfStatusAndSignalPoll) {
    const std::string longName = "ssid=" + std::string(100, 'n') + "\n";
    const ParseCase cases[] = {
        {"both answers", kPartExample, 4, "Home", "192.168.1.5", 2, -62, 72, 9999, 2437},
        {"a name with blanks is taken to its line's end", "ssid=My Home  Net\nid=0\n", 0, "My Home  Net", "",
         0, 0, 0, 0, 0},
        {"escaped bytes", "ssid=\\xe4\\xb8\\xad\n", 0, "\xE4\xB8\xAD", "", 0, 0, 0, 0, 0},
        {"escapes among letters", "ssid=Caf\\xc3\\xa9 24\n", 0, "Caf\xC3\xA9 24", "", 0, 0, 0, 0, 0},
        {"not hexadecimal: kept as it stands", "ssid=a\\xZZb\n", 0, "a\\xZZb", "", 0, 0, 0, 0, 0},
        {"an escape cut by the end", "ssid=name\\x\n", 0, "name\\x", "", 0, 0, 0, 0, 0},
        {"one digit only", "ssid=\\x41\\x4", 0, "A\\x4", "", 0, 0, 0, 0, 0},
        {"a long name is cut to fit", longName.c_str(), 0, std::string(63, 'n'), "", 0, 0, 0, 0, 0},
        {"the bssid and uuid lines are not the ssid and id", "bssid=aa:bb\nuuid=7\n", 0, "", "", 0, 0, 0, 0,
         0},
        {"labels in a network name count for nothing",
         "ssid=x wpa_state=COMPLETED ip_address=6.6.6.6\nwpa_state=SCANNING\n", 2,
         "x wpa_state=COMPLETED ip_address=6.6.6.6", "", 0, 0, 0, 0, 0},
        {"the average is not the signal", "AVG_RSSI=-40\nRSSI=-62\n", 0, "", "", 0, -62, 0, 0, 0},
        {"first line", "wpa_state=INACTIVE\n", 1, "", "", 0, 0, 0, 0, 0},
        {"handshake", "wpa_state=4WAY_HANDSHAKE\n", 6, "", "", 0, 0, 0, 0, 0},
        {"any other state", "wpa_state=DISABLED\n", 0, "", "", 0, 0, 0, 0, 0},
        {"values that do not parse", "id=12x\nRSSI=abc\nLINKSPEED=\nNOISE=-\nFREQUENCY=99999999999\n", 0, "",
         "", 0, 0, 0, 0, 0},
        {"an address too long is cut", "ip_address=1234:5678:9abc:def0:1234:5678\n", 0, "",
         "1234:5678:9abc:def0:123", 0, 0, 0, 0, 0},
        {"no labels", "FAIL\n", 0, "", "", 0, 0, 0, 0, 0},
        {"nothing", "", 0, "", "", 0, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        WPA_MSG msg = parseWpaStatus(c.text);
        EXPECT_EQ(msg.state, c.state);
        EXPECT_EQ(std::string(msg.ssid), c.ssid);
        EXPECT_STREQ(msg.ip, c.ip);
        EXPECT_EQ(msg.id, c.id);
        EXPECT_EQ(msg.rssi, c.rssi);
        EXPECT_EQ(msg.linkspeed, c.linkspeed);
        EXPECT_EQ(msg.noise, c.noise);
        EXPECT_EQ(msg.freq, c.freq);
    }
    WPA_MSG none = parseWpaStatus(nullptr);
    EXPECT_EQ(none.state, 0);
    EXPECT_EQ(none.ssid[0], '\0');
}

TEST(WpaStatus, SignalLevels) {
    const struct {
        int rssi, level;
    } cases[] = {{-127, 0}, {-126, 1}, {-81, 1}, {-80, 2}, {-71, 2}, {-70, 3}, {127, 3}, {128, 0}};
    for (auto c : cases) EXPECT_EQ(rssi2Level(c.rssi), c.level) << c.rssi;
}

TEST(HexDigits, BothWays) {
    const struct {
        unsigned char c, value;
    } digits[] = {{'0', 0},   {'9', 9},   {'A', 10},  {'F', 15},  {'a', 10},  {'f', 15}, {'g', 255},
                  {'G', 255}, {'/', 255}, {':', 255}, {'@', 255}, {'`', 255}, {0, 255},  {0xE4, 255}};
    for (auto d : digits) EXPECT_EQ(CharToHex(d.c), d.value) << int(d.c);
    EXPECT_EQ(HexToChar(0), '0');
    EXPECT_EQ(HexToChar(9), '9');
    EXPECT_EQ(HexToChar(10), 'A');
    EXPECT_EQ(HexToChar(15), 'F');
    EXPECT_EQ(HexToChar(16), 255);
}

// Two records whose every field tells which one it is.
WPA_MSG record(int which) {
    WPA_MSG msg{};
    msg.state = which == 1 ? 4 : 2;
    std::string name(60, which == 1 ? 'a' : 'b');
    memcpy(msg.ssid, name.c_str(), name.size() + 1);
    strcpy(msg.ip, which == 1 ? "10.0.0.1" : "10.0.0.2");
    msg.rssi = which == 1 ? -50 : -90;
    msg.linkspeed = msg.noise = msg.freq = msg.id = which;
    return msg;
}

// 0 for an empty record, 1 or 2 for one of the two, -1 for a mixture.
int whichRecord(const WPA_MSG& msg) {
    WPA_MSG empty{};
    if (memcmp(&msg, &empty, sizeof msg) == 0)
        return 0;
    for (int which : {1, 2}) {
        WPA_MSG r = record(which);
        if (msg.state == r.state && strcmp(msg.ssid, r.ssid) == 0 && strcmp(msg.ip, r.ip) == 0 &&
            msg.rssi == r.rssi && msg.linkspeed == r.linkspeed && msg.noise == r.noise &&
            msg.freq == r.freq && msg.id == r.id)
            return which;
    }
    return -1;
}

TEST(WifiRecord, ReadersNeverSeeHalfOfOneRecordAndHalfOfAnother) {
    std::atomic<bool> done{false};
    std::thread writer([&] {
        WPA_MSG one = record(1), two = record(2);
        for (int i = 0; i < 200000; ++i) publishWifiStatus(i % 2 ? one : two);
        done = true;
    });
    int mixed = 0, reads = 0;
    while (!done) {
        mixed += whichRecord(readWifiStatus()) < 0;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    EXPECT_EQ(rx_wifi_status(), &g_wpa_msg);
}

// Threads of this process named as the monitor names its own.
int monitorThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            count += sandbox::readFile(std::string("/proc/self/task/") + entry->d_name + "/comm") ==
                     "wifimonitor\n";
    }
    closedir(tasks);
    return count;
}

// A fake wpa_cli answering the two records in turn: odd polls the first,
// even ones the second; the signal answer goes with the status answer of
// the same poll.
void fakeWpaCli() {
    sandbox::removeAll("/tmp/wpa-polls");
    sandbox::fakeTool("wpa_cli", R"(n=$(cat /tmp/wpa-polls 2>/dev/null || echo 0)
name1=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
name2=bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
case "$5" in
status)
    n=$((n + 1)); echo $n > /tmp/wpa-polls
    if [ $((n % 2)) -eq 1 ]; then
        printf 'bssid=aa:bb\nssid=%s\nid=1\nwpa_state=COMPLETED\nip_address=10.0.0.1\n' $name1
    else
        printf 'bssid=aa:bb\nssid=%s\nid=2\nwpa_state=SCANNING\nip_address=10.0.0.2\n' $name2
    fi ;;
signal_poll)
    if [ $((n % 2)) -eq 1 ]; then
        printf 'RSSI=-50\nLINKSPEED=1\nNOISE=1\nFREQUENCY=1\n'
    else
        printf 'RSSI=-90\nLINKSPEED=2\nNOISE=2\nFREQUENCY=2\n'
    fi ;;
esac)");
}

int polls() {
    std::string text = sandbox::readFile("/tmp/wpa-polls");
    return text.empty() ? 0 : std::stoi(text);
}

class WifiMonitorTest : public ::testing::Test {
protected:
    void TearDown() override {
        rx_wifi_monitor_stop();
        EXPECT_TRUE(sandbox::waitUntil([] { return monitorThreads() == 0; }, 20000));
    }
};

TEST_F(WifiMonitorTest, OnePollRunsWpaCliWithArgumentsThroughAPipe) {
    sandbox::fakeTool("wpa_cli", R"(case "$5" in
status) printf 'bssid=aa:bb\nssid=Home\nid=2\nwpa_state=COMPLETED\nip_address=192.168.1.5\n' ;;
signal_poll) printf 'RSSI=-62\nLINKSPEED=72\nNOISE=9999\nFREQUENCY=2437\n' ;;
esac)");
    WPA_MSG msg = rx_get_wpa_msg();
    EXPECT_EQ(msg.state, 4);
    EXPECT_STREQ(msg.ssid, "Home");
    EXPECT_STREQ(msg.ip, "192.168.1.5");
    EXPECT_EQ(msg.rssi, -62);
    EXPECT_EQ(msg.freq, 2437);
    std::vector<std::vector<std::string>> expected = {
        {"-p", "/etc/wifi/sockets", "-i", "wlan0", "status"},
        {"-p", "/etc/wifi/sockets", "-i", "wlan0", "signal_poll"},
    };
    EXPECT_EQ(sandbox::toolCalls("wpa_cli"), expected);
    EXPECT_FALSE(sandbox::exists("/tmp/wpa_status.txt"));
}

TEST_F(WifiMonitorTest, StartsClearTheRecordAndPollsWaitForWpaSupplicant) {
    fakeWpaCli();
    publishWifiStatus(record(1));
    startWifiMonitor(1);
    EXPECT_EQ(whichRecord(readWifiStatus()), 0);
    ASSERT_TRUE(sandbox::waitUntil([] { return monitorThreads() == 1; }, 20000));
    // A start while it runs clears the record too, and starts nothing.
    publishWifiStatus(record(2));
    testing::internal::CaptureStdout();
    startWifiMonitor(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wifi monitor already started.");
    EXPECT_EQ(whichRecord(readWifiStatus()), 0);
    EXPECT_EQ(monitorThreads(), 1);
    // Polls start once the client runs.
    EXPECT_EQ(polls(), 0);
    {
        sandbox::MadeUpProcess client({"/usr/sbin/wpa_supplicant"});
        EXPECT_TRUE(sandbox::waitUntil([] { return polls() >= 2; }, 20000));
    }
    rx_wifi_monitor_stop();
    ASSERT_TRUE(sandbox::waitUntil([] { return monitorThreads() == 0; }, 20000));
    // The record stays as the last poll left it.
    EXPECT_GT(whichRecord(readWifiStatus()), 0);

    sandbox::fakeTool("wpa_cli", "exit 1");
    EXPECT_EQ(whichRecord(rx_get_wpa_msg()), 0);
}

TEST_F(WifiMonitorTest, ReadersOfTheMonitorsRecordSeeWholeRecords) {
    fakeWpaCli();
    sandbox::MadeUpProcess client({"wpa_supplicant"});
    startWifiMonitor(1);
    int seen[3] = {0, 0, 0}, mixed = 0;
    ASSERT_TRUE(sandbox::waitUntil(
        [&] {
            int which = whichRecord(readWifiStatus());
            if (which < 0)
                ++mixed;
            else
                ++seen[which];
            return polls() >= 40;
        },
        60000, 0));
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(WifiMonitorTest, AStartRightAfterAStopKeepsOneThread) {
    fakeWpaCli();
    sandbox::MadeUpProcess client({"wpa_supplicant"});
    startWifiMonitor(1);
    ASSERT_TRUE(sandbox::waitUntil([] { return polls() >= 2 && monitorThreads() == 1; }, 20000));

    for (int round = 0; round < 20; ++round) {
        rx_wifi_monitor_stop();
        startWifiMonitor(1);
        ASSERT_LE(monitorThreads(), 1) << "round " << round;
    }
    // Running on: it keeps polling, alone.
    int before = polls();
    ASSERT_TRUE(sandbox::waitUntil(
        [&] {
            EXPECT_LE(monitorThreads(), 1);
            return polls() >= before + 4;
        },
        20000));
    EXPECT_EQ(monitorThreads(), 1);
}

TEST(ProcessLookup, MatchesTheProgramPathFollowedByItsEndOrABlank) {
    sandbox::MadeUpProcess hostapd({"/usr/sbin/hostapd"});
    sandbox::MadeUpProcess cli({"hostapd_cli"});
    sandbox::MadeUpProcess withBlank({"wpa_supplicant -B -iwlan0"});
    const struct {
        const char* name;
        int pid;
    } cases[] = {
        {"hostapd", hostapd.pid()},
        {"/usr/sbin/hostapd", hostapd.pid()},
        {"hostapd_cli", cli.pid()},
        {"wpa_supplicant", withBlank.pid()},
        {"apd", hostapd.pid()},  // inside the name, at its end
        {"sbin", -1},            // followed by "/"
        {"udhcpc", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (auto c : cases) EXPECT_EQ(check_process_exist(c.name, 0), c.pid) << (c.name ? c.name : "null");

    testing::internal::CaptureStdout();
    EXPECT_EQ(check_process_exist("hostapd", 1), hostapd.pid());
    EXPECT_EQ(check_process_exist("udhcpc", 1), -1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[check: hostapd] pid " + std::to_string(hostapd.pid()) + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[check: udhcpc] fail\n"), std::string::npos) << log;
}

TEST(ProcessLookup, WifiModeByTheRunningDaemons) {
    EXPECT_EQ(getWifiMode(), 1);
    sandbox::MadeUpProcess hostapd({"/usr/sbin/hostapd"});
    EXPECT_EQ(getWifiMode(), 3);
    {
        sandbox::MadeUpProcess client({"/usr/sbin/wpa_supplicant"});
        EXPECT_EQ(getWifiMode(), 2);
    }
    sandbox::MadeUpProcess cli({"wpa_supplicant_cli"});
    EXPECT_EQ(getWifiMode(), 3);
}

TEST(FileHelpers, WholeFileWrites) {
    const char data[] = {'a', '\0', 'b', '\n'};
    dumpToFile("/tmp/dump.bin", data, sizeof data);
    EXPECT_EQ(sandbox::readFile("/tmp/dump.bin"), std::string(data, sizeof data));
    dumpToFile("/tmp/dump.bin", "xy", 2);
    EXPECT_EQ(sandbox::readFile("/tmp/dump.bin"), "xy");

    fileWriteString("/tmp/text", "hello world");
    EXPECT_EQ(sandbox::readFile("/tmp/text"), "hello world");
    fileWriteString("/tmp/none", nullptr);
    EXPECT_FALSE(sandbox::exists("/tmp/none"));
    fileWriteInt("/tmp/int", -42);
    EXPECT_EQ(sandbox::readFile("/tmp/int"), "-42");

    testing::internal::CaptureStdout();
    dumpToFile("/tmp/missing/dir/file", "x", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can not open /tmp/missing/dir/file\n");
}

TEST(FileHelpers, WholeFileReads) {
    sandbox::writeFile("/tmp/twenty", "0123456789abcdefghij");
    char buffer[40];

    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(fileToMem("/tmp/twenty", buffer), 20);
    EXPECT_EQ(std::string(buffer, 21), "0123456789abcdefghijZ");  // not terminated
    EXPECT_EQ(fileToMem("/tmp/none", buffer), 0);

    const struct {
        int size;
        int count;
        const char* text;
    } bounded[] = {
        {32, 20, "0123456789abcdefghij"}, {21, 20, "0123456789abcdefghij"}, {8, 7, "0123456"}, {1, 0, ""}};
    for (auto b : bounded) {
        memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(fileToMem("/tmp/twenty", buffer, b.size), b.count) << b.size;
        EXPECT_STREQ(buffer, b.text) << b.size;
        EXPECT_EQ(buffer[b.size], 'Z') << "written past the buffer of " << b.size;
    }
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(fileToMem("/tmp/none", buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(fileToMem("/tmp/twenty", buffer, 0), 0);
    EXPECT_EQ(fileToMem("/tmp/twenty", nullptr, 8), 0);
}

TEST(FileHelpers, WallClockInMilliseconds) {
    int64_t before = static_cast<int64_t>(time(nullptr)) * 1000;
    int64_t now = systemms();
    // A second of margin: time() may read a coarser clock.
    int64_t after = (static_cast<int64_t>(time(nullptr)) + 2) * 1000;
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
}

}  // namespace
