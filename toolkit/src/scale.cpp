// CPU scalers of 32-bit ARGB8888 and 16-bit RGB565 pixel buffers.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "panora/scale.h"
#include "statora/logger.h"

namespace {

// Four channels of a pixel as floats: alpha, bits 16-23, bits 8-15, bits 0-7.
typedef float Channels __attribute__((vector_size(16)));
typedef int ChannelInts __attribute__((vector_size(16)));

Channels channels(unsigned p) {
    return Channels{static_cast<float>(p >> 24), static_cast<float>((p >> 16) & 0xFF),
                    static_cast<float>((p >> 8) & 0xFF), static_cast<float>(p & 0xFF)};
}

// Where a destination column samples the source: the left tap, the right
// tap and the weight of the right one.
struct Column {
    int left;
    int right;
    float dx;
};

// One source row as channel vectors, made once for the destination rows
// that read it (when the destination is not much narrower than the source,
// so that most of the row is read).
class RowChannels {
public:
    RowChannels(const unsigned* src, int srcPitch, int srcW, bool kept)
        : mSrc(src), mPitch(srcPitch), mKept(kept), mRow(kept ? static_cast<size_t>(srcW) : 0) {}
    // Row y's pixel x.
    Channels at(int y, int x) {
        const unsigned* row = mSrc + y * mPitch;
        if (!mKept)
            return channels(row[x]);
        if (y != mY) {
            for (size_t i = 0; i < mRow.size(); ++i) mRow[i] = channels(row[i]);
            mY = y;
        }
        return mRow[static_cast<size_t>(x)];
    }

private:
    const unsigned* mSrc;
    int mPitch;
    bool mKept;
    std::vector<Channels> mRow;
    int mY = -1;
};

// Bilinear resampling of a srcW x srcH source whose rows are srcPitch pixels
// apart into a packed dstW x dstH destination. The right and lower taps stay
// on the last column and row, so no tap leaves the source. Each channel is
//     tl * (1 - dx) * (1 - dy) + tr * dx * (1 - dy) + bl * dy * (1 - dx) + br * dx * dy
// in float, in that order, truncated; the four channels are worked as one
// vector (the same operations on each), the columns' taps found once.
void bilinear(const unsigned* src, int srcPitch, int srcW, int srcH, unsigned* dst, int dstW, int dstH,
              int swapRB) {
    if (dstW < 1 || dstH < 1 || srcW < 1 || srcH < 1)
        return;
    float xRatio = static_cast<float>(srcW - 1) / dstW;
    float yRatio = static_cast<float>(srcH - 1) / dstH;
    std::vector<Column> columns(static_cast<size_t>(dstW));
    for (int j = 0; j < dstW; ++j) {
        float x = j * xRatio;
        int xi = std::min(static_cast<int>(x), srcW - 1);
        columns[j] = {xi, std::min(xi + 1, srcW - 1), x - xi};
    }
    const bool kept = srcW <= 2 * dstW;
    RowChannels upperRow(src, srcPitch, srcW, kept), lowerRow(src, srcPitch, srcW, kept);
    for (int i = 0; i < dstH; ++i) {
        float y = i * yRatio;
        int yi = std::min(static_cast<int>(y), srcH - 1);
        int yn = std::min(yi + 1, srcH - 1);
        float dy = y - yi;
        float upper = 1 - dy;
        unsigned* out = dst + i * dstW;
        for (int j = 0; j < dstW; ++j) {
            const Column& c = columns[j];
            float dx = c.dx;
            float left = 1 - dx;
            Channels mixed = upperRow.at(yi, c.left) * left * upper + upperRow.at(yi, c.right) * dx * upper +
                             lowerRow.at(yn, c.left) * dy * left + lowerRow.at(yn, c.right) * dx * dy;
            ChannelInts v = __builtin_convertvector(mixed, ChannelInts);
            unsigned a = static_cast<unsigned>(v[0]), r = static_cast<unsigned>(v[1]),
                     g = static_cast<unsigned>(v[2]), b = static_cast<unsigned>(v[3]);
            out[j] = swapRB ? a << 24 | b << 16 | g << 8 | r : a << 24 | r << 16 | g << 8 | b;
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
