// The request and confirm exchange every API operation shares, and the
// length checks of every reader of a reply.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api.h"
#include "device_control.h"
#include "phy_api.h"
#include "rxtx_api.h"
#include "target_rig.h"

namespace {

using namespace xqvtest;

constexpr uint16_t kProbeId = 300;

// The probe request of the table: one parameter, one result.
int probe(ApiRig& rig, uint32_t* out) {
    return xqv::XQV_SendReqToFw(rig.ctx, "XQV_Probe", kProbeId, {0x11}, {out});
}

void confirmWith(FakeDriver& fake, uint32_t status, uint32_t value) {
    fake.on(kProbeId, [status, value](FakeDriver& driver, const Request& request) {
        driver.confirm(request, status, words({value}));
    });
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RequestCore, OneRequestAndItsConfirm) {
    struct Case {
        const char* name;
        std::function<void(ApiRig&)> arrange;
        int result;
        uint32_t value;       // the result word, when the result is 0
        size_t sent;          // requests of id 300 sent
        std::string printed;  // on standard output, each as often as given
        int printedTimes;
    };
    const Case cases[] = {
        {"a confirm", [](ApiRig& rig) { confirmWith(rig.fake, 0, 0xABCD); }, 0, 0xABCD, 1, "", 0},
        {"its status passed through", [](ApiRig& rig) { confirmWith(rig.fake, 7, 1); }, 7, 0, 1,
         "XQV_Probe failed (7:XQV_ERR_NOT_CONNECT\tPlease connect first!)\n", 1},
        {"no confirm over two attempts", [](ApiRig& rig) { xqv::XQV_SetRequestTiming(rig.ctx, 1, 1000); }, 1,
         0, 2, "Wait for cnf timed out!\n", 2},
        {"a confirm longer than the capacity",
         [](ApiRig& rig) {
             confirmWith(rig.fake, 0, 5);
             ReplyScript longer;
             longer.length = 65;
             rig.fake.script(kProbeId, longer);
         },
         1, 0, 1, "Adapter_Request pXqvApiContext->MsgReceivedSize == 0\n", 1},
        {"a boot indication while no request waits",
         [](ApiRig& rig) {
             rig.fake.sendBoot(2, 8);
             ASSERT_TRUE(rig.sync());
             confirmWith(rig.fake, 0, 0x42);
         },
         0, 0x42, 1, "Try to solve it by reboot!\n", 1},
        {"a post left by an earlier confirm",
         [](ApiRig& rig) {
             sem_post(&rig.ctx->confirm);
             confirmWith(rig.fake, 0, 0x43);
             ReplyScript slow;
             slow.delayMs = 100;
             rig.fake.script(kProbeId, slow);
         },
         0, 0x43, 1, "", 0},
        {"a boot indication answering the request",
         [](ApiRig& rig) {
             rig.fake.on(kProbeId, [](FakeDriver& driver, const Request&) { driver.sendBoot(1, 6); });
         },
         6, 0, 1, "Please turn off WIFI!\n", 1},
        {"an unrelated confirm first",
         [](ApiRig& rig) {
             rig.fake.on(kProbeId, [](FakeDriver& driver, const Request& request) {
                 driver.send(kProbeId + 1 + 0x400, words({0, 0x99}));
                 driver.confirm(request, 0, words({0x44}));
             });
         },
         0, 0x44, 1, "", 0},
        {"the firmware not running",
         [](ApiRig& rig) {
             rig.ctx->firmwareRunning = false;
             confirmWith(rig.fake, 0, 1);
         },
         43, 0, 0, "XQV_API_FW_NOT_RUNNING!\n", 1},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        c.arrange(rig);
        uint32_t value = 0;
        EXPECT_EQ(probe(rig, &value), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(value, c.value) << c.name;
        }
        ASSERT_TRUE(rig.sync()) << c.name;
        size_t sent = 0;
        for (const Request& request : rig.fake.requests())
            if (request.id() == kProbeId) {
                ++sent;
                EXPECT_EQ(request.message.size(), 12u) << c.name;
                EXPECT_EQ(request.u32(8), 0x11u) << c.name;
            }
        EXPECT_EQ(sent, c.sent) << c.name;
        if (c.printedTimes > 0) {
            EXPECT_EQ(count(rig.capture.out(), c.printed), static_cast<size_t>(c.printedTimes))
                << c.name << ":\n"
                << rig.capture.out();
        }
        EXPECT_TRUE(rig.ctx->target) << c.name;
    }
}

TEST(RequestCore, WhatTheRequestDidNotWaitForGoesToTheCallback) {
    ApiRig rig;
    rig.fake.on(kProbeId, [](FakeDriver& driver, const Request& request) {
        driver.send(kProbeId + 1 + 0x400, words({0, 0x99}));
        driver.confirm(request, 0, words({0x44}));
    });
    uint32_t value = 0;
    ASSERT_EQ(probe(rig, &value), 0);
    rig.fake.sendBoot(2, 9);
    ASSERT_TRUE(rig.sync());
    std::vector<Bytes> passed = rig.indications.withoutMarkers();
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(xqv::getU16(passed[0].data() + 2), kProbeId + 1 + 0x400);
    EXPECT_EQ(xqv::getU16(passed[1].data() + 2), 0xBFF);
}

TEST(RequestCore, SequenceNumbersRunOnAfterAStartupIndicationWithAWindow) {
    ApiRig rig;
    rig.fake.sendStartup(2);
    ASSERT_TRUE(rig.indications.waitForId(0x801));
    confirmWith(rig.fake, 0, 0x55);
    for (int i = 0; i < 10; ++i) {
        uint32_t value = 0;
        ASSERT_EQ(probe(rig, &value), 0) << i;
        EXPECT_EQ(value, 0x55u);
    }
    std::vector<Request> sent = rig.fake.requests();
    ASSERT_EQ(sent.size(), 10u);
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].sequence(), i % 8) << i;
    EXPECT_FALSE(rig.capture.hasNote("Wrong message sequence number 0001 0000\n"));
    EXPECT_EQ(rig.capture.out(), "") << "the start-up indication came unasked";
}

