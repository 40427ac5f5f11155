// Stick calibration of one half and the stick arithmetic built on it.
#pragma once

#include <stdint.h>

// In file order: x_min, x_max, y_min, y_max, x_zero, y_zero.
struct PadCalibration {
    int32_t x_min;
    int32_t x_max;
    int32_t y_min;
    int32_t y_max;
    int32_t x_zero;
    int32_t y_zero;
};

inline constexpr PadCalibration kDefaultCalibration = {1050, 2900, 1050, 2900, 2150, 2150};
inline constexpr int kStickLimit = 32760;

// The number after the first '=' that follows the first occurrence of `key`
// in `buffer`, read from at most four characters; `fallback` when there is
// none.
int getKeyValueDefault(const char* buffer, const char* key, int fallback);
// The calibration a file's text gives: each value by getKeyValueDefault,
// with the default for one that is missing; a zero equal to one of its
// limits gives all defaults.
void pk_cal_from_text(const char* text, PadCalibration* cal);
// Reads a calibration file (at most 4095 bytes) with pk_cal_from_text. A
// missing file, or anything but a regular file (a FIFO, a device), reads as
// empty.
void pk_read_cal_config(const char* path, PadCalibration* cal);

// One raw stick reading scaled against its calibration to -32760..32760.
int pk_scale_axis(int raw, int minimum, int maximum, int zero);
// Within the dead zone (radius about 4095) both values count as 0.
void pk_apply_dead_zone(int* x, int* y);
// The reported X (negated) and Y of a frame's stick.
int pk_frame_to_axis_x(const uint8_t* frame, const PadCalibration& cal);
int pk_frame_to_axis_y(const uint8_t* frame, const PadCalibration& cal);
