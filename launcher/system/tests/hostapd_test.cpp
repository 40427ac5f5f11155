// The access point's configuration edited in place: reading a key's value,
// replacing and removing its lines, appending, and the files that cannot be
// read or written.
#include "portico/system/hostapd.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>

#include "testsupport/sandbox.h"

namespace {

using namespace portico;

constexpr const char* kFolder = "/tmp/hostapd";
const std::string kFile = std::string(kFolder) + "/hostapd.conf";

int replace(const std::string& key, const std::string& value) {
    std::string file = kFile, k = key, v = value;
    return replaceline(file, k, v);
}

TEST(Hostapd, ReadsTheRestOfTheLine) {
    sandbox::removeAll(kFolder);
    EXPECT_EQ(getkeyvalue(kFile, "ssid"), "");
    sandbox::writeFile(
        kFile,
        "interface=wlan0\n#ssid=commented\nwpa_passphrase=two words \nssid=My Net\r\nssid=second\n"
        "wpa=3\n");
    EXPECT_EQ(getkeyvalue(kFile, "ssid"), "My Net");
    EXPECT_EQ(getkeyvalue(kFile, "wpa_passphrase"), "two words ");
    EXPECT_EQ(getkeyvalue(kFile, "wpa"), "3");
    EXPECT_EQ(getkeyvalue(kFile, "channel"), "");
}

TEST(Hostapd, ReplacesAndRemovesLinesOfTheKeyOnly) {
    const std::string base = "interface=wlan0\nssid=Old\nwpa_passphrase=secret12\nwpa=3\nchannel=6\n";
    struct Case {
        const char* what;
        std::string before;
        const char* key;
        std::string value;
        int result;
        std::string after;
    };
    const Case cases[] = {
        {"a new name", base, "ssid", "New", 0,
         "interface=wlan0\nssid=New\nwpa_passphrase=secret12\nwpa=3\nchannel=6\n"},
        {"written literally", base, "ssid", "  a/b & \"c\" \\d 'e'", 0,
         "interface=wlan0\nssid=  a/b & \"c\" \\d 'e'\nwpa_passphrase=secret12\nwpa=3\nchannel=6\n"},
        {"wpa leaves wpa_passphrase alone", base, "wpa", "2", 0,
         "interface=wlan0\nssid=Old\nwpa_passphrase=secret12\nwpa=2\nchannel=6\n"},
        {"blanks remove", base, "wpa_passphrase", "   ", 0, "interface=wlan0\nssid=Old\nwpa=3\nchannel=6\n"},
        {"empty removes", base, "wpa", "", 0,
         "interface=wlan0\nssid=Old\nwpa_passphrase=secret12\nchannel=6\n"},
        {"every line of the key", "ssid=a\nx=1\nssid=b\n", "ssid", "c", 0, "ssid=c\nx=1\nssid=c\n"},
        {"a bare key line stays", "ssid=\nx=1\n", "ssid", "New", 0, "ssid=\nx=1\n"},
        {"a missing key", base, "rsn_pairwise", "CCMP", -1, base},
        {"a line feed", base, "ssid", "a\nchannel=1", kHostapdBadValue, base},
        {"a carriage return", base, "ssid", "a\rb", kHostapdBadValue, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::writeFile(kFile, c.before);
        EXPECT_EQ(replace(c.key, c.value), c.result);
        EXPECT_EQ(sandbox::readFile(kFile), c.after);
    }
}

TEST(Hostapd, AppendsAndCreates) {
    sandbox::removeAll(kFolder);
    sandbox::makeDirs(kFolder);
    EXPECT_EQ(replace("ssid", "x"), kHostapdUnreadable);
    EXPECT_FALSE(sandbox::exists(kFile));
    EXPECT_EQ(appendline(kFile, "ssid", "Name with blanks"), 0);
    EXPECT_EQ(sandbox::readFile(kFile), "ssid=Name with blanks\n");
    sandbox::writeFile(kFile, "channel=6");
    EXPECT_EQ(appendline(kFile, "wpa", "3"), 0);
    EXPECT_EQ(sandbox::readFile(kFile), "channel=6\nwpa=3\n");
    EXPECT_EQ(appendline(kFile, "ssid", "a\nb"), kHostapdBadValue);
    EXPECT_EQ(sandbox::readFile(kFile), "channel=6\nwpa=3\n");
}

TEST(Hostapd, AFailedWriteKeepsTheOldFile) {
    const std::string before = "ssid=Old\nwpa=3\n";
    sandbox::writeFile(kFile, before);
    ASSERT_EQ(mount(kFolder, kFolder, nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, kFolder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_EQ(replace("ssid", "New"), kHostapdUnwritable);
    EXPECT_EQ(appendline(kFile, "channel", "6"), kHostapdUnwritable);
    EXPECT_EQ(sandbox::readFile(kFile), before);
    EXPECT_EQ(getkeyvalue(kFile, "ssid"), "Old");
    ASSERT_EQ(umount(kFolder), 0);
}

}  // namespace
