// The settings tools' decimal parser against the C library's strtol: the same
// number, saturated to 32 bits, and "whole" exactly when strtol reads the
// entire text without leaving the range.
#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "decimal.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();  // up to the first NUL, as from a command line
    // strtol skips leading white space; the parser takes none.
    if (isspace(static_cast<unsigned char>(*p)))
        return 0;
    bool whole = false;
    const int value = statora::leadingDecimal(p, &whole);
    const int plain = statora::leadingDecimal(p);
    FUZZ_CHECK(plain == value, "\"%s\": %d without whole, %d with", p, plain, value);

    errno = 0;
    char* end = nullptr;
    const long wide = strtol(p, &end, 10);
    const bool overflow = errno == ERANGE || wide > INT32_MAX || wide < INT32_MIN;
    long expected = wide;
    if (wide > INT32_MAX)
        expected = INT32_MAX;
    if (wide < INT32_MIN)
        expected = INT32_MIN;
    FUZZ_CHECK(value == expected, "\"%s\": %d, strtol says %ld", p, value, wide);
    const bool expectedWhole = end != p && *end == '\0' && !overflow;
    FUZZ_CHECK(whole == expectedWhole, "\"%s\": whole %d, strtol ends at offset %td%s", p, whole, end - p,
               overflow ? " out of range" : "");
    return 0;
}
