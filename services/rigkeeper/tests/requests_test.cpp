#include "requests.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fakemixer.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "statora_test/fake_disp.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace std::string_literals;
using Args = std::vector<std::string>;
using Calls = std::vector<Args>;

constexpr const char* kFolder = "/tmp/system";
constexpr const char* kDocument = "/mnt/UDISK/system.json";
constexpr const char* kLedScale = "/sys/class/led_anim/max_scale";
constexpr const char* kMotor = "/sys/class/motor/voltage";

const Calls kWifiClientStop = {
    {"ifconfig", "wlan0", "down"}, {"killall", "-15", "wpa_supplicant"}, {"killall", "-15", "udhcpc"}};
const Calls kBluetoothStop = {{"/etc/init.d/hciattach", "stop"},
                              {"/etc/bluetooth/bluetoothd", "stop"},
                              {"killall", "-15", "bluealsa"},
                              {"killall", "-9", "pairwell"},
                              {"killall", "-9", "bluetoothctl"}};

Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Requests : public testing::Test {
protected:
    void SetUp() override {
        fakemixer::reset();
        fakemixer::addControl(0, 3, 2, 0, 63);  // the codec's attenuation
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        const std::pair<MonitorValue, int> slots[] = {
            {MONITOR_VOLUME, 14},      {MONITOR_BRIGHTNESS, 5},    {MONITOR_LED_BRIGHTNESS, 7},
            {MONITOR_RUMBLE_LEVEL, 3}, {MONITOR_WIFI_SWITCH, 0},   {MONITOR_BLUETOOTH_SWITCH, 0},
            {MONITOR_LED_SWITCH, 0},   {MONITOR_RUMBLE_SWITCH, 0},
        };
        for (const auto& [slot, value] : slots) SetKeyShm(&gShmInfo, slot, value);
        for (const char* tool :
             {"/etc/init.d/hciattach", "/etc/bluetooth/bluetoothd", "/usr/sbin/wpa_supplicant",
              "/usr/kavlon/bin/pairwell", "/usr/bin/bluetoothctl"}) {
            sandbox::fakeTool(tool);
        }
        for (const char* node : {kLedScale, kMotor, services::kRfkillState}) sandbox::writeFile(node, "");
        sandbox::removeAll(kFolder);
        ASSERT_TRUE(rigkeeper::makeRequestFolder());
        sandbox::clearAllToolCalls();
    }

    void request(const char* name, const std::string& content = "") {
        sandbox::writeFile(std::string(kFolder) + "/" + name, content);
    }
    bool pending(const char* name) { return sandbox::exists(std::string(kFolder) + "/" + name); }
    int slot(MonitorValue key) { return GetKeyShm(&gShmInfo, key); }

    // A number item of system.json, or -1.
    int saved(const char* key) {
        cJSON* root = cJSON_Parse(sandbox::readFile(kDocument).c_str());
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, key);
        int value = cJSON_IsNumber(item) ? item->valueint : -1;
        cJSON_Delete(root);
        return value;
    }

    // Every tool call so far, once `count` have come (programs started in
    // the background record theirs a little later).
    Calls calls(size_t count) {
        sandbox::waitUntil([&] { return sandbox::allToolCalls().size() >= count; });
        return sandbox::allToolCalls();
    }

    // What a pass logs on standard output.
    std::string logOfPass() {
        testing::internal::CaptureStdout();
        service.pass();
        return testing::internal::GetCapturedStdout();
    }

    statora_test::FakeDisp disp;
    services::SteppedClock clock;
    services::Radio radio{clock};
    rigkeeper::RequestService service{radio, clock, &gShmInfo, true};
};