TEST(RequestCore, AFailedSendEndsTheConnection) {
    ApiRig rig;
    const Bytes tooLong(1600, 0);
    EXPECT_EQ(xqv::XQV_SendReqToFw_Raw(rig.ctx, kProbeId, tooLong.data(), tooLong.size()), 41);
    EXPECT_EQ(rig.ctx->target, nullptr);
    EXPECT_FALSE(rig.ctx->firmwareRunning);
    uint32_t value = 0;
    EXPECT_EQ(probe(rig, &value), 43);
    EXPECT_NE(rig.capture.out().find("XQV_SendReqToFw_Raw failed (41:unknown error)\n"), std::string::npos);

    ApiRig other;
    const Bytes beyond(8181, 0);
    EXPECT_EQ(xqv::XQV_SendReqToFw_Raw(other.ctx, kProbeId, beyond.data(), beyond.size()), 9)
        << "its length does not fit the length field";
    EXPECT_TRUE(other.ctx->target);
}

TEST(RequestCore, TheRawBuilderPutsItsBytesFromOffsetEight) {
    ApiRig rig;
    rig.fake.on(77, [](FakeDriver& driver, const Request& request) { driver.confirm(request, 3); });
    const Bytes data = {1, 2, 3, 4, 5};
    EXPECT_EQ(xqv::XQV_SendReqToFw_Raw(rig.ctx, 77, data.data(), data.size()), 3);
    ASSERT_EQ(rig.fake.requests().size(), 1u);
    EXPECT_EQ(rig.fake.requests()[0].message, xqvtest::xqvMessage(77, Bytes(4) + data));
}

// A reader, the request id it sends and the bytes its fields need.
struct Reader {
    const char* operation;
    uint16_t id;
    size_t needed;
    std::function<int(xqv::XqvApiContext*)> call;
};

