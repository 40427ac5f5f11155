// padrelay's calibration file and the stick arithmetic built on it: the file
// is read as the daemon reads /mnt/UDISK/joypad.config (here a file under
// /tmp), then raw readings (from the input's last bytes and the calibration's
// own edges) are scaled. Every result stays within the stick's range; with a
// calibration whose zero lies between its limits, scaling is monotonic and
// reaches the full range at the limits.
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "calibration.h"
#include "support.h"

namespace {

const char* const kPath = "/tmp/fuzz-joypad.config";

void checkAxis(int raw, int minimum, int maximum, int zero) {
    const int v = pk_scale_axis(raw, minimum, maximum, zero);
    FUZZ_CHECK(v >= -kStickLimit && v <= kStickLimit, "scale(%d, %d, %d, %d) = %d", raw, minimum, maximum,
               zero, v);
    if (raw == zero)
        FUZZ_CHECK(v == 0, "scale(%d, %d, %d, %d) = %d at the zero", raw, minimum, maximum, zero, v);
    if (!(minimum < zero && zero < maximum))
        return;
    const int next = pk_scale_axis(raw + 1, minimum, maximum, zero);
    FUZZ_CHECK(next >= v, "scale not monotonic at %d: %d then %d (%d, %d, %d)", raw, v, next, minimum,
               maximum, zero);
    FUZZ_CHECK((raw > zero) == (v > 0) || v == 0, "scale(%d, %d, %d, %d) = %d has the wrong sign", raw,
               minimum, maximum, zero, v);
    if (raw >= maximum)
        FUZZ_CHECK(v == kStickLimit, "scale(%d) beyond the maximum %d gives %d", raw, maximum, v);
    if (raw <= minimum)
        FUZZ_CHECK(v == -kStickLimit, "scale(%d) below the minimum %d gives %d", raw, minimum, v);
}

void checkDeadZone(int x, int y) {
    int dx = x, dy = y;
    pk_apply_dead_zone(&dx, &dy);
    const int64_t sum = int64_t{x} * x + int64_t{y} * y;
    if (sum < int64_t{4095} * 4095) {
        FUZZ_CHECK(dx == 0 && dy == 0, "(%d, %d) inside the dead zone gives (%d, %d)", x, y, dx, dy);
    } else {
        FUZZ_CHECK(dx == x && dy == y, "(%d, %d) outside the dead zone gives (%d, %d)", x, y, dx, dy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen(kPath, "w");
    FUZZ_CHECK(f != nullptr, "cannot write %s", kPath);
    fwrite(data, 1, size, f);
    fclose(f);
    PadCalibration cal{};
    pk_read_cal_config(kPath, &cal);
    for (int32_t v : {cal.x_min, cal.x_max, cal.y_min, cal.y_max, cal.x_zero, cal.y_zero})
        FUZZ_CHECK(v >= -999 && v <= 9999, "a value of four characters read as %d", v);

    // Raw readings: 16-bit words from the end of the input, the full range's
    // ends, and the calibration's edges.
    std::vector<int> raws = {0, 65535};
    for (size_t i = size >= 16 ? size - 16 : size % 2; i + 1 < size; i += 2)
        raws.push_back((data[i] << 8) | data[i + 1]);
    for (int32_t v : {cal.x_min, cal.x_max, cal.x_zero, cal.y_min, cal.y_max, cal.y_zero})
        for (int d : {-1, 0, 1}) raws.push_back(std::clamp(v + d, 0, 65535));

    uint8_t frame[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0xFE};
    for (size_t i = 0; i < raws.size(); ++i) {
        const int rx = raws[i], ry = raws[raws.size() - 1 - i];
        checkAxis(rx, cal.x_min, cal.x_max, cal.x_zero);
        checkAxis(ry, cal.y_min, cal.y_max, cal.y_zero);
        frame[3] = static_cast<uint8_t>(rx >> 8);
        frame[4] = static_cast<uint8_t>(rx);
        frame[5] = static_cast<uint8_t>(ry >> 8);
        frame[6] = static_cast<uint8_t>(ry);
        const int x = pk_frame_to_axis_x(frame, cal);
        const int y = pk_frame_to_axis_y(frame, cal);
        FUZZ_CHECK(x == -pk_scale_axis(rx, cal.x_min, cal.x_max, cal.x_zero), "frame X %d", x);
        FUZZ_CHECK(y == pk_scale_axis(ry, cal.y_min, cal.y_max, cal.y_zero), "frame Y %d", y);
        checkDeadZone(x, y);
    }
    return 0;
}
