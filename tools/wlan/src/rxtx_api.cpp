#include "rxtx_api.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "device_control.h"
#include "loaders.h"
#include "phy_api.h"

namespace xqv {

namespace {

constexpr uint16_t kIdSelectPacketId = 33;
constexpr uint16_t kIdDefinePacketPayload = 34;
constexpr uint16_t kIdSetRxNav = 40;
constexpr uint16_t kIdSetRxNavType = 41;
constexpr uint16_t kIdSetTxNav = 42;
constexpr uint16_t kIdRxStatistics = 52;
constexpr uint16_t kIdTxStatistics = 53;
constexpr uint16_t kIdFwTxConfig = 63;
constexpr uint16_t kIdNumberOfTxPkts = 66;  // also the sounding frames
constexpr uint16_t kIdReceiveAck = 67;
constexpr uint16_t kIdTransmit = 70;
constexpr uint16_t kIdSetRxAckDelay = 72;
constexpr uint16_t kIdRxFilterChecking = 74;
constexpr uint16_t kIdReceivePackets = 75;
constexpr uint16_t kIdGetRx = 79;
constexpr uint16_t kIdRxStatus = 100;
constexpr uint16_t kIdSetBackoff = 101;
constexpr uint16_t kIdDownloadCsi = 103;
constexpr uint16_t kIdRxFilterStoreType = 121;
constexpr uint16_t kIdRxFrameExtended = 122;
constexpr uint16_t kIdCapturePhyStats = 123;
constexpr uint16_t kIdRxMonitorMode = 124;
constexpr uint16_t kIdTxDelay = 125;
constexpr uint16_t kIdTxSoundingFrame = 126;
constexpr uint16_t kIdCcaSensitiveTx = 127;

// MIB 4: power index, mode, 40 MHz, upper subchannel; MIB 0: short GI.
constexpr uint32_t kPowerIndexMask = 0xF;
constexpr int kModeShift = 10;
constexpr uint32_t kModeMask = 7u << kModeShift;
constexpr uint32_t kBandwidth40Bit = 1u << 13;
constexpr uint32_t kUpperSubchannelBit = 1u << 14;
constexpr uint32_t kShortGuardBit = 1u << 6;

constexpr size_t kRxFrameCapacity = 8 + kRxDetailsSize + kRxFrameSize + kRxFrameMoreSize;  // 1204

bool validKind(uint32_t kind) {
    return kind == 1 || kind == 2 || kind == 4;
}

int readMib(XqvApiContext* ctx, uint32_t id, uint32_t* value) {
    uint8_t bytes[4];
    int result = XQV_GetMib(ctx, id, sizeof bytes, bytes);
    if (result == kResultOk)
        *value = getU32(bytes);
    return result;
}

// Reads MIB `id`, replaces the bits of `mask` by `bits` and writes it back.
int updateMib(XqvApiContext* ctx, const char* operation, uint32_t id, uint32_t mask, uint32_t bits) {
    if (!ctx)
        return kResultNoContext;
    uint32_t value = 0;
    int result = readMib(ctx, id, &value);
    if (result == kResultOk)
        result = XQV_SetMib(ctx, id, (value & ~mask) | (bits & mask));
    return reported(ctx, operation, result);
}

// The bits of `mask` in MIB `id`.
int readMibBits(XqvApiContext* ctx, const char* operation, uint32_t id, uint32_t mask, uint32_t* out) {
    if (!ctx)
        return kResultNoContext;
    uint32_t value = 0;
    int result = readMib(ctx, id, &value);
    if (result == kResultOk && out)
        *out = value & mask;
    return reported(ctx, operation, result);
}

// `bit` of MIB `id` as `set` when it is set, 0 when not.
int readMibFlag(XqvApiContext* ctx, const char* operation, uint32_t id, uint32_t bit, uint32_t set,
                uint32_t* out) {
    uint32_t bits = 0;
    int result = readMibBits(ctx, operation, id, bit, &bits);
    if (result == kResultOk && out)
        *out = bits ? set : 0;
    return result;
}

int writeMib(XqvApiContext* ctx, const char* operation, uint32_t id, uint32_t value) {
    if (!ctx)
        return kResultNoContext;
    return reported(ctx, operation, XQV_SetMib(ctx, id, value));
}

// A request with only `kind` at offset 4.
Message kindRequest(uint16_t id, uint32_t kind) {
    Message request(id, 8);
    request.u32(4, kind);
    return request;
}

}  // namespace

int XQV_EnableRxFilterChecking(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendReqToFw(ctx, "XQV_EnableRxFilterChecking", kIdRxFilterChecking, {on});
}

int XQV_RxFilterStoreFramesOfType(XqvApiContext* ctx, uint32_t type) {
    return XQV_SendReqToFw(ctx, "XQV_RxFilterStoreFramesOfType", kIdRxFilterStoreType, {type});
}

int XQV_ReceivePackets_Extended(XqvApiContext* ctx, uint32_t command, uint32_t* a, uint32_t* b, uint32_t* c,
                                uint32_t* d) {
    if (ctx && command == kRxStart)
        ctx->rxDetailsValid = false;
    return XQV_SendReqToFwOfLength(ctx, "XQV_ReceivePackets_Extended", kIdReceivePackets, 24, {command},
                                   {a, b, c, d});
}

int XQV_ReceivePackets_Start(XqvApiContext* ctx) {
    return XQV_ReceivePackets_Extended(ctx, kRxStart, nullptr, nullptr, nullptr, nullptr);
}

int XQV_ReceivePackets_Stop(XqvApiContext* ctx, uint32_t* total, uint32_t* errors, uint32_t* crcErrors) {
    return XQV_ReceivePackets_Extended(ctx, kRxStop, total, errors, crcErrors, nullptr);
}

int XQV_SetRxAckDelay(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetRxAckDelay", kIdSetRxAckDelay, n, 1023);
}

int XQV_SetRxNav(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetRxNav", kIdSetRxNav, n, 1023);
}

int XQV_SetRxNavType(XqvApiContext* ctx, uint32_t type) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetRxNavType", kIdSetRxNavType, type, 3);
}

