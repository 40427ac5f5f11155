// The CLI state record: what one run of the tool leaves in the driver for the
// next (current mode, rate, channel, whether a transmission runs...). 50
// bytes of 16-bit fields on the wire, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace xqv {

constexpr size_t kCliStateSize = 50;

struct CliState {
    uint16_t rateIndex = 0;  // index in the rate table
    uint16_t force = 0;      // force flag of tx -f
    uint16_t reserved4 = 0;
    uint16_t channel = 0;
    uint16_t mode = 0;  // transmit mode
    uint16_t rateCode = 0;
    uint16_t bandwidth = 0;
    uint16_t subchannel = 0;
    uint16_t reserved16 = 0;
    uint16_t reserved18 = 0;
    uint16_t reserved20 = 0;
    uint16_t reserved22 = 0;
    uint16_t reserved24 = 0;
    uint16_t txStarted = 0;  // a transmission keeps running
    uint16_t reserved28 = 0;
    uint16_t regulatoryClass = 0;
    uint16_t reserved32 = 0;
    uint16_t sddVersion = 0;        // the SDD version times ten (23 or 25)
    uint16_t firmwareRevision = 0;  // 1: the firmware label names revision 10
    uint16_t unused38 = 0;
    uint16_t unused40 = 0;
    uint16_t unused42 = 0;
    uint16_t unused44 = 0;
    uint16_t unused46 = 0;
    uint16_t unused48 = 0;

    std::array<uint8_t, kCliStateSize> toBytes() const;
    // The record of the first `count` bytes of `bytes` (at most 50); the
    // fields beyond them are 0.
    static CliState fromBytes(const uint8_t* bytes, size_t count);
    bool operator==(const CliState& other) const { return toBytes() == other.toBytes(); }
};

// The values after a reset; the reserved field at 24, the SDD version, the
// firmware-revision flag and the unused fields stay as they are.
void resetCliState(CliState* record);

// Whether a driver of this version word (major in bits 24-27, minor in bits
// 16-19, patch in bits 0-7) keeps the record: 1.1.2 or later.
bool driverKeepsCliState(uint32_t versionWord);

}  // namespace xqv
