#include "device.h"

#include <ctype.h>
#include <string.h>

namespace pairwell {

bool beginsWithAddress(std::string_view text) {
    if (text.size() < kAddrLen)
        return false;
    for (size_t i = 0; i < kAddrLen; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (i % 3 == 2 ? c != ':' : !isxdigit(c))
            return false;
    }
    return true;
}

bool isAddress(std::string_view text) {
    return text.size() == kAddrLen && beginsWithAddress(text);
}

void setField(char* field, size_t width, std::string_view text) {
    if (width == 0)
        return;
    size_t length = text.size();
    if (length > width - 1) {
        length = width - 1;
        // Back to the first byte of the character the end falls into.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    memcpy(field, text.data(), length);
    field[length] = '\0';
}

void device_info_t::init() {
    memset(path, 0, sizeof path);
    memset(name, 0, sizeof name);
    memset(addr, 0, sizeof addr);
    memset(icon, 0, sizeof icon);
    memset(rssi, 0, sizeof rssi);
    memset(theclass, 0, sizeof theclass);
    connected = 0;
}

}  // namespace pairwell
