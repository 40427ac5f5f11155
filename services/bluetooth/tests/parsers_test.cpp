// The readers of the Bluetooth tools' output, on fixture outputs.
#include "parsers.h"

#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support.h"
#include "testsupport/sandbox.h"

using namespace pairtest::addresses;
using pairtest::output;
using pairtest::RecordedAnswers;
using pairwell::device_info_t;
using pairwell::DeviceList;

namespace {

std::string scanAnswer(const char* addr, const char* name, const char* icon = "", const char* theclass = "") {
    return std::string("{\"func\":\"scan\",\"addr\":\"") + addr + "\",\"icon\":\"" + icon + "\",\"name\":\"" +
           name + "\",\"path\":\"\",\"theclass\":\"" + theclass + "\",\"connected\":0}";
}

device_info_t known(const char* addr, const char* name) {
    device_info_t device;
    device_info_t::set(device.addr, addr);
    device_info_t::set(device.name, name);
    return device;
}

// A names listing that counts its runs.
struct Listing {
    DeviceList devices;
    int runs = 0;
    pairwell::NameListing fn() {
        return [this] {
            ++runs;
            return devices;
        };
    }
};

}  // namespace

TEST(BtTextFields, TrimRemovesLeadingBlanksThenLineFeedsThenCarriageReturns) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Phone\r\n", "Phone"},
        {"\t Phone", "Phone"},
        {"Phone  ", "Phone  "},
        {"Phone\r\r\n\n", "Phone"},
        {"Phone\n\r", "Phone\n"},  // line feeds go first
        {"", ""},
        {" \r\n", ""},
    };
    for (const Case& c : cases) {
        char field[64];
        pairwell::setField(field, sizeof field, c.in);
        pairwell::trimstr(field, sizeof field);
        EXPECT_STREQ(field, c.out) << "from \"" << c.in << "\"";
    }
}

TEST(BtTextFields, CutsAtCharacterBoundaries) {
    // 62 ASCII bytes and a two-byte character: the character would end at
    // byte 64, past the 63 a field of 64 holds.
    std::string name(62, 'a');
    name += "\xC3\xA9";
    char field[64];
    pairwell::setField(field, sizeof field, name);
    EXPECT_EQ(std::string(field), std::string(62, 'a'));
    // A three-byte character that fits ends the field exactly.
    std::string fits = std::string(60, 'b') + "\xE2\x82\xAC" + "tail";
    pairwell::setField(field, sizeof field, fits);
    EXPECT_EQ(std::string(field), std::string(60, 'b') + "\xE2\x82\xAC");
    // Four-byte characters only: cut between two of them.
    std::string emoji;
    for (int i = 0; i < 20; ++i) emoji += "\xF0\x9F\x8E\xA7";
    pairwell::setField(field, sizeof field, emoji);
    EXPECT_EQ(strlen(field), 60u);
    char addr[18];
    pairwell::setField(addr, sizeof addr, "AA:BB:CC:DD:EE:FF:00");
    EXPECT_STREQ(addr, "AA:BB:CC:DD:EE:FF");
}

TEST(BtTextFields, AddressForms) {
    struct Case {
        const char* text;
        bool address;
    } cases[] = {
        {"AA:BB:CC:DD:EE:FF", true},
        {"a0:b1:c2:d3:e4:f5", true},
        {"AA:BB:CC:DD:EE:F", false},
        {"AA:BB:CC:DD:EE:FF ", false},
        {"AA-BB-CC-DD-EE-FF", false},
        {"AA:BB:CC:DD:EE:GG", false},
        {"-f", false},
        {"", false},
        {"AA:BB:CC:DD:EEE:F", false},
    };
    for (const Case& c : cases) EXPECT_EQ(pairwell::isAddress(c.text), c.address) << c.text;
    EXPECT_TRUE(pairwell::beginsWithAddress("AA:BB:CC:DD:EE:FF Phone"));
}

TEST(BtTextFields, DashedAddressNames) {
    struct Case {
        const char* name;
        bool dashed;
    } cases[] = {
        {"AA-BB-CC-DD-EE-FF", true},  {"a0-b1-c2-d3-e4-f5", true},  {"Pad 11-22-33-44-55-66 x", true},
        {"AA:BB:CC:DD:EE:FF", false}, {"AA-BB-CC-DD-EE", false},    {"", false},
        {"Speaker", false},           {"AA-BB-CC-DD-EE-FG", false},
    };
    for (const Case& c : cases) EXPECT_EQ(pairwell::macAddrName(c.name), c.dashed) << c.name;
}

