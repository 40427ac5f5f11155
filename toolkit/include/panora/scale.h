#ifndef PANORA_SCALE_H
#define PANORA_SCALE_H

// CPU scalers of pixel buffers. None allocates: the destination belongs to
// the caller and must hold the size asked for; sizes are at least 1.
// 32-bit pixels are ARGB8888, 16-bit pixels RGB565.

#include "panora/export.h"

// Bilinear, packed rows (srcW and dstW pixels apart). swapRB exchanges the
// bytes at bits 0-7 and 16-23. Edge taps are clamped, so 1-pixel-wide or
// -high sources are read inside. Returns dst.
PANORA_API unsigned* resizeBilinear_cpu(unsigned* src, unsigned* dst, int srcW, int srcH, int dstW, int dstH,
                                        int swapRB);
// The same, logged.
PANORA_API unsigned* resizeBilinear_cpu_argb(unsigned* src, unsigned* dst, int srcW, int srcH, int dstW,
                                             int dstH, int swapRB);
// Bilinear scale of the w x h rectangle at (x, y) of a source whose rows are
// srcPitch pixels apart into a packed dstW x dstH destination.
PANORA_API void bitmap_scale_bilinear(int x, int y, int w, int h, int dstW, int dstH, int srcPitch,
                                      int unused, unsigned* src, unsigned* dst);
// Bresenham scalers; pitches in bytes.
PANORA_API void sdl_rs90_scale_frame32_bresenham_horz(unsigned* dst, unsigned dstW, unsigned dstH,
                                                      unsigned dstPitch, const unsigned* src, unsigned srcW,
                                                      unsigned srcH, unsigned srcPitch);
PANORA_API void sdl_rs90_scale_frame16_bresenham_horz(unsigned short* dst, unsigned dstW, unsigned dstH,
                                                      unsigned dstPitch, const unsigned short* src,
                                                      unsigned srcW, unsigned srcH, unsigned srcPitch);
// The 32-bit Bresenham scaler on the w x h rectangle at (x, y); pitches in
// pixels, dstPitch 0 meaning dstW.
PANORA_API void bitmap_scale_bresenham(int x, int y, int w, int h, int dstW, int dstH, int srcPitch,
                                       int dstPitch, unsigned* src, unsigned* dst);
// Nearest neighbour in 16.16 fixed point; destination rows are dstW + dstPad
// pixels apart.
PANORA_API void bitmap_scale(int x, int y, int w, int h, int dstW, int dstH, int srcPitch, int dstPad,
                             unsigned* src, unsigned* dst);

#endif
