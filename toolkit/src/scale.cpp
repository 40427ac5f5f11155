// CPU scalers of 32-bit ARGB8888 and 16-bit RGB565 pixel buffers.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "panora/scale.h"
#include "statora/logger.h"

namespace {

// Bilinear resampling of a srcW x srcH source whose rows are srcPitch pixels
// apart into a packed dstW x dstH destination. The right and lower taps stay
// on the last column and row, so no tap leaves the source.
void bilinear(const unsigned* src, int srcPitch, int srcW, int srcH, unsigned* dst, int dstW, int dstH,
              int swapRB) {
    if (dstW < 1 || dstH < 1 || srcW < 1 || srcH < 1)
        return;
    float xRatio = static_cast<float>(srcW - 1) / dstW;
    float yRatio = static_cast<float>(srcH - 1) / dstH;
    for (int i = 0; i < dstH; ++i) {
        float y = i * yRatio;
        int yi = std::min(static_cast<int>(y), srcH - 1);
        float dy = y - yi;
        const unsigned* row = src + yi * srcPitch;
        const unsigned* below = src + std::min(yi + 1, srcH - 1) * srcPitch;
        for (int j = 0; j < dstW; ++j) {
            float x = j * xRatio;
            int xi = std::min(static_cast<int>(x), srcW - 1);
            int xn = std::min(xi + 1, srcW - 1);
            float dx = x - xi;
            unsigned tl = row[xi], tr = row[xn], bl = below[xi], br = below[xn];
            unsigned c[4];
            for (int k = 0; k < 4; ++k) {
                int shift = 24 - 8 * k;
                c[k] = static_cast<unsigned>(
                    ((tl >> shift) & 0xFF) * (1 - dx) * (1 - dy) + ((tr >> shift) & 0xFF) * dx * (1 - dy) +
                    ((bl >> shift) & 0xFF) * dy * (1 - dx) + ((br >> shift) & 0xFF) * dx * dy);
            }
            // c[0] alpha, c[1] bits 16-23, c[2] bits 8-15, c[3] bits 0-7.
            dst[i * dstW + j] = swapRB ? c[0] << 24 | c[3] << 16 | c[2] << 8 | c[1]
                                       : c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
        }
    }
}

template <typename Pixel, uint32_t Mask>
Pixel average(Pixel a, Pixel b) {
    uint32_t x = a, y = b;
    return static_cast<Pixel>((x + y + ((x ^ y) & Mask)) >> 1);
}

// Bresenham scaler: whole source pixels with a blend of two neighbours
// where the error term passes the threshold; source rows that repeat are
// copied from the destination row before. Pitches in bytes.
template <typename Pixel, uint32_t Mask>
void bresenham(Pixel* dst, unsigned dstW, unsigned dstH, unsigned dstPitch, const Pixel* src, unsigned srcW,
               unsigned srcH, unsigned srcPitch) {
    if (dstW < 1 || dstH < 1)
        return;
    unsigned step = srcW / dstW, rem = srcW - step * dstW;
    unsigned vstep = srcH / dstH, vrem = srcH - vstep * dstH;
    bool up = srcW < dstW;
    int threshold = std::max(static_cast<int>(dstW / 2), up ? static_cast<int>(dstW - 3 * (dstW - srcW)) >> 1
                                                            : static_cast<int>(2 * dstW - srcW));
    const Pixel* sr = src;
    const Pixel* previousSource = nullptr;
    Pixel* previousRow = nullptr;
    unsigned vErr = 0;
    for (unsigned row = 0; row < dstH; ++row) {
        if (sr == previousSource) {
            std::memcpy(dst, previousRow, dstW * sizeof(Pixel));
        } else if (srcW == dstW) {
            std::memcpy(dst, sr, srcW * sizeof(Pixel));
        } else {
            unsigned err = 0;
            const Pixel* s = sr;
            unsigned walk = dstW - (up ? 1 : 0);
            for (unsigned k = 0; k < walk; ++k) {
                Pixel p = s[0];
                if (static_cast<int>(err) >= threshold)
                    p = average<Pixel, Mask>(s[0], s[1]);
                dst[k] = p;
                err += rem;
                s += step;
                if (err >= dstW) {
                    err -= dstW;
                    ++s;
                }
            }
            if (up)
                dst[dstW - 1] = s[0];
        }
        previousSource = sr;
        previousRow = dst;
        vErr += vrem;
        unsigned rows = vstep;
        if (vErr >= dstH) {
            vErr -= dstH;
            ++rows;
        }
        sr = reinterpret_cast<const Pixel*>(reinterpret_cast<const char*>(sr) + rows * srcPitch);
        dst = reinterpret_cast<Pixel*>(reinterpret_cast<char*>(dst) + dstPitch);
    }
}

}  // namespace

