// The commands that configure the radio, run whole against the fake driver:
// the command line, the requests it makes and what it prints, and what the
// CLI state record keeps for the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_rig.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

const std::string kOk = kCommandOk;
const std::string kError = kCommandError;
const std::string kHint = "Input [help] for help message.Add options for more details!\n";
const std::string kInvalid = kInvalidParams;

std::string gainText(int digital, int analogue, int index) {
    return "Transmit gain register value:\ndigital:\t" + std::to_string(digital) + "\nanalogue:\t" +
           std::to_string(analogue) + "\nindex:\t\t" + std::to_string(index) + "\n\n";
}

// What a handler that showed usage prints: its lines, then the help row
// `name` alone, then the hint.
bool showsUsage(const std::string& out, const std::string& lines, const std::string& name) {
    const std::string text = withoutBuildTime(out);
    const std::string head = lines + "XQV version: 2.0.7\n\n" + name;
    return text.rfind(head, 0) == 0 && text.size() > kHint.size() &&
           text.compare(text.size() - kHint.size(), kHint.size(), kHint) == 0 &&
           std::count(text.begin(), text.end(), '\n') == std::count(head.begin(), head.end(), '\n') + 3;
}

// An SDD power element: entry i holds `dB + i` in sixteenths.
Bytes powerElement(int dB) {
    Bytes entries;
    for (int i = 0; i < 12; ++i) {
        const auto stored = static_cast<uint16_t>((dB + i) * 16);
        entries.push_back(static_cast<uint8_t>(stored));
        entries.push_back(static_cast<uint8_t>(stored >> 8));
    }
    return entries;
}

struct ChannelCase {
    std::vector<std::string> args;
    int status;
    std::string out;  // for status 1: the lines before the help row
    Lines requests;
    int channel, regulatoryClass;  // in the record afterwards
};

