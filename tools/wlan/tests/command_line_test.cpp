// The command line: dispatch by prefix, the help handler and what a run
// prints and returns, run in this process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "cli.h"
#include "console_capture.h"
#include "fake_driver.h"

namespace {

using namespace xqvtest;

const char* const kHint = "Input [help] for help message.Add options for more details!\n";

// The names of the rows a help list printed, in order.
std::vector<std::string> rowNames(const std::string& out) {
    std::vector<std::string> names;
    static const std::regex row("^([a-z_]+)\\t", std::regex::multiline);
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

const std::vector<std::string> kShortList = {
    "connect", "disconnect",  "enable_phy",   "help",      "tx",         "tx_stop",    "rx",
    "rx_stop", "tone",        "tone_stop",    "phy_mode",  "channel",    "rate",       "get_mac",
    "set_mac", "power_level", "get_antifuse", "bandwidth", "subchannel", "read_efuse", "write_efuse",
};

TEST(Dispatch, TakesTheFirstRowThatBeginsWithTheWord) {
    struct Case {
        const char* word;
        const char* row;  // null: unknown
    };
    const Case cases[] = {
        {"t", "tx"},
        {"tx", "tx"},
        {"tx_s", "tx_stop"},
        {"tx_st", "tx_stop"},
        {"tx_c", "tx_cfg"},
        {"get", "get_mac"},
        {"get_s", "get_sdd_power"},
        {"get_sdd_f", "get_sdd_file"},
        {"get_sdd_fr", "get_sdd_freq_offset"},
        {"", "connect"},
        {"c", "connect"},
        {"ca", "calibration"},
        {"d", "disconnect"},
        {"he", "help"},
        {"r", "rate"},
        {"re", "read_mem"},
        {"rec", "reconnect"},
        {"s", "subchannel"},
        {"set_", "set_mac"},
        {"sdd", "sdd_config"},
        {"set_cca", "set_cca"},
        {"write_r", "write_reg"},
        {"x", nullptr},
        {"connectx", nullptr},
        {"TX", nullptr},
    };
    for (const Case& c : cases) {
        const xqv::Command* command = xqv::find_command(c.word);
        if (c.row) {
            ASSERT_NE(command, nullptr) << "\"" << c.word << "\"";
            EXPECT_STREQ(command->name, c.row) << "\"" << c.word << "\"";
        } else {
            EXPECT_EQ(command, nullptr) << "\"" << c.word << "\"";
        }
    }
    size_t rows = 0;
    while (xqv::kCommands[rows].name) ++rows;
    EXPECT_EQ(rows, 45u);
}

TEST(Dispatch, AnUnknownWordShowsTheShortHelp) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    xqv::Run run;
    std::vector<std::string> words = {"xqv", "x"};
    char* argv[] = {words[0].data(), words[1].data(), nullptr};
    const xqv::Command* matched = &xqv::kCommands[0];
    EXPECT_EQ(xqv::dispatch(run, 2, argv, &matched), 1);
    EXPECT_EQ(matched, nullptr);
    std::string out = withoutBuildTime(capture.out());
    EXPECT_EQ(out.rfind("unknown cmd!XQV version: 2.0.7\n\n", 0), 0u) << out;
    EXPECT_EQ(rowNames(out), kShortList);

    std::vector<std::string> he = {"xqv", "he", "rate"};
    char* heArgv[] = {he[0].data(), he[1].data(), he[2].data(), nullptr};
    EXPECT_EQ(xqv::dispatch(run, 3, heArgv, &matched), 1);
    ASSERT_NE(matched, nullptr);
    EXPECT_STREQ(matched->name, "help");
}

std::string optionLines(const std::vector<std::pair<char, const char*>>& options,
                        const char* form = "[value]") {
    std::string lines;
    for (const auto& [letter, name] : options)
        lines += std::string("\t-") + letter + "\t" + form + "\t\t" + name + "\n";
    return lines;
}

const std::vector<std::pair<char, const char*>> kTx = {
    {'l', "length"},      {'n', "number"},
    {'c', "continuous"},  {'g', "guard_interval"},
    {'u', "subchannel"},  {'w', "bandwidth"},
    {'a', "expect_ack"},  {'b', "backoff"},
    {'d', "delay"},       {'f', "force"},
    {'h', "mac_header"},  {'i', "ifs"},
    {'p', "packet_id"},   {'s', "sounding_frame"},
    {'x', "prbs"},        {'y', "prbs_seed"},
    {'z', "prbs_length"}, {'C', "crc"},
    {'N', "nav"},
};
const std::vector<std::pair<char, const char*>> kTone = {
    {'a', "amplitude_1"}, {'b', "amplitude_2"},  {'d', "pulse_delay"}, {'f', "frequency_1"},
    {'g', "frequency_2"}, {'l', "pulse_length"}, {'m', "tone_mode"},
};
const std::vector<std::pair<char, const char*>> kRate = {{'m', "tx_mode"}, {'r', "tx_rate"}};
const std::vector<std::pair<char, const char*>> kMac = {
    {'d', "dest_addr"}, {'s', "source_addr"}, {'t', "BSSID"}};
const std::vector<std::pair<char, const char*>> kMemory = {
    {'a', "start_addr"}, {'d', "dest_path"}, {'l', "length"}, {'p', "src_path"},
    {'r', "region"},     {'s', "start"},     {'t', "type"},   {'v', "value"},
};

std::vector<std::pair<char, const char*>> first(const std::vector<std::pair<char, const char*>>& all,
                                                size_t n) {
    return {all.begin(), all.begin() + n};
}

TEST(HelpHandler, PrintsTheDetailBlocksAskedFor) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // before the hint line
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"help", "tx"}, "\nhelp tx msg:\n" + optionLines(first(kTx, 6)), 0, ""},
        {{"help", "-t"}, "\nhelp tx msg:\n" + optionLines(first(kTx, 2)), 0, ""},
        {{"help", "-T"}, "\nhelp tx msg:\n" + optionLines(kTx), 0, ""},
        {{"help", "--help_tx_all"}, "\nhelp tx msg:\n" + optionLines(kTx), 0, ""},
        {{"help", "tone"}, "\nhelp tone msg:\n" + optionLines(kTone), 0, ""},
        {{"help", "-o"}, "\nhelp tone msg:\n" + optionLines(kTone), 0, ""},
        {{"help", "rate"}, "\nhelp rate msg:\n" + optionLines(kRate), 0, ""},
        {{"help", "-r"}, "\nhelp rate msg:\n" + optionLines(kRate), 0, ""},
        {{"help", "memory"}, "\nhelp memory msg:\n" + optionLines(kMemory), 0, ""},
        {{"help", "-M"}, "\nhelp memory msg:\n" + optionLines(kMemory), 0, ""},
        {{"help", "set_mac"}, "\nhelp setmac msg:\n" + optionLines(kMac), 0, ""},
        {{"help", "-m"}, "\nhelp set mac msg:\n" + optionLines(kMac, "[XX:XX:XX:XX:XX:XX]"), 0, ""},
        {{"help", "-t", "-r"},
         "\nhelp tx msg:\n" + optionLines(first(kTx, 2)) + "\nhelp rate msg:\n" + optionLines(kRate),
         0,
         ""},
        {{"help", "-tr"},
         "\nhelp tx msg:\n" + optionLines(first(kTx, 2)) + "\nhelp rate msg:\n" + optionLines(kRate),
         0,
         ""},
        {{"help", "-t", "more", "words"},
         "\nhelp tx msg:\n" + optionLines(first(kTx, 2)),
         0,
         "help: ignoring extra argument -- more\nhelp: ignoring extra argument -- words\n"},
        {{"help", "rate", "more"},
         "\nhelp rate msg:\n" + optionLines(kRate),
         0,
         "help: ignoring extra argument -- more\n"},
        {{"help", "-t", "-x"},
         "\nhelp tx msg:\n" + optionLines(first(kTx, 2)) + "Params set error!\n",
         1,
         ""},
    };
    for (const Case& c : cases) {
        xqvtest::RunOutcome run = runTool(c.args);
        EXPECT_EQ(run.out, c.out + kHint) << c.args[1];
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[1];
    }
}

