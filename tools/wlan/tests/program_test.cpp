// The built program, as it is run by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "cli_state.h"
#include "fake_driver.h"
#include "testsupport/sandbox.h"

namespace {

const char* const kHint = "Input [help] for help message.Add options for more details!\n";

sandbox::RunResult xqv(const std::vector<std::string>& args, const std::string& link = "") {
    std::vector<std::string> argv = {XQV_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return sandbox::run(argv, "", {"KAVLON_XQV_LINK=" + link});
}

// One run of the built program in a session against one fake driver.
struct Step {
    std::vector<std::string> args;
    std::string printed;                                       // among the lines printed
    std::vector<uint16_t> sent;                                // among the ids sent
    std::function<bool(const xqv::CliState&)> kept = nullptr;  // in the record afterwards
    std::string input = "";                                    // its standard input
};

// Runs each step: each succeeds, prints its line with the result line last
// and nothing on standard error, sends its requests and, unless it is
// disconnect, writes the record back last.
void runSteps(xqvtest::FakeDriver& fake, const std::vector<Step>& steps) {
    size_t seen = fake.requests().size();
    for (const Step& step : steps) {
        const std::string word = step.args[0];
        std::vector<std::string> argv = {XQV_BIN};
        argv.insert(argv.end(), step.args.begin(), step.args.end());
        sandbox::RunResult run = sandbox::run(argv, step.input, {"KAVLON_XQV_LINK=" + fake.linkChoice()});
        EXPECT_EQ(run.status, 0) << word << ":\n" << run.out;
        EXPECT_NE(run.out.find(step.printed), std::string::npos) << word << ":\n" << run.out;
        const std::string last = "Sending CMD OK!\n";
        EXPECT_TRUE(run.out.size() >= last.size() &&
                    run.out.compare(run.out.size() - last.size(), last.size(), last) == 0)
            << word << ":\n"
            << run.out;
        EXPECT_EQ(run.err, "") << word;
        std::vector<xqvtest::Request> all = fake.requests();
        std::vector<uint16_t> sent;
        for (size_t i = seen; i < all.size(); ++i) sent.push_back(all[i].id());
        seen = all.size();
        for (uint16_t id : step.sent)
            EXPECT_NE(std::find(sent.begin(), sent.end(), id), sent.end()) << word << " " << id;
        if (word != "disconnect") {
            ASSERT_FALSE(sent.empty()) << word;
            EXPECT_EQ(sent.back(), 994) << word << ": the record written back";
        }
        if (step.kept) {
            const auto record = fake.cliState();
            EXPECT_TRUE(step.kept(xqv::CliState::fromBytes(record.data(), record.size()))) << word;
        }
    }
}

TEST(Program, HelpWorksWithoutTheDriver) {
    sandbox::RunResult none = xqv({});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out.rfind("XQV version: 2.0.7  ", 0), 0u) << none.out;
    EXPECT_NE(none.out.find("\nwrite_efuse\t"), std::string::npos);
    EXPECT_NE(none.out.find(kHint), std::string::npos);

    sandbox::RunResult tx = xqv({"help", "tx"});
    EXPECT_EQ(tx.status, 0);
    EXPECT_EQ(
        tx.out,
        std::string("\nhelp tx msg:\n\t-l\t[value]\t\tlength\n\t-n\t[value]\t\tnumber\n\t-c\t[value]\t\t"
                    "continuous\n\t-g\t[value]\t\tguard_interval\n\t-u\t[value]\t\tsubchannel\n\t-w\t[value]"
                    "\t\tbandwidth\n") +
            kHint);

    sandbox::RunResult wrong = xqv({"help", "-q"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, std::string("Params set error!\n") + kHint);
    EXPECT_NE(wrong.err.find("help: invalid option -- 'q'"), std::string::npos) << wrong.err;
}

TEST(Program, EveryOtherCommandEndsWithInitErrorOnThisHost) {
    for (const char* word : {"connect", "he", "tx_stop", "x"}) {
        sandbox::RunResult run = xqv({word});
        EXPECT_EQ(run.status, 255) << word;
        EXPECT_EQ(run.out, "Driver exception!Please check!!\nInit error!\n") << word;
        EXPECT_EQ(run.err.rfind("adapter_connect socket error(", 0), 0u) << run.err;
    }
    sandbox::RunResult unknown = xqv({"connect"}, "radio");
    EXPECT_EQ(unknown.status, 255);
    EXPECT_NE(unknown.err.find("unknown back end \"radio\""), std::string::npos) << unknown.err;
}

TEST(Program, RunsTheConnectionCommandsThroughTheSeqpacketLink) {
    xqvtest::FakeDriver fake;
    fake.emulateDriver();
    fake.configure([](xqvtest::DriverModel& model) { model.firmwareLabel = "XQV_FW_A10.0"; });
    sandbox::clearToolCalls("pkill");
    struct Step {
        const char* word;
        std::string out;
        std::vector<uint16_t> sent;
    };
    const Step steps[] = {
        {"connect", "XQV fw is running!!\nSending CMD OK!\n", {1016, 1018, 54, 993, 994}},
        {"sdd_config", "Sending CMD OK!\n", {1016, 993, 54, 994}},
        {"soft_reset", "Sending CMD OK!\n", {1016, 993, 1023, 994}},
        {"reconnect", "Sending CMD OK!\n", {1016, 993, 1020, 994}},
        {"disconnect", "Sending CMD OK!\n", {1016, 1019}},
    };
    size_t seen = 0;
    for (const Step& step : steps) {
        sandbox::RunResult run = xqv({step.word}, fake.linkChoice());
        EXPECT_EQ(run.status, 0) << step.word;
        EXPECT_EQ(run.out, step.out) << step.word;
        EXPECT_EQ(run.err, "") << step.word;
        std::vector<xqvtest::Request> all = fake.requests();
        std::vector<uint16_t> sent;
        for (size_t i = seen; i < all.size(); ++i) sent.push_back(all[i].id());
        seen = all.size();
        EXPECT_EQ(sent, step.sent) << step.word;
    }
    EXPECT_EQ(fake.connections(), 5);
    EXPECT_EQ(sandbox::toolCalls("pkill"), (std::vector<std::vector<std::string>>{{"hciattach"}}));
    const auto record = fake.cliState();
    EXPECT_EQ(record[0], 16) << "the rate index after the reset";
    EXPECT_EQ(record[6], 7) << "the channel after the reset";
    EXPECT_EQ(record[36], 1) << "the firmware names revision 10";
    EXPECT_FALSE(fake.model().firmwareRunning);
}

}  // namespace

namespace {

TEST(Program, RunsEachRadioCommandThroughTheSeqpacketLink) {
    xqvtest::FakeDriver fake;
    fake.emulateDriver();
    fake.configure([](xqvtest::DriverModel& model) { model.firmwareRunning = true; });
    xqv::CliState reset;
    xqv::resetCliState(&reset);
    fake.setCliState(reset.toBytes());
    fake.setSddElement(192, {2, 5});
    fake.setResults(75, xqvtest::words({20, 2, 1, 0}));
    fake.setResults(79, xqvtest::words({0, 0, 0, 0}));
    const auto any = [](const xqv::CliState&) { return true; };
    const std::vector<Step> steps = {
        {{"enable_phy"},
         "Phy mode is OFDM_DSSS_2GHZ!\nChannel is 7!\n",
         {690, 1017, 767, 742},
         [](const xqv::CliState& r) { return r.sddVersion == 25; }},
        {{"phy_mode", "DSSS_2GHZ"}, "Phy mode is DSSS_2GHZ!\n", {694, 757}, any},
        {{"channel", "2GHZ", "6"},
         "channel 6 ok \n",
         {757},
         [](const xqv::CliState& r) { return r.channel == 6; }},
        {{"regulatory", "2"}, "Regulatory class is 2!\nChannel is 36!\n", {694, 757}, any},
        {{"rate", "-m", "2", "-r", "54"},
         "rate is _54Mbps_64QAM_Code3_4_\n",
         {38, 1017, 767},
         [](const xqv::CliState& r) { return r.mode == 2 && r.rateCode == 12 && r.rateIndex == 12; }},
        {{"power_level", "60"}, "Power set to 60 !\n", {767, 763}, any},
        {{"bandwidth", "40M"},
         "Band width set to 40MHz!\n",
         {677, 697},
         [](const xqv::CliState& r) { return r.bandwidth == 2 && r.subchannel == 1; }},
        {{"subchannel", "LOWER"},
         "Set sub channel lower!\n",
         {697},
         [](const xqv::CliState& r) { return r.subchannel == 0; }},
        {{"tx", "-l", "200"},
         "packet length is:200!\n",
         {67, 33, 70},
         [](const xqv::CliState& r) { return r.txStarted == 1; }},
        {{"tx_stop"}, "txed=0, acked=0\n", {70}, [](const xqv::CliState& r) { return r.txStarted == 0; }},
        {{"rx"}, "", {123, 75}, any},
        {{"rx_stop"}, "\nRx mode is:\tDSSS_SHORT_PREAMBLE\n", {75, 79, 122}, any},
        {{"tone", "-m", "2"},
         "Tone tone_mode is SINGLE_TONE_REAL!\n",
         {757, 70, 739},
         [](const xqv::CliState& r) { return r.txStarted == 1; }},
        {{"tone_stop"},
         "eTMode=0\n",
         {739, 70, 757},
         [](const xqv::CliState& r) { return r.txStarted == 0; }},
        {{"get_freq_offset"}, "Cur freq_offset = 0.\n", {0}, any},
        {{"set_freq_offset", "20"}, "Cur freq_offset = 20.\n", {38}, any},
        {{"set_cca", "1"}, "", {127}, any},
        {{"calibration"}, "\nCalibrations:\n", {742}, any},
        {{"gain"}, "Transmit gain register value:\n", {763, 0}, any},
        {{"tx_status"}, "FwTxConfig ctrl0:\t\t0x00000000\n", {63}, any},
        {{"tx_cfg"}, "Num tx successes:\t\t0\n", {53}, any},
    };
    runSteps(fake, steps);
}

}  // namespace

namespace {

// One session of the built program from connect to disconnect, with each
// memory, register, MAC, efuse and SDD command on the way.
TEST(Program, RunsASessionThroughEveryOtherCommand) {
    const std::string sdd = "/tmp/xqv-program/calibration.sdd";
    const std::string table = "/tmp/xqv-program/registers.txt";
    std::string sddFile = {'\xC0', 2, 2, 5, '\xB0', 24};
    for (int i = 0; i < 12; ++i) {
        const int stored = (10 + i) * 16;  // 10 + i dBm
        sddFile += std::string{static_cast<char>(stored & 0xFF), static_cast<char>(stored >> 8)};
    }
    sddFile += std::string{'\xC9', 1, 0x33};
    sandbox::writeFile(sdd, sddFile);
    sandbox::writeFile(table, "0x10000000,0x00000001\n0x10000004,0x00000002\n");

    xqvtest::FakeDriver fake;
    fake.emulateDriver();
    fake.configure([&](xqvtest::DriverModel& model) { model.sddPath = sdd; });
    fake.setSddElement(192, {2, 5});
    fake.storeMemory(0x89000000, xqvtest::words({1, 2}));
    fake.storeTyped(2, 0x100, {1, 2, 3, 4});
    const std::vector<Step> steps = {
        {{"connect"}, "XQV fw is running!!\n", {1018}},
        {{"read_mem", "-r", "0", "-l", "8"}, "0x89000000: 0x00000001 0x00000002\n", {0}},
        {{"write_mem", "0x89000000", "0x5"}, "Write data is \t\t0x00000005!\n", {1}},
        {{"read_mem", "-r", "0"}, "0x89000000: 0x00000005\n", {0}},
        {{"hw_write_reg", "0x40", "0x7"}, "Write address set to \t0x00000040!\n", {8}},
        {{"hw_read_reg", "0x40"}, "Read data is \t0x00000007!\n", {7}},
        {{"load_reg", "-p", table}, "Load registers OK!\n", {99}},
        {{"save_reg", "-p", table}, "Load registers OK!\n", {99}},
        {{"read_reg", "-t", "AHB", "-a", "0x100", "-l", "4"}, "openfile [/sdcard/ram.bin]", {1014}},
        {{"read_reg", "-s"}, "read: x\n", {1014, 1015}, nullptr, "xq"},
        {{"write_reg", "-t", "HIF", "-a", "0x4", "-v", "0x9"}, "Write data: 0x00000009\n", {1015}},
        {{"set_mac", "-s", "11:22:33:44:55:66"}, "Source mac address:\t11:22:33:44:55:66\n", {56}},
        {{"get_mac"}, "Source mac address:\t11:22:33:44:55:66\n", {55}},
        {{"get_antifuse"}, "\nRead antifuse bits:\n\t0x00000000\n", {676}},
        {{"read_efuse", "MAC"}, "[MAC] There is no data in the region.\n", {43}},
        {{"write_efuse", "MAC", "0a:0b:0c:0d:0e:0f"}, "", {44}},
        {{"read_efuse", "MAC"}, "0a:0b:0c:0d:0e:0f\n", {43}},
        {{"enable_phy"}, "Phy mode is OFDM_DSSS_2GHZ!\n", {1017}},
        {{"get_sdd_power"}, "  11b:  42\n  11gn: 50\n  MCS7: 82\n", {995}},
        {{"set_sdd_power", "11b", "60"}, "sdd_path = " + sdd + "\n", {995}},
        {{"get_sdd_power", "dB"}, "   11b: 14.5 dB\n  11gn: 12.0 dB\n", {995}},
        {{"get_sdd_file"}, "sddLength = 33\n00000000h:  c0  02  02  05  b0  18  e8  00  e8  00", {995}},
        {{"get_sdd_freq_offset"}, "sdd_freq_offset = 51\n", {995}},
        {{"set_sdd_freq_offset", "64"}, "sdd_freq_offset = 51\n", {995}},
        {{"get_sdd_freq_offset"}, "sdd_freq_offset = 64\n", {995}},
        {{"disconnect"}, "", {1019}},
    };
    runSteps(fake, steps);
    EXPECT_EQ(fake.connections(), static_cast<int>(steps.size()));
    EXPECT_FALSE(fake.model().firmwareRunning);
    const std::string after = sandbox::readFile(sdd);
    std::string expected = sddFile;
    expected[6] = static_cast<char>(232);  // 11b at 60: (58 / 4) x 16
    expected[8] = static_cast<char>(232);
    expected[32] = 64;
    EXPECT_EQ(after, expected) << "only the bytes of the elements written change";
}

}  // namespace