TEST(PhyCommands, PhyModeChannelAndRegulatoryClass) {
    const std::string band = "band = 2GHZ\n";
    const std::string checked = "Here phy mode param is only for channel check!\n";
    const std::string wrong = "Channel should be 1 to 15\n" + kInvalid;
    const ChannelCase cases[] = {
        {{"phy_mode"},
         0,
         "Phy mode is OFDM_2GHZ!\nRegulatory class is 0!\nChannel is 7!\n",
         {"694:0", "757:7"},
         7,
         0},
        {{"phy_mode", "DSSS_2GHZ"},
         0,
         "Phy mode is DSSS_2GHZ!\nRegulatory class is 0!\nChannel is 7!\n",
         {"694:1", "757:7"},
         7,
         0},
        {{"phy_mode", "2GHZ"},
         0,
         "Phy mode is OFDM_DSSS_2GHZ!\nRegulatory class is 0!\nChannel is 7!\n",
         {"694:2", "757:7"},
         7,
         0},
        {{"phy_mode", "5GHZ"},
         0,
         "Phy mode is OFDM_5GHZ!\nRegulatory class is 1!\nChannel is 36!\n",
         {"694:3", "757:36"},
         7,
         0},
        {{"phy_mode", "OFDM_5GHZ"},
         0,
         "Phy mode is OFDM_5GHZ!\nRegulatory class is 1!\nChannel is 36!\n",
         {"694:3", "757:36"},
         7,
         0},
        {{"phy_mode", "5ghz"}, 1, kInvalid, {}, 7, 0},
        {{"channel"}, 0, checked, {"757:7"}, 7, 0},
        {{"channel", "2GHZ"}, 0, checked, {"757:7"}, 7, 0},
        {{"channel", "2GHZ", "15"}, 0, band + "channel 15 ok \n" + checked, {"757:15"}, 15, 0},
        {{"channel", "OFDM_2GHZ", "1"}, 0, "channel 1 ok \n" + checked, {"757:1"}, 1, 0},
        {{"channel", "DSSS_2GHZ", "14x"}, 0, "channel 14 ok \n" + checked, {"757:14"}, 14, 0},
        {{"channel", "2GHZ", "0"}, 1, band + wrong, {}, 7, 0},
        {{"channel", "DSSS_2GHZ", "16"}, 1, wrong, {}, 7, 0},
        {{"channel", "OFDM_5GHZ", "1", "60"},
         1,
         "Channel should be:\n36 40 44 48 52 56 64 100 104 108 112 116 120 124 128 132 136 140 \n" + kInvalid,
         {},
         7,
         0},
        {{"channel", "OFDM_5GHZ", "2", "60"}, 0, checked, {"757:60"}, 60, 2},
        {{"channel", "5GHZ", "1", "36"}, 0, checked, {"757:36"}, 36, 1},
        {{"channel", "5GHZ", "4", "11"}, 0, checked, {"757:267"}, 11, 4},       // code 1 in bits 8-15
        {{"channel", "5GHZ", "12", "182"}, 0, checked, {"757:1974"}, 182, 12},  // code 7
        {{"channel", "5GHZ", "12", "190"},
         1,
         "Channel should be:\n182 183 184 185 186 187 188 189 \n" + kInvalid,
         {},
         7,
         0},
        {{"channel", "5GHZ", "0", "7"}, 1, "Channel should be:\n\n" + kInvalid, {}, 7, 0},
        {{"channel", "5GHZ", "13", "36"}, 1, "Channel should be:\n\n" + kInvalid, {}, 7, 0},
        {{"channel", "5GHZ", "9"}, 1, "Channel should be:\n165 \n" + kInvalid, {}, 7, 0},
        {{"channel", "6GHZ", "36"}, 1, kInvalid, {}, 7, 0},
        {{"regulatory", "1"},
         0,
         "Phy mode is OFDM_5GHZ!\nRegulatory class is 1!\nChannel is 36!\n",
         {"694:3", "757:36"},
         7,
         0},
        {{"regulatory", "4"},
         0,
         "Phy mode is OFDM_5GHZ!\nRegulatory class is 4!\nChannel is 7!\n",
         {"694:3", "757:263"},
         7,
         0},
        {{"regulatory", "12"},
         0,
         "Phy mode is OFDM_5GHZ!\nRegulatory class is 12!\nChannel is 182!\n",
         {"694:3", "757:1974"},
         7,
         0},
        {{"regulatory", "0"}, 1, "Invalid option value!\n", {}, 7, 0},
        {{"regulatory", "13"}, 1, "Invalid option value!\n", {}, 7, 0},
        {{"regulatory"}, 1, "Invalid option value!\n", {}, 7, 0},
    };
    for (const ChannelCase& c : cases) {
        DriverRig rig;
        const RunOutcome run = rig.run(c.args);
        const std::string line = commandLine(c.args);
        EXPECT_EQ(run.status, c.status) << line;
        if (c.status == 0) {
            EXPECT_EQ(run.out, c.out + kOk) << line;
        } else {
            const char* row = c.args[0] == "phy_mode"  ? "phy_mode\t"
                              : c.args[0] == "channel" ? "channel\t\t"
                                                       : "regulatory\t";
            EXPECT_TRUE(showsUsage(run.out, c.out, row)) << line << ":\n" << run.out;
        }
        EXPECT_EQ(rig.commandRequests(), c.requests) << line;
        EXPECT_EQ(rig.record().channel, c.channel) << line;
        EXPECT_EQ(rig.record().regulatoryClass, c.regulatoryClass) << line;
    }
}

const std::string kDsssShort = "mode is _802_11_B_DSSS_SHORT_PREAMBLE_\n";
const std::string kDsssLong = "mode is _802_11_B_DSSS_LONG_PREAMBLE_\n";
const std::string kOfdm = "mode is _802_11_A_OFDM_PREAMBLE_\n";
const std::string kGreenfield = "mode is _802_11_N_OFDM_SHORT_GREENFIELD_\n";
const std::string kMixed = "mode is _802_11_N_OFDM_LONG_MIXED_\n";
const std::string kParamsError = "Params set error!\n";

