// The connection operations, the CLI state requests and the API's own
// firmware-start path, against the fake driver.
#include <gtest/gtest.h>

#include <string>

#include "api.h"
#include "target_rig.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Connect, StartsTheFirmwareAndKeepsWhatItsStartupIndicationSays) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.fake.configure([](DriverModel& model) {
        model.mibBase = 0x00812340;
        model.maxMessageSize = 1200;
        model.firmwareLabel = "XQV_FW_A10.3 build 7";
    });
    rig.ctx->firmwareRunning = false;  // connect is what starts it
    sandbox::clearToolCalls("pkill");
    EXPECT_EQ(xqv::XQV_Connect(rig.ctx), 0);
    EXPECT_EQ(sandbox::toolCalls("pkill"), (std::vector<std::vector<std::string>>{{"hciattach"}}));
    std::vector<Request> sent = rig.fake.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, xqvMessage(1018, words({0x02000007, 50})));
    EXPECT_TRUE(rig.ctx->firmwareRunning);
    EXPECT_EQ(rig.ctx->mibBase, 0x00812340u);
    EXPECT_EQ(rig.ctx->maxMessageSize, 1200);
    EXPECT_EQ(rig.ctx->firmwareApiVersion, 0x427);
    EXPECT_STREQ(rig.ctx->firmwareLabel, "XQV_FW_A10.3 build 7");
    EXPECT_EQ(rig.cli.firmwareRevision, 1);
    ASSERT_TRUE(rig.indications.waitForId(0x801)) << "the start-up indication also goes to the callback";
    EXPECT_EQ(rig.capture.out(), "");
}

TEST(Connect, NotesRevisionTenOfTheFirmwareLabel) {
    struct Case {
        std::string label;
        uint16_t flag;
    };
    const Case cases[] = {
        {"XQV_FW_A10.3", 1},
        {"XQV_FW_A09.2", 0},
        {"A10", 1},
        {"XQV_A100", 0},
        {"WLAN_A10", 0},  // the first "A" names no number
        {std::string(31, 'x') + "A10", 1},
        {std::string(32, 'x') + "A10", 0},  // beyond the first 32 characters
        {"", 0},
        {std::string(140, 'B'), 0},  // fills the whole field, unterminated
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.configure([&](DriverModel& model) { model.firmwareLabel = c.label; });
        ASSERT_EQ(xqv::XQV_Connect(rig.ctx), 0) << c.label;
        EXPECT_EQ(rig.cli.firmwareRevision, c.flag) << c.label;
        EXPECT_EQ(std::string(rig.ctx->firmwareLabel), c.label.substr(0, 132)) << "copied within its field";
    }
}

TEST(Connect, FailsWithoutABootIndicationOrAStartupIndication) {
    {
        ApiRig rig(20);
        rig.fake.emulateDriver();
        rig.fake.configure([](DriverModel& model) { model.bootAfterConnect = false; });
        EXPECT_EQ(xqv::XQV_Connect(rig.ctx), -1);
        EXPECT_EQ(rig.capture.out(),
                  "The boot loader is not running\nXQV_Connect failed (-1:unknown error)\n");
    }
    {
        ApiRig rig;
        rig.fake.emulateDriver();
        ReplyScript silent;
        silent.silent = true;
        rig.fake.script(1018, silent);
        xqv::XQV_SetRequestTiming(rig.ctx, 0, 1000);
        EXPECT_EQ(xqv::XQV_Connect(rig.ctx), 1);
        EXPECT_EQ(rig.capture.out(),
                  "Wait for cnf timed out!\nMaybe xqv has already connected!\n"
                  "XQV_Connect pXqvApiContext->MsgReceivedSize == 0\n"
                  "XQV_Connect failed (1:BOOT_ERR_DECODE\tFirmware error!)\n");
    }
    {
        ApiRig rig;
        rig.fake.on(1018, [](FakeDriver& driver, const Request&) { driver.sendBoot(1, 5); });
        EXPECT_EQ(xqv::XQV_Connect(rig.ctx), 5);
        EXPECT_TRUE(contains(rig.capture.out(), "XQV has already connected!\n"));
        EXPECT_EQ(rig.cli.firmwareRevision, 0);
    }
}