TEST(RequestCore, EveryReaderChecksTheLengthOfItsReply) {
    uint8_t buffer[1024];
    uint32_t word = 0;
    uint16_t half = 0;
    bool valid = false;
    xqv::CliState record;
    xqv::SelfTestBlocks blocks{};
    double dBm = 0;
    xqv::PaDetReading reading;
    uint32_t seven[7];
    uint32_t ten[10];
    xqv::RxStatus status{};
    std::vector<uint8_t> frame(xqv::kRxFrameSize);
    const Reader readers[] = {
        {"XQV_GetAPIContext", 1016, 146, [](auto* ctx) { return xqv::XQV_GetAPIContext(ctx); }},
        {"XQV_Get_Cli_Param", 993, 16,
         [&](auto* ctx) { return xqv::XQV_Get_Cli_Param(ctx, &record, &valid, false); }},
        {"XQV_Set_Cli_Param", 994, 8, [&](auto* ctx) { return xqv::XQV_Set_Cli_Param(ctx, record); }},
        {"XQV_Connect", 1018, 160, [](auto* ctx) { return xqv::XQV_Connect(ctx); }},
        {"XQV_Disconnect", 1019, 12, [](auto* ctx) { return xqv::XQV_Disconnect(ctx); }},
        {"XQV_Reconnect", 1020, 12, [](auto* ctx) { return xqv::XQV_Reconnect(ctx); }},
        {"XQV_SoftReset", 1023, 12, [](auto* ctx) { return xqv::XQV_SoftReset(ctx); }},
        {"XQV_SoftReset", 54, 8, [](auto* ctx) { return xqv::XQV_SddConfig(ctx, 0); }},
        {"XQV_ReadMemory", 0, 8 + 36, [&](auto* ctx) { return xqv::XQV_ReadMemory(ctx, 0x100, buffer, 36); }},
        {"XQV_HwReadReg", 7, 12, [&](auto* ctx) { return xqv::XQV_HwReadReg(ctx, 0x100, &word); }},
        {"XQV_ReadRegsterEx", 5, 16,
         [&](auto* ctx) {
             const uint32_t addresses[2] = {4, 8};
             uint32_t values[2];
             return xqv::XQV_ReadRegsterEx(ctx, addresses, values, 2);
         }},
        {"XQV_ReadRegType", 1014, 12,
         [&](auto* ctx) { return xqv::XQV_ReadRegType(ctx, 2, 0x100, 0, buffer, &word); }},
        {"XQV_ReadRegisterRfAccess", 58, 12,
         [&](auto* ctx) { return xqv::XQV_ReadRegisterRfAccess(ctx, 0x100, &word, 3); }},
        {"XQV_GetComBusMode", 687, 12, [&](auto* ctx) { return xqv::XQV_GetComBusMode(ctx, &word); }},
        {"XQV_GetMacAddr", 55, 18, [&](auto* ctx) { return xqv::XQV_GetMacAddr(ctx, 1, buffer); }},
        {"XQV_GPIO_Read", 59, 10, [&](auto* ctx) { return xqv::XQV_GPIO_Read(ctx, &half); }},
        {"XQV_SelfTest", 94, 12, [&](auto* ctx) { return xqv::XQV_SelfTest(ctx, 1, &word); }},
        {"XQV_SelfTest_ReadCtrlBlock", 95, 84,
         [&](auto* ctx) { return xqv::XQV_SelfTest_ReadCtrlBlock(ctx, &blocks); }},
        {"XQV_HWT_ENC", 4, 10,
         [&](auto* ctx) {
             half = 5;
             return xqv::XQV_HWT_ENC(ctx, 1, &half);
         }},
        {"XQV_Get_HWId", 61, 8, [&](auto* ctx) { return xqv::XQV_Get_HWId(ctx, &word); }},
        {"XQV_SendReqToFw_Raw", 300, 8, [](auto* ctx) { return xqv::XQV_SendReqToFw_Raw(ctx, 300, "x", 1); }},
        {"XQV_CalibrateTransmitter", 742, 268,
         [&](auto* ctx) { return xqv::XQV_CalibrateTransmitter(ctx, 2, 0, 0, 0, &word, buffer); }},
        {"XQV_PHY_MOD_GetRSSI", 715, 12, [&](auto* ctx) { return xqv::XQV_PHY_MOD_GetRSSI(ctx, &dBm); }},
        {"XQV_GetOpPwr_Raw", 766, 16, [&](auto* ctx) { return xqv::XQV_GetOpPwr_Raw(ctx, 1, &word, &word); }},
        {"XQV_GetOpPwr_Dbm", 765, 12, [&](auto* ctx) { return xqv::XQV_GetOpPwr_Dbm(ctx, 1, &dBm); }},
        {"XQV_GetOpPwrAuto_Dbm", 1017, 12,
         [&](auto* ctx) { return xqv::XQV_GetOpPwrAuto_Dbm(ctx, 1, &dBm, 176); }},
        {"XQV_GetRawPADetReading", 763, 28,
         [&](auto* ctx) { return xqv::XQV_GetRawPADetReading(ctx, &reading); }},
        {"XQV_GetTxAgcStatus", 756, 36, [&](auto* ctx) { return xqv::XQV_GetTxAgcStatus(ctx, seven); }},
        {"XQV_GetADCCorrectionParameters", 696, 16,
         [&](auto* ctx) { return xqv::XQV_GetADCCorrectionParameters(ctx, &dBm, &word); }},
        {"XQV_GetAntiFuseBits", 676, 48, [&](auto* ctx) { return xqv::XQV_GetAntiFuseBits(ctx, buffer); }},
        {"XQV_ReceivePackets_Extended", 75, 20,
         [&](auto* ctx) { return xqv::XQV_ReceivePackets_Stop(ctx, &word, &word, &word); }},
        {"XQV_GetRxStatus", 100, 32, [&](auto* ctx) { return xqv::XQV_GetRxStatus(ctx, &status); }},
        {"XQV_GetRx", 79, 20, [&](auto* ctx) { return xqv::XQV_GetRx(ctx, 2, nullptr, nullptr, nullptr); }},
        {"XQV_DownloadCSI", 103, 456, [&](auto* ctx) { return xqv::XQV_DownloadCSI(ctx, buffer, 2); }},
        {"XQV_GetRxStatistics", 52, 20,
         [&](auto* ctx) { return xqv::XQV_GetRxStatistics(ctx, &word, &word, &word); }},
        {"XQV_GetRxFrame_Extended", 122, 1148,
         [&](auto* ctx) { return xqv::XQV_GetRxFrame(ctx, buffer, frame.data()); }},
        {"XQV_TransmitPRBS", 70, 28, [](auto* ctx) { return xqv::XQV_TransmitPackets(ctx, 2); }},
        {"XQV_GetTxStatistics", 53, 48, [&](auto* ctx) { return xqv::XQV_GetTxStatistics(ctx, ten); }},
        {"XQV_GetFwTxConfig", 63, 36, [&](auto* ctx) { return xqv::XQV_GetFwTxConfig(ctx, seven); }},
    };
    ApiRig rig;
    rig.fake.emulateDriver();
    for (const Reader& reader : readers) {
        // The driver's own answer where it has one, else a confirm just long
        // enough for the reader's fields.
        if (reader.id != 1016 && reader.id != 993 && reader.id != 994 && reader.id != 1018 &&
            reader.id != 0 && reader.id != 1017) {
            const size_t results = reader.needed - 8;
            rig.fake.on(reader.id, [results](FakeDriver& driver, const Request& request) {
                driver.confirm(request, 0, Bytes(results, 0));
            });
        }
        for (size_t length : {reader.needed - 1, reader.needed}) {
            ReplyScript cut;
            cut.length = length;
            rig.fake.script(reader.id, cut);
            rig.ctx->firmwareRunning = true;
            const std::string before = rig.capture.err();
            const int result = reader.call(rig.ctx);
            const std::string line = std::string(reader.operation) + ": reply of " +
                                     std::to_string(reader.needed - 1) + " bytes, " +
                                     std::to_string(reader.needed) + " needed\n";
            const std::string printed = rig.capture.err().substr(before.size());
            if (length < reader.needed) {
                EXPECT_EQ(result, 1) << reader.operation;
                EXPECT_EQ(printed, line) << reader.operation;
            } else {
                EXPECT_EQ(result, 0) << reader.operation;
                EXPECT_EQ(printed, "") << reader.operation;
            }
        }
        rig.fake.clearScript(reader.id);
    }
}

