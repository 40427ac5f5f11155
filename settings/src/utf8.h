// Cutting UTF-8 texts on character boundaries.
#pragma once

#include <stddef.h>
#include <string.h>

namespace statora {

inline bool utf8Continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the longest start of text that has at most maxBytes bytes and
// ends between two characters.
inline size_t utf8Prefix(const char* text, size_t maxBytes) {
    size_t length = strnlen(text, maxBytes + 1);
    if (length <= maxBytes)
        return length;
    size_t cut = maxBytes;
    while (cut > 0 && utf8Continues(text[cut])) --cut;
    return cut;
}

// The number of characters of text (bytes that do not continue one).
inline size_t utf8Count(const char* text) {
    size_t n = 0;
    for (const char* p = text; *p; ++p) n += utf8Continues(*p) ? 0 : 1;
    return n;
}

// The bytes of the first `characters` characters of text.
inline size_t utf8Offset(const char* text, size_t characters) {
    const char* p = text;
    for (size_t seen = 0; *p; ++p) {
        if (!utf8Continues(*p) && seen++ == characters)
            break;
    }
    return static_cast<size_t>(p - text);
}

}  // namespace statora