TEST(Connection, RequestsAndTheDriversResults) {
    struct Case {
        const char* name;
        std::function<int(xqv::XqvApiContext*)> call;
        Bytes request;
        std::function<void(FakeDriver&, const Request&)> answer;
        int result;
    };
    auto confirmResult = [](uint32_t result) {
        return [result](FakeDriver& driver, const Request& request) {
            driver.confirm(request, 0, words({result}));
        };
    };
    const Case cases[] = {
        {"disconnect", xqv::XQV_Disconnect, xqvMessage(1019),
         [](FakeDriver& driver, const Request& request) { driver.respondAsDriver(request); }, 0},
        {"disconnect refused", xqv::XQV_Disconnect, xqvMessage(1019),
         [](FakeDriver& driver, const Request&) { driver.sendBoot(0, 7); }, 7},
        {"reconnect", xqv::XQV_Reconnect, xqvMessage(1020, words({0x02000007, 50})), confirmResult(0), 0},
        {"reconnect failing", xqv::XQV_Reconnect, xqvMessage(1020, words({0x02000007, 50})), confirmResult(8),
         8},
        {"soft reset", xqv::XQV_SoftReset, xqvMessage(1023), confirmResult(0), 0},
        {"soft reset failing", xqv::XQV_SoftReset, xqvMessage(1023), confirmResult(3), 3},
        {"SDD config", [](auto* ctx) { return xqv::XQV_SddConfig(ctx, 0); }, xqvMessage(54, Bytes(4)),
         [](FakeDriver& driver, const Request& request) { driver.confirm(request, 0); }, 0},
        {"SDD config with status", [](auto* ctx) { return xqv::XQV_SddConfig(ctx, 3); },
         xqvMessage(54, Bytes{3, 0, 0, 0}),
         [](FakeDriver& driver, const Request& request) { driver.confirm(request, 4); }, 4},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.on(xqv::getU16(c.request.data() + 2), c.answer);
        EXPECT_EQ(c.call(rig.ctx), c.result) << c.name;
        std::vector<Request> sent = rig.fake.requests();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].message, c.request) << c.name;
    }
    ApiRig rig;
    rig.fake.on(54, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 4); });
    xqv::XQV_SddConfig(rig.ctx, 0);
    EXPECT_TRUE(
        contains(rig.capture.out(), "XQV_SoftReset failed (4:BOOT_ERR_BAD_OP\tInvalid operation!)\n"));
}

TEST(Connection, TheApiContextIsAskedForAlsoWhileTheFirmwareIsNotRunning) {
    for (bool running : {true, false}) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.configure([&](DriverModel& model) {
            model.firmwareRunning = running;
            model.mibBase = 0x00855550;
            model.apiVersion = 0x428;
        });
        rig.ctx->firmwareRunning = false;
        EXPECT_EQ(xqv::XQV_GetAPIContext(rig.ctx), 0);
        EXPECT_EQ(rig.ctx->firmwareRunning, running);
        EXPECT_EQ(rig.ctx->mibBase, 0x00855550u);
        EXPECT_EQ(rig.ctx->firmwareApiVersion, 0x428);
        ASSERT_EQ(rig.fake.requests().size(), 1u);
        EXPECT_EQ(rig.fake.requests()[0].message, xqvMessage(1016, Bytes(4)));
    }
    ApiRig rig;
    rig.fake.on(1016, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 2); });
    EXPECT_EQ(xqv::XQV_GetAPIContext(rig.ctx), 2);
    EXPECT_FALSE(rig.ctx->firmwareRunning);
}

std::array<uint8_t, 50> patternedRecord() {
    std::array<uint8_t, 50> record{};
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    return record;
}

