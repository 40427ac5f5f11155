// The CPU scalers, on buffers of exactly the sizes asked for (so a read or a
// write outside them is caught).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "panora/scale.h"

namespace {

// A row of n distinct pixels whose channel bytes do not carry when averaged.
std::vector<unsigned> ramp(unsigned n) {
    std::vector<unsigned> row(n);
    for (unsigned i = 0; i < n; ++i)
        row[i] = 0xFF000000u | (i & 0xFF) << 16 | ((i >> 8) & 0xFF) << 8 | (2 * i & 0xFF);
    return row;
}

unsigned avg32(unsigned a, unsigned b) {
    return (a + b + ((a ^ b) & 0x10101)) >> 1;
}

}  // namespace

TEST(BilinearTest, SinglePixelSourcesStayInside) {
    struct Case {
        int srcW, srcH, dstW, dstH;
    } cases[] = {{1, 1, 5, 4}, {1, 3, 4, 6}, {3, 1, 6, 2}, {1, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH);
        std::vector<unsigned> src(c.srcW * c.srcH);
        for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF102030u + static_cast<unsigned>(i) * 0x10;
        std::vector<unsigned> dst(c.dstW * c.dstH, 0);
        EXPECT_EQ(resizeBilinear_cpu(src.data(), dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, 0), dst.data());
        // Along a 1-pixel side every output takes that one source pixel.
        if (c.srcW == 1 && c.srcH == 1) {
            for (unsigned p : dst) EXPECT_EQ(p, src[0]);
        }
        EXPECT_EQ(dst[0], src[0]);
    }
}

TEST(BilinearTest, MixesTheFourTapsPerChannel) {
    // 3 x 1 to 4 x 1: x = j * 0.5, so columns 1 and 3 lie half-way.
    std::vector<unsigned> src = {0xFF000000, 0xFF804020, 0x00FF8040};
    std::vector<unsigned> dst(4);
    resizeBilinear_cpu(src.data(), dst.data(), 3, 1, 4, 1, 0);
    EXPECT_EQ(dst[0], 0xFF000000u);
    EXPECT_EQ(dst[1], 0xFF402010u);
    EXPECT_EQ(dst[2], 0xFF804020u);
    EXPECT_EQ(dst[3], 0x7FBF6030u);
}

TEST(BilinearTest, SwapsRedAndBlue) {
    // Half-way taps of equal pixels sum exactly in float.
    std::vector<unsigned> src = {0x80112233, 0x80112233, 0x80112233};
    std::vector<unsigned> dst(4);
    resizeBilinear_cpu_argb(src.data(), dst.data(), 3, 1, 4, 1, 1);
    for (unsigned p : dst) EXPECT_EQ(p, 0x80332211u);
}

