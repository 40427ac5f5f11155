// The requests of the PHY, power, calibration and tone operations and of the
// receive and transmit test operations, their refusals and what they make
// of their confirms.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "phy_api.h"
#include "rxtx_api.h"
#include "target_rig.h"

namespace {

using namespace xqvtest;

// A request: its id and the u32 words from offset 8 (offset 4 stays 0).
Bytes fields(uint16_t id, std::initializer_list<uint32_t> params) {
    return xqvMessage(id, words({0}) + words(params));
}

struct Sent {
    const char* name;
    std::function<int(xqv::XqvApiContext*)> call;
    Bytes request;
};

TEST(RfApi, RequestBytesOfEachOperation) {
    uint32_t word = 0;
    double value = 0;
    uint8_t buffer[512];
    xqv::RxStatus status{};
    uint32_t seven[7];
    uint32_t ten[10];
    xqv::PaDetReading reading;
    const Sent cases[] = {
        {"XQV_SetPhyMode", [](auto* c) { return xqv::XQV_SetPhyMode(c, 3); }, fields(694, {3})},
        {"XQV_SetChannel", [](auto* c) { return xqv::XQV_SetChannel(c, 0x0224); }, fields(757, {0x224})},
        {"XQV_SetChanBandwidth", [](auto* c) { return xqv::XQV_SetChanBandwidth(c, 2); }, fields(677, {2})},
        {"XQV_SetSubChannel", [](auto* c) { return xqv::XQV_SetSubChannel(c, 1); }, fields(697, {1})},
        {"XQV_SetPhyOpState", [](auto* c) { return xqv::XQV_SetPhyOpState(c, 4); }, fields(690, {4})},
        {"XQV_EnablePhy", [](auto* c) { return xqv::XQV_EnablePhy(c, 1); }, fields(102, {1})},
        {"XQV_ResetPhy", [](auto* c) { return xqv::XQV_ResetPhy(c, 1, 0); }, fields(692, {1, 0})},
        {"XQV_EnableModem", [](auto* c) { return xqv::XQV_EnableModem(c, 3); }, fields(705, {3})},
        {"XQV_ControlCal", [](auto* c) { return xqv::XQV_ControlCal(c, 1); }, fields(695, {1})},
        {"XQV_ResetRFIP", xqv::XQV_ResetRFIP, fields(685, {})},
        {"XQV_CalibrateTransmitter",
         [&](auto* c) { return xqv::XQV_CalibrateTransmitter(c, 2, 0x07CF6108, 3, 4, &word, buffer); },
         fields(742, {2, 0x07CF6108, 3, 4})},
        {"XQV_CalibrateReceiver", [](auto* c) { return xqv::XQV_CalibrateReceiver(c, 0, 1); },
         fields(684, {0, 1})},
        {"XQV_PHY_RX_SetIQImbTracking", [](auto* c) { return xqv::XQV_PHY_RX_SetIQImbTracking(c, 0x101); },
         fields(750, {1})},
        {"XQV_PHY_RF_SetRxIQOffTracking",
         [](auto* c) { return xqv::XQV_PHY_RF_SetRxIQOffTracking(c, 0x1FF); }, fields(751, {0xFF})},
        {"XQV_PHY_MOD_ResetNoiseLevelEstimator", xqv::XQV_PHY_MOD_ResetNoiseLevelEstimator, fields(714, {})},
        {"XQV_PHY_MOD_GetRSSI", [&](auto* c) { return xqv::XQV_PHY_MOD_GetRSSI(c, &value); },
         fields(715, {})},
        {"XQV_GetPhyVersionInHex", [&](auto* c) { return xqv::XQV_GetPhyVersionInHex(c, &word); },
         fields(693, {0})},
        {"XQV_SetOpPwr_Raw", [](auto* c) { return xqv::XQV_SetOpPwr_Raw(c, 1023, 5, 15); },
         fields(760, {1023, 5, 15})},
        {"XQV_SetOpPwrAuto_Raw", [](auto* c) { return xqv::XQV_SetOpPwrAuto_Raw(c, 7, 1023); },
         fields(758, {7, 1023})},
        {"XQV_GetOpPwr_Raw", [&](auto* c) { return xqv::XQV_GetOpPwr_Raw(c, 15, &word, &word); },
         fields(766, {15})},
        {"XQV_SetOpPwr_Dbm", [](auto* c) { return xqv::XQV_SetOpPwr_Dbm(c, -1.0, 2); },
         fields(761, {0xFFF0, 2})},
        {"XQV_GetOpPwr_Dbm", [&](auto* c) { return xqv::XQV_GetOpPwr_Dbm(c, 3, &value); }, fields(765, {3})},
        {"XQV_SetOpPwrAuto_Dbm", [](auto* c) { return xqv::XQV_SetOpPwrAuto_Dbm(c, 29.5); },
         fields(767, {472})},
        {"XQV_GetOpPwrAuto_Dbm", [&](auto* c) { return xqv::XQV_GetOpPwrAuto_Dbm(c, 0, &value, 176); },
         xqvMessage(1017, Bytes{0, 176})},
        {"XQV_SetTxPwrCtrlLoop", [](auto* c) { return xqv::XQV_SetTxPwrCtrlLoop(c, 1, 1); },
         fields(762, {1, 1})},
        {"XQV_ArmPowerMeasurment", [](auto* c) { return xqv::XQV_ArmPowerMeasurment(c, 14); },
         fields(764, {14})},
        {"XQV_GetRawPADetReading", [&](auto* c) { return xqv::XQV_GetRawPADetReading(c, &reading); },
         fields(763, {0, 0, 0, 0, 0})},
        {"XQV_GetTxAgcStatus", [&](auto* c) { return xqv::XQV_GetTxAgcStatus(c, seven); },
         fields(756, {0, 0, 0, 0, 0, 0, 0})},
        {"XQV_GetADCCorrectionParameters",
         [&](auto* c) { return xqv::XQV_GetADCCorrectionParameters(c, &value, &word); }, fields(696, {0, 0})},
        {"XQV_GetAntiFuseBits", [&](auto* c) { return xqv::XQV_GetAntiFuseBits(c, buffer); },
         fields(676, {})},
        {"XQV_EnableRxFilterChecking", [](auto* c) { return xqv::XQV_EnableRxFilterChecking(c, 1); },
         fields(74, {1})},
        {"XQV_RxFilterStoreFramesOfType", [](auto* c) { return xqv::XQV_RxFilterStoreFramesOfType(c, 9); },
         fields(121, {9})},
        {"XQV_ReceivePackets_Extended",
         [&](auto* c) { return xqv::XQV_ReceivePackets_Extended(c, 7, &word, nullptr, nullptr, nullptr); },
         fields(75, {7, 0, 0, 0})},
        {"XQV_ReceivePackets_Start", xqv::XQV_ReceivePackets_Start, fields(75, {1, 0, 0, 0})},
        {"XQV_SetRxAckDelay", [](auto* c) { return xqv::XQV_SetRxAckDelay(c, 1023); }, fields(72, {1023})},
        {"XQV_SetRxNav", [](auto* c) { return xqv::XQV_SetRxNav(c, 1023); }, fields(40, {1023})},
        {"XQV_SetRxNavType", [](auto* c) { return xqv::XQV_SetRxNavType(c, 3); }, fields(41, {3})},
        {"XQV_RxSetMonitorMode", [](auto* c) { return xqv::XQV_RxSetMonitorMode(c, 21846, 7, 1); },
         fields(124, {21846u << 16 | 1 << 4 | 7})},
        {"XQV_Configure_RxCapturePhyStats",
         [](auto* c) { return xqv::XQV_Configure_RxCapturePhyStats(c, 2); }, fields(123, {2})},
        {"XQV_GetRxStatus", [&](auto* c) { return xqv::XQV_GetRxStatus(c, &status); }, fields(100, {})},
        {"XQV_GetRx", [&](auto* c) { return xqv::XQV_GetRx(c, 4, nullptr, nullptr, nullptr); },
         xqvMessage(79, words({4}))},
        {"XQV_DownloadCSI", [&](auto* c) { return xqv::XQV_DownloadCSI(c, buffer, 1); },
         xqvMessage(103, words({1}))},
        {"XQV_GetRxStatistics",
         [&](auto* c) { return xqv::XQV_GetRxStatistics(c, &word, &word, &word, &word); },
         fields(52, {0, 0, 0, 0})},
        {"XQV_GetRxFrame_Extended",
         [&](auto* c) { return xqv::XQV_GetRxFrame_Extended(c, buffer, nullptr, nullptr); }, fields(122, {})},
        {"XQV_SetRate", [](auto* c) { return xqv::XQV_SetRate(c, 11); }, xqvMessage(38, words({8, 11, 0}))},
        {"XQV_SetTxDurationField", [](auto* c) { return xqv::XQV_SetTxDurationField(c, 300); },
         xqvMessage(38, words({264, 300, 0}))},
        {"XQV_ReceiveAck", [](auto* c) { return xqv::XQV_ReceiveAck(c, 1); }, fields(67, {1})},
        {"XQV_SetTxNav", [](auto* c) { return xqv::XQV_SetTxNav(c, 77); }, fields(42, {77})},
        {"XQV_SetBackoff", [](auto* c) { return xqv::XQV_SetBackoff(c, 12); }, fields(101, {12})},
        {"XQV_TxSendSoundingFrame", [](auto* c) { return xqv::XQV_TxSendSoundingFrame(c, 1); },
         fields(126, {1})},
        {"XQV_TxDelayBetweenTwoFrames", [](auto* c) { return xqv::XQV_TxDelayBetweenTwoFrames(c, 40); },
         fields(125, {40})},
        {"XQV_SelectPacketId", [](auto* c) { return xqv::XQV_SelectPacketId(c, 3); }, fields(33, {3})},
        {"XQV_SetNumberOfTxPkts", [](auto* c) { return xqv::XQV_SetNumberOfTxPkts(c, 1000); },
         fields(66, {1000})},
        {"XQV_EnableSoundingFrame", [](auto* c) { return xqv::XQV_EnableSoundingFrame(c, 1); },
         fields(66, {1})},
        {"XQV_TransmitPRBS", [](auto* c) { return xqv::XQV_TransmitPRBS(c, 6, 0x1234, 0x12345); },
         xqvMessage(70, words({6, 0x2345, 0x1234, 0, 0, 0}))},
        {"XQV_TransmitPackets", [](auto* c) { return xqv::XQV_TransmitPackets(c, 3); },
         xqvMessage(70, words({3, 0, 0, 0, 0, 0}))},
        {"XQV_SetCcaSensitiveTx", [](auto* c) { return xqv::XQV_SetCcaSensitiveTx(c, 2); }, fields(127, {2})},
        {"XQV_GetTxStatistics", [&](auto* c) { return xqv::XQV_GetTxStatistics(c, ten); },
         fields(53, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"XQV_GetFwTxConfig", [&](auto* c) { return xqv::XQV_GetFwTxConfig(c, seven); },
         fields(63, {0, 0, 0, 0, 0, 0, 0})},
    };
    ApiRig rig;
    rig.fake.emulateDriver();
    for (const Sent& c : cases) {
        const size_t before = rig.fake.requests().size();
        EXPECT_EQ(c.call(rig.ctx), 0) << c.name;
        const std::vector<Request> all = rig.fake.requests();
        ASSERT_EQ(all.size(), before + 1) << c.name;
        EXPECT_EQ(all.back().message, c.request) << c.name;
    }
    EXPECT_EQ(rig.capture.err(), "");
}

TEST(RfApi, InvalidArgumentsSendNothing) {
    double value = 0;
    uint8_t buffer[64];
    const std::pair<const char*, std::function<int(xqv::XqvApiContext*)>> cases[] = {
        {"XQV_SetPhyMode", [](auto* c) { return xqv::XQV_SetPhyMode(c, 4); }},
        {"XQV_SetChanBandwidth", [](auto* c) { return xqv::XQV_SetChanBandwidth(c, 3); }},
        {"XQV_SetSubChannel", [](auto* c) { return xqv::XQV_SetSubChannel(c, 2); }},
        {"XQV_SetPhyOpState", [](auto* c) { return xqv::XQV_SetPhyOpState(c, 0); }},
        {"XQV_SetPhyOpState", [](auto* c) { return xqv::XQV_SetPhyOpState(c, 5); }},
        {"XQV_ResetPhy", [](auto* c) { return xqv::XQV_ResetPhy(c, 0, 2); }},
        {"XQV_EnableModem", [](auto* c) { return xqv::XQV_EnableModem(c, 4); }},
        {"XQV_SetBand", [](auto* c) { return xqv::XQV_SetBand(c, 2); }},
        {"XQV_SetOpPwr_Raw", [](auto* c) { return xqv::XQV_SetOpPwr_Raw(c, 1024, 0, 0); }},
        {"XQV_SetOpPwr_Raw", [](auto* c) { return xqv::XQV_SetOpPwr_Raw(c, 0, 0, 16); }},
        {"XQV_SetOpPwrAuto_Raw", [](auto* c) { return xqv::XQV_SetOpPwrAuto_Raw(c, 0, 1024); }},
        {"XQV_GetOpPwr_Raw", [](auto* c) { return xqv::XQV_GetOpPwr_Raw(c, 16, nullptr, nullptr); }},
        {"XQV_SetOpPwr_Dbm", [](auto* c) { return xqv::XQV_SetOpPwr_Dbm(c, 30.5, 0); }},
        {"XQV_SetOpPwrAuto_Dbm", [](auto* c) { return xqv::XQV_SetOpPwrAuto_Dbm(c, 31); }},
        {"XQV_SetOpPwrAuto_Dbm", [](auto* c) { return xqv::XQV_SetOpPwrAuto_Dbm(c, -101); }},
        {"XQV_GetOpPwrAuto_Dbm", [&](auto* c) { return xqv::XQV_GetOpPwrAuto_Dbm(c, 12, &value, 176); }},
        {"XQV_ArmPowerMeasurment", [](auto* c) { return xqv::XQV_ArmPowerMeasurment(c, 15); }},
        {"XQV_SetRxAckDelay", [](auto* c) { return xqv::XQV_SetRxAckDelay(c, 1024); }},
        {"XQV_SetRxNavType", [](auto* c) { return xqv::XQV_SetRxNavType(c, 4); }},
        {"XQV_RxSetMonitorMode", [](auto* c) { return xqv::XQV_RxSetMonitorMode(c, 21847, 0, 0); }},
        {"XQV_RxSetMonitorMode", [](auto* c) { return xqv::XQV_RxSetMonitorMode(c, 0, 8, 0); }},
        {"XQV_Configure_RxCapturePhyStats",
         [](auto* c) { return xqv::XQV_Configure_RxCapturePhyStats(c, 3); }},
        {"XQV_GetRx", [](auto* c) { return xqv::XQV_GetRx(c, 3, nullptr, nullptr, nullptr); }},
        {"XQV_DownloadCSI", [&](auto* c) { return xqv::XQV_DownloadCSI(c, buffer, 0); }},
        {"XQV_GetRxFrame_Extended",
         [&](auto* c) { return xqv::XQV_GetRxFrame_Extended(c, nullptr, buffer, nullptr); }},
        {"XQV_SetMode", [](auto* c) { return xqv::XQV_SetMode(c, 8); }},
        {"XQV_SetTxPower", [](auto* c) { return xqv::XQV_SetTxPower(c, 16); }},
        {"XQV_ReceiveAck", [](auto* c) { return xqv::XQV_ReceiveAck(c, 2); }},
        {"XQV_SelectPacketId", [](auto* c) { return xqv::XQV_SelectPacketId(c, 4); }},
        {"XQV_DefinePacketPayload", [&](auto* c) { return xqv::XQV_DefinePacketPayload(c, 4, buffer, 8); }},
        {"XQV_DefinePacketPayload", [&](auto* c) { return xqv::XQV_DefinePacketPayload(c, 0, buffer, 0); }},
        {"XQV_SetCcaSensitiveTx", [](auto* c) { return xqv::XQV_SetCcaSensitiveTx(c, 3); }},
    };
    ApiRig rig;
    rig.fake.emulateDriver();
    for (const auto& [name, call] : cases) {
        const std::string before = rig.capture.out();
        EXPECT_EQ(call(rig.ctx), 9) << name;
        EXPECT_EQ(rig.capture.out().substr(before.size()),
                  std::string(name) + " failed (9:XQV_ERR_DRIVER_HANG\tTry to solve it by reboot!)\n")
            << name;
    }
    const std::vector<uint8_t> big(xqv::kMaxPacketPayload + 1, 0);
    EXPECT_EQ(xqv::XQV_DefinePacketPayload(rig.ctx, 0, big.data(), big.size()), 9);
    EXPECT_TRUE(rig.fake.requests().empty());

    EXPECT_EQ(xqv::XQV_SetBand(rig.ctx, 1), 26) << "not supported by the firmware";
    EXPECT_EQ(xqv::XQV_SetModem(rig.ctx, 0), 26);
    EXPECT_EQ(xqv::XQV_SetRFGain(rig.ctx, 0), 26);
    EXPECT_EQ(xqv::XQV_SetPhyMode(nullptr, 9), 255);
    EXPECT_TRUE(rig.fake.requests().empty());
}

// Each setter of the transmit settings changes its own bits of its MIB and
// keeps the others.
TEST(RfApi, TransmitSettingsChangeOnlyTheirBitsOfTheMib) {
    struct Case {
        const char* name;
        std::function<int(xqv::XqvApiContext*)> call;
        uint32_t mib;
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {"mode 5", [](auto* c) { return xqv::XQV_SetMode(c, 5); }, 4, 0xFFFFFFFF, 0xFFFFF7FF},
        {"mode 2", [](auto* c) { return xqv::XQV_SetMode(c, 2); }, 4, 0x00000000, 0x00000800},
        {"power 9", [](auto* c) { return xqv::XQV_SetTxPower(c, 9); }, 4, 0xFFFFFFF0, 0xFFFFFFF9},
        {"40 MHz", [](auto* c) { return xqv::XQV_SetTxBandWidth(c, 2); }, 4, 0x00000001, 0x00002001},
        {"10 MHz clears 40", [](auto* c) { return xqv::XQV_SetTxBandWidth(c, 1); }, 4, 0xFFFFFFFF,
         0xFFFFDFFF},
        {"upper", [](auto* c) { return xqv::XQV_SetTxSubChannel(c, 7); }, 4, 0x00002000, 0x00006000},
        {"lower", [](auto* c) { return xqv::XQV_SetTxSubChannel(c, 0); }, 4, 0xFFFFFFFF, 0xFFFFBFFF},
        {"short GI", [](auto* c) { return xqv::XQV_SetTxGuardInterval(c, 1); }, 0, 0x00000001, 0x00000041},
        {"long GI", [](auto* c) { return xqv::XQV_SetTxGuardInterval(c, 0); }, 0, 0xFFFFFFFF, 0xFFFFFFBF},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.ctx->mibBase = rig.fake.model().mibBase;
        rig.fake.storeMemoryWord(rig.ctx->mibBase + c.mib, c.before);
        EXPECT_EQ(c.call(rig.ctx), 0) << c.name;
        EXPECT_EQ(rig.fake.memoryWord(rig.ctx->mibBase + c.mib), c.after) << c.name;
        const std::vector<Request> sent = rig.fake.requests();
        ASSERT_EQ(sent.size(), 2u) << c.name;
        EXPECT_EQ(sent[0].id(), 0) << "read first";
        EXPECT_EQ(sent[1].message, xqvMessage(38, words({c.mib, c.after, 0}))) << c.name;
    }

    ApiRig rig;
    rig.fake.emulateDriver();
    rig.ctx->mibBase = rig.fake.model().mibBase;
    rig.fake.storeMemoryWord(rig.ctx->mibBase + 4, 5u << 10 | 1u << 13 | 1u << 14 | 0xF);
    uint32_t mode = 0, bandwidth = 0, sub = 0;
    EXPECT_EQ(xqv::XQV_GetMode(rig.ctx, &mode), 0);
    EXPECT_EQ(xqv::XQV_GetTxBandWidth(rig.ctx, &bandwidth), 0);
    EXPECT_EQ(xqv::XQV_GetTxSubChannel(rig.ctx, &sub), 0);
    EXPECT_EQ(mode, 5u);
    EXPECT_EQ(bandwidth, 2u);
    EXPECT_EQ(sub, 1u);

    // A MIB that cannot be read is not written.
    rig.fake.script(0, ReplyScript::withStatus(4));
    EXPECT_EQ(xqv::XQV_SetMode(rig.ctx, 1), 4);
    EXPECT_EQ(rig.fake.requestsWithId(38).size(), 0u);
    EXPECT_NE(rig.capture.out().find("XQV_SetMode failed (4:"), std::string::npos);
}

TEST(RfApi, PayloadsGoInPiecesOfTheFirmwaresMessageSize) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.ctx->maxMessageSize = 1500;
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(xqv::XQV_DefinePacketPayload(rig.ctx, 1, data.data(), data.size()), 0);
    const std::vector<Request> sent = rig.fake.requests();
    ASSERT_EQ(sent.size(), 3u);
    const size_t pieces[3][2] = {{1484, 0}, {1484, 1484}, {32, 2968}};
    for (size_t i = 0; i < 3; ++i) {
        const auto [length, offset] = pieces[i];
        Bytes body = words({0, 1}) + Bytes{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                           static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8)};
        body.insert(body.end(), data.begin() + static_cast<long>(offset),
                    data.begin() + static_cast<long>(offset + length));
        EXPECT_EQ(sent[i].message, xqvMessage(34, body)) << i;
    }

