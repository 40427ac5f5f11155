#include "decimal.h"

#include <stdint.h>

namespace statora {

int leadingDecimal(const char* text, bool* whole) {
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const char* digits = p;
    int64_t value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) {
            value = static_cast<int64_t>(INT32_MAX) + 1;
            saturated = true;
        }
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX) {
        value = INT32_MAX;
        saturated = true;
    }
    if (whole)
        *whole = p != digits && *p == '\0' && !saturated;
    return static_cast<int>(value);
}

}  // namespace statora