// A rate outside the group of `mode`: the mode again and the group's rates.
std::string outsideGroup(const std::string& mode, const std::string& rates) {
    return mode + mode + "rate should be:\n" + rates + "\n" + kParamsError;
}

TEST(PhyCommands, RateChoosesWithinTheGroupOfItsMode) {
    // SDD 2.3: element 227, entry i = 10 + i dB stored with 3 dB added, so
    // modulation class m gives 7 + m dBm.
    struct Case {
        std::vector<std::string> args;
        std::string printed;  // before the power level
        uint32_t modeWord, rateCode;
        int modulationClass;
        int mode, rateIndex;  // in the record afterwards, with the rate code
    };
    const Case cases[] = {
        {{"rate"}, kDsssLong + "rate is _1Mbps_DSSS_\n", 1024, 0, 0, 1, 16},
        {{"rate", "-m", "0", "-r", "2"}, kDsssShort + "rate is _2Mbps_DSSS_\n", 0, 1, 0, 0, 17},
        {{"rate", "-m", "1", "-r", "11"}, kDsssLong + "rate is _11Mbps_CCK_\n", 1024, 3, 1, 1, 19},
        {{"rate", "--tx_mode=1", "--tx_rate=5.5"}, kDsssLong + "rate is _5_5Mbps_CCK_\n", 1024, 2, 1, 1, 18},
        {{"rate", "-r", "5.5"}, "rate is _5_5Mbps_CCK_\n", 1024, 2, 1, 1, 18},  // the record's mode 1
        {{"rate", "-m", "2"}, kOfdm, 2048, 11, 2, 2, 16},
        {{"rate", "-m", "2", "-r", "54"}, kOfdm + "rate is _54Mbps_64QAM_Code3_4_\n", 2048, 12, 9, 2, 12},
        {{"rate", "-m", "2", "-r", "9"}, kOfdm + "rate is _9Mbps_BPSK_Code3_4_\n", 2048, 15, 3, 2, 15},
        {{"rate", "-m", "4", "-r", "65"},
         kGreenfield + "rate is _65_Mbps_64QAM_Code_5_6_\n",
         4096,
         7,
         10,
         4,
         7},
        {{"rate", "-m", "5", "-r", "6.5"}, kMixed + "rate is _6_5Mbps_BPSK_Code_1_2_\n", 5120, 0, 2, 5, 0},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        rig.fake.setSddElement(227, powerElement(10));
        const RunOutcome run = rig.run(c.args);
        const std::string line = commandLine(c.args);
        const int dBm = 7 + c.modulationClass;
        EXPECT_EQ(run.status, 0) << line;
        EXPECT_EQ(run.out,
                  c.printed + "power level:" + std::to_string(4 * dBm + 2) + "\n" + gainText(0, 0, 0) + kOk)
            << line;
        EXPECT_EQ(rig.commandRequests(),
                  (Lines{"read@0x800004", "mib4=" + std::to_string(c.modeWord),
                         "mib8=" + std::to_string(c.rateCode), "sdd227", "767:" + std::to_string(dBm * 16),
                         "763/28", "read@0xabb801c"}))
            << line;
        EXPECT_EQ(rig.record().mode, c.mode) << line;
        EXPECT_EQ(rig.record().rateCode, c.rateCode) << line;
        EXPECT_EQ(rig.record().rateIndex, c.rateIndex) << line;
    }

    const std::string modes =
        "Tx mode should be 0,1,2,4,5\n0 : _802_11_B_DSSS_SHORT_PREAMBLE_!\n1 : "
        "_802_11_B_DSSS_LONG_PREAMBLE_!\n"
        "2 : _802_11_A_OFDM_PREAMBLE_!\n3 : ERROR_MODE!\n4 : _802_11_N_OFDM_SHORT_GREENFIELD_!\n"
        "5 : _802_11_N_OFDM_LONG_MIXED_!\n" +
        kParamsError;
    const std::string dsssOnly = "[xqv rate -m 0 -r 1] Invalid params input!Please check again!\n";
    const std::string rates11n = "6.5 13.0 19.5 26.0 39.0 52.0 58.5 65.0 ";
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"rate", "-m", "1", "-r", "6"}, outsideGroup(kDsssLong, "1.0 2.0 5.5 11.0 ")},
        {{"rate", "-m", "0"}, kDsssShort + dsssOnly},
        {{"rate", "-m", "0", "-r", "1"}, kDsssShort + "rate is _1Mbps_DSSS_\n" + dsssOnly},
        {{"rate", "-m", "2", "-r", "6.5"}, outsideGroup(kOfdm, "48.0 24.0 12.0 6.0 54.0 36.0 18.0 9.0 ")},
        {{"rate", "-m", "4", "-r", "11"}, outsideGroup(kGreenfield, rates11n)},
        {{"rate", "-m", "5", "-r", "54"}, outsideGroup(kMixed, rates11n)},
        {{"rate", "-m", "4", "-r", "7"}, outsideGroup(kGreenfield, rates11n)},  // in no group
        {{"rate", "-m", "3"}, modes},
        {{"rate", "-m", "-7"}, modes},
        {{"rate", "-r", ""}, "Please add param!\n" + kParamsError},
        {{"rate", "-r"}, "Please add param!\n" + kParamsError},
        {{"rate", "-q", "1"}, kParamsError},
    };
    for (const auto& [args, printed] : refused) {
        DriverRig rig;
        const RunOutcome run = rig.run(args);
        EXPECT_EQ(run.status, 1) << commandLine(args);
        EXPECT_EQ(run.out, printed + kError) << commandLine(args);
        EXPECT_EQ(rig.commandRequests(), Lines{}) << commandLine(args);
        EXPECT_EQ(rig.record(), xqvtest::resetRecord()) << commandLine(args);
    }
}

