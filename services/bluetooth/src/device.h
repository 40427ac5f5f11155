// One Bluetooth device as the manager keeps it, and the address form every
// request and tool output must have.
#pragma once

#include <stddef.h>

#include <string_view>
#include <vector>

namespace pairwell {

// An address as the tools print it: six two-digit hexadecimal groups
// separated by colons ("AA:BB:CC:DD:EE:FF"), 17 characters.
inline constexpr size_t kAddrLen = 17;

// Whether `text` is exactly one address (hex digits of either case).
bool isAddress(std::string_view text);
// Whether `text` begins with an address.
bool beginsWithAddress(std::string_view text);

// Copies `text` into a fixed field of `width` bytes, NUL-terminated. A text
// that does not fit is cut before the character that would cross the end,
// so a cut never splits a UTF-8 sequence.
void setField(char* field, size_t width, std::string_view text);

struct device_info_t {
    char path[128];  // never filled, sent empty
    char name[64];
    char addr[18];
    char icon[64];  // the tools' icon name: "audio-card", "input-gaming", ...
    char rssi[18];  // signal text of a scan line, only logged
    char theclass[18];
    int connected;

    device_info_t() { init(); }
    // Clears every field.
    void init();

    template <size_t N>
    static void set(char (&field)[N], std::string_view text) {
        setField(field, N, text);
    }
};

using DeviceList = std::vector<device_info_t>;

}  // namespace pairwell