int XQV_RxSetMonitorMode(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t c) {
    static const char* const kName = "XQV_RxSetMonitorMode";
    if (ctx && (a > 21846 || b > 7 || c > 1))
        return refused(ctx, kName);
    return XQV_SendReqToFw(ctx, kName, kIdRxMonitorMode, {a << 16 | c << 4 | b});
}

int XQV_Configure_RxCapturePhyStats(XqvApiContext* ctx, uint32_t type) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_Configure_RxCapturePhyStats", kIdCapturePhyStats, type, 2);
}

int XQV_GetRxStatus(XqvApiContext* ctx, RxStatus* out) {
    static const char* const kName = "XQV_GetRxStatus";
    if (!ctx)
        return kResultNoContext;
    Message request(kIdRxStatus, 8);
    uint8_t reply[32];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, sizeof reply);
    if (result == kResultOk && out) {
        for (size_t i = 0; i < 5; ++i) out->values[i] = getU32(reply + 8 + 4 * i);
        out->halves[0] = getU16(reply + 28);
        out->halves[1] = getU16(reply + 30);
    }
    return result;
}

int XQV_GetRx(XqvApiContext* ctx, uint32_t kind, RxHeader* header, uint8_t* data, size_t* length) {
    static const char* const kName = "XQV_GetRx";
    if (!ctx)
        return kResultNoContext;
    if (!validKind(kind))
        return refused(ctx, kName);
    if (length)
        *length = 0;
    Message request = kindRequest(kIdGetRx, kind);
    std::vector<uint8_t> reply(kMaxMessage);
    size_t got = 0;
    // Shorter than its header, the confirm holds no data length.
    int result = Adapter_Call(ctx, kName, request, reply.data(), reply.size(), 20, &got);
    if (result != kResultOk)
        return result;
    if (header)
        for (size_t i = 0; i < 3; ++i) header->words[i] = getU32(reply.data() + 8 + 4 * i);
    const size_t count = got - 20;
    if (data)
        memcpy(data, reply.data() + 20, count);
    if (length)
        *length = count;
    return kResultOk;
}

int XQV_DownloadCSI(XqvApiContext* ctx, uint8_t* buffer, uint32_t kind) {
    static const char* const kName = "XQV_DownloadCSI";
    if (!ctx)
        return kResultNoContext;
    if (!buffer || !validKind(kind))
        return refused(ctx, kName);
    Message request = kindRequest(kIdDownloadCsi, kind);
    uint8_t reply[8 + kCsiSize];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, sizeof reply);
    if (result == kResultOk)
        memcpy(buffer, reply + 8, kCsiSize);
    return result;
}

int XQV_GetRxStatistics(XqvApiContext* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    return XQV_SendReqToFwOfLength(ctx, "XQV_GetRxStatistics", kIdRxStatistics, 24, {}, {a, b, c, d});
}

