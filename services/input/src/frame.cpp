#include "frame.h"

namespace {

int readRaw(const uint8_t* frame, int offset) {
    return (frame[offset] << 8) | frame[offset + 1];
}

}  // namespace

bool pk_is_frame(const uint8_t* data, ssize_t length) {
    if (length < static_cast<ssize_t>(kFrameSize))
        return false;
    return data[0] == 0xFF && data[kFrameSize - 1] == 0xFE;
}

int pk_frame_raw_x(const uint8_t* frame) {
    return readRaw(frame, 3);
}

int pk_frame_raw_y(const uint8_t* frame) {
    return readRaw(frame, 5);
}
