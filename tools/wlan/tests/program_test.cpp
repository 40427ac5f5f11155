// The built program, as it is run by hand.
#include <gtest/gtest.h>

#include <string>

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
