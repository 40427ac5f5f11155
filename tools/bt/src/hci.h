// The HCI layer of the Bluetooth RF test tools: device lookup, device
// information, a raw HCI socket per device and the local version read.
//
// Back ends are chosen by name at run time from KAVLON_HCI:
//   bluez (default)        the Linux Bluetooth stack through libbluetooth
//   seqpacket:FOLDER       a fake controller per device, serving the
//                          Unix-domain SOCK_SEQPACKET socket FOLDER/hciN
//
// On the seqpacket socket every datagram is one HCI packet exactly as a raw
// HCI socket carries it (01 opcode length parameters from the tool, 04 code
// length parameters to it). The one exception is the device information
// request, made on a connection of its own as the stack makes it with an
// ioctl on a socket of its own: a datagram holding kSeqpacketInfoRequest,
// answered by kSeqpacketInfoRequest followed by the encoded HciDeviceInfo.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace bttools {

// HCI packet types and the events the tools look at.
constexpr uint8_t kHciCommandPacket = 0x01;
constexpr uint8_t kHciEventPacket = 0x04;
constexpr uint8_t kEventCommandComplete = 0x0E;
constexpr uint8_t kEventCommandStatus = 0x0F;
constexpr uint8_t kEventLeMeta = 0x3E;
constexpr uint16_t kOpReadLocalVersion = 0x1001;
// The largest event with its header, and what a read takes at most.
constexpr size_t kHciMaxEvent = 260;

constexpr uint8_t kSeqpacketInfoRequest = 0x00;

struct HciDeviceInfo {
    uint16_t id = 0;
    std::string name;                     // "hci0"
    std::array<uint8_t, 6> address = {};  // in text order
    bool up = true;
    uint8_t type = 0;
};

struct HciVersion {
    uint16_t manufacturer = 0;
    uint8_t hciVersion = 0;
    uint16_t hciRevision = 0;
    uint8_t lmpVersion = 0;
    uint16_t lmpSubversion = 0;
};

// A raw HCI socket bound to one device; closed when destroyed. Results are a
// count or 0 on success, or minus the system's error number.
class HciSocket {
public:
    virtual ~HciSocket() = default;
    // The descriptor, to wait on it for an incoming packet.
    virtual int fd() const = 0;
    // Lets through event packets only, all events.
    virtual int setEventFilter() = 0;
    // Writes one packet (its type byte first).
    virtual ssize_t write(const uint8_t* packet, size_t size) = 0;
    // Reads one packet of at most `capacity` bytes; waits `timeoutMs` (for
    // ever when negative) and gives -ETIMEDOUT when none came.
    virtual ssize_t read(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
    // HCI Read Local Version Information.
    virtual int readLocalVersion(HciVersion* version, int timeoutMs) = 0;
};

class Hci {
public:
    virtual ~Hci() = default;
    // The device number of a device name such as "hci0", or -errno.
    virtual int deviceId(const std::string& name) = 0;
    virtual int deviceInfo(int device, HciDeviceInfo* info) = 0;
    // A raw socket of the device, or null with -errno in `error`.
    virtual std::unique_ptr<HciSocket> open(int device, int* error) = 0;
};

// The seqpacket back end's answer to kSeqpacketInfoRequest, and its reading
// (false when the datagram is not one).
std::vector<uint8_t> encodeDeviceInfo(const HciDeviceInfo& info);
bool decodeDeviceInfo(const uint8_t* data, size_t size, HciDeviceInfo* info);

// The back end KAVLON_HCI names; null with the reason in `error`.
std::unique_ptr<Hci> makeHci(std::string* error);
// The seqpacket back end over the sockets in `folder`.
std::unique_ptr<Hci> makeSeqpacketHci(const std::string& folder);

// Command packet: 01, opcode (little-endian), parameter length, parameters.
std::vector<uint8_t> commandPacket(uint16_t opcode, const std::vector<uint8_t>& parameters = {});
// Event packet: 04, code, parameter length, parameters.
std::vector<uint8_t> eventPacket(uint8_t code, const std::vector<uint8_t>& parameters);
// Command Complete: allowed command packets, opcode, status, return values.
std::vector<uint8_t> commandComplete(uint16_t opcode, uint8_t status, const std::vector<uint8_t>& values = {},
                                     uint8_t allowed = 1);
std::vector<uint8_t> commandStatus(uint16_t opcode, uint8_t status, uint8_t allowed = 1);

// The length of an event as its header gives it, bounded by what was read.
size_t eventLength(const uint8_t* event, size_t received);

// Reads events until the answer to the command `opcode` arrives: its Command
// Complete, or a Command Status for it with a non-zero status. Other events
// (and a Command Status 0) are skipped. The answer's length, or -ETIMEDOUT
// when none came within `timeoutMs` in all, or the read's error.
ssize_t awaitAnswer(HciSocket& socket, uint16_t opcode, int timeoutMs, uint8_t* buffer, size_t capacity);

// Hex dump of `size` bytes, `perLine` a line. Each line starts with
// `prefix` and a blank when a prefix is given; the last line ends with a
// newline. With `newlineWhenEmpty` nothing to dump still prints one newline.
struct HexStyle {
    const char* prefix = nullptr;
    size_t perLine = 16;
    bool upper = false;
    bool newlineWhenEmpty = false;
};
void hexDump(FILE* out, const uint8_t* data, size_t size, const HexStyle& style);

}  // namespace bttools