int XQV_GetRxFrame_Extended(XqvApiContext* ctx, uint8_t* details, uint8_t* frame, uint8_t* more) {
    static const char* const kName = "XQV_GetRxFrame_Extended";
    if (!ctx)
        return kResultNoContext;
    if (!details)
        return refused(ctx, kName);
    constexpr size_t kDetailsEnd = 8 + kRxDetailsSize;
    constexpr size_t kFrameEnd = kDetailsEnd + kRxFrameSize;
    const size_t needed = more ? kRxFrameCapacity : frame ? kFrameEnd : kDetailsEnd;
    Message request(kIdRxFrameExtended, 8);
    std::vector<uint8_t> reply(kRxFrameCapacity);
    int result = Adapter_Call(ctx, kName, request, reply.data(), reply.size(), needed);
    if (result != kResultOk)
        return result;
    memcpy(details, reply.data() + 8, kRxDetailsSize);
    if (frame)
        memcpy(frame, reply.data() + kDetailsEnd, kRxFrameSize);
    if (more)
        memcpy(more, reply.data() + kFrameEnd, kRxFrameMoreSize);
    ctx->rxRssiRcpi = getU32(details + kRxRssiRcpiOffset);
    ctx->rxDetailsValid = true;
    return kResultOk;
}

int XQV_GetRxFrame(XqvApiContext* ctx, uint8_t* details, uint8_t* frame) {
    return XQV_GetRxFrame_Extended(ctx, details, frame, nullptr);
}

int XQV_SetMode(XqvApiContext* ctx, uint32_t mode) {
    static const char* const kName = "XQV_SetMode";
    if (ctx && mode > 7)
        return refused(ctx, kName);
    return updateMib(ctx, kName, kMibTxControl, kModeMask, mode << kModeShift);
}

int XQV_GetMode(XqvApiContext* ctx, uint32_t* out) {
    uint32_t bits = 0;
    int result = readMibBits(ctx, "XQV_GetMode", kMibTxControl, kModeMask, &bits);
    if (result == kResultOk && out)
        *out = bits >> kModeShift;
    return result;
}

int XQV_SetRate(XqvApiContext* ctx, uint32_t rate) {
    return writeMib(ctx, "XQV_SetRate", kMibRate, rate);
}

int XQV_SetTxPower(XqvApiContext* ctx, uint32_t index) {
    static const char* const kName = "XQV_SetTxPower";
    if (ctx && index > kPowerIndexMask)
        return refused(ctx, kName);
    return updateMib(ctx, kName, kMibTxControl, kPowerIndexMask, index);
}

int XQV_SetTxBandWidth(XqvApiContext* ctx, uint32_t bandwidth) {
    return updateMib(ctx, "XQV_SetTxBandWidth", kMibTxControl, kBandwidth40Bit,
                     bandwidth == 2 ? kBandwidth40Bit : 0);
}

int XQV_GetTxBandWidth(XqvApiContext* ctx, uint32_t* out) {
    return readMibFlag(ctx, "XQV_GetTxBandWidth", kMibTxControl, kBandwidth40Bit, 2, out);
}

int XQV_SetTxSubChannel(XqvApiContext* ctx, uint32_t sub) {
    return updateMib(ctx, "XQV_SetTxSubChannel", kMibTxControl, kUpperSubchannelBit,
                     sub ? kUpperSubchannelBit : 0);
}

int XQV_GetTxSubChannel(XqvApiContext* ctx, uint32_t* out) {
    return readMibFlag(ctx, "XQV_GetTxSubChannel", kMibTxControl, kUpperSubchannelBit, 1, out);
}

int XQV_SetTxGuardInterval(XqvApiContext* ctx, uint32_t gi) {
    return updateMib(ctx, "XQV_SetTxGuardInterval", kMibGuardInterval, kShortGuardBit,
                     gi == 1 ? kShortGuardBit : 0);
}

int XQV_SetTxDurationField(XqvApiContext* ctx, uint32_t n) {
    return writeMib(ctx, "XQV_SetTxDurationField", kMibDuration, n);
}

int XQV_ReceiveAck(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_ReceiveAck", kIdReceiveAck, on, 1);
}

int XQV_SetTxNav(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendReqToFw(ctx, "XQV_SetTxNav", kIdSetTxNav, {n});
}

int XQV_SetBackoff(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendReqToFw(ctx, "XQV_SetBackoff", kIdSetBackoff, {n});
}

int XQV_TxSendSoundingFrame(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_TxSendSoundingFrame", kIdTxSoundingFrame, on, 1);
}

int XQV_TxDelayBetweenTwoFrames(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendReqToFw(ctx, "XQV_TxDelayBetweenTwoFrames", kIdTxDelay, {n});
}

int XQV_SelectPacketId(XqvApiContext* ctx, uint32_t id) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SelectPacketId", kIdSelectPacketId, id, kPacketBuffers - 1);
}

int XQV_SetNumberOfTxPkts(XqvApiContext* ctx, uint32_t n) {
    return XQV_SendReqToFw(ctx, "XQV_SetNumberOfTxPkts", kIdNumberOfTxPkts, {n});
}

