#include "calibration.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "frame.h"
#include "statora/logger.h"
#include "statora/regularfile.h"

namespace {

constexpr size_t kCalBufferSize = 4096;

}  // namespace

int getKeyValueDefault(const char* buffer, const char* key, int fallback) {
    const char* at = strstr(buffer, key);
    if (!at)
        return fallback;
    const char* eq = strchr(at, '=');
    if (!eq)
        return fallback;
    char digits[5] = {};
    strncpy(digits, eq + 1, 4);
    char* end = nullptr;
    long value = strtol(digits, &end, 10);
    if (end == digits)
        return fallback;
    return static_cast<int>(value);
}

void pk_cal_from_text(const char* text, PadCalibration* cal) {
    const PadCalibration& d = kDefaultCalibration;
    cal->x_min = getKeyValueDefault(text, "x_min", d.x_min);
    cal->x_max = getKeyValueDefault(text, "x_max", d.x_max);
    cal->y_min = getKeyValueDefault(text, "y_min", d.y_min);
    cal->y_max = getKeyValueDefault(text, "y_max", d.y_max);
    cal->x_zero = getKeyValueDefault(text, "x_zero", d.x_zero);
    cal->y_zero = getKeyValueDefault(text, "y_zero", d.y_zero);
    if (cal->x_max == cal->x_zero || cal->x_min == cal->x_zero || cal->y_max == cal->y_zero ||
        cal->y_min == cal->y_zero) {
        *cal = d;
        tprintf("defaule_cal_config\n");
    }
}

void pk_read_cal_config(const char* path, PadCalibration* cal) {
    char buffer[kCalBufferSize] = {};
    // A FIFO or a device at the file's name must not hold padrelay up: it
    // reads as a missing file.
    int fd = statora::openRegularFile(path);
    if (fd >= 0) {
        size_t used = 0;
        ssize_t n;
        while (used < kCalBufferSize - 1 && (n = ::read(fd, buffer + used, kCalBufferSize - 1 - used)) > 0) {
            used += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    pk_cal_from_text(buffer, cal);
    tprintf("pk_read_cal_config: [%d %d %d] [%d %d %d]\n", cal->x_min, cal->x_zero, cal->x_max, cal->y_min,
            cal->y_zero, cal->y_max);
}

int pk_scale_axis(int raw, int minimum, int maximum, int zero) {
    // 64 bits: a calibration the reader accepts (a zero of -999, say) would
    // overflow 32 bits at full scale.
    int64_t offset = static_cast<int64_t>(raw) - zero;
    int64_t span = 0;
    if (raw > zero) {
        span = static_cast<int64_t>(maximum) - zero;
    } else if (raw < zero) {
        span = static_cast<int64_t>(zero) - minimum;
    }
    if (span == 0)
        return 0;
    int64_t value = offset * kStickLimit / span;
    return static_cast<int>(std::clamp<int64_t>(value, -kStickLimit, kStickLimit));
}

void pk_apply_dead_zone(int* x, int* y) {
    int64_t sum = static_cast<int64_t>(*x) * *x + static_cast<int64_t>(*y) * *y;
    if (sum <= 4095 * 4095 - 1) {
        *x = 0;
        *y = 0;
    }
}

int pk_frame_to_axis_x(const uint8_t* frame, const PadCalibration& cal) {
    return -pk_scale_axis(pk_frame_raw_x(frame), cal.x_min, cal.x_max, cal.x_zero);
}

int pk_frame_to_axis_y(const uint8_t* frame, const PadCalibration& cal) {
    return pk_scale_axis(pk_frame_raw_y(frame), cal.y_min, cal.y_max, cal.y_zero);
}
