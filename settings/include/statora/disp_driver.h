// The display engine driver "/dev/disp": its requests behind one small
// interface with named back ends, chosen by the KAVLON_DISP variable (see
// statora/backend.h):
//
//   device (the default)   ioctl requests on DISP_DEVICE
//   fake:STATE             a driver kept in the file STATE (statora/disp_fake.h),
//                          which tests and other processes read and set
//   record:FILE            a driver kept in this process's memory that
//                          appends a line for each call to FILE
//                          (statora/disp_fake.h)
//
// Every request takes four argument words; the first names the screen.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#define DISP_DEVICE "/dev/disp"

#define DISP_LAYER_SET_CONFIG 0x47
#define DISP_LAYER_GET_CONFIG 0x48
#define DISP_LCD_SET_BRIGHTNESS 0x102
#define DISP_LCD_GET_BRIGHTNESS 0x103

// Alpha modes of a layer.
#define DISP_ALPHA_PIXEL 0
#define DISP_ALPHA_GLOBAL 1
#define DISP_ALPHA_PIXEL_AND_GLOBAL 2

namespace statora {

// One layer's configuration, as the driver lays it out. The layout is the
// display driver's own and larger than anything this system names: a layer
// request hands the driver a zeroed buffer of kDispLayerBufferSize bytes,
// more than any driver's configuration, and only the fields of
// kDispLayerFields are read or written, at their offsets.
inline constexpr size_t kDispLayerBufferSize = 4096;

enum DispLayerField {
    DISP_LAYER_CHANNEL,
    DISP_LAYER_ID,  // the layer's number in its channel
    DISP_LAYER_ENABLE,
    DISP_LAYER_ZORDER,
    DISP_LAYER_ALPHA_MODE,
    DISP_LAYER_ALPHA_VALUE,
    // The window on the screen.
    DISP_LAYER_WIN_X,
    DISP_LAYER_WIN_Y,
    DISP_LAYER_WIN_WIDTH,
    DISP_LAYER_WIN_HEIGHT,
    // The picture: its format, the physical address and size of each of its
    // three planes, and the part shown (in 32.32 fixed point).
    DISP_LAYER_FORMAT,
    DISP_LAYER_ADDR0,
    DISP_LAYER_ADDR1,
    DISP_LAYER_ADDR2,
    DISP_LAYER_SIZE0_WIDTH,
    DISP_LAYER_SIZE0_HEIGHT,
    DISP_LAYER_SIZE1_WIDTH,
    DISP_LAYER_SIZE1_HEIGHT,
    DISP_LAYER_SIZE2_WIDTH,
    DISP_LAYER_SIZE2_HEIGHT,
    DISP_LAYER_CROP_X,
    DISP_LAYER_CROP_Y,
    DISP_LAYER_CROP_WIDTH,
    DISP_LAYER_CROP_HEIGHT,
    DISP_LAYER_FIELD_COUNT
};

struct DispLayerPlace {
    DispLayerField field;
    size_t offset;
    size_t size;       // 1, 4 or 8 bytes, native byte order
    const char* name;  // as request records write it
};

// The offsets of the named fields, to be checked against the device
// kernel's own layer configuration.
inline constexpr DispLayerPlace kDispLayerFields[] = {
    {DISP_LAYER_CHANNEL, 0, 4, "channel"},        {DISP_LAYER_ID, 4, 4, "layer"},
    {DISP_LAYER_ENABLE, 8, 1, "enable"},          {DISP_LAYER_ZORDER, 12, 1, "zorder"},
    {DISP_LAYER_ALPHA_MODE, 13, 1, "alpha_mode"}, {DISP_LAYER_ALPHA_VALUE, 14, 1, "alpha"},
    {DISP_LAYER_WIN_X, 16, 4, "win_x"},           {DISP_LAYER_WIN_Y, 20, 4, "win_y"},
    {DISP_LAYER_WIN_WIDTH, 24, 4, "win_w"},       {DISP_LAYER_WIN_HEIGHT, 28, 4, "win_h"},
    {DISP_LAYER_FORMAT, 32, 4, "format"},         {DISP_LAYER_ADDR0, 40, 8, "addr0"},
    {DISP_LAYER_ADDR1, 48, 8, "addr1"},           {DISP_LAYER_ADDR2, 56, 8, "addr2"},
    {DISP_LAYER_SIZE0_WIDTH, 64, 4, "size0_w"},   {DISP_LAYER_SIZE0_HEIGHT, 68, 4, "size0_h"},
    {DISP_LAYER_SIZE1_WIDTH, 72, 4, "size1_w"},   {DISP_LAYER_SIZE1_HEIGHT, 76, 4, "size1_h"},
    {DISP_LAYER_SIZE2_WIDTH, 80, 4, "size2_w"},   {DISP_LAYER_SIZE2_HEIGHT, 84, 4, "size2_h"},
    {DISP_LAYER_CROP_X, 88, 8, "crop_x"},         {DISP_LAYER_CROP_Y, 96, 8, "crop_y"},
    {DISP_LAYER_CROP_WIDTH, 104, 8, "crop_w"},    {DISP_LAYER_CROP_HEIGHT, 112, 8, "crop_h"},
};

namespace detail {
constexpr bool dispLayerTableHolds() {
    constexpr size_t n = sizeof kDispLayerFields / sizeof kDispLayerFields[0];
    if (n != DISP_LAYER_FIELD_COUNT)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const DispLayerPlace& a = kDispLayerFields[i];
        if (a.field != static_cast<DispLayerField>(i) || (a.size != 1 && a.size != 4 && a.size != 8) ||
            a.offset % a.size != 0 || a.offset + a.size > kDispLayerBufferSize)
            return false;
        for (size_t j = 0; j < i; ++j) {
            const DispLayerPlace& b = kDispLayerFields[j];
            if (a.offset < b.offset + b.size && b.offset < a.offset + a.size)
                return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::dispLayerTableHolds(),
              "one entry per field, in order, aligned, apart and inside the buffer");

// Field access on a configuration of at least kDispLayerBufferSize bytes.
inline uint64_t dispLayerGet(const unsigned char* config, DispLayerField field) {
    const DispLayerPlace& place = kDispLayerFields[field];
    if (place.size == 1)
        return config[place.offset];
    if (place.size == 4) {
        uint32_t value;
        memcpy(&value, config + place.offset, sizeof value);
        return value;
    }
    uint64_t value;
    memcpy(&value, config + place.offset, sizeof value);
    return value;
}
inline void dispLayerSet(unsigned char* config, DispLayerField field, uint64_t value) {
    const DispLayerPlace& place = kDispLayerFields[field];
    if (place.size == 1) {
        config[place.offset] = static_cast<unsigned char>(value);
    } else if (place.size == 4) {
        uint32_t word = static_cast<uint32_t>(value);
        memcpy(config + place.offset, &word, sizeof word);
    } else {
        memcpy(config + place.offset, &value, sizeof value);
    }
}

// The buffer a layer request goes through: zeroed, kDispLayerBufferSize bytes.
struct DispLayerBuffer {
    alignas(8) unsigned char bytes[kDispLayerBufferSize] = {};

    uint64_t get(DispLayerField field) const { return dispLayerGet(bytes, field); }
    void set(DispLayerField field, uint64_t value) { dispLayerSet(bytes, field, value); }
};

// Where requests go.
class DispDriver {
public:
    virtual ~DispDriver() = default;
    // A descriptor, or -1 with errno set.
    virtual int open() = 0;
    // A request whose argument words are numbers: its result, or -1 with
    // errno set.
    virtual int request(int fd, unsigned long request, const unsigned long args[4]) = 0;
    // A request whose second argument word is the address of a buffer of
    // `size` bytes that the driver reads and writes (the layer requests).
    virtual int bufferRequest(int fd, unsigned long request, const unsigned long args[4], size_t size) = 0;
    virtual void close(int fd) = 0;
};

// A descriptor of the display driver, or -1 after a log line (also when
// KAVLON_DISP names no back end that can be made).
int dispOpen();
// Request with the argument words {a0, a1, a2, a3}: its result, or -1 with
// errno set.
int dispRequest(int fd, unsigned long request, unsigned long a0, unsigned long a1, unsigned long a2,
                unsigned long a3);
// A layer request on screen 0 for one configuration: {0, buffer, 1, 0}.
int dispLayerRequest(int fd, unsigned long request, DispLayerBuffer* buffer);
void dispClose(int fd);

// The LCD brightness of screen 0 (request DISP_LCD_GET_BRIGHTNESS): the
// kernel value, or -1 when the driver cannot be opened or the request fails
// (logged).
int dispLcdBrightness();

}  // namespace statora