TEST(PhyCommands, RateTakesTheModeAndBandwidthOfTheRecord) {
    // 11b/g modes are 20 MHz only: a 40 MHz record is set back.
    DriverRig rig;
    xqv::CliState record = xqvtest::resetRecord();
    record.mode = 2;
    record.bandwidth = 2;
    record.subchannel = 0;
    record.channel = 11;
    record.sddVersion = 25;
    rig.setRecord(record);
    rig.fake.setSddElement(176, powerElement(5));
    RunOutcome run = rig.run({"rate", "-r", "54"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "rate is _54Mbps_64QAM_Code3_4_\n[WARN]11b/g, bandwidth should be: 20M!\npower level:58\n" +
                  gainText(0, 0, 0) + kOk)
        << "the 64QAM 3/4 entry of version 2.5: 14 dBm";
    EXPECT_EQ(rig.commandRequests(),
              (Lines{"677:0", "read@0x800004", "mib4=0", "757:11", "read@0x800004", "mib4=2048", "mib8=12",
                     "sdd176", "767:224", "763/28", "read@0xabb801c"}));
    EXPECT_EQ(rig.record().bandwidth, 0);
    EXPECT_EQ(rig.record().subchannel, 1);
    EXPECT_EQ(rig.record().channel, 11);
    EXPECT_EQ(rig.record().rateIndex, 12);

    // 11n keeps its 40 MHz.
    record.mode = 4;
    rig.setRecord(record);
    run = rig.run({"rate", "-r", "13"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("[WARN]"), std::string::npos);
    EXPECT_EQ(rig.record().bandwidth, 2);

    // A failed step names its line.
    record.mode = 1;
    rig.setRecord(record);
    rig.fake.script(677, ReplyScript::withStatus(4));
    run = rig.run({"rate"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("err:proc_rate, 1584!\n" + kError), std::string::npos) << run.out;
    EXPECT_EQ(rig.record().bandwidth, 2) << "a failed command keeps the record";
    rig.fake.clearScript(677);
    rig.fake.script(767, ReplyScript::withStatus(4));
    run = rig.run({"rate"});
    EXPECT_NE(run.out.find("There was a problem with settings!--1640\n" + kError), std::string::npos)
        << run.out;
}

TEST(PhyCommands, PowerLevelAtItsBounds) {
    struct Case {
        const char* level;
        int status;
        std::string sent;  // 767's parameter, empty: nothing sent
    };
    const Case cases[] = {
        {"2", 0, "767:0"}, {"120", 0, "767:472"}, {"3", 0, "767:4"}, {"7x", 0, "767:20"},
        {"1", 1, ""},      {"121", 1, ""},        {"abc", 1, ""},    {"-40", 1, ""},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        rig.fake.setResults(763, words({0, 0, 2, 0, 0}));
        rig.fake.storeMemoryWord(0x0ABB801C + 8, 300u << 10 | 200u);
        const RunOutcome run = rig.run({"power_level", c.level});
        EXPECT_EQ(run.status, c.status) << c.level;
        if (c.status == 0) {
            EXPECT_EQ(run.out,
                      "Power set to " + std::to_string(atoi(c.level)) + " !\n" + gainText(200, 300, 2) + kOk)
                << c.level;
            EXPECT_EQ(rig.commandRequests(), (Lines{c.sent, "763/28", "read@0xabb8024"})) << c.level;
        } else {
            EXPECT_EQ(run.out, "Params set error!Power should be 2 to 120 \n" + kError) << c.level;
            EXPECT_EQ(rig.commandRequests(), Lines{}) << c.level;
        }
    }
    DriverRig rig;
    EXPECT_EQ(rig.run({"power_level"}).status, 1);
}

TEST(PhyCommands, BandwidthAndSubchannelWords) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        Lines requests;
        int bandwidth, subchannel;  // in the record
    };
    const std::string bandwidthNote = "Please set channel after setting bandwidth!\n";
    const std::string subchannelNote = "Please set channel after setting subchannel!\n";
    const Case cases[] = {
        {{"bandwidth", "40M"},
         "Band width set to 40MHz!\n" + bandwidthNote,
         {"677:2", "read@0x800004", "mib4=8192", "697:1", "read@0x800004", "mib4=24576"},
         2,
         1},
        {{"bandwidth", "20M"},
         "Band width set to 20MHz!\n" + bandwidthNote,
         {"677:0", "read@0x800004", "mib4=0", "697:1", "read@0x800004", "mib4=16384"},
         0,
         1},
        {{"bandwidth", "40m"},
         "Band width set to 20MHz!\n" + bandwidthNote,
         {"677:0", "read@0x800004", "mib4=0", "697:1", "read@0x800004", "mib4=16384"},
         0,
         1},
        {{"bandwidth"},
         "Band width set to 20MHz!\n" + bandwidthNote,
         {"677:0", "read@0x800004", "mib4=0", "697:1", "read@0x800004", "mib4=16384"},
         0,
         1},
        {{"subchannel", "LOWER"},
         "Set sub channel lower!\n" + subchannelNote,
         {"697:0", "read@0x800004", "mib4=0"},
         0,
         0},
        {{"subchannel", "UPPER"},
         "Set sub channel upper!\n" + subchannelNote,
         {"697:1", "read@0x800004", "mib4=16384"},
         0,
         1},
        {{"subchannel", "lower"},
         "Set sub channel upper!\n" + subchannelNote,
         {"697:1", "read@0x800004", "mib4=16384"},
         0,
         1},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        xqv::CliState record = xqvtest::resetRecord();
        record.bandwidth = 7;  // what the command replaces
        record.subchannel = 7;
        rig.setRecord(record);
        const RunOutcome run = rig.run(c.args);
        const std::string line = commandLine(c.args);
        EXPECT_EQ(run.status, 0) << line;
        EXPECT_EQ(run.out, c.out + kOk) << line;
        EXPECT_EQ(rig.commandRequests(), c.requests) << line;
        EXPECT_EQ(rig.record().bandwidth, c.args[0] == "bandwidth" ? c.bandwidth : 7) << line;
        EXPECT_EQ(rig.record().subchannel, c.subchannel) << line;
    }
}

// The calibration block's first ten words and what they print.
Bytes calibrationResults() {
    Bytes block = words({0xFEEDu, 5, 0xFFFFFFFD, 7, 0xFFFFFFFF, 1000, 9, 99, 10, 999, 0});
    block.resize(4 + 256, 0);
    return block;
}
const std::string kCalibrationText =
    "\nCalibrations:\nlo_start:\t-20\nim_start:\t-10\nlo_stop:\t20\nim_stop:\t-10\n"
    "gain:\t\t5\nphase:\t\t-3\ni_ofs:\t\t7\nq_ofs:\t\t-1\n\n";

TEST(PhyCommands, EnablePhyRunsTheWholeSetUp) {
    DriverRig rig;
    rig.fake.setSddElement(192, {2, 5});
    rig.fake.setSddElement(176, powerElement(8));
    rig.fake.setResults(742, calibrationResults());
    RunOutcome run = rig.run({"enable_phy"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "power level:34\n" + gainText(0, 0, 0) +
                           "Phy mode is OFDM_DSSS_2GHZ!\nChannel is 7!\n" + kCalibrationText + kOk)
        << "the DSSS entry of an SDD 2.5 element: 8 dBm";
    EXPECT_EQ(rig.commandRequests(),
              (Lines{"690:2", "read@0x800004", "mib4=1024", "mib8=0", "sdd192", "sdd176", "767:128", "763/28",
                     "read@0xabb801c", "694:2", "757:7", "742:2,0x7cf6108,0,0"}));
    EXPECT_EQ(rig.record().sddVersion, 25);

    // The settings file's PHY values; an element too short for its 12
    // entries leaves the power as the file gives it.
    const std::string settings = "/tmp/xqv-enable-settings.ini";
    sandbox::writeFile(settings,
                       "[phy_control]\nphy_mode=1\nchannel=11\npower_dbm=12.5\n[Tx]\nmode=2\nrate=9\n");
    rig.fake.setSddElement(192, {2, 3});
    Bytes shortElement = powerElement(8);
    shortElement.resize(22);
    rig.fake.setSddElement(227, shortElement);
    run = rig.run({"enable_phy", "ENABLE"}, settings);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "power level:52\n" + gainText(0, 0, 0) + "Phy mode is DSSS_2GHZ!\nChannel is 11!\n" +
                           kCalibrationText + kOk);
    EXPECT_EQ(rig.commandRequests(),
              (Lines{"690:2", "read@0x800004", "mib4=2048", "mib8=9", "sdd192", "sdd227", "767:200", "763/28",
                     "read@0xabb801c", "694:1", "757:11", "742:2,0x7cf6108,0,0"}));
    EXPECT_EQ(rig.record().sddVersion, 23);
}

TEST(PhyCommands, EnablePhyWithoutAnSddVersionTakesTheFirmwaresDefault) {
    struct Case {
        uint16_t revision;
        std::string warning;
        uint16_t version;
        const char* element;
    };
    const Case cases[] = {
        {0, "XQV CLI WARN: Unable to get SDD version number. default:V2.3\n", 23, "sdd227"},
        {1, "XQV CLI WARN: Unable to get SDD version number. default:V2.500000\n", 25, "sdd176"},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        xqv::CliState record = xqvtest::resetRecord();
        record.firmwareRevision = c.revision;
        record.sddVersion = 99;
        rig.setRecord(record);
        rig.fake.script(1017, ReplyScript::withStatus(6));
        const RunOutcome run = rig.run({"enable_phy"});
        EXPECT_EQ(run.status, 1) << "the power element cannot be read either";
        EXPECT_EQ(run.out, "XQV_GetSddVeresion failed (6:BOOT_ERR_WLAN_MODE\tPlease turn off WIFI!)\n" +
                               c.warning +
                               "XQV_GetOpPwrAuto_Dbm failed (6:BOOT_ERR_WLAN_MODE\tPlease turn off WIFI!)\n"
                               "There was a problem with settings!--1048\n" +
                               kError);
        const Lines sent = rig.commandRequests();
        ASSERT_EQ(sent.size(), 6u);
        EXPECT_EQ(sent[5], c.element);
        EXPECT_EQ(rig.record().sddVersion, 99) << "a failed command writes nothing back";
    }

    DriverRig rig;
    RunOutcome run = rig.run({"enable_phy", "DISABLE"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rig.commandRequests(), Lines{"690:1"});
    run = rig.run({"enable_phy", "enable"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(showsUsage(run.out, kInvalid, "enable_phy\t")) << run.out;
    EXPECT_EQ(rig.commandRequests(), Lines{});
    rig.fake.script(38, ReplyScript::withStatus(4));
    run = rig.run({"enable_phy"});
    EXPECT_NE(run.out.find("There was a problem with settings!--1018\n" + kError), std::string::npos)
        << run.out;
}

TEST(PhyCommands, FrequencyOffset) {
    struct Case {
        std::vector<std::string> args;
        uint8_t before;
        std::string out;
        const char* written;
    };
    const Case cases[] = {
        {{"set_freq_offset", "100"}, 0x35, "Cur freq_offset = 100.\n", "mib296=100"},
        {{"set_freq_offset", "300"}, 0x35, "Cur freq_offset = 44.\n", "mib296=44"},
        {{"set_freq_offset", "200"},
         0x35,
         "the freq_offset is illegality\nCur freq_offset = 53.\n",
         "mib296=53"},
        {{"set_freq_offset", "-1"},
         0x35,
         "the freq_offset is illegality\nCur freq_offset = 53.\n",
         "mib296=53"},
        {{"set_freq_offset"},
         0x35,
         "cmd 'set_freqoffsetToo':too few parameters\nCur freq_offset = 53.\n",
         "mib296=53"},
        // A current offset beyond 127 is not written back as it is.
        {{"set_freq_offset", "250"},
         200,
         "the freq_offset is illegality\n"
         "[XQV_SetFreqOffset],133:set the frequency offset is too large,reference value:0~127\n"
         "Cur freq_offset = 127.\n",
         "mib296=127"},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        rig.fake.storeMemory(xqvtest::FakeDriver::kFreqOffsetRegister, {c.before, 0x11, 0x22, 0x33});
        const RunOutcome run = rig.run(c.args);
        const std::string line = c.args.size() > 1 ? c.args[1] : "";
        EXPECT_EQ(run.status, 0) << line;
        EXPECT_EQ(run.out, c.out + kOk) << line;
        EXPECT_EQ(rig.commandRequests(), (Lines{"read@0xac8015c", c.written, "read@0xac8015c"})) << line;
    }

    DriverRig rig;
    rig.fake.storeMemory(xqvtest::FakeDriver::kFreqOffsetRegister, {0x9A, 0x11});
    RunOutcome run = rig.run({"get_freq_offset"});
    EXPECT_EQ(run.out, "Cur freq_offset = 154.\n" + kOk);
    rig.fake.script(0, ReplyScript::withStatus(4));
    run = rig.run({"get_freq_offset"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Cur freq_offset = -1.\n" + kError), std::string::npos) << run.out;
    run = rig.run({"set_freq_offset", "10"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(rig.commandRequests(), Lines{"read@0xac8015c"}) << "nothing written without the current offset";
    rig.fake.clearScript(0);
    rig.fake.script(38, ReplyScript::withStatus(4));
    run = rig.run({"set_freq_offset", "10"});
    EXPECT_EQ(run.status, 1) << "a failed write is no success";
}

TEST(PhyCommands, CcaSensitivity) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        Lines requests;
    };
    const Case cases[] = {
        {{"set_cca", "0"}, 0, kOk, {"127:0"}},
        {{"set_cca", "2"}, 0, kOk, {"127:2"}},
        {{"set_cca", "3"}, 1, "proc_set_cca:Invalid params input!cur val = 3\n" + kError, {}},
        {{"set_cca", "-1"}, 1, "proc_set_cca:Invalid params input!cur val = -1\n" + kError, {}},
        {{"set_cca"}, 1, "proc_set_cca:Invalid params input!Please check again!\n" + kError, {}},
        {{"set_cca", "1", "2"}, 1, "proc_set_cca:Invalid params input!Please check again!\n" + kError, {}},
    };
    for (const Case& c : cases) {
        DriverRig rig;
        const RunOutcome run = rig.run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.size();
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(rig.commandRequests(), c.requests);
    }
}

TEST(PhyCommands, CalibrationGainAndTransmitCounters) {
    DriverRig rig;
    rig.fake.setResults(742, calibrationResults());
    RunOutcome run = rig.run({"calibration"});
    EXPECT_EQ(run.out, kCalibrationText + kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"742:2,0x7cf6108,0,0"});
    rig.fake.script(742, ReplyScript::cutTo(267));
    EXPECT_EQ(rig.run({"calibration"}).status, 1);

    // The gain register of the reading's index, or the reading's own gains
    // from revision-10 firmware.
    rig.fake.setResults(763, words({0, 0, 5, 0, 0, 0, 0}));
    rig.fake.storeMemoryWord(0x0ABB801C + 20, 0x3FFu << 10 | 0x155u);
    run = rig.run({"gain"});
    EXPECT_EQ(run.out, gainText(0x155, 0x3FF, 5) + kOk);
    EXPECT_EQ(rig.commandRequests(), (Lines{"763/28", "read@0xabb8030"}));
    xqv::CliState record = xqvtest::resetRecord();
    record.firmwareRevision = 1;
    rig.setRecord(record);
    rig.fake.setResults(763, words({0, 0, 5, 0, 0, 17, 33}));
    run = rig.run({"gain"});
    EXPECT_EQ(run.out, gainText(17, 33, 5) + kOk);
    EXPECT_EQ(rig.commandRequests(), (Lines{"763/36", "read@0xabb8030"}));

    rig.fake.setResults(63, words({0xDEADBEEF, 0x10, 11, 1500, 1, 0, 1}));
    run = rig.run({"tx_status"});
    EXPECT_EQ(run.out,
              "FwTxConfig ctrl0:\t\t0xDEADBEEF\nFwTxConfig ctrl1:\t\t0x00000010\nFwTxConfig rate:\t\t11\n"
              "FwTxConfig length:\t\t1500\nFwTxConfig HT40MPPDU:\t\t1\nFwTxConfig tx below:\t\t0\n"
              "FwTxConfig short GI:\t\t1\n\n" +
                  kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"63/36"});

    rig.fake.setResults(53, words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    run = rig.run({"tx_cfg"});
    EXPECT_EQ(
        run.out,
        "Num tx successes:\t\t1\nNum tx acked:\t\t\t2\nNum tx fail(ptcs abort):\t3\n"
        "Num tx fail(bt abort):\t\t4\nNum tx queued :\t\t\t5\nNum tx Ttcs end :\t\t6\n"
        "Num tx ack Ttcs end :\t\t7\nNum tx ack success:\t\t8\nNtd stats:\t\t\t9\nFiq count :\t\t\t10\n" +
            kOk);
    EXPECT_EQ(rig.commandRequests(), Lines{"53/48"});
    rig.fake.script(53, ReplyScript::cutTo(47));
    run = rig.run({"tx_cfg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("Num tx"), std::string::npos);
}

}  // namespace