unsigned* resizeBilinear_cpu(unsigned* src, unsigned* dst, int srcW, int srcH, int dstW, int dstH,
                             int swapRB) {
    bilinear(src, srcW, srcW, srcH, dst, dstW, dstH, swapRB);
    return dst;
}

unsigned* resizeBilinear_cpu_argb(unsigned* src, unsigned* dst, int srcW, int srcH, int dstW, int dstH,
                                  int swapRB) {
    tprintf("resizeBilinear_cpu_argb:%dx%d->%dx%d\n", srcW, srcH, dstW, dstH);
    return resizeBilinear_cpu(src, dst, srcW, srcH, dstW, dstH, swapRB);
}

void bitmap_scale_bilinear(int x, int y, int w, int h, int dstW, int dstH, int srcPitch, int, unsigned* src,
                           unsigned* dst) {
    bilinear(src + x + y * srcPitch, srcPitch, w, h, dst, dstW, dstH, 0);
}

void sdl_rs90_scale_frame32_bresenham_horz(unsigned* dst, unsigned dstW, unsigned dstH, unsigned dstPitch,
                                           const unsigned* src, unsigned srcW, unsigned srcH,
                                           unsigned srcPitch) {
    bresenham<unsigned, 0x10101>(dst, dstW, dstH, dstPitch, src, srcW, srcH, srcPitch);
}

void sdl_rs90_scale_frame16_bresenham_horz(unsigned short* dst, unsigned dstW, unsigned dstH,
                                           unsigned dstPitch, const unsigned short* src, unsigned srcW,
                                           unsigned srcH, unsigned srcPitch) {
    bresenham<unsigned short, 0x0821>(dst, dstW, dstH, dstPitch, src, srcW, srcH, srcPitch);
}

void bitmap_scale_bresenham(int x, int y, int w, int h, int dstW, int dstH, int srcPitch, int dstPitch,
                            unsigned* src, unsigned* dst) {
    sdl_rs90_scale_frame32_bresenham_horz(dst, dstW, dstH, (dstPitch ? dstPitch : dstW) * 4,
                                          src + x + srcPitch * y, w, h, srcPitch * 4);
}

void bitmap_scale(int x, int y, int w, int h, int dstW, int dstH, int srcPitch, int dstPad, unsigned* src,
                  unsigned* dst) {
    if (dstW < 1 || dstH < 1)
        return;
    uint32_t xStep = (static_cast<uint32_t>(w) << 16) / dstW;
    uint32_t yStep = (static_cast<uint32_t>(h) << 16) / dstH;
    uint32_t sy = static_cast<uint32_t>(y) << 16;
    for (int row = 0; row < dstH; ++row, sy += yStep) {
        uint32_t sx = static_cast<uint32_t>(x) << 16;
        unsigned* out = dst + row * (dstW + dstPad);
        for (int col = 0; col < dstW; ++col, sx += xStep) out[col] = src[(sy >> 16) * srcPitch + (sx >> 16)];
    }
}
