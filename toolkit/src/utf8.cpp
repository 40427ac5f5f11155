#include "panora/utf8.h"

#include <cstring>

char32_t utf8Next(const unsigned char*& p) {
    unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0)
        return kUtf8Replacement;
    char32_t cp = b & (0x3F >> more);
    // A NUL is no continuation byte: the text's end stops the sequence here.
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return kUtf8Replacement;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += more;
    return cp;
}

size_t utf8Count(const char* text) {
    if (!text)
        return 0;
    size_t count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++count) utf8Next(p);
    return count;
}

size_t utf8Offset(const char* text, size_t index) {
    if (!text)
        return 0;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = start;
    for (size_t i = 0; i < index && *p; ++i) utf8Next(p);
    return static_cast<size_t>(p - start);
}

size_t utf8Prefix(const char* text, size_t maxBytes) {
    if (!text)
        return 0;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = start;
    size_t kept = 0;
    while (*p) {
        utf8Next(p);
        size_t end = static_cast<size_t>(p - start);
        if (end > maxBytes)
            break;
        kept = end;
    }
    return kept;
}