// The scaler works the channels of a pixel together; every pixel must be
// the one the formula gives channel by channel, in float, in its order.
TEST(BilinearTest, EveryPixelAsTheChannelByChannelFormulaGivesIt) {
    auto reference = [](const std::vector<unsigned>& src, int srcW, int srcH, int dstW, int dstH,
                        int swapRB) {
        std::vector<unsigned> out(static_cast<size_t>(dstW * dstH));
        float xRatio = static_cast<float>(srcW - 1) / dstW, yRatio = static_cast<float>(srcH - 1) / dstH;
        for (int i = 0; i < dstH; ++i) {
            float y = i * yRatio;
            int yi = std::min(static_cast<int>(y), srcH - 1), yn = std::min(yi + 1, srcH - 1);
            float dy = y - yi;
            for (int j = 0; j < dstW; ++j) {
                float x = j * xRatio;
                int xi = std::min(static_cast<int>(x), srcW - 1), xn = std::min(xi + 1, srcW - 1);
                float dx = x - xi;
                unsigned tl = src[yi * srcW + xi], tr = src[yi * srcW + xn], bl = src[yn * srcW + xi],
                         br = src[yn * srcW + xn], c[4];
                for (int k = 0; k < 4; ++k) {
                    int shift = 24 - 8 * k;
                    c[k] = static_cast<unsigned>(((tl >> shift) & 0xFF) * (1 - dx) * (1 - dy) +
                                                 ((tr >> shift) & 0xFF) * dx * (1 - dy) +
                                                 ((bl >> shift) & 0xFF) * dy * (1 - dx) +
                                                 ((br >> shift) & 0xFF) * dx * dy);
                }
                out[i * dstW + j] = swapRB ? c[0] << 24 | c[3] << 16 | c[2] << 8 | c[1]
                                           : c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
            }
        }
        return out;
    };
    struct Case {
        int srcW, srcH, dstW, dstH;
    } cases[] = {{120, 120, 300, 300}, {120, 120, 230, 230}, {320, 240, 100, 75},
                 {7, 5, 33, 2},        {1, 9, 4, 20},        {64, 1, 3, 3}};
    unsigned seed = 12345;
    for (const Case& c : cases) {
        for (int swapRB : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH << " swap " << swapRB);
            std::vector<unsigned> src(static_cast<size_t>(c.srcW * c.srcH));
            for (unsigned& p : src) p = seed = seed * 1103515245u + 12345u;
            std::vector<unsigned> dst(static_cast<size_t>(c.dstW * c.dstH));
            resizeBilinear_cpu(src.data(), dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, swapRB);
            std::vector<unsigned> expected = reference(src, c.srcW, c.srcH, c.dstW, c.dstH, swapRB);
            int differing = 0;
            for (size_t i = 0; i < dst.size(); ++i) differing += dst[i] != expected[i];
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(BilinearTest, RectangleOfAPitchedSource) {
    // 4 x 3 source, rows 4 pixels apart; the 2 x 2 block at (1, 1).
    std::vector<unsigned> src(12, 0xFF0000FF);
    src[1 * 4 + 1] = src[1 * 4 + 2] = src[2 * 4 + 1] = src[2 * 4 + 2] = 0xFFFF0000;
    std::vector<unsigned> dst(4 * 4);
    bitmap_scale_bilinear(1, 1, 2, 2, 4, 4, 4, 0, src.data(), dst.data());
    for (unsigned p : dst) EXPECT_EQ(p, 0xFFFF0000u);
}

// Down 320 -> 240: step 1, rem 80, threshold 160. Every third pixel starts
// with error 160 and blends two neighbours.
TEST(BresenhamTest, DownFrom320To240) {
    std::vector<unsigned> src = ramp(320), dst(240);
    sdl_rs90_scale_frame32_bresenham_horz(dst.data(), 240, 1, 240 * 4, src.data(), 320, 1, 320 * 4);
    struct Case {
        int index;
        unsigned expected;
    } cases[] = {
        {0, src[0]},
        {1, src[1]},
        {2, avg32(src[2], src[3])},
        {3, src[4]},
        {4, src[5]},
        {5, avg32(src[6], src[7])},
        {237, src[316]},
        {239, avg32(src[318], src[319])},
    };
    for (const Case& c : cases) EXPECT_EQ(dst[c.index], c.expected) << c.index;
}

// Up 240 -> 320: step 0, rem 240, threshold 160; the last pixel is the one
// the walk ended on.
TEST(BresenhamTest, UpFrom240To320) {
    std::vector<unsigned> src = ramp(240), dst(320);
    sdl_rs90_scale_frame32_bresenham_horz(dst.data(), 320, 1, 320 * 4, src.data(), 240, 1, 240 * 4);
    struct Case {
        int index;
        unsigned expected;
    } cases[] = {
        {0, src[0]},
        {1, avg32(src[0], src[1])},
        {2, avg32(src[1], src[2])},
        {3, src[2]},
        {4, src[3]},
        {5, avg32(src[3], src[4])},
        {319, src[239]},
    };
    for (const Case& c : cases) EXPECT_EQ(dst[c.index], c.expected) << c.index;
}

TEST(BresenhamTest, RowsOfTheSameSourceRowAreCopies) {
    // 3 x 2 to 2 x 4: rows 0 and 1 come from source row 0, rows 2 and 3
    // from source row 1.
    std::vector<unsigned> src = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040, 0xFF000050, 0xFF000060};
    std::vector<unsigned> dst(2 * 4);
    sdl_rs90_scale_frame32_bresenham_horz(dst.data(), 2, 4, 2 * 4, src.data(), 3, 2, 3 * 4);
    EXPECT_EQ(dst[0], dst[2]);
    EXPECT_EQ(dst[1], dst[3]);
    EXPECT_EQ(dst[4], dst[6]);
    EXPECT_EQ(dst[0], src[0]);
    EXPECT_EQ(dst[4], src[3]);
    EXPECT_NE(dst[0], dst[4]);
}

TEST(BresenhamTest, SameWidthCopiesRows) {
    std::vector<unsigned> src = ramp(6), dst(6 * 2);
    // Destination rows 8 pixels apart, 6 used.
    std::vector<unsigned> padded(8 * 2, 0);
    sdl_rs90_scale_frame32_bresenham_horz(padded.data(), 6, 2, 8 * 4, src.data(), 6, 1, 6 * 4);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(padded[i], src[i]);
        EXPECT_EQ(padded[8 + i], src[i]);
    }
    EXPECT_EQ(padded[6], 0u);
}

