// The whole rigkeeper on a device without any radio: none of the Wi-Fi and
// Bluetooth tools is there, no sound card, no display driver.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/system_requests.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace services;

// The requests without a value.
const char* const kRequests[] = {kWifiTurnOn, kWifiTurnOff,  kBluetoothTurnOn, kBluetoothTurnOff, kLedTurnOn,
                                 kLedTurnOff, kRumbleTurnOn, kRumbleTurnOff,   kGetStatus};

// What is left in the request folder.
std::vector<std::string> folderEntries() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp/system", ec))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(RigkeeperDaemon, RunsWithoutAnyRadioAndTakesEveryRequest) {
    // No tool at all: not even the sandbox's recording stubs.
    for (const char* tool : {"ifconfig", "killall", "udhcpc", "hciconfig", "wpa_supplicant", "bluetoothctl",
                             "bluealsa", "hciattach"}) {
        sandbox::removeAll(sandbox::fakeBinDir() + "/" + tool);
    }
    // Nor what a host may have at the paths the service calls.
    for (const char* path : {"/usr/sbin/wpa_supplicant", "/etc/init.d/hciattach", "/etc/bluetooth/bluetoothd",
                             "/usr/kavlon/bin/pairwell", "/usr/bin/bluetoothctl"}) {
        sandbox::removeAll(path);
    }
    sandbox::SyslogReader syslog;
    sandbox::removeAll("/tmp/system");
    // Before the service has made its folder a request cannot be left.
    EXPECT_EQ(leaveSystemRequest(kBluetoothTurnOff), -1);
    EXPECT_EQ(errno, ENOENT);
    sandbox::Background rigkeeper({RIGKEEPER_BIN}, "/tmp/rigkeeper.out");
    ASSERT_TRUE(syslog.waitFor("rigkeeper start")) << rigkeeper.output();
    struct stat st;
    ASSERT_EQ(stat("/tmp/system", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);

    for (const char* name : kRequests) EXPECT_EQ(leaveSystemRequest(name), 0) << name;
    // Values appear whole: one read while half written would be dropped.
    for (const char* name : {kSetVolume, kSetBrightness})
        sandbox::writeFileAtOnce(std::string("/tmp/system/") + name, "5\n");
    EXPECT_TRUE(
        sandbox::waitUntil([] { return folderEntries() == std::vector<std::string>{"status"}; }, 20000))
        << testing::PrintToString(folderEntries());
    EXPECT_TRUE(rigkeeper.running()) << rigkeeper.output();
    EXPECT_TRUE(syslog.waitFor("wpa_supplicant quit"));
    EXPECT_TRUE(syslog.waitFor("remove turn on flag"));  // no Bluetooth on this device
    EXPECT_TRUE(syslog.waitFor("system set brightness to 5"));
    EXPECT_NE(sandbox::readFile("/tmp/system/status").find("\"wifi\":\t0"), std::string::npos);

    // It goes on taking requests.
    sandbox::writeFileAtOnce("/tmp/system/set_volume", "9");
    EXPECT_TRUE(syslog.waitFor("system set volume to 9"));
    EXPECT_TRUE(rigkeeper.running());
}

}  // namespace
