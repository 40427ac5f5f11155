// The frames the stick halves send over their serial ports: 8 bytes, 0xFF
// first and 0xFE last, the buttons in byte 2 and the stick's raw X and Y as
// big-endian words at bytes 3 and 5.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

inline constexpr size_t kFrameSize = 8;

// Whether a read of `length` bytes starts with a whole frame: at least 8
// bytes with the markers at both ends of the first 8.
bool pk_is_frame(const uint8_t* data, ssize_t length);
// The stick's raw X (bytes 3 and 4) and Y (bytes 5 and 6) of a frame.
int pk_frame_raw_x(const uint8_t* frame);
int pk_frame_raw_y(const uint8_t* frame);
