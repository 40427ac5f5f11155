// XQV messages and their transport to the Wi-Fi driver: one XQV message in
// one netlink frame, sent to the kernel and received from it over the link
// that KAVLON_XQV_LINK chooses (driver_link.h).
//
// An XQV message starts with its u16 length (header included, 4..8188) and
// its u16 id: bits 0-9 the message number, bit 10 a confirm, bit 11 an
// indication, bit 12 reserved, bits 13-15 the sequence number of flow
// control. Receivers compare the low 13 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "driver_link.h"

namespace xqv {

constexpr uint16_t kConfirmBit = 0x400;
constexpr uint16_t kIndicationBit = 0x800;
constexpr uint16_t kIdMask = 0x1FFF;  // the id without its sequence number
constexpr int kSequenceShift = 13;

// Well-known ids.
constexpr uint16_t kIdExceptionInd = 0x800;
constexpr uint16_t kIdStartupInd = 0x801;
constexpr uint16_t kIdTraceInd = 0x802;
constexpr uint16_t kIdBootInd = 0xBFF;
constexpr uint16_t kIdDisconnected = 0x7FB;  // a boot indication of state 0, result 0
constexpr uint16_t kIdSddConfig = 54;        // also the SDD download
constexpr uint16_t kIdReadCliState = 993;
constexpr uint16_t kIdWriteCliState = 994;
constexpr uint16_t kIdSddPathQuery = 995;
constexpr uint16_t kIdReadByType = 1014;
constexpr uint16_t kIdWriteByType = 1015;
constexpr uint16_t kIdApiContext = 1016;
constexpr uint16_t kIdSddVersionQuery = 1017;
constexpr uint16_t kIdConnect = 1018;
constexpr uint16_t kIdDisconnect = 1019;
constexpr uint16_t kIdReconnect = 1020;
constexpr uint16_t kIdSddChunk = 1021;
constexpr uint16_t kIdFirmwareChunk = 1022;
constexpr uint16_t kIdReboot = 1023;

constexpr size_t kMinMessage = 4;
constexpr size_t kMaxMessage = 8188;

// What every API operation returns; a confirm's status passes unchanged.
constexpr int kResultOk = 0;
constexpr int kResultNoData = 1;
constexpr int kResultInvalidParameter = 9;
constexpr int kResultNoMemory = 19;
constexpr int kResultNotSupported = 26;
constexpr int kResultFileIncomplete = 37;
constexpr int kResultSendFailed = 41;
constexpr int kResultFirmwareNotRunning = 43;
constexpr int kResultNoContext = 255;

// Names and hints of the codes 0-10 (also the results of boot indications).
struct ErrorText {
    const char* name;
    const char* hint;
};
extern const ErrorText kErrorTexts[11];

// Netlink framing.
constexpr size_t kNetlinkHeader = 16;
constexpr size_t kMaxFrame = 1536;            // what xqv sends at most
constexpr size_t kMaxReceivedPayload = 4096;  // what one receive delivers at most
constexpr size_t kReceiveBuffer = kNetlinkHeader + kMaxReceivedPayload;

// (n + 16) rounded up to a multiple of 4.
size_t framedLength(size_t messageLength);

// Writes the frame of one message into `frame` (kMaxFrame bytes): header
// (length, type 0, flags 0, sequence 0, `pid`), the message, zero padding.
// Its length, or 0 when the frame would exceed kMaxFrame.
size_t frameMessage(const uint8_t* message, size_t length, uint32_t pid, uint8_t* frame);

enum class FrameFault {
    kNone,
    kNotFromKernel,   // a sender other than the kernel
    kTooShort,        // no room for the header and a message header
    kLengthMismatch,  // nlmsg_len below 16, above the bytes received, or
                      // followed by more than 3 bytes of padding
};

struct FrameCheck {
    FrameFault fault = FrameFault::kNone;
    uint32_t declaredLength = 0;  // nlmsg_len
    size_t payload = 0;           // payload bytes present in the buffer
};

// Checks one received frame of `received` bytes, of which the first
// `stored` are in `frame`.
FrameCheck checkFrame(const uint8_t* frame, size_t stored, size_t received, const LinkAddress& sender);

// The link to the driver: one per run.
struct Adapter {
    Adapter() = default;
    ~Adapter();
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    std::unique_ptr<DriverLink> link;  // set while open
    uint8_t* buffer = nullptr;         // the frame last received (kReceiveBuffer bytes)
    uint32_t pid = 0;
    bool dropReported[4] = {};  // per FrameFault: its line was printed
};

// Opens the link. 0, or nonzero after a line on standard error.
int adapter_connect(Adapter* adapter);
void adapter_close(Adapter* adapter);
// Frames and sends one message: the bytes sent minus the header, or a
// negative value (-1 not open or too long, -12 out of memory).
int adapter_sendmsg(Adapter* adapter, const uint8_t* message, size_t length);
// Takes one frame if one is waiting (waiting at most `waitMs` for it) and
// copies at most `capacity` and 4096 bytes of its payload. The count copied,
// 0 when nothing came or the frame was dropped, -1 when the link is not open
// or failed.
int adapter_recvmsg_nb(Adapter* adapter, uint8_t* buffer, size_t capacity, int waitMs = 0);

}  // namespace xqv