TEST(BtTextFields, TerminalCodesRemoved) {
    EXPECT_EQ(pairwell::stripTerminalCodes("\r\033[K[\001\033[0;92m\002NEW\001\033[0m\002] Device x\r"),
              "\r[NEW] Device x\r");
    EXPECT_EQ(pairwell::stripTerminalCodes("plain"), "plain");
    EXPECT_EQ(pairwell::stripTerminalCodes("cut \033["), "cut ");
    EXPECT_EQ(pairwell::stripTerminalCodes("\033(Bx \033\xC3\xA9"), "x \xC3\xA9");
}

TEST(BtNamesListing, OneRecordPerDeviceLine) {
    std::string longLine = std::string("Device ") + kA2 + " " + std::string(300, 'n') + "\n";
    auto stream = output(std::string("Device ") + kA1 + " Phone\r\n" + longLine +
                         "Device Information\n"  // not an address: skipped
                         "garbage\n"
                         "Device AA:BB:CC:DD:EE:03 AA-BB-CC-DD-EE-03\n");
    DeviceList list;
    pairwell::parseBTNames(stream.get(), &list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].addr, kA1);
    EXPECT_STREQ(list[0].name, "Phone");
    EXPECT_STREQ(list[1].addr, kA2);
    // Cut to the field with the blank in front, then trimmed.
    EXPECT_EQ(std::string(list[1].name), std::string(62, 'n'));
    EXPECT_STREQ(list[2].name, "AA-BB-CC-DD-EE-03");
}