TEST(RequestCore, ReadRegTypeTakesNoMoreThanAskedAndDelivered) {
    ApiRig rig;
    rig.fake.on(1014, [](FakeDriver& driver, const Request& request) {
        Bytes data(20);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x30 + i);
        driver.confirm(request, 0, words({0xFFFFFFFF}) + data);
    });
    struct Case {
        uint32_t asked;
        uint32_t copied;
    };
    for (const Case& c : {Case{16, 16}, Case{20, 20}, Case{100, 20}, Case{0, 0}}) {
        Bytes out(1024, 0xEE);
        uint32_t copied = 99;
        EXPECT_EQ(xqv::XQV_ReadRegType(rig.ctx, 2, 0x10, c.asked, out.data(), &copied), 0) << c.asked;
        EXPECT_EQ(copied, c.copied) << c.asked;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < c.copied ? 0x30 + i : 0xEE) << c.asked << " byte " << i;
    }
}

TEST(RequestCore, TimingAndTheContextsSetters) {
    ApiRig rig;
    int retries = -1;
    uint32_t timeout = 0;
    EXPECT_EQ(xqv::XQV_GetRequestTiming(rig.ctx, &retries, &timeout), 0);
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(timeout, 10000u);
    EXPECT_EQ(xqv::XQV_SetRequestTiming(rig.ctx, 2, 0xFFFFFFFF), 0);
    EXPECT_EQ(rig.ctx->attempts, 3);
    EXPECT_EQ(xqv::XQV_GetRequestTiming(rig.ctx, &retries, &timeout), 0);
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(timeout, 0xFFFFFFFFu);

    EXPECT_EQ(xqv::XQV_SetConnectionType(rig.ctx, 6), 9);
    EXPECT_NE(rig.capture.out().find("XQV_SetConnectionType(): ERROR: Invalid connection type!\n"),
              std::string::npos);
    const std::string longPath(400, 'p');
    EXPECT_EQ(xqv::XQV_SetSDDPath(rig.ctx, longPath.c_str()), 0);
    EXPECT_EQ(std::string(rig.ctx->sddPath), longPath.substr(0, 254));
    EXPECT_EQ(xqv::XQV_SetSDDPath(rig.ctx, nullptr), 0);
    EXPECT_STREQ(rig.ctx->sddPath, "");
    EXPECT_EQ(xqv::XQV_SetUARTCfg(rig.ctx, longPath.c_str()), 0);
    EXPECT_EQ(std::string(rig.ctx->uartConfig), longPath.substr(0, 128));
    EXPECT_EQ(xqv::XQV_SetUARTCfg(rig.ctx, nullptr), 9);
    EXPECT_EQ(xqv::XQV_SetFirmwarePath(nullptr, "x"), 255);

    uint16_t version = 0;
    EXPECT_EQ(xqv::XQV_GetApiVersion(rig.ctx, &version), 0);
    EXPECT_EQ(version, 0x427);
    rig.ctx->firmwareRunning = false;
    EXPECT_EQ(xqv::XQV_GetFwApiVersion(rig.ctx, &version), 43);
    rig.ctx->firmwareRunning = true;
    rig.ctx->firmwareApiVersion = 0x426;
    bool compatible = true;
    EXPECT_EQ(xqv::XQV_CheckFwDllCompatibility(rig.ctx, &compatible), 0);
    EXPECT_FALSE(compatible);
    EXPECT_EQ(xqv::XQV_GetFwApiVersion(rig.ctx, nullptr), 9);
    char label[xqv::kApiLabelSize];
    EXPECT_EQ(xqv::XQV_GetDllLabel(rig.ctx, label), 0);
    EXPECT_STREQ(label, "MOD_XQV_API_A40.01.0003");
}

}  // namespace
