#include "cli_state.h"

#include "bytes.h"

namespace xqv {

namespace {

// The fields in wire order, one every two bytes.
constexpr uint16_t CliState::*kFields[kCliStateSize / 2] = {
    &CliState::rateIndex,  &CliState::force,      &CliState::reserved4,        &CliState::channel,
    &CliState::mode,       &CliState::rateCode,   &CliState::bandwidth,        &CliState::subchannel,
    &CliState::reserved16, &CliState::reserved18, &CliState::reserved20,       &CliState::reserved22,
    &CliState::reserved24, &CliState::txStarted,  &CliState::reserved28,       &CliState::regulatoryClass,
    &CliState::reserved32, &CliState::sddVersion, &CliState::firmwareRevision, &CliState::unused38,
    &CliState::unused40,   &CliState::unused42,   &CliState::unused44,         &CliState::unused46,
    &CliState::unused48,
};

}  // namespace

std::array<uint8_t, kCliStateSize> CliState::toBytes() const {
    std::array<uint8_t, kCliStateSize> bytes{};
    for (size_t i = 0; i < kCliStateSize / 2; ++i) putU16(bytes.data() + 2 * i, this->*kFields[i]);
    return bytes;
}

CliState CliState::fromBytes(const uint8_t* bytes, size_t count) {
    std::array<uint8_t, kCliStateSize> padded{};
    for (size_t i = 0; i < count && i < kCliStateSize; ++i) padded[i] = bytes[i];
    CliState record;
    for (size_t i = 0; i < kCliStateSize / 2; ++i) record.*kFields[i] = getU16(padded.data() + 2 * i);
    return record;
}

void resetCliState(CliState* record) {
    record->rateIndex = 16;
    record->force = 0;
    record->reserved4 = 2;
    record->channel = 7;
    record->mode = 1;
    record->rateCode = 1;
    record->bandwidth = 0;
    record->subchannel = 1;
    record->reserved16 = 1;
    record->reserved18 = 1000;
    record->reserved20 = 0;
    record->reserved22 = 0;
    record->txStarted = 0;
    record->reserved28 = 0;
    record->regulatoryClass = 0;
    record->reserved32 = 1;
}

bool driverKeepsCliState(uint32_t versionWord) {
    const uint32_t major = versionWord >> 24 & 0xF;
    const uint32_t minor = versionWord >> 16 & 0xF;
    const uint32_t patch = versionWord & 0xFF;
    return major > 1 || (major == 1 && minor > 1) || (major == 1 && minor >= 1 && patch > 1);
}

}  // namespace xqv