TEST_F(Requests, WifiOnAndOffTogetherTakeTwoPassesOnFirst) {
    sandbox::fakeTool("/usr/sbin/wpa_supplicant", sandbox::madeUpCommand({"/usr/sbin/wpa_supplicant", "-B"}));
    request("wifi_turn_on");
    request("wifi_turn_off");
    const std::string first = logOfPass();
    EXPECT_FALSE(pending("wifi_turn_on"));
    EXPECT_TRUE(pending("wifi_turn_off"));
    EXPECT_EQ(slot(MONITOR_WIFI_SWITCH), 1);
    EXPECT_EQ(saved("wifi"), 1);
    EXPECT_NE(first.find("wpa_supplicant run\n"), std::string::npos) << first;
    EXPECT_NE(first.find("turn on wifi\n"), std::string::npos) << first;

    const Calls on =
        kWifiClientStop + Calls{{"ifconfig", "wlan0", "up"},
                                {"/usr/sbin/wpa_supplicant", "-B", "-D", "nl80211", "-iwlan0", "-c",
                                 "/etc/wifi/wpa_supplicant.conf", "-O", "/etc/wifi/sockets"},
                                {"udhcpc", "-i", "wlan0"}};
    EXPECT_EQ(calls(on.size()), on);
    sandbox::clearAllToolCalls();
    const std::string second = logOfPass();
    EXPECT_FALSE(pending("wifi_turn_off"));
    EXPECT_EQ(slot(MONITOR_WIFI_SWITCH), 0);
    EXPECT_EQ(saved("wifi"), 0);
    EXPECT_NE(second.find("turn off wifi\n"), std::string::npos) << second;
    EXPECT_EQ(sandbox::allToolCalls(), kWifiClientStop);
}

TEST_F(Requests, WifiThatDoesNotStartKeepsTheSwitch) {
    request("wifi_turn_on");
    const std::string log = logOfPass();
    EXPECT_NE(log.find("wpa_supplicant quit\n"), std::string::npos) << log;
    EXPECT_FALSE(pending("wifi_turn_on"));
    EXPECT_EQ(slot(MONITOR_WIFI_SWITCH), 0);
    EXPECT_EQ(saved("wifi"), -1);
}

TEST_F(Requests, StatusComesBeforeAValueWithTheOldValue) {
    request("get_status");
    request("set_volume", "7\n");
    service.pass();
    EXPECT_FALSE(pending("get_status"));
    EXPECT_TRUE(pending("set_volume"));
    EXPECT_NE(sandbox::readFile("/tmp/system/status").find("\"volume\":\t14,"), std::string::npos);
    EXPECT_EQ(slot(MONITOR_VOLUME), 14);
    const std::string log = logOfPass();
    EXPECT_FALSE(pending("set_volume"));
    EXPECT_EQ(slot(MONITOR_VOLUME), 7);
    EXPECT_EQ(saved("vol"), 7);
    EXPECT_EQ(fakemixer::values(0, 3), (std::vector<int>{31, 31}));
    EXPECT_NE(log.find("system set volume to 7\n"), std::string::npos) << log;
}