    // From a file of hexadecimal byte pairs, comments removed.
    const std::string path = "/tmp/xqv-payload-" + std::to_string(getpid()) + ".txt";
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    fputs("// payload\n01 02 0a\nFF /* end */\n", file);
    fclose(file);
    EXPECT_EQ(xqv::XQV_DefinePacketId(rig.ctx, 2, path.c_str()), 0);
    EXPECT_EQ(rig.fake.requests().back().message,
              xqvMessage(34, words({0, 2}) + Bytes{4, 0, 0, 0, 1, 2, 10, 255}));
    file = fopen(path.c_str(), "w");
    fputs("01 0", file);
    fclose(file);
    EXPECT_EQ(xqv::XQV_DefinePacketId(rig.ctx, 2, path.c_str()), 37);
    EXPECT_EQ(xqv::XQV_DefinePacketId(rig.ctx, 2, "/tmp/xqv-no-payload"), 37);
    EXPECT_EQ(rig.fake.requests().size(), 4u);
    unlink(path.c_str());
}

TEST(RfApi, TransmissionsReportTheirCounters) {
    struct Case {
        Bytes results;
        std::string printed;
        uint32_t txed, acked;
    };
    const Case cases[] = {
        {FakeDriver::transmitResults(0, 0), "txed=0, acked=0\n", 0, 0},
        {FakeDriver::transmitResults(1000, 998), "txed=1000, acked=998\n", 1000, 998},
        {FakeDriver::transmitResults(3, 2, 1), "txed=3, acked=2\n[WARN]Invalid operation.\n", 3, 2},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.setResults(70, c.results);
        uint32_t txed = 99, acked = 99;
        EXPECT_EQ(xqv::XQV_TransmitPRBS(rig.ctx, 2, 0, 0, &txed, &acked), 0);
        EXPECT_EQ(rig.capture.out(), c.printed);
        EXPECT_EQ(txed, c.txed);
        EXPECT_EQ(acked, c.acked);
    }
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.fake.script(70, ReplyScript::withStatus(4));
    uint32_t txed = 99;
    EXPECT_EQ(xqv::XQV_TransmitPackets(rig.ctx, 1, &txed), 4);
    EXPECT_EQ(txed, 99u);
    EXPECT_EQ(rig.capture.out().find("txed="), std::string::npos) << "no counters from a failed request";
}