// Each case: scan output, what the names listing knows, the answers in order,
// how often the listing ran, and the result.
TEST(BtScanOutput, Cases) {
    struct Case {
        const char* what;
        std::string output;
        DeviceList listed;
        std::vector<std::string> answers;
        int listings;
        int result;
    };
    const std::string a1 = kA1, a2 = kA2;
    const Case cases[] = {
        {"a new device with its name",
         "[NEW] Device " + a1 + " Phone\n",
         {},
         {scanAnswer(kA1, "Phone")},
         0,
         0},
        {"a word after a blank is the name",
         "[CHG] Device " + a1 + "  Gamepad\r\n",
         {},
         {scanAnswer(kA1, "Gamepad")},
         0,
         0},
        {"only the RSSI of a known device: the listed name, one answer",
         "[CHG] Device " + a1 + " RSSI: -60\n",
         {known(kA2, "Other"), known(kA1, "Speaker")},
         {scanAnswer(kA1, "Speaker")},
         1,
         0},
        {"only the RSSI of an unknown device: an empty name, one answer",
         "[CHG] Device " + a1 + " RSSI: -60\n",
         {known(kA2, "Other")},
         {scanAnswer(kA1, "")},
         1,
         0},
        {"a dashed name refreshed, then kept without a listing",
         "[NEW] Device " + a1 + " AA-BB-CC-DD-EE-01\n[CHG] Device " + a1 + " RSSI: -50\n",
         {known(kA1, "Speaker")},
         {scanAnswer(kA1, "Speaker"), scanAnswer(kA1, "Speaker")},
         1,
         0},
        {"a dashed name the listing does not know: listed at every line",
         "[NEW] Device " + a1 + " AA-BB-CC-DD-EE-01\n[CHG] Device " + a1 + " RSSI: -50\n[CHG] Device " + a1 +
             " TxPower: 4\n",
         {known(kA1, "AA-BB-CC-DD-EE-01")},
         {scanAnswer(kA1, "AA-BB-CC-DD-EE-01"), scanAnswer(kA1, "AA-BB-CC-DD-EE-01"),
          scanAnswer(kA1, "AA-BB-CC-DD-EE-01")},
         3,
         0},
        {"a later name replaces the dashed one",
         "[NEW] Device " + a1 + " AA-BB-CC-DD-EE-01\n[CHG] Device " + a1 + " Name: Pad\n[CHG] Device " + a1 +
             " RSSI: -40\n",
         {},
         {scanAnswer(kA1, "AA-BB-CC-DD-EE-01"), scanAnswer(kA1, "Pad"), scanAnswer(kA1, "Pad")},
         1,
         0},
        {"Name: wins over Class:, Icon: and RSSI:",
         "[NEW] Device " + a1 + " Phone\n[CHG] Device " + a1 + " Name: New Class: 0x240404 RSSI: -3\n",
         {},
         {scanAnswer(kA1, "Phone"), scanAnswer(kA1, "New Class: 0x240404 RSSI: -3")},
         0,
         0},
        {"Class:, then Icon: of a known device",
         "[NEW] Device " + a1 + " Phone\n[CHG] Device " + a1 + " Class: 0x240404\n[CHG] Device " + a1 +
             " Icon: audio-card\r\n",
         {},
         {scanAnswer(kA1, "Phone"), scanAnswer(kA1, "Phone", "", "0x240404"),
          scanAnswer(kA1, "Phone", "audio-card", "0x240404")},
         0,
         0},
        {"a refresh answers every device whose listed name differs",
         "[CHG] Device " + a1 + " RSSI: -60\n[NEW] Device " + a2 + " AA-BB-CC-DD-EE-02\n",
         {known(kA1, "Speaker"), known(kA2, "Pad")},
         {scanAnswer(kA1, "Speaker"), scanAnswer(kA2, "Pad")},
         2,
         0},
        {"lines without a device, and a marker without an address",
         "Discovery started\n[CHG] Controller 00:11:22:33:44:55 Discovering: yes\n[CHG] Device Information\n"
         "[CHG] Device AA:BB\n",
         {},
         {},
         0,
         0},
        {"NotReady ends the reading",
         "Failed to start discovery: org.bluez.Error.NotReady\n[NEW] Device " + a1 + " Phone\n",
         {},
         {"{\"func\":\"scan\",\"error\":\"NotReady\"}"},
         0,
         -1},
        {"InProgress ends the reading",
         "[NEW] Device " + a1 + " Phone\nFailed to start discovery: org.bluez.Error.InProgress\n",
         {},
         {scanAnswer(kA1, "Phone"), "{\"func\":\"scan\",\"error\":\"InProgress\"}"},
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = output(c.output);
        DeviceList scan;
        RecordedAnswers answers;
        Listing listing{c.listed};
        EXPECT_EQ(pairwell::parseBTScanResult(stream.get(), scan, answers, listing.fn()), c.result);
        EXPECT_EQ(answers.texts(), c.answers);
        EXPECT_EQ(listing.runs, c.listings);
    }
}

TEST(BtScanOutput, RssiAndClassKeptInTheList) {
    std::string a1 = kA1;
    auto stream = output("[NEW] Device " + a1 + " Phone\n[CHG] Device " + a1 + " RSSI: -61\n[DEL] Device " +
                         a1 + " Phone\n");
    DeviceList scan;
    RecordedAnswers answers;
    pairwell::parseBTScanResult(stream.get(), scan, answers, nullptr);
    ASSERT_EQ(scan.size(), 1u);
    EXPECT_STREQ(scan[0].rssi, "-61");
    EXPECT_STREQ(scan[0].name, "Phone");
    EXPECT_EQ(answers.texts().size(), 3u);
}

// The lines as they come from a terminal: "\r\n" ends, colour codes around
// the event word, the prompt redrawn in front.
TEST(BtScanOutput, LinesThroughATerminal) {
    sandbox::Pty pty;
    int slave = open(pty.slavePath.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::string a1 = kA1, a2 = kA2;
    std::string text =
        "\001\033[0;94m\002[bluetooth]\001\033[0m\002# \r\033[K[\001\033[0;92m\002NEW\001\033[0m\002] "
        "Device " +
        a1 + " Phone\n" + "[\033[0;93mCHG\033[0m] Device " + a1 + " Icon: phone\n" +
        "[\033[0;92mNEW\033[0m] Device " + a2 + " \033[1mPad\033[0m\n";
    ASSERT_EQ(write(slave, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(slave);
    FILE* stream = fdopen(dup(pty.master), "r");
    ASSERT_NE(stream, nullptr);
    DeviceList scan;
    RecordedAnswers answers;
    EXPECT_EQ(pairwell::parseBTScanResult(stream, scan, answers, nullptr), 0);
    fclose(stream);
    EXPECT_EQ(answers.texts(),
              (std::vector<std::string>{scanAnswer(kA1, "Phone"), scanAnswer(kA1, "Phone", "phone"),
                                        scanAnswer(kA2, "Pad")}));
}

namespace {

const char kInfo[] =
    "Device AA:BB:CC:DD:EE:FF (public)\r\n"
    "\tName: Speaker\r\n"
    "\tAlias: Speaker\r\n"
    "\tClass: 0x00240404\n"
    "\tIcon: audio-card\n"
    "\tPaired: yes\n"
    "\tTrusted: %s\n"
    "\tBlocked: no\n"
    "\tConnected: yes\n"
    "\tUUID: Device Information          (0000180a-0000-1000-8000-00805f9b34fb)\n";

std::string info(const char* trusted = "yes") {
    char text[sizeof kInfo + 8];
    snprintf(text, sizeof text, kInfo, trusted);
    return text;
}

}  // namespace

TEST(BtInfoOutput, Cases) {
    struct Case {
        const char* what;
        std::string output;
        const char* wanted;
        bool linked;
        const char* icon;
        const char* name;
    } cases[] = {
        {"connected, paired and trusted", info(), "AA:BB:CC:DD:EE:FF", true, "audio-card", "Speaker"},
        {"asked in lower case", info(), "aa:bb:cc:dd:ee:ff", true, "audio-card", "Speaker"},
        {"asked with the beginning of the address", info(), "AA:BB:CC", true, "audio-card", "Speaker"},
        {"not trusted", info("no"), "AA:BB:CC:DD:EE:FF", false, "audio-card", "Speaker"},
        {"another device", info(), "AA:BB:CC:DD:EE:00", false, "", ""},
        {"unknown to the tool", "Device AA:BB:CC:DD:EE:FF not available\n", "AA:BB:CC:DD:EE:FF", false, "",
         ""},
        {"connected before paired and trusted, on any lines",
         "Device AA:BB:CC:DD:EE:FF\n\tConnected: yes\n\tTrusted: yes\n\tPaired: yes\n", "AA:BB:CC:DD:EE:FF",
         true, "", ""},
        {"a name with the marker word in it", "Device AA:BB:CC:DD:EE:FF\n\tName: Device Pro\n\tPaired: yes\n",
         "AA:BB:CC:DD:EE:FF", false, "", "Device Pro"},
        {"no output", "", "AA:BB:CC:DD:EE:FF", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = output(c.output);
        char icon[64] = "", name[64] = "";
        EXPECT_EQ(pairwell::checkAddrConn(stream.get(), c.wanted, icon, name), c.linked);
        EXPECT_STREQ(icon, c.icon);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(BtConnectOutput, Cases) {
    struct Case {
        const char* what;
        const char* output;
        bool ok;
        const char* icon;
    } cases[] = {
        {"success",
         "Attempting to connect to AA:BB:CC:DD:EE:FF\n[CHG] Device AA:BB:CC:DD:EE:FF Icon: input-gaming\r\n"
         "Connection successful\n",
         true, "input-gaming"},
        {"success without the address", "Attempting to connect\nConnection successful\n", false, ""},
        {"the address in another case", "Attempting to connect to aa:bb:cc:dd:ee:ff\nConnection successful\n",
         false, ""},
        {"failure", "Attempting to connect to AA:BB:CC:DD:EE:FF\nFailed to connect: org.bluez.Error.Failed\n",
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = output(c.output);
        char icon[64] = "", name[64] = "";
        EXPECT_EQ(pairwell::parseBTConnResult(stream.get(), "AA:BB:CC:DD:EE:FF", icon, name), c.ok);
        EXPECT_STREQ(icon, c.icon);
    }
}

TEST(BtPingOutput, OneEchoOrNone) {
    auto echoed = output(
        "Ping: AA:BB:CC:DD:EE:FF from 00:11:22:33:44:55 (data size 44) ...\n"
        "44 bytes from AA:BB:CC:DD:EE:FF id 0 time 12.34ms\n"
        "1 sent, 1 received, 0% loss\n");
    EXPECT_EQ(pairwell::parsePingResult(echoed.get()), 1);
    auto failed = output("Can't connect: Host is down\n");
    EXPECT_EQ(pairwell::parsePingResult(failed.get()), 0);
    auto lost = output("1 sent, 0 received, 100% loss\n");
    EXPECT_EQ(pairwell::parsePingResult(lost.get()), 0);
}