TEST(CliState, TheDriversVersionDecidesWhetherTheRecordIsKept) {
    struct Case {
        uint32_t version;
        bool kept;
    };
    const Case cases[] = {
        {0x01010001, false}, {0x01010002, true},  {0x02000000, true},  {0x01020000, true},
        {0x01000009, false}, {0x00090009, false}, {0xF1010001, false},  // bits 28-31 are no part of the major
    };
    for (const Case& c : cases) {
        for (bool reportOld : {false, true}) {
            ApiRig rig;
            rig.fake.emulateDriver();
            rig.fake.configure([&](DriverModel& model) { model.version = c.version; });
            rig.fake.setCliState(patternedRecord());
            xqv::CliState record;
            record.channel = 99;
            bool valid = !c.kept;
            const int result = xqv::XQV_Get_Cli_Param(rig.ctx, &record, &valid, reportOld);
            EXPECT_EQ(valid, c.kept) << std::hex << c.version;
            if (c.kept) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(record.toBytes(), patternedRecord());
                EXPECT_EQ(rig.capture.out(), "");
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(record.channel, 99) << "the record stays as it was";
                EXPECT_EQ(rig.capture.out(), std::string(reportOld ? xqvtest::kOldDriverBanner : "") +
                                                 "XQV_Get_Cli_Param failed (-1:unknown error)\n");
            }
            ASSERT_EQ(rig.fake.requests().size(), 1u);
            EXPECT_EQ(rig.fake.requests()[0].message, xqvMessage(993, words({0, 0, 0x02000007})));
        }
    }
}

TEST(CliState, TheRecordTakesAtMostFiftyBytesAndWhatWasDelivered) {
    struct Case {
        uint32_t declared;
        size_t delivered;
        size_t taken;
    };
    for (const Case& c : {Case{200, 52, 50}, Case{50, 20, 20}, Case{10, 50, 10}, Case{0, 50, 0}}) {
        ApiRig rig;
        rig.fake.on(993, [c](FakeDriver& driver, const Request& request) {
            Bytes data(c.delivered);
            for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x80 + i);
            driver.confirm(request, 0, words({c.declared, 0x02000000}) + data);
        });
        xqv::CliState record;
        record.channel = 99;
        bool valid = false;
        EXPECT_EQ(xqv::XQV_Get_Cli_Param(rig.ctx, &record, &valid, false), 0);
        const auto bytes = record.toBytes();
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], i < c.taken ? 0x80 + i : 0)
                << c.declared << "/" << c.delivered << " byte " << i;
    }
    ApiRig failing;
    failing.fake.on(993, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 6); });
    xqv::CliState record;
    bool valid = false;
    failing.ctx->firmwareRunning = false;
    EXPECT_EQ(xqv::XQV_Get_Cli_Param(failing.ctx, &record, &valid, false), 43);
    EXPECT_TRUE(contains(failing.capture.out(), "XQV_Get_Cli_Param-1349 ErrCode = 43\n"));
}

TEST(CliState, TheRecordIsWrittenWithTheToolsVersion) {
    ApiRig rig;
    rig.fake.emulateDriver();
    xqv::CliState record = xqv::CliState::fromBytes(patternedRecord().data(), 50);
    EXPECT_EQ(xqv::XQV_Set_Cli_Param(rig.ctx, record), 0);
    const auto bytes = patternedRecord();
    EXPECT_EQ(rig.fake.requests().at(0).message,
              xqvMessage(994, words({0, 50, 0x02000007}) + Bytes(bytes.begin(), bytes.end()) + Bytes(2)));
    EXPECT_EQ(rig.fake.cliState(), bytes);

    rig.fake.on(994, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 1); });
    EXPECT_EQ(xqv::XQV_Set_Cli_Param(rig.ctx, record), 0) << "the request itself succeeded";
    EXPECT_TRUE(contains(rig.capture.out(), "Error saving parameter!\n"));
}

TEST(CliState, TheResetSetsItsFieldsAndKeepsTheRest) {
    xqv::CliState record = xqv::CliState::fromBytes(patternedRecord().data(), 50);
    xqv::resetCliState(&record);
    std::array<uint8_t, 50> expected = patternedRecord();
    const std::pair<size_t, uint16_t> reset[] = {{0, 16}, {2, 0},  {4, 2},  {6, 7},     {8, 1},  {10, 1},
                                                 {12, 0}, {14, 1}, {16, 1}, {18, 1000}, {20, 0}, {22, 0},
                                                 {26, 0}, {28, 0}, {30, 0}, {32, 1}};
    for (auto [offset, value] : reset) xqv::putU16(expected.data() + offset, value);
    EXPECT_EQ(record.toBytes(), expected) << "24, 34, 36 and 38-49 stay";
}

Bytes sddFile() {
    Bytes file = {0xC0, 0x02, 0x02, 0x05};
    for (int i = 0; i < 1100; ++i) file.push_back(static_cast<uint8_t>(i));
    return file;
}