TEST(RfApi, SddPowerAndVersionFromTheElementQuery) {
    Bytes entries;
    for (uint16_t i = 0; i < 12; ++i) {
        const uint16_t stored = static_cast<uint16_t>((i + 10) * 16 + 8);  // i + 10.5 dB
        entries.push_back(static_cast<uint8_t>(stored));
        entries.push_back(static_cast<uint8_t>(stored >> 8));
    }
    struct Case {
        const char* name;
        Bytes data;
        uint32_t declared;
        uint16_t sddVersion;
        int modulationClass;
        double expected;  // 99: untouched
    };
    const Case cases[] = {
        {"version 2.3: less 3 dB", entries, 24, 23, 4, 11.5},
        {"version 2.5: as stored", entries, 24, 25, 10, 20.5},
        {"23 bytes", Bytes(entries.begin(), entries.begin() + 23), 23, 25, 0, 99},
        {"a length beyond what was delivered", Bytes(entries.begin(), entries.begin() + 20), 24, 25, 0, 99},
        {"a longer element", entries + Bytes(10, 0xEE), 34, 25, 11, 21.5},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.setSddElement(176, c.data, c.declared);
        rig.cli.sddVersion = c.sddVersion;
        double dBm = 99;
        EXPECT_EQ(xqv::XQV_GetOpPwrAuto_Dbm(rig.ctx, c.modulationClass, &dBm, 176), 0) << c.name;
        EXPECT_EQ(dBm, c.expected) << c.name;
        EXPECT_EQ(rig.capture.err(), "") << c.name;
    }

    ApiRig rig;
    rig.fake.emulateDriver();
    uint16_t version = 0;
    rig.fake.setSddElement(192, {2, 5});
    EXPECT_EQ(xqv::XQV_GetSddVeresion(rig.ctx, &version), 0);
    EXPECT_EQ(version, 25);
    rig.fake.setSddElement(192, {2, 3, 9}, 1);
    version = 0;
    EXPECT_EQ(xqv::XQV_GetSddVeresion(rig.ctx, &version), 1) << "the driver says one byte";
    EXPECT_EQ(version, 0);
    EXPECT_EQ(rig.capture.err(), "XQV_GetSddVeresion: reply of 13 bytes, 14 needed\n");

    rig.ctx->sddVersion[0] = 2;
    rig.ctx->sddVersion[1] = 4;
    uint8_t major = 0, minor = 0;
    EXPECT_EQ(xqv::XQV_GetSddVersion(rig.ctx, &major, &minor), 0);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 4);
}

