// The panel's own blend of a picture over a canvas: opaque pixels replace,
// clear ones leave, others mix by their alpha; parts and edges clip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "images.h"
#include "resources.h"

namespace veilpane {
namespace {

// What "over" gives a channel, exactly.
double over(double s, double d, double a) {
    return (s * a + d * (255 - a)) / 255;
}

TEST(Blend, PixelsMixByTheirAlphaInEveryRunLength) {
    // Widths of 1 to 9 take the four-pixel steps and what is left after them.
    const Uint32 dst = 0xFF204060;
    const Uint32 sources[] = {0xFFC08040, 0x00C08040, 0x80C08040, 0x01FFFFFF, 0xFE000000, 0x40102030};
    for (int width = 1; width <= 9; ++width) {
        for (Uint32 src : sources) {
            SCOPED_TRACE(::testing::Message()
                         << std::hex << src << " over " << dst << ", " << std::dec << width << " wide");
            SDL_Surface* picture = images::solid(width, 1, src);
            SDL_Surface* target = images::solid(width, 1, dst);
            osd_blend(picture, nullptr, target, 0, 0);
            for (int x = 0; x < width; ++x) {
                const Uint32 got = images::pixel(target, x, 0);
                const double a = src >> 24;
                if (a == 255 || a == 0) {
                    EXPECT_EQ(got, a ? src : dst);
                    continue;
                }
                for (int shift : {0, 8, 16}) {
                    EXPECT_NEAR(got >> shift & 0xFF, over(src >> shift & 0xFF, dst >> shift & 0xFF, a), 1.0);
                }
                EXPECT_NEAR(got >> 24, over(255, dst >> 24, a), 1.0);
            }
            SDL_FreeSurface(picture);
            SDL_FreeSurface(target);
        }
    }
    // Over a clear canvas the alpha is the picture's.
    SDL_Surface* picture = images::solid(5, 1, 0x80FF0000);
    SDL_Surface* target = images::solid(5, 1, 0);
    osd_blend(picture, nullptr, target, 0, 0);
    EXPECT_NEAR(images::pixel(target, 4, 0) >> 24, 0x80, 1.0);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(target);
}

TEST(Blend, PartsAndEdgesClip) {
    std::vector<Uint32> pixels;
    for (int i = 0; i < 16; ++i) pixels.push_back(0xFF000000u | static_cast<Uint32>(i + 1));
    SDL_Surface* picture = images::argb(4, 4, pixels);  // pixel (x, y) = y x 4 + x + 1
    struct Case {
        const char* what;
        bool whole;
        SDL_Rect part;
        int x, y;
        std::vector<Uint32> row0, row1;  // the target's first two rows, low bytes
    };
    const Case cases[] = {
        {"inside", true, {}, 1, 0, {0, 1, 2, 3, 4, 0}, {0, 5, 6, 7, 8, 0}},
        {"past the left and top", true, {}, -2, -1, {7, 8, 0, 0, 0, 0}, {11, 12, 0, 0, 0, 0}},
        {"past the right", true, {}, 4, 0, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 5, 6}},
        {"a part", false, {1, 2, 2, 1}, 0, 1, {0, 0, 0, 0, 0, 0}, {10, 11, 0, 0, 0, 0}},
        {"a part past the picture", false, {3, 3, 5, 5}, 0, 0, {16, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"a part of no width", false, {0, 0, 0, 30}, 0, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"far outside", true, {}, -100000, 2000000, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* target = images::solid(6, 3, 0);
        osd_blend(picture, c.whole ? nullptr : &c.part, target, c.x, c.y);
        std::vector<Uint32> row0, row1;
        for (int x = 0; x < 6; ++x) {
            row0.push_back(images::pixel(target, x, 0) & 0xFF);
            row1.push_back(images::pixel(target, x, 1) & 0xFF);
        }
        EXPECT_EQ(row0, c.row0);
        EXPECT_EQ(row1, c.row1);
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace veilpane
