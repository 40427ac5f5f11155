// The hotspot page on the headless screen with the built-in theme: saving a
// typed name or passphrase into a fixture hostapd.conf (the refusals, the
// appended lines, the passphrase kept out of the log), the switch's
// transitions with the mode switches' commands recorded and the daemons
// signalled through a recording look-up, and the page's rows.
#include "portico/system/hotspot.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <services/clock.h>
#include <statora/keyshm.h>

#include "pagescreen.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/keyboard.h"
#include "portico/system/hostapd.h"
#include "portico/window.h"
#include "recordedprocs.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;

const std::string kConf = kHostapdConf;
const std::string kFull =
    "interface=wlan0\nssid=KAVLON-AP\nchannel=6\nwpa_passphrase=40917263\nwpa=3\nwpa_key_mgmt=WPA-PSK\n"
    "wpa_pairwise=TKIP\nrsn_pairwise=CCMP\n";
const std::vector<std::string> kStartHostapd = {"hostapd", "/etc/wifi/hostapd.conf", "-B"};

// text with its first from replaced by to.
std::string swapped(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

bool called(const std::vector<std::string>& call) {
    const auto calls = sandbox::allToolCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

bool calledProgram(const std::string& program) {
    for (const auto& call : sandbox::allToolCalls())
        if (!call.empty() && call[0] == program)
            return true;
    return false;
}

class Hotspot : public PageScreenTest {
protected:
    void SetUp() override {
        PageScreenTest::SetUp();
        saved = gWifiProcessOps;
        gWifiProcessOps = {findRecorded, signalRecorded};
        sRunning.clear();
        sSignals.clear();
        setWifiClock(&clock);
        sandbox::writeFile(kConf, kFull);
        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 0);
        SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, 0);
        sandbox::clearAllToolCalls();
    }
    void TearDown() override {
        gWifiProcessOps = saved;
        setWifiClock(nullptr);
        PageScreenTest::TearDown();
    }
    // The write action's result for text under key, with what it logged.
    static int save(const std::string& key, const char* text, std::string* log) {
        HotspotWriteAction write(kConf, key);
        testing::internal::CaptureStdout();
        int r = write.dowork(const_cast<char*>(text));
        *log = testing::internal::GetCapturedStdout();
        return r;
    }
    // Every call, once the background one (the DHCP program) has come.
    static void waitForCalls(size_t count) {
        sandbox::waitUntil([&] { return sandbox::allToolCalls().size() >= count; }, 10000);
    }

    WifiProcessOps saved{};
    services::SteppedClock clock;
};

TEST_F(Hotspot, SavingTypedValues) {
    const std::string s32(32, 's'), p63(63, 'p');
    const std::string noPassphrase = "interface=wlan0\nssid=Old\n";
    struct Case {
        const char* what;
        std::string before;
        const char* key;
        const char* text;
        std::string after;
        bool notice;
    };
    const Case cases[] = {
        {"a name", kFull, "ssid", "Den & \"Co\" \\ /x'",
         swapped(kFull, "ssid=KAVLON-AP", "ssid=Den & \"Co\" \\ /x'"), false},
        {"a name of 32 bytes", kFull, "ssid", s32.c_str(), swapped(kFull, "ssid=KAVLON-AP", "ssid=" + s32),
         false},
        {"a passphrase", "ssid=A\nwpa_passphrase=old12345\nwpa=2\nwpa_key_mgmt=SAE\n", "wpa_passphrase",
         "new pass 1", "ssid=A\nwpa_passphrase=new pass 1\nwpa=3\nwpa_key_mgmt=WPA-PSK\n", false},
        {"a passphrase of 63", kFull, "wpa_passphrase", p63.c_str(),
         swapped(kFull, "wpa_passphrase=40917263", "wpa_passphrase=" + p63), false},
        {"a passphrase of blanks opens the network", kFull, "wpa_passphrase", "   ",
         "interface=wlan0\nssid=KAVLON-AP\nchannel=6\n", false},
        {"a passphrase without its line", noPassphrase, "wpa_passphrase", "secret12",
         noPassphrase +
             "wpa_passphrase=secret12\nwpa=3\nwpa_key_mgmt=WPA-PSK\nwpa_pairwise=TKIP\nrsn_pairwise=CCMP\n",
         false},
        {"a name without its line", "channel=6\n", "ssid", "Den", "channel=6\nssid=Den\n", false},
        {"a bare name line", "ssid=\nchannel=6\n", "ssid", "Den", "ssid=\nchannel=6\n", false},
        {"nothing typed", kFull, "ssid", "", kFull, false},
        {"a name of blanks", kFull, "ssid", "   ", kFull, false},
        {"another key", kFull, "channel", "11", kFull, false},
        {"a line feed in a name", kFull, "ssid", "a\nchannel=1", kFull, true},
        {"a carriage return in a name", kFull, "ssid", "a\rb", kFull, true},
        {"a name of 33 bytes", kFull, "ssid", "123456789012345678901234567890123", kFull, true},
        {"a passphrase of 7", kFull, "wpa_passphrase", "1234567", kFull, true},
        {"a passphrase of 64", kFull, "wpa_passphrase",
         "1234567890123456789012345678901234567890123456789012345678901234", kFull, true},
        {"a line feed in a passphrase", kFull, "wpa_passphrase", "secret12\nwpa=1", kFull, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::writeFile(kConf, c.before);
        clearPopupList();
        std::string log;
        EXPECT_EQ(save(c.key, c.text, &log), STACK_CLOSE);
        EXPECT_EQ(sandbox::readFile(kConf), c.after);
        ASSERT_EQ(gPopupList.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_NE(dynamic_cast<NotifyWindow*>(gPopupList.back()), nullptr);
        }
        if (std::string(c.key) == "wpa_passphrase" && strlen(c.text) > 3) {
            EXPECT_EQ(log.find(c.text), std::string::npos) << log;
        }
    }
    EXPECT_TRUE(sandbox::allToolCalls().empty());

    // A missing file: the typed name makes it.
    sandbox::removeAll(kConf);
    std::string log;
    EXPECT_EQ(save("ssid", "Den", &log), STACK_CLOSE);
    EXPECT_EQ(sandbox::readFile(kConf), "ssid=Den\n");
}

TEST_F(Hotspot, ANewNameRestartsARunningAccessPointAPassphraseDoesNot) {
    std::string log;
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 1);
    EXPECT_EQ(save("wpa_passphrase", "another1", &log), STACK_CLOSE);
    EXPECT_EQ(getkeyvalue(kConf, "wpa_passphrase"), "another1");
    EXPECT_TRUE(sandbox::allToolCalls().empty());

    EXPECT_EQ(save("ssid", "Den", &log), STACK_CLOSE);
    EXPECT_EQ(getkeyvalue(kConf, "ssid"), "Den");
    waitForCalls(1);
    EXPECT_TRUE(called(kStartHostapd));

    // While the hotspot is off a name is only written.
    sandbox::clearAllToolCalls();
    SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 0);
    EXPECT_EQ(save("ssid", "Den 2", &log), STACK_CLOSE);
    EXPECT_EQ(getkeyvalue(kConf, "ssid"), "Den 2");
    EXPECT_TRUE(sandbox::allToolCalls().empty());
}