TEST(RfApi, ReadingsAndTheirConversions) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.fake.setResults(765, words({0xFFE8}));  // -1.5 dBm in sixteenths
    rig.fake.setResults(696, words({2500, 7}));
    rig.fake.setResults(693, words({0x01020304}));
    rig.fake.setResults(715, words({0x10100000}));
    double dBm = 0, adc = 0, rssi = 0;
    uint32_t b = 0, major = 0, minor = 0, build = 0;
    EXPECT_EQ(xqv::XQV_GetOpPwr_Dbm(rig.ctx, 0, &dBm), 0);
    EXPECT_EQ(dBm, -1.5);
    EXPECT_EQ(xqv::XQV_GetADCCorrectionParameters(rig.ctx, &adc, &b), 0);
    EXPECT_EQ(adc, 2.5);
    EXPECT_EQ(b, 7u);
    EXPECT_EQ(xqv::XQV_GetPhyVersion(rig.ctx, &major, &minor, &build), 0);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 2u);
    EXPECT_EQ(build, 0x0304u);
    EXPECT_EQ(xqv::XQV_PHY_MOD_GetRSSI(rig.ctx, &rssi), 0);
    EXPECT_NEAR(rssi, -6.0206, 1e-4);

    // Five values from the usual firmware, seven from revision 10's.
    rig.fake.setResults(763, words({1, 2, 3, 4, 5, 6, 7}));
    xqv::PaDetReading reading;
    EXPECT_EQ(xqv::XQV_GetRawPADetReading(rig.ctx, &reading), 0);
    EXPECT_EQ(reading.values[4], 5u);
    EXPECT_EQ(reading.values[5], 0u);
    rig.cli.firmwareRevision = 1;
    EXPECT_EQ(xqv::XQV_GetRawPADetReading(rig.ctx, &reading), 0);
    EXPECT_EQ(reading.values[6], 7u);
    const std::vector<Request> readings = rig.fake.requestsWithId(763);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].message.size(), 28u);
    EXPECT_EQ(readings[1].message.size(), 36u);
}