TEST_F(Requests, StatusDocumentReplacesWhatWasThere) {
    SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 1);
    const std::string expected =
        "{\n\t\"volume\":\t14,\n\t\"brightness\":\t5,\n\t\"volume_maxness\":\t20,\n\t\"brightness_maxness\":"
        "\t10,\n"
        "\t\"wifi\":\t1,\n\t\"bluetooth\":\t0\n}";
    EXPECT_EQ(rigkeeper::statusDocument({14, 5, 1, 0}), expected);

    // A longer answer before; the mode whatever the umask.
    sandbox::writeFile("/tmp/system/status", std::string(500, 'x') + "\n", 0600);
    const mode_t old = umask(077);
    request("get_status");
    service.pass();
    umask(old);
    EXPECT_EQ(sandbox::readFile("/tmp/system/status"), expected);
    struct stat st;
    ASSERT_EQ(lstat("/tmp/system/status", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // A link planted at the name is replaced, its target left alone.
    sandbox::removeAll("/tmp/system/status");
    sandbox::writeFile("/etc/victim", "keep me", 0644);
    ASSERT_EQ(symlink("/etc/victim", "/tmp/system/status"), 0);
    request("get_status");
    service.pass();
    EXPECT_EQ(sandbox::readFile("/etc/victim"), "keep me");
    ASSERT_EQ(lstat("/tmp/system/status", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(sandbox::readFile("/tmp/system/status"), expected);
    EXPECT_FALSE(pending("get_status"));

    // An answer that cannot be written is skipped; the request goes all the same.
    sandbox::removeAll("/tmp/system/status");
    sandbox::makeDirs("/tmp/system/status/in-the-way");
    request("get_status");
    EXPECT_NE(logOfPass().find("cannot write /tmp/system/status: "), std::string::npos);
    EXPECT_FALSE(pending("get_status"));
}

struct ValueCase {
    const char* request;
    std::string content;
    int expected;
};

TEST_F(Requests, ValuesAreReadAsFarAsTheyGoAndClamped) {
    const ValueCase cases[] = {
        {"set_volume", "7\n", 7},
        {"set_volume", "loud", 0},
        {"set_volume", "-5", 0},
        {"set_volume", "99", 20},
        {"set_volume", std::string(40, '9'), 20},
        {"set_volume",
         "1\0"
         "9"s,
         1},
        {"set_volume", "", 0},
        {"set_volume", std::string(30, '0') + "15", 1},  // only 31 characters are read
        {"set_brightness", "4", 4},
        {"set_brightness", "11", 10},
        {"set_brightness", "-2147483649", 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.request + (" " + c.content));
        const bool volume = std::string(c.request) == "set_volume";
        SetKeyShm(&gShmInfo, volume ? MONITOR_VOLUME : MONITOR_BRIGHTNESS, 3);
        request(c.request, c.content);
        service.pass();
        EXPECT_FALSE(pending(c.request));
        EXPECT_EQ(slot(volume ? MONITOR_VOLUME : MONITOR_BRIGHTNESS), c.expected);
        EXPECT_EQ(saved(volume ? "vol" : "brightness"), c.expected);
    }
    // Applied to the panel: level 10 is 10 * 216 / 10 + 4.
    EXPECT_EQ(disp.state().brightness, 4);
    request("set_brightness", "10");
    service.pass();
    EXPECT_EQ(disp.state().brightness, 220);
}

TEST_F(Requests, BluetoothStartWithoutControllerEndsAfterTheBound) {
    sandbox::SyslogReader syslog;
    initLogger(1);
    sandbox::fakeTool("hciconfig",
                      "[ \"$#\" -eq 0 ] && printf 'hci0:\\tType: Primary  Bus: UART\\n\\tDOWN\\n'; exit 0");
    request("bluetooth_turn_on");
    service.pass();
    EXPECT_FALSE(pending("bluetooth_turn_on"));
    EXPECT_EQ(slot(MONITOR_BLUETOOTH_SWITCH), 1);
    EXPECT_EQ(saved("bluetooth"), 1);
    const std::vector<std::string> lines = syslog.settled();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "hciattach restart in ui\n");
    EXPECT_EQ(lines[1], "hciconfig hci0 up\n");
    EXPECT_EQ(lines[lines.size() - 4], "bluetooth controller not up after 10000 ms, going on\n");
    EXPECT_EQ(lines[lines.size() - 3], "turn on bt\n");
    EXPECT_EQ(lines[lines.size() - 2].rfind("write {", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "remove turn on flag\n");

    // Later requests are still carried out.
    request("led_turn_on");
    request("bluetooth_turn_off");
    sandbox::writeFile(services::kBtDevAddrFlag, "11:22:33:44:55:66");
    service.pass();
    EXPECT_FALSE(pending("led_turn_on"));
    EXPECT_FALSE(pending("bluetooth_turn_off"));
    EXPECT_FALSE(sandbox::exists(services::kBtDevAddrFlag));
    EXPECT_EQ(slot(MONITOR_BLUETOOTH_SWITCH), 0);
    EXPECT_EQ(saved("bluetooth"), 0);

    Calls controller;
    for (int i = 0; i < 100; ++i) controller = controller + Calls{{"hciconfig", "hci0", "up"}, {"hciconfig"}};
    const Calls expected = kBluetoothStop + Calls{{"/etc/init.d/hciattach", "start"}} + controller +
                           Calls{{"/etc/bluetooth/bluetoothd", "start"},
                                 {"/usr/bin/bluetoothctl", "power", "on"},
                                 {"/usr/kavlon/bin/pairwell"}} +
                           kBluetoothStop;
    EXPECT_EQ(calls(expected.size()), expected);
    int64_t slept = 0;
    for (int64_t ms : clock.sleeps()) slept += ms;
    EXPECT_EQ(slept, 500 + 5000 + 10000 + 500 + 100 + 100);
}

TEST_F(Requests, BluetoothRequestsWithoutTheFeature) {
    rigkeeper::RequestService without{radio, clock, &gShmInfo, false};
    request("bluetooth_turn_on");
    testing::internal::CaptureStdout();
    without.pass();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "remove turn on flag\n");
    EXPECT_FALSE(pending("bluetooth_turn_on"));
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_EQ(slot(MONITOR_BLUETOOTH_SWITCH), 0);

    // Turning off needs no feature: the stops run whatever runs.
    SetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH, 1);
    request("bluetooth_turn_off");
    without.pass();
    EXPECT_FALSE(pending("bluetooth_turn_off"));
    EXPECT_EQ(sandbox::allToolCalls(), kBluetoothStop);
    EXPECT_EQ(slot(MONITOR_BLUETOOTH_SWITCH), 0);
    EXPECT_EQ(sandbox::readFile(services::kRfkillState), "0\n");
}

struct SwitchCase {
    const char* request;
    const char* node;
    const char* written;
    MonitorValue slot;
    int value;
};

TEST_F(Requests, LightsAndRumbleFollowTheRecord) {
    const SwitchCase cases[] = {
        {"led_turn_on", kLedScale, "28", MONITOR_LED_SWITCH, 1},
        {"led_turn_off", kLedScale, "0", MONITOR_LED_SWITCH, 0},
        {"rumble_turn_on", kMotor, "3000000", MONITOR_RUMBLE_SWITCH, 1},
        {"rumble_turn_off", kMotor, "500000", MONITOR_RUMBLE_SWITCH, 0},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.request);
        request(c.request);
        service.pass();
        EXPECT_FALSE(pending(c.request));
        EXPECT_EQ(sandbox::readFile(c.node), c.written);
        EXPECT_EQ(slot(c.slot), c.value);
    }
    // One of a group per pass, "on" first; each group has its own.
    request("led_turn_on");
    request("led_turn_off");
    request("rumble_turn_off");
    service.pass();
    EXPECT_FALSE(pending("led_turn_on"));
    EXPECT_TRUE(pending("led_turn_off"));
    EXPECT_FALSE(pending("rumble_turn_off"));
    EXPECT_EQ(slot(MONITOR_LED_SWITCH), 1);
}

