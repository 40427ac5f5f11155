#ifndef STATORA_DISP_DRIVER_H
#define STATORA_DISP_DRIVER_H

/* The display engine driver "/dev/disp": its requests behind one small
 * interface, so that a test (or a host without the device) can stand in for
 * it. Every request takes four argument words; the first names the screen.
 *
 * This file and disp_driver.cpp depend only on the C library and the logger
 * (tprintf), so a program that links no library can compile them in. */

#include <stdint.h>

#include "statora/export.h"

#define DISP_DEVICE "/dev/disp"

#define DISP_LAYER_SET_CONFIG 0x47
#define DISP_LAYER_GET_CONFIG 0x48
#define DISP_LCD_SET_BRIGHTNESS 0x102
#define DISP_LCD_GET_BRIGHTNESS 0x103

/* Alpha modes of a layer. */
#define DISP_ALPHA_PIXEL 0
#define DISP_ALPHA_GLOBAL 1
#define DISP_ALPHA_PIXEL_AND_GLOBAL 2

typedef struct DispRect {
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
} DispRect;

/* A rectangle in the driver's 32.32 fixed point. */
typedef struct DispRect64 {
    int64_t x;
    int64_t y;
    int64_t width;
    int64_t height;
} DispRect64;

typedef struct DispSize {
    uint32_t width;
    uint32_t height;
} DispSize;

/* One layer's configuration as this system reads and writes it: the layer is
 * named by its channel and its number in the channel. */
typedef struct DispLayerConfig {
    uint32_t channel;
    uint32_t layerId;
    int32_t enable;
    uint8_t zorder;
    uint8_t alphaMode;
    uint8_t alphaValue;
    DispRect screenWin;
    uint64_t fbAddr[3];
    DispSize fbSize[3];
    int32_t fbFormat;
    DispRect64 fbCrop;
} DispLayerConfig;

#ifdef __cplusplus
namespace statora {

/* Where requests go. The default driver opens DISP_DEVICE read-write and
 * issues ioctl requests on it. */
class DispDriver {
public:
    virtual ~DispDriver() = default;
    /* A descriptor, or -1 with errno set. */
    virtual int open() = 0;
    /* The request's result, or -1 with errno set. */
    virtual int request(int fd, unsigned long request, unsigned long args[4]) = 0;
    virtual void close(int fd) = 0;
};

/* Makes `driver` the one every call below uses (null: the device again);
 * returns the previous one. */
STATORA_API DispDriver* setDispDriver(DispDriver* driver);

/* A descriptor of the display driver, or -1 after a log line. */
STATORA_API int dispOpen();
/* Request with the argument words {a0, a1, a2, a3}: its result, or -1 with
 * errno set. */
STATORA_API int dispRequest(int fd, unsigned long request, unsigned long a0, unsigned long a1, unsigned long a2,
                            unsigned long a3);
/* A layer request on screen 0 for one configuration: {0, config, 1, 0}. */
STATORA_API int dispLayerRequest(int fd, unsigned long request, DispLayerConfig* config);
STATORA_API void dispClose(int fd);

}  // namespace statora
#endif

#endif