TEST(RfApi, FrameDetailsKeepTheirRssiWordUntilTheNextReception) {
    ApiRig rig;
    rig.fake.emulateDriver();
    Bytes record(1196, 0);
    record[28] = 0xC4;
    record[31] = 0x6E;
    record[116] = 0xAB;  // the first byte of the frame
    rig.fake.setResults(122, record);
    uint8_t details[xqv::kRxDetailsSize];
    uint8_t frameData[xqv::kRxFrameSize];
    EXPECT_EQ(xqv::XQV_GetRxFrame(rig.ctx, details, frameData), 0);
    EXPECT_EQ(frameData[0], 0xAB);
    EXPECT_TRUE(rig.ctx->rxDetailsValid);
    EXPECT_EQ(rig.ctx->rxRssiRcpi, 0x6E0000C4u);
    EXPECT_EQ(xqv::XQV_ReceivePackets_Start(rig.ctx), 0);
    EXPECT_FALSE(rig.ctx->rxDetailsValid);

    // The details alone need only their 116 bytes.
    rig.fake.script(122, ReplyScript::cutTo(8 + 116));
    EXPECT_EQ(xqv::XQV_GetRxFrame_Extended(rig.ctx, details, nullptr, nullptr), 0);
    EXPECT_EQ(xqv::XQV_GetRxFrame(rig.ctx, details, frameData), 1);
}

