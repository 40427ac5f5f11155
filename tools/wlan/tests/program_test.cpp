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
    struct Step {
        std::vector<std::string> args;
        std::string printed;                             // among the lines printed
        std::vector<uint16_t> sent;                      // among the ids sent
        std::function<bool(const xqv::CliState&)> kept;  // in the record afterwards
    };
    const auto any = [](const xqv::CliState&) { return true; };
    const Step steps[] = {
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
    size_t seen = 0;
    for (const Step& step : steps) {
        const std::string word = step.args[0];
        sandbox::RunResult run = xqv(step.args, fake.linkChoice());
        EXPECT_EQ(run.status, 0) << word << ":\n" << run.out;
        EXPECT_NE(run.out.find(step.printed), std::string::npos) << word << ":\n" << run.out;
        const std::string last = "Sending CMD OK!\n";
        EXPECT_TRUE(run.out.size() >= last.size() &&
                    run.out.compare(run.out.size() - last.size(), last.size(), last) == 0)
            << word;
        EXPECT_EQ(run.err, "") << word;
        std::vector<xqvtest::Request> all = fake.requests();
        std::vector<uint16_t> sent;
        for (size_t i = seen; i < all.size(); ++i) sent.push_back(all[i].id());
        seen = all.size();
        for (uint16_t id : step.sent)
            EXPECT_NE(std::find(sent.begin(), sent.end(), id), sent.end()) << word << " " << id;
        EXPECT_EQ(sent.back(), 994) << word << ": the record written back";
        const auto record = fake.cliState();
        EXPECT_TRUE(step.kept(xqv::CliState::fromBytes(record.data(), record.size()))) << word;
    }
}

}  // namespace