// The target's downloads against a driver that boots on a reboot, accepts
// the SDD file and starts the firmware after its last chunk.
void bootAsTheTargetDoes(FakeDriver& fake) {
    fake.on(1023, [](FakeDriver& driver, const Request&) { driver.sendBoot(1, 0); });
    fake.on(1021, [](FakeDriver& driver, const Request& chunk) {
        if (chunk.u32(8) & 2)
            driver.sendBoot(4, 0);
    });
    fake.on(1022, [](FakeDriver& driver, const Request& chunk) {
        if (chunk.u32(8) & 2) {
            driver.sendBoot(3, 0);
            driver.sendStartup(0);
        }
    });
}

TEST(Start, DownloadsTheSddFileAndTheFirmwareThenWaitsForTheStartup) {
    ApiRig rig;
    bootAsTheTargetDoes(rig.fake);
    rig.ctx->firmwareRunning = false;
    const Bytes sdd = sddFile();
    const Bytes firmware(1500, 0x3C);
    sandbox::writeFile("/tmp/xqv-start.sdd", asText(sdd));
    sandbox::writeFile("/tmp/xqv-start.fw", asText(firmware));
    sandbox::writeFile("/tmp/xqv-start.boot", "loader");
    xqv::XQV_SetSDDPath(rig.ctx, "/tmp/xqv-start.sdd");
    xqv::XQV_SetFirmwarePath(rig.ctx, "/tmp/xqv-start.fw");
    xqv::XQV_SetBootLoaderPath(rig.ctx, "/tmp/xqv-start.boot");
    xqv::XqvHifConfig hif;
    hif.mode = 1;
    EXPECT_EQ(xqv::XQV_Start(rig.ctx, &hif), 0);
    EXPECT_TRUE(rig.ctx->firmwareRunning);
    EXPECT_EQ(rig.ctx->sddVersion[0], 2);
    EXPECT_EQ(rig.ctx->sddVersion[1], 5);
    EXPECT_EQ(rig.ctx->maxMessageSize, 1500);

    std::vector<uint16_t> ids;
    for (const Request& request : rig.fake.requests()) ids.push_back(request.id());
    EXPECT_EQ(ids, (std::vector<uint16_t>{1023, 1021, 1021, 1022, 1022}));
    Bytes sent;
    for (const Request& chunk : rig.fake.requestsWithId(1022))
        sent.insert(sent.end(), chunk.message.begin() + 12, chunk.message.end());
    EXPECT_EQ(sent, firmware);
    const std::string out = rig.capture.out();
    for (const char* step :
         {"Adapter_Start\n", "MakeTargetStartRequest\n", "TARGET_MSG_ID_SEND_SDD\n", "bootloader\n",
          "TARGET_MSG_ID_SEND_BOOT_LOADER\n", "TARGET_MSG_ID_START_ADAPTER\n",
          "target_driver_request:  MsgId: 0x10\n", "target_driver_request:  MsgId: 0x11\n"})
        EXPECT_TRUE(contains(out, step)) << step << " in\n" << out;
}

TEST(Start, FailsAndStopsTheTargetWhenTheFirmwareCannotBeStarted) {
    struct Case {
        const char* name;
        const char* sdd;
        const char* firmware;
    };
    sandbox::writeFile("/tmp/xqv-fail.fw", std::string(100, 'f'));
    for (const Case& c : {Case{"no boot indications", "", "/tmp/xqv-fail.fw"},
                          Case{"an SDD file missing", "/tmp/xqv-missing.sdd", "/tmp/xqv-fail.fw"},
                          Case{"a firmware file missing", "", "/tmp/xqv-missing.fw"}}) {
        ApiRig rig(20);
        xqv::XQV_SetSDDPath(rig.ctx, c.sdd);
        xqv::XQV_SetFirmwarePath(rig.ctx, c.firmware);
        EXPECT_EQ(xqv::XQV_Start(rig.ctx, nullptr), 1) << c.name;
        EXPECT_EQ(rig.ctx->target, nullptr) << c.name;
    }
}