TEST_F(Requests, OnlyRegularFilesAreRequests) {
    // A FIFO under a value's name is never read, a folder never removed, a
    // link never followed; each is logged once and left alone.
    sandbox::makeDirs("/tmp/system/wifi_turn_on");
    request("wifi_turn_off");
    sandbox::writeFile("/tmp/elsewhere", "");
    ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/system/get_status"), 0);
    std::string log;
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/tmp/system/set_volume", [&] { log = logOfPass(); }));
    EXPECT_FALSE(pending("wifi_turn_off"));
    EXPECT_EQ(slot(MONITOR_WIFI_SWITCH), 0);
    EXPECT_EQ(sandbox::allToolCalls(), kWifiClientStop);
    for (const char* name : {"wifi_turn_on", "get_status", "set_volume"}) {
        EXPECT_TRUE(pending(name)) << name;
        const std::string line = std::string("/tmp/system/") + name + " is not a regular file, left alone\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    EXPECT_FALSE(sandbox::exists("/tmp/system/status"));
    EXPECT_EQ(sandbox::readFile("/tmp/elsewhere"), "");

    // Once is enough; a regular file in its place again is a request again.
    sandbox::removeAll("/tmp/system/set_volume");
    ASSERT_EQ(mkfifo("/tmp/system/set_volume", 0666), 0);
    sandbox::clearAllToolCalls();
    EXPECT_EQ(logOfPass(), "");
    sandbox::removeAll("/tmp/system/get_status");
    request("get_status");
    service.pass();
    EXPECT_FALSE(pending("get_status"));
    sandbox::removeAll("/tmp/system/wifi_turn_on");
    service.pass();
    sandbox::makeDirs("/tmp/system/wifi_turn_on");
    EXPECT_NE(logOfPass().find("/tmp/system/wifi_turn_on is not a regular file"), std::string::npos);
}

TEST(RequestFolder, MadeForEveryoneWhateverTheUmask) {
    sandbox::removeAll(kFolder);
    const mode_t old = umask(022);
    EXPECT_TRUE(rigkeeper::makeRequestFolder());
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(kFolder, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
    // An existing folder is kept as it is.
    chmod(kFolder, 0755);
    sandbox::writeFile("/tmp/system/led_turn_on", "");
    EXPECT_TRUE(rigkeeper::makeRequestFolder());
    ASSERT_EQ(stat(kFolder, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(sandbox::exists("/tmp/system/led_turn_on"));
    EXPECT_FALSE(rigkeeper::makeRequestFolder("/tmp/no/such/folder"));
}

}  // namespace