TEST_F(Hotspot, SwitchTransitions) {
    struct Case {
        const char* what;
        int hotspot;
        int client;
        std::vector<std::pair<std::string, int>> running;
        int hotspotAfter;
        const char* mode;  // the program the mode switch starts, or null
        std::vector<std::pair<int, int>> signals;
    };
    const Case cases[] = {
        {"on", 0, 0, {}, 1, "hostapd", {}},
        {"on beside the client", 0, 1, {{"wpa_supplicant", 30}}, 1, "hostapd", {{30, SIGTERM}}},
        {"off back to the client", 1, 1, {{"hostapd", 40}}, 0, "wpa_supplicant", {{40, SIGTERM}}},
        {"off without the client",
         1,
         0,
         {{"hostapd", 40}, {"udhcpd", 41}},
         0,
         nullptr,
         {{40, SIGTERM}, {41, SIGKILL}}},
        {"off without the client, nothing running", 1, 0, {}, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, c.hotspot);
        SetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH, c.client);
        sRunning = c.running;
        sSignals.clear();
        sandbox::clearAllToolCalls();
        HotspotSwitchAction toggle;
        EXPECT_EQ(toggle.dowork(nullptr), -1);
        EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH), c.hotspotAfter);
        EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH), c.client);
        if (c.mode) {
            waitForCalls(1);
            EXPECT_TRUE(calledProgram(c.mode));
            EXPECT_FALSE(calledProgram(std::string(c.mode) == "hostapd" ? "wpa_supplicant" : "hostapd"));
        } else {
            EXPECT_TRUE(sandbox::allToolCalls().empty());
        }
        // The daemons of the mode left, as the switch itself signals them.
        std::vector<std::pair<int, int>> got = sSignals;
        for (const auto& want : c.signals)
            EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want.first;
        if (c.signals.empty()) {
            EXPECT_TRUE(got.empty());
        }
        // Let the background DHCP programs of the switch come before the next.
        sandbox::waitUntil([] { return calledProgram("udhcpd") || calledProgram("udhcpc"); },
                           c.mode ? 10000 : 0);
    }
}

TEST_F(Hotspot, PageRows) {
    sandbox::writeFile(kConf, "ssid=My Den Net\nwpa_passphrase=pass word\n");
    {
        HotspotMenu menu;
        ASSERT_EQ(menu.getListNum(), 3);
        EXPECT_NE(dynamic_cast<HotspotSwitchItem*>(menu.item(0)), nullptr);
        auto* name = dynamic_cast<HotspotNameItem*>(menu.item(1));
        auto* psk = dynamic_cast<HotspotPskItem*>(menu.item(2));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(psk, nullptr);
        EXPECT_EQ(name->shownValue(), "My Den Net");
        EXPECT_EQ(psk->shownValue(), hiddenPassphrase("pass word"));
        EXPECT_EQ(psk->shownValue().find("pass"), std::string::npos);
        EXPECT_EQ(hiddenPassphrase("abc"), "\u2022\u2022\u2022");
        EXPECT_EQ(menu.onUnhandledEvent(25), -1);
        for (int i = 0; i < 3; ++i) {
            menu.draw();
            menu.handleEvent(KEY_DOWN);
        }

        // The name row opens the keyboard for its key.
        menu.handleEvent(KEY_DOWN);
        ASSERT_EQ(menu.getCurrentPos(), 1);
        EXPECT_EQ(menu.select(), -1);
        ASSERT_EQ(mWindows.size(), 1u);
        auto* keyboard = dynamic_cast<ImeWindow*>(mWindows.back());
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->title, 132);
        EXPECT_EQ(keyboard->type, kImeWindowType);
        EXPECT_EQ(keyboard->mImeWidget.mActionStr, "Save");
        EXPECT_STREQ(keyboard->mImeWidget.text(), "");

        SetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH, 1);
        sandbox::removeAll("/mnt/UDISK/system.json");
    }
    // The page going saves the switch.
    EXPECT_NE(sandbox::readFile("/mnt/UDISK/system.json").find("\"hostap\":\t1"), std::string::npos)
        << sandbox::readFile("/mnt/UDISK/system.json");
}

}  // namespace