TEST(BresenhamTest, SixteenBitAverage) {
    // 2 -> 1: threshold 0, so the pixel is the average of both.
    struct Case {
        unsigned short a, b, expected;
    } cases[] = {
        {0xF800, 0x0000, 0x8000},  // (0xF800 + 0x0800) >> 1
        {0x001F, 0x0001, 0x0010},
        {0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        unsigned short src[2] = {c.a, c.b}, dst[1] = {0};
        sdl_rs90_scale_frame16_bresenham_horz(dst, 1, 1, 2, src, 2, 1, 4);
        EXPECT_EQ(dst[0], c.expected) << std::hex << c.a << " " << c.b;
    }
}

TEST(BresenhamTest, RectangleWithDefaultPitchWritesPackedRows) {
    // 4 x 4 source; the 2 x 2 block at (2, 2) scaled to 3 x 3 into a buffer
    // of exactly 9 pixels.
    std::vector<unsigned> src(16);
    std::iota(src.begin(), src.end(), 0xFF000000u);
    std::vector<unsigned> dst(9, 0);
    bitmap_scale_bresenham(2, 2, 2, 2, 3, 3, 4, 0, src.data(), dst.data());
    EXPECT_EQ(dst[0], src[10]);
    EXPECT_EQ(dst[3], dst[0]);  // row 1 repeats source row 2
    EXPECT_EQ(dst[6], src[14]);
    EXPECT_EQ(dst[8], src[15]);
}

TEST(NearestTest, PicksByFixedPointSteps) {
    // 4 x 4 source with value y * 4 + x; the whole of it to 2 x 2, then the
    // 2 x 2 block at (1, 1) to 4 x 2 with 1 pixel of padding.
    std::vector<unsigned> src(16);
    std::iota(src.begin(), src.end(), 0u);
    std::vector<unsigned> half(4);
    bitmap_scale(0, 0, 4, 4, 2, 2, 4, 0, src.data(), half.data());
    EXPECT_EQ(half, (std::vector<unsigned>{0, 2, 8, 10}));

    std::vector<unsigned> padded(5 * 2, 99);
    bitmap_scale(1, 1, 2, 2, 4, 2, 4, 1, src.data(), padded.data());
    EXPECT_EQ(padded, (std::vector<unsigned>{5, 5, 6, 6, 99, 9, 9, 10, 10, 99}));
}
