#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <string>

#include "console_capture.h"
#include "settings_file.h"
#include "testsupport/sandbox.h"

namespace {

using xqv::TestParams;

constexpr const char* kPath = "/tmp/xqv-settings/settings.ini";

TestParams readFrom(const std::string& content) {
    sandbox::writeFile(kPath, content);
    TestParams record;
    record.channel = -99;  // read_settings starts from the built-in values
    xqv::read_settings(kPath, &record);
    return record;
}

struct FieldCase {
    const char* name;
    std::string file;
    std::function<double(const TestParams&)> field;
    double expected;
};

double channel(const TestParams& r) {
    return r.channel;
}

TEST(SettingsFile, ReadsEachKeyByTheFileRules) {
    const std::string longComment = "#" + std::string(120, 'x') + "channel=3\n";
    const std::string longValue = "channel=5" + std::string(100, ' ') + "9\n";
    const FieldCase cases[] = {
        {"key before its section", "channel=3\n[phy_control]\nphy_mode=1\n", channel, 7},
        {"header with text after it", "[Tx] the transmit tests\nrate=5\n", [](auto& r) { return r.rate; }, 5},
        {"longer header name", "[Tx2]\nrate=5\n", [](auto& r) { return r.rate; }, 0},
        {"blanks around =", "[phy_control]\n  channel = 11  \n", channel, 11},
        {"no blanks", "[phy_control]\nchannel=11\n", channel, 11},
        {"tabs", "[phy_control]\n\tchannel\t=\t11\n", channel, 11},
        {"CR LF line ends", "[phy_control]\r\nchannel=11\r\n", channel, 11},
        {"key ends at |", "[phy_control]\nchannel|x=3\n", channel, 3},
        {"key ends at ^", "[phy_control]\nchannel^x=3\n", channel, 3},
        {"longer key", "[phy_control]\nchannelx=3\n", channel, 7},
        {"comment line", "[phy_control]\n#channel=3\nchannel=4\n", channel, 4},
        {"line without =", "[phy_control]\nchannel 5\nchannel=6\n", channel, 6},
        {"first match wins", "[phy_control]\nchannel=1\nchannel=2\n", channel, 1},
        {"section ends at [", "[phy_control]\n[other]\nchannel=3\n", channel, 7},
        {"second section after a match", "[phy_control]\nchannel=1\n[Tx]\n[phy_control]\nchannel=2\n",
         channel, 1},
        {"second section never reached", "[phy_control]\nphy_mode=0\n[Tx]\n[phy_control]\nchannel=2\n",
         channel, 7},
        {"over-long comment line", "[phy_control]\n" + longComment, channel, 7},
        {"over-long value line", "[phy_control]\n" + longValue, channel, 5},
        {"trailing text on a number", "[phy_control]\nchannel=7x\n", channel, 7},
        {"no digits", "[phy_control]\nchannel=abc\n", channel, 0},
        {"empty value", "[phy_control]\nchannel=\n", channel, 0},
        {"blank value", "[phy_control]\nchannel=   \n", channel, 0},
        {"stored at 16 bits", "[phy_control]\nchannel=70000\n", channel, static_cast<int16_t>(70000)},
        {"saturated, then 16 bits", "[phy_control]\nchannel=99999999999\n", channel, -1},
        {"32-bit saturates high", "[phy_control]\nfrequency_1=99999999999\n",
         [](auto& r) { return r.frequency1; }, INT_MAX},
        {"32-bit saturates low", "[phy_control]\nfrequency_1=-99999999999\n",
         [](auto& r) { return r.frequency1; }, INT_MIN},
        {"float", "[phy_control]\npower_dbm=12.5\n", [](auto& r) { return r.powerDbm; }, 12.5},
        {"float with a unit", "[phy_control]\npower_dbm=7.5dBm\n", [](auto& r) { return r.powerDbm; }, 7.5},
        {"float saturates", "[phy_control]\namplitude_1=1e39\n", [](auto& r) { return r.amplitude1; },
         FLT_MAX},
        {"float saturates low", "[phy_control]\namplitude_2=-1e39\n", [](auto& r) { return r.amplitude2; },
         -FLT_MAX},
        {"hex address", "[memory]\nmem_addr=0x89000000\n", [](auto& r) { return r.memAddr; },
         static_cast<int32_t>(0x89000000u)},
        {"hex without 0x loses two digits", "[memory]\nmem_addr=89000000\n",
         [](auto& r) { return r.memAddr; }, 0},
        {"hex without 0x, other digits", "[memory]\nmem_addr=1234AB\n", [](auto& r) { return r.memAddr; },
         0x34AB},
        {"hex shorter than its prefix", "[memory]\nmem_addr=5\n", [](auto& r) { return r.memAddr; }, 0},
        {"hex saturates at 32 bits", "[memory]\nmem_addr=0x123456789A\n", [](auto& r) { return r.memAddr; },
         -1},
        {"keys are case-sensitive", "[Tx]\nifs=3\nIFS=4\n", [](auto& r) { return r.ifs; }, 4},
        {"Rx section", "[Rx]\nRx_begin=1\nRx_stop=2\n", [](auto& r) { return r.rxBegin * 10 + r.rxStop; },
         12},
        {"memory section", "[memory]\nmem_length=64\nmem_region=2\nmem_type=3\nmem_value=9\nmem_r_start=1\n",
         [](auto& r) {
             return r.memLength * 10000 + r.memRegion * 1000 + r.memType * 100 + r.memValue * 10 +
                    r.memRStart;
         },
         642391},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(c.field(readFrom(c.file)), c.expected) << c.name;
}

TEST(SettingsFile, MissingKeysKeepTheBuiltInValues) {
    struct Default {
        const char* name;
        std::function<double(const TestParams&)> field;
        double value;
    };
    const Default defaults[] = {
        {"phy_mode", [](auto& r) { return r.phyMode; }, 2},
        {"channel", channel, 7},
        {"power_dbm", [](auto& r) { return r.powerDbm; }, 10.0},
        {"tone_mode", [](auto& r) { return r.toneMode; }, 1},
        {"frequency_1", [](auto& r) { return r.frequency1; }, 5000000},
        {"frequency_2", [](auto& r) { return r.frequency2; }, 5000000},
        {"continuous", [](auto& r) { return r.continuous; }, 1},
        {"number", [](auto& r) { return r.number; }, 1},
        {"packet_length", [](auto& r) { return r.packetLength; }, 500},
        {"mode", [](auto& r) { return r.mode; }, 1},
        {"expect_ack", [](auto& r) { return r.expectAck; }, 1},
        {"frame_buf", [](auto& r) { return r.frameBuf; }, 1},
        {"mem_addr", [](auto& r) { return r.memAddr; }, 0x4F090000},
        {"mem_length", [](auto& r) { return r.memLength; }, 4},
        {"Tx_subchannel", [](auto& r) { return r.txSubchannel; }, 1},
        {"Tx_bandwidth", [](auto& r) { return r.txBandwidth; }, 0},
    };
    const std::string sections = "[phy_control]\n#nothing\n[Tx]\n[Rx]\n[memory]\n";
    for (const std::string& file : {std::string(), sections}) {
        TestParams record = readFrom(file);
        for (const Default& d : defaults)
            EXPECT_EQ(d.field(record), d.value) << d.name << " in \"" << file << "\"";
        EXPECT_TRUE(record.srcPath.empty());
        EXPECT_EQ(record.freqOffset, 0);
    }
}

TEST(SettingsFile, KeysLongerThan31CharactersNeverMatch) {
    const std::string key31(31, 'k');
    const std::string key32(32, 'k');
    sandbox::writeFile(kPath, "[s]\n" + key31 + "=3\n" + key32 + "=4\n");
    EXPECT_EQ(xqv::get_int(kPath, "s", key31.c_str(), -1), 3);
    EXPECT_EQ(xqv::get_int(kPath, "s", key32.c_str(), -1), -1);
}

TEST(SettingsFile, AFileThatIsNotRegularCountsAsMissing) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    const std::string fifo = "/tmp/xqv-settings/fifo.ini";
    sandbox::makeDirs("/tmp/xqv-settings");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = "/tmp/xqv-settings/folder.ini";
    sandbox::makeDirs(folder);

    for (const std::string& path : {fifo, folder}) {
        TestParams record;
        record.channel = 1;
        xqv::read_settings(path.c_str(), &record);  // returns at once: nobody writes the FIFO
        EXPECT_EQ(record.channel, 7) << path;
        EXPECT_EQ(xqv::get_int(path.c_str(), "phy_control", "channel", 9), 9) << path;
    }
    EXPECT_EQ(capture.err(), fifo + " is not a regular file: built-in settings used\n" + folder +
                                 " is not a regular file: built-in settings used\n");

    TestParams record;
    xqv::read_settings("/tmp/xqv-settings/missing.ini", &record);
    EXPECT_EQ(record.channel, 7);
    EXPECT_EQ(capture.err().find("missing"), std::string::npos) << "a missing file is silent";
}

}  // namespace