int XQV_EnableSoundingFrame(XqvApiContext* ctx, uint32_t on) {
    return XQV_SendReqToFw(ctx, "XQV_EnableSoundingFrame", kIdNumberOfTxPkts, {on});
}

int XQV_DefinePacketPayload(XqvApiContext* ctx, uint32_t id, const uint8_t* data, size_t count) {
    static const char* const kName = "XQV_DefinePacketPayload";
    if (!ctx)
        return kResultNoContext;
    if (id >= kPacketBuffers || !data || count == 0 || count > kMaxPacketPayload)
        return refused(ctx, kName);
    return sendInPieces(ctx, kName, count, pieceLimit(ctx, 16), [&](size_t done, size_t* piece) {
        Message request(kIdDefinePacketPayload, 16 + *piece);
        request.u32(8, id)
            .u16(12, static_cast<uint16_t>(*piece))
            .u16(14, static_cast<uint16_t>(done))
            .bytes(16, data + done, *piece);
        return request;
    });
}

int XQV_DefinePacketId(XqvApiContext* ctx, uint32_t id, const char* path) {
    static const char* const kName = "XQV_DefinePacketId";
    if (!ctx)
        return kResultNoContext;
    std::string text;
    std::vector<uint8_t> payload;
    if (!path || !load_text(path, &text) || !parse_hex_bytes(text, &payload) || payload.empty())
        return reported(ctx, kName, kResultFileIncomplete);
    return XQV_DefinePacketPayload(ctx, id, payload.data(), payload.size());
}

int XQV_TransmitPRBS(XqvApiContext* ctx, uint32_t command, uint32_t seed, uint32_t length, uint32_t* txed,
                     uint32_t* acked) {
    static const char* const kName = "XQV_TransmitPRBS";
    if (!ctx)
        return kResultNoContext;
    Message request(kIdTransmit, 28);
    request.u32(4, command).u32(8, length & 0xFFFF).u32(12, seed);
    uint8_t reply[64];
    int result = Adapter_Call(ctx, kName, request, reply, sizeof reply, 28);
    if (result != kResultOk)
        return result;
    const uint32_t sent = getU32(reply + 16);
    const uint32_t acknowledged = getU32(reply + 20);
    apiPrint(ctx, "txed=%d, acked=%d\n", static_cast<int>(sent), static_cast<int>(acknowledged));
    if (getU32(reply + 24) != 0)
        apiPrint(ctx, "[WARN]Invalid operation.\n");
    if (txed)
        *txed = sent;
    if (acked)
        *acked = acknowledged;
    return kResultOk;
}

int XQV_TransmitPackets(XqvApiContext* ctx, uint32_t command, uint32_t* txed, uint32_t* acked) {
    return XQV_TransmitPRBS(ctx, command, 0, 0, txed, acked);
}

int XQV_SetCcaSensitiveTx(XqvApiContext* ctx, uint32_t value) {
    return XQV_SendBoundedReqToFw(ctx, "XQV_SetCcaSensitiveTx", kIdCcaSensitiveTx, value, 2);
}

int XQV_GetTxStatistics(XqvApiContext* ctx, uint32_t counters[kTxStatisticsCount]) {
    return readWords(ctx, "XQV_GetTxStatistics", kIdTxStatistics, counters, kTxStatisticsCount);
}

int XQV_GetFwTxConfig(XqvApiContext* ctx, uint32_t values[kFwTxConfigCount]) {
    return readWords(ctx, "XQV_GetFwTxConfig", kIdFwTxConfig, values, kFwTxConfigCount);
}

int XQV_TransmitPackets_Comprehensive(XqvApiContext* ctx, const ComprehensiveTx& tx) {
    static const char* const kName = "XQV_TransmitPackets_Comprehensive";
    if (!ctx)
        return kResultNoContext;
    int result = kResultOk;
    const auto step = [&result](int code) {
        if (result == kResultOk)
            result = code;
        return result == kResultOk;
    };
    step(XQV_SetMode(ctx, tx.mode)) && step(XQV_SetRate(ctx, tx.rate)) &&
        step(XQV_SetTxBandWidth(ctx, tx.bandwidth)) && step(XQV_SetTxPower(ctx, tx.powerIndex)) &&
        (!tx.payload || step(XQV_DefinePacketPayload(ctx, tx.packetId, tx.payload, tx.payloadSize))) &&
        step(XQV_SelectPacketId(ctx, tx.packetId)) && step(XQV_ReceiveAck(ctx, tx.expectAck)) &&
        step(XQV_SetNumberOfTxPkts(ctx, tx.count)) && step(XQV_EnablePhy(ctx, 1)) &&
        step(XQV_TransmitPackets(ctx, kTxFrames));
    return reported(ctx, kName, result);
}

}  // namespace xqv