TEST(RfApi, TheFrequencyOffsetIsLimitedTo127) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.ctx->mibBase = rig.fake.model().mibBase;
    EXPECT_EQ(xqv::XQV_SetFreqOffset(rig.ctx, 296, 200), 0);
    EXPECT_EQ(rig.fake.requestsWithId(38).back().message, xqvMessage(38, words({296, 127, 0})));
    EXPECT_EQ(rig.capture.out(),
              "[XQV_SetFreqOffset],133:set the frequency offset is too large,reference value:0~127\n"
              "Cur freq_offset = 127.\n");
    EXPECT_EQ(xqv::XQV_SetFreqOffset(rig.ctx, 296, 0x105), 0);
    EXPECT_EQ(xqv::XQV_GetFreqOffset(rig.ctx, xqv::kFreqOffsetRegister), 5) << "the low 8 bits";
    rig.fake.script(0, ReplyScript::withStatus(4));
    EXPECT_EQ(xqv::XQV_GetFreqOffset(rig.ctx, xqv::kFreqOffsetRegister), -1);
}

TEST(RfApi, AComprehensiveTransmission) {
    ApiRig rig;
    rig.fake.emulateDriver();
    rig.ctx->mibBase = rig.fake.model().mibBase;
    const uint8_t payload[3] = {9, 8, 7};
    xqv::ComprehensiveTx tx;
    tx.mode = 2;
    tx.rate = 11;
    tx.bandwidth = 2;
    tx.powerIndex = 3;
    tx.payload = payload;
    tx.payloadSize = sizeof payload;
    tx.packetId = 1;
    tx.expectAck = 1;
    tx.count = 50;
    EXPECT_EQ(xqv::XQV_TransmitPackets_Comprehensive(rig.ctx, tx), 0);
    std::vector<uint16_t> ids;
    for (const Request& request : rig.fake.requests()) ids.push_back(request.id());
    EXPECT_EQ(ids, (std::vector<uint16_t>{0, 38, 38, 0, 38, 0, 38, 34, 33, 67, 66, 102, 70}));
    EXPECT_EQ(rig.fake.memoryWord(rig.ctx->mibBase + 4), 2u << 10 | 1u << 13 | 3u);

    rig.fake.script(33, ReplyScript::withStatus(5));
    EXPECT_EQ(xqv::XQV_TransmitPackets_Comprehensive(rig.ctx, tx), 5);
    EXPECT_NE(rig.capture.out().find("XQV_TransmitPackets_Comprehensive failed (5:"), std::string::npos);
    EXPECT_EQ(rig.fake.requests().back().id(), 33) << "nothing after the failed step";
}

}  // namespace