TEST(Start, TheConvenienceStartsCheckTheirInputs) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    struct Case {
        std::function<xqv::XqvApiContext*(int*)> start;
        std::string printed;
    };
    const Case cases[] = {
        {[](int* r) { return xqv::XQV_Start_SpiSdioHif(nullptr, nullptr, nullptr, nullptr, r); },
         "Error - Invalid firmware filename\n"},
        {[](int* r) { return xqv::XQV_Start_SpiSdioHifExtended("b", "f", "", nullptr, nullptr, nullptr, r); },
         "Error ?Invalid SDD filename\n"},
        {[](int* r) { return xqv::XQV_Start_SpiSdioHifConfig("", nullptr, nullptr, nullptr, nullptr, r); },
         "Error ?Invalid firmware filename\n"},
        {[](int* r) { return xqv::XQV_Start_TcpHif("f", nullptr, 80, nullptr, nullptr, nullptr, r); },
         "Error ?Invalid firmware filename or remoteIp\n"},
        {[](int* r) { return xqv::XQV_Start_CliHif("f", "s", nullptr, nullptr, nullptr, nullptr, r); },
         "Error ?UART Config not provided\n"},
        {[](int* r) { return xqv::XQV_Start_CliHif("f", nullptr, "c", nullptr, nullptr, nullptr, r); },
         "Error ?Invalid filename provided\n"},
    };
    for (const Case& c : cases) {
        const size_t before = capture.out().size();
        int result = 0;
        EXPECT_EQ(c.start(&result), nullptr) << c.printed;
        EXPECT_EQ(result, 9) << c.printed;
        EXPECT_TRUE(capture.out().substr(before).find(c.printed) != std::string::npos)
            << c.printed << " in\n"
            << capture.out().substr(before);
    }
}

// Collects what a convenience start prints through its callback.
void collect(void* user, const char* text) {
    *static_cast<std::string*>(user) += text;
}

TEST(Start, AConvenienceStartOpensItsOwnLinkAndDownloadsTheSddFile) {
    xqvtest::LinkRig rig;
    bootAsTheTargetDoes(rig.fake);
    rig.fake.on(54, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 0); });
    const Bytes sdd = sddFile();
    sandbox::writeFile("/tmp/xqv-ext.sdd", std::string(sdd.begin(), sdd.begin() + 100));
    sandbox::writeFile("/tmp/xqv-ext.fw", std::string(300, 'w'));
    std::string printed;
    int result = -1;
    xqv::XqvApiContext* ctx = xqv::XQV_Start_SpiSdioHifExtended(
        nullptr, "/tmp/xqv-ext.fw", "/tmp/xqv-ext.sdd", nullptr, &printed, collect, &result);
    ASSERT_NE(ctx, nullptr) << printed;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx->connectionType, 1);
    EXPECT_TRUE(ctx->firmwareRunning);
    std::vector<Request> download = rig.fake.requestsWithId(54);
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(download[0].message, xqvMessage(54, Bytes(sdd.begin(), sdd.begin() + 100) + Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(contains(printed, "Adapter_Start\n")) << printed;
    xqv::XQV_Stop(ctx);
}

TEST(SddDownload, SendsTheFileOrThePathAndTheWriteFlag) {
    sandbox::writeFile("/tmp/xqv-dl.sdd", "ABCDEFG");
    sandbox::writeFile("/tmp/xqv-dl-big.sdd", std::string(1600, 'x'));
    struct Case {
        const char* path;
        int reserved;
        int result;
        Bytes body;  // none: nothing sent
    };
    const Case cases[] = {
        {"/tmp/xqv-dl.sdd", 0, 0, Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 1}},
        {"^/remote/x.sdd", 0, 0,
         Bytes{'/', 'r', 'e', 'm', 'o', 't', 'e', '/', 'x', '.', 's', 'd', 'd', 0, 1, 0}},
        {"", 0, 0, Bytes{2, 0, 0, 0}},
        {"/tmp/xqv-dl-missing.sdd", 0, 37, {}},
        {"/tmp/xqv-dl.sdd", 1, 9, {}},
        {"/tmp/xqv-dl-big.sdd", 0, 9, {}},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.on(54, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 0); });
        EXPECT_EQ(xqv::XQV_DownloadSdd(rig.ctx, c.path, 1, c.reserved), c.result) << c.path;
        ASSERT_TRUE(rig.sync());
        std::vector<Request> sent = rig.fake.requests();
        if (c.body.empty()) {
            EXPECT_TRUE(sent.empty()) << c.path;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.path;
            EXPECT_EQ(sent[0].message, xqvMessage(54, c.body)) << c.path;
        }
    }
}

}  // namespace