TEST(HelpHandler, PrintsTheHelpLists) {
    xqvtest::RunOutcome none = runTool({});
    EXPECT_EQ(none.status, 0);
    std::string out = withoutBuildTime(none.out);
    EXPECT_EQ(out.rfind("XQV version: 2.0.7\n\n", 0), 0u) << out;
    EXPECT_EQ(rowNames(out), kShortList);
    EXPECT_NE(out.find("\nconnect\t\t\t\t\t\tbefore sending any other cmds,send this cmd first to download "
                       "firmware!\t\n"),
              std::string::npos);
    EXPECT_NE(out.find("\nenable_phy\t\t\t\t\tdefault is ENABLE,include set mode,channel,pwr level\n"),
              std::string::npos)
        << "a null column is not printed";
    EXPECT_NE(out.find("\ntx\t\t[-options]\t[param]\t\tfor detail: help tx\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 2 - strlen(kHint)), std::string("\n\n") + kHint);

    xqvtest::RunOutcome help = runTool({"help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(withoutBuildTime(help.out), out);

    xqvtest::RunOutcome all = runTool({"help", "all"});
    std::string allOut = withoutBuildTime(all.out);
    EXPECT_EQ(allOut.rfind("All cmds list below!\nXQV version: 2.0.7\n\n", 0), 0u) << allOut;
    EXPECT_EQ(rowNames(allOut).size(), 36u);
    EXPECT_NE(allOut.find("\nreconnect\t\t\t\t\t\t\n"), std::string::npos);
    EXPECT_NE(allOut.find("\nhw_read_reg\t[address]\t\t\taddress is hex data, should start with '0x'\n"),
              std::string::npos);
    EXPECT_EQ(withoutBuildTime(runTool({"help", "-a"}).out), allOut.substr(strlen("All cmds list below!\n")));

    xqvtest::RunOutcome unknown = runTool({"help", "foo"});
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(withoutBuildTime(unknown.out), "Invalid params input!Please check again!\n" + out);
}

TEST(Run, WithoutTheDriverEveryOtherWordEndsWithInitError) {
    unsetenv(xqv::kLinkVariable);
    for (const char* word : {"connect", "he", "x", "tx", ""}) {
        xqvtest::RunOutcome run = runTool({word});
        EXPECT_EQ(run.status, 255) << word;
        EXPECT_EQ(run.out, "Driver exception!Please check!!\nInit error!\n") << word;
    }
}

TEST(Run, EachRunConnectsAndAsksForTheApiContextFirst) {
    xqvtest::FakeDriver fake;
    fake.emulateDriver();
    setenv(xqv::kLinkVariable, fake.linkChoice().c_str(), 1);
    const std::vector<std::vector<std::string>> lines = {{"he"}, {"tx", "-l", "100"}, {"x"}};
    int runs = 0;
    for (const auto& line : lines) {
        xqvtest::RunOutcome run = runTool(line);
        ++runs;
        EXPECT_EQ(run.out.rfind("XQV_API_FW_NOT_RUNNING!\nXQV_Get_Cli_Param-1349 ErrCode = 43\n", 0), 0u)
            << line[0] << ": the firmware was not started\n"
            << run.out;
        EXPECT_EQ(run.err, "") << line[0];
        ASSERT_TRUE(fake.waitForConnections(runs)) << line[0];
    }
    std::vector<xqvtest::Request> sent = fake.requests();
    ASSERT_EQ(sent.size(), 3u);
    for (const xqvtest::Request& request : sent) EXPECT_EQ(request.id(), 1016);

    // A driver that refuses the query fails the initialisation.
    fake.on(1016,
            [](xqvtest::FakeDriver& driver, const xqvtest::Request& request) { driver.confirm(request, 2); });
    xqvtest::RunOutcome run = runTool({"connect"});
    unsetenv(xqv::kLinkVariable);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "XQV_GetAPIContext failed (2:BOOT_ERR_CHECKSUM\tFirmware error!)\nInit error!\n");
    EXPECT_EQ(fake.requests().size(), 4u) << "nothing but the query";
}

TEST(Run, ReadsTheSettingsFileBeforeConnecting) {
    const std::string fifo = "/tmp/xqv-run-settings.fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    unsetenv(xqv::kLinkVariable);
    xqvtest::RunOutcome run = runTool({"connect"}, fifo);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err.find(fifo + " is not a regular file: built-in settings used\n"), 0u) << run.err;

    xqvtest::RunOutcome help = runTool({"help"}, fifo);
    EXPECT_EQ(help.err, "") << "help reads no settings";
}

}  // namespace
