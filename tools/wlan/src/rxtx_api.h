// XQV operations of the firmware's packet tests: receive filters and
// counters, capture of PHY statistics and channel-state information, the
// transmit configuration (mode, rate, power index, bandwidth, guard
// interval, packet buffers, counts, pauses) and the start and stop of
// transmissions. Each returns the confirm's status, the request's failure,
// 255 without context or 9 for an invalid argument (nothing sent), and
// reports a nonzero result under its name. Out-parameters are filled only
// when given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"
#include "rf_math.h"

namespace xqv {

// Receive commands.
constexpr uint32_t kRxStart = 1;
constexpr uint32_t kRxStop = 2;
// Transmit commands of XQV_TransmitPackets and XQV_TransmitPRBS.
constexpr uint32_t kTxFrames = 1;
constexpr uint32_t kTxContinuous = 2;
constexpr uint32_t kTxStop = 3;
constexpr uint32_t kTxPrbsFrames = 5;
constexpr uint32_t kTxPrbsContinuous = 6;

constexpr uint32_t kPacketBuffers = 4;      // ids 0-3
constexpr size_t kMaxPacketPayload = 8192;  // bytes of one buffer

int XQV_EnableRxFilterChecking(XqvApiContext* ctx, uint32_t on);
int XQV_RxFilterStoreFramesOfType(XqvApiContext* ctx, uint32_t type);
// Starting (1) forgets the frame details of an earlier reception.
int XQV_ReceivePackets_Extended(XqvApiContext* ctx, uint32_t command, uint32_t* a, uint32_t* b, uint32_t* c,
                                uint32_t* d);
int XQV_ReceivePackets_Start(XqvApiContext* ctx);
int XQV_ReceivePackets_Stop(XqvApiContext* ctx, uint32_t* total, uint32_t* errors, uint32_t* crcErrors);
int XQV_SetRxAckDelay(XqvApiContext* ctx, uint32_t n);    // below 1024
int XQV_SetRxNav(XqvApiContext* ctx, uint32_t n);         // below 1024
int XQV_SetRxNavType(XqvApiContext* ctx, uint32_t type);  // 0-3
// a <= 21846, b <= 7, c 0 or 1.
int XQV_RxSetMonitorMode(XqvApiContext* ctx, uint32_t a, uint32_t b, uint32_t c);
int XQV_Configure_RxCapturePhyStats(XqvApiContext* ctx, uint32_t type);  // 0-2

// Seven values: five u32 from offset 8, two u16 from offset 28.
struct RxStatus {
    uint32_t values[5];
    uint16_t halves[2];
};
int XQV_GetRxStatus(XqvApiContext* ctx, RxStatus* out);

// The last received frame of `kind` (1, 2 or 4): the three header words at
// 8, 12 and 16, and its data (at most kRxDataMax bytes; `*length` the count).
constexpr size_t kRxDataMax = kMaxMessage - 20;
struct RxHeader {
    uint32_t words[3];
};
int XQV_GetRx(XqvApiContext* ctx, uint32_t kind, RxHeader* header, uint8_t* data, size_t* length);
constexpr size_t kCsiSize = 448;
int XQV_DownloadCSI(XqvApiContext* ctx, uint8_t* buffer, uint32_t kind);
int XQV_GetRxStatistics(XqvApiContext* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d = nullptr);

// The extended frame record of the last frame: its details (116 bytes), its
// data (1024 bytes) and 56 further bytes; the RSSI/RCPI word is kept in the
// context. 9 without `details`.
constexpr size_t kRxFrameSize = 1024;
constexpr size_t kRxFrameMoreSize = 56;
int XQV_GetRxFrame_Extended(XqvApiContext* ctx, uint8_t* details, uint8_t* frame, uint8_t* more);
int XQV_GetRxFrame(XqvApiContext* ctx, uint8_t* details, uint8_t* frame);

// Transmit settings in the MIB variables, read, changed and written back.
int XQV_SetMode(XqvApiContext* ctx, uint32_t mode);  // 0-7 (bits 10-12 of MIB 4)
int XQV_GetMode(XqvApiContext* ctx, uint32_t* out);
int XQV_SetRate(XqvApiContext* ctx, uint32_t rate);              // MIB 8
int XQV_SetTxPower(XqvApiContext* ctx, uint32_t index);          // below 16
int XQV_SetTxBandWidth(XqvApiContext* ctx, uint32_t bandwidth);  // 40 MHz for 2
int XQV_GetTxBandWidth(XqvApiContext* ctx, uint32_t* out);       // 2 for 40 MHz, else 0
int XQV_SetTxSubChannel(XqvApiContext* ctx, uint32_t sub);       // upper for nonzero
int XQV_GetTxSubChannel(XqvApiContext* ctx, uint32_t* out);
int XQV_SetTxGuardInterval(XqvApiContext* ctx, uint32_t gi);  // short for 1
int XQV_SetTxDurationField(XqvApiContext* ctx, uint32_t n);   // MIB 264

int XQV_ReceiveAck(XqvApiContext* ctx, uint32_t on);
int XQV_SetTxNav(XqvApiContext* ctx, uint32_t n);
int XQV_SetBackoff(XqvApiContext* ctx, uint32_t n);
int XQV_TxSendSoundingFrame(XqvApiContext* ctx, uint32_t on);
int XQV_TxDelayBetweenTwoFrames(XqvApiContext* ctx, uint32_t n);
int XQV_SelectPacketId(XqvApiContext* ctx, uint32_t id);  // below 4
int XQV_SetNumberOfTxPkts(XqvApiContext* ctx, uint32_t n);
int XQV_EnableSoundingFrame(XqvApiContext* ctx, uint32_t on);
// Fills packet buffer `id` with `count` bytes (at most 8192), in pieces the
// firmware takes.
int XQV_DefinePacketPayload(XqvApiContext* ctx, uint32_t id, const uint8_t* data, size_t count);
// The payload of a text file of hexadecimal byte pairs (comments removed).
// 37 when the file cannot be used.
int XQV_DefinePacketId(XqvApiContext* ctx, uint32_t id, const char* path);

// Starts or stops a transmission; prints the frames sent and acknowledged,
// and a warning when the firmware calls the operation invalid. The
// confirm arrives when a frame transmission (1, 5) has sent them all.
int XQV_TransmitPRBS(XqvApiContext* ctx, uint32_t command, uint32_t seed, uint32_t length,
                     uint32_t* txed = nullptr, uint32_t* acked = nullptr);
int XQV_TransmitPackets(XqvApiContext* ctx, uint32_t command, uint32_t* txed = nullptr,
                        uint32_t* acked = nullptr);
int XQV_SetCcaSensitiveTx(XqvApiContext* ctx, uint32_t value);  // 0-2

constexpr size_t kTxStatisticsCount = 10;
int XQV_GetTxStatistics(XqvApiContext* ctx, uint32_t counters[kTxStatisticsCount]);
// ctrl0, ctrl1, rate, length, HT40 MPPDU, tx below, short GI.
constexpr size_t kFwTxConfigCount = 7;
int XQV_GetFwTxConfig(XqvApiContext* ctx, uint32_t values[kFwTxConfigCount]);

// One call for a whole transmission: mode, rate, bandwidth and power index,
// the payload of packet buffer `packetId`, acknowledgements and frame
// count, then the PHY enabled and the frames sent.
struct ComprehensiveTx {
    uint32_t mode = 1;
    uint32_t rate = 0;
    uint32_t bandwidth = 0;
    uint32_t powerIndex = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    uint32_t packetId = 0;
    uint32_t expectAck = 0;
    uint32_t count = 1;
};
int XQV_TransmitPackets_Comprehensive(XqvApiContext* ctx, const ComprehensiveTx& tx);

}  // namespace xqv
