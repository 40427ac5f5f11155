// Whole runs of the connection commands, one after the other against one
// fake driver that keeps its CLI state record between them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "console_capture.h"
#include "driver_rig.h"
#include "fake_driver.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

using Record = std::array<uint8_t, 50>;

Record patterned() {
    Record record{};
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0xA0 + i);
    return record;
}

// `record` after the reset, with this firmware-revision flag.
Record resetFrom(Record record, uint16_t revision) {
    const std::pair<size_t, uint16_t> reset[] = {
        {0, 16},    {2, 0},  {4, 2},  {6, 7},  {8, 1},  {10, 1}, {12, 0}, {14, 1},       {16, 1},
        {18, 1000}, {20, 0}, {22, 0}, {26, 0}, {28, 0}, {30, 0}, {32, 1}, {36, revision}};
    for (auto [offset, value] : reset) {
        record[offset] = static_cast<uint8_t>(value);
        record[offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    return record;
}

using Ids = std::vector<uint16_t>;

TEST(RunSequence, ConnectResetsTheRecordAndKeepsTheRevisionFlag) {
    struct Case {
        const char* label;
        uint16_t revision;
    };
    for (const Case& c : {Case{"XQV_FW_A10.1", 1}, Case{"XQV_FW_A09.2", 0}}) {
        DriverRig driver;
        driver.fake.configure([&](DriverModel& model) { model.firmwareLabel = c.label; });
        Record before = patterned();
        before[36] = 0;
        before[37] = 0;
        if (c.revision == 0) {
            before[36] = 1;  // a flag an earlier firmware left is not kept
        }
        driver.fake.setCliState(before);
        sandbox::clearToolCalls("pkill");
        RunOutcome connect = driver.run({"connect"});
        EXPECT_EQ(connect.status, 0) << c.label;
        EXPECT_EQ(connect.out, "XQV fw is running!!\nSending CMD OK!\n") << c.label;
        EXPECT_EQ(connect.err, "") << c.label;
        EXPECT_EQ(driver.sent, (Ids{1016, 1018, 54, 993, 994})) << "no state read before the connect";
        EXPECT_EQ(driver.fake.cliState(), resetFrom(before, c.revision)) << c.label;
        EXPECT_EQ(sandbox::toolCalls("pkill"), (std::vector<std::vector<std::string>>{{"hciattach"}}));
    }
}

TEST(RunSequence, CommandsReadTheRecordAndWriteItBackOnlyAfterSuccess) {
    DriverRig driver;
    ASSERT_EQ(driver.run({"connect"}).status, 0);
    const Record connected = driver.fake.cliState();

    RunOutcome reconnect = driver.run({"reconnect"});
    EXPECT_EQ(reconnect.status, 0);
    EXPECT_EQ(reconnect.out, "Sending CMD OK!\n");
    EXPECT_EQ(driver.sent, (Ids{1016, 993, 1020, 994}));
    EXPECT_EQ(driver.fake.cliState(), connected);

    driver.fake.on(1023, [](FakeDriver& fake, const Request& request) {
        fake.confirm(request, 0, {3, 0, 0, 0});
    });
    Record changed = connected;
    changed[6] = 11;  // what a later run may have left
    driver.fake.setCliState(changed);
    RunOutcome reset = driver.run({"soft_reset"});
    EXPECT_EQ(reset.status, 1);
    EXPECT_EQ(reset.out,
              "XQV_SoftReset failed (3:BOOT_ERR_FILE_SIZE\tFirmware error!)\nSending CMD error!\n");
    EXPECT_EQ(driver.sent, (Ids{1016, 993, 1023})) << "a failed command writes nothing back";
    EXPECT_EQ(driver.fake.cliState(), changed);

    RunOutcome config = driver.run({"sdd_config"});
    EXPECT_EQ(config.status, 0);
    EXPECT_EQ(driver.sent, (Ids{1016, 993, 54, 994}));
    EXPECT_EQ(
        driver.fake.requests().back().message,
        xqvtest::xqvMessage(994, xqvtest::words({0, 50, 0x02000007}) +
                                     xqvtest::Bytes(changed.begin(), changed.end()) + xqvtest::Bytes(2)));

    RunOutcome disconnect = driver.run({"disconnect"});
    EXPECT_EQ(disconnect.status, 0);
    EXPECT_EQ(disconnect.out, "Sending CMD OK!\n");
    EXPECT_EQ(driver.sent, (Ids{1016, 1019})) << "disconnect neither reads nor writes the record";
    EXPECT_FALSE(driver.fake.model().firmwareRunning);

    RunOutcome after = driver.run({"reconnect"});
    EXPECT_EQ(after.status, 1);
    EXPECT_EQ(after.out,
              "XQV_API_FW_NOT_RUNNING!\nXQV_Get_Cli_Param-1349 ErrCode = 43\n"
              "XQV_Get_Cli_Param failed (43:unknown error)\n"
              "XQV_API_FW_NOT_RUNNING!\nXQV_Reconnect failed (43:unknown error)\nSending CMD error!\n");
    EXPECT_EQ(driver.sent, (Ids{1016}));
}

TEST(RunSequence, OldDriversKeepNoRecord) {
    struct Case {
        uint32_t version;
        const char* word;
        std::string out;
        Ids sent;
    };
    const Case cases[] = {
        {0x01010001,
         "reconnect",
         "XQV_Get_Cli_Param failed (-1:unknown error)\nSending CMD OK!\n",
         {1016, 993, 1020}},
        {0x01010001,
         "enable_phy",
         std::string(xqvtest::kOldDriverBanner) +
             "XQV_Get_Cli_Param failed (-1:unknown error)\n[cli error]:Failed to get global variable!--3495\n"
             "Sending CMD OK!\n",
         {1016, 993, 690}},
        {0x01010001,
         "connect",
         "XQV fw is running!!\nSending CMD OK!\nXQV_Get_Cli_Param failed (-1:unknown error)\n",
         {1016, 1018, 54, 993}},
        {0x01010002, "reconnect", "Sending CMD OK!\n", {1016, 993, 1020, 994}},
        {0x02000000, "reconnect", "Sending CMD OK!\n", {1016, 993, 1020, 994}},
    };
    for (const Case& c : cases) {
        DriverRig driver;
        driver.fake.configure([&](DriverModel& model) {
            model.version = c.version;
            model.firmwareRunning = true;
        });
        driver.fake.setCliState(patterned());
        // enable_phy DISABLE sends one request.
        RunOutcome run =
            driver.run(strcmp(c.word, "enable_phy") == 0 ? std::vector<std::string>{c.word, "DISABLE"}
                                                         : std::vector<std::string>{c.word});
        EXPECT_EQ(run.out, c.out) << c.word << " " << std::hex << c.version;
        EXPECT_EQ(driver.sent, c.sent) << c.word << " " << std::hex << c.version;
        if (c.sent.back() != 994) {
            EXPECT_EQ(driver.fake.cliState(), patterned());
        }
    }
}

TEST(RunSequence, AConnectWithoutABootIndicationFails) {
    DriverRig driver;
    driver.fake.configure([](DriverModel& model) { model.bootAfterConnect = false; });
    driver.fake.setCliState(patterned());
    RunOutcome connect = driver.run({"connect"}, "", 20);
    EXPECT_EQ(connect.status, 1);
    EXPECT_EQ(connect.out,
              "XQV fw is running!!\nThe boot loader is not running\nXQV_Connect failed (-1:unknown error)\n"
              "Sending CMD error!\n");
    EXPECT_EQ(driver.sent, (Ids{1016, 1018, 993, 994})) << "no SDD config; the record is reset all the same";
    EXPECT_EQ(driver.fake.cliState(), resetFrom(patterned(), 0));
}

}  // namespace

namespace {

bool sentLine(const DriverRig& driver, const std::string& line) {
    const std::vector<std::string> sent = driver.commandRequests();
    return std::find(sent.begin(), sent.end(), line) != sent.end();
}

TEST(RunSequence, ARunTakesTheRadioSettingsTheLastOneLeft) {
    DriverRig driver;
    ASSERT_EQ(driver.run({"connect"}).status, 0);

    // The 11g rate: the next transmission uses its mode's frame length.
    ASSERT_EQ(driver.run({"rate", "-m", "2", "-r", "54"}).status, 0);
    ASSERT_EQ(driver.run({"tx"}).status, 0);
    EXPECT_TRUE(sentLine(driver, "mib12=1000"));
    EXPECT_EQ(driver.record().txStarted, 1);
    ASSERT_EQ(driver.run({"tx_stop"}).status, 0);
    EXPECT_TRUE(sentLine(driver, "70:3,0,0"));

    // 40 MHz: the transmission sets it again in its MIB word.
    ASSERT_EQ(driver.run({"bandwidth", "40M"}).status, 0);
    driver.fake.storeMemoryWord(driver.fake.model().mibBase + 4, 0);
    ASSERT_EQ(driver.run({"tx", "-c", "0", "-n", "10"}).status, 0);
    EXPECT_TRUE(sentLine(driver, "mib4=8192"));
    EXPECT_TRUE(sentLine(driver, "66:10"));
    ASSERT_EQ(driver.run({"tx_stop"}).status, 0);

    // A 5 GHz channel: the tone runs one channel below it, tone_stop goes back.
    ASSERT_EQ(driver.run({"channel", "5GHZ", "4", "9"}).status, 0);
    ASSERT_EQ(driver.run({"tone"}).status, 0);
    EXPECT_TRUE(sentLine(driver, "757:264"));
    EXPECT_EQ(driver.record().txStarted, 1);
    ASSERT_EQ(driver.run({"tone_stop"}).status, 0);
    EXPECT_EQ(driver.commandRequests().back(), "757:265");
    ASSERT_EQ(driver.run({"tx_stop"}).status, 0);
    EXPECT_EQ(driver.commandRequests(), std::vector<std::string>{}) << "tone_stop ended the transmission";

    // A failed command leaves the record as the last good one.
    const xqv::CliState before = driver.record();
    ASSERT_EQ(driver.run({"rate", "-m", "4", "-r", "54"}).status, 1);
    EXPECT_EQ(driver.record(), before);

    // disconnect and connect start from the record's reset values.
    ASSERT_EQ(driver.run({"disconnect"}).status, 0);
    ASSERT_EQ(driver.run({"connect"}).status, 0);
    EXPECT_EQ(driver.record().mode, 1);
    EXPECT_EQ(driver.record().bandwidth, 0);
    EXPECT_EQ(driver.record().channel, 7);
}

}  // namespace
