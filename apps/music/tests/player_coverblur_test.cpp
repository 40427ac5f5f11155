// The cover background: the blur against a plain reference of the same
// passes, its edges, and the reduced copy and crop made from covers of
// several shapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "coverblur.h"
#include "headless.h"
#include "images.h"
#include "panora/screen.h"
#include "panora/surface.h"

namespace {

using Pixels = std::vector<unsigned char>;

// Index i of a row of n pixels, reflected about the end pixels until it
// lies inside (one reflection after another, as far as it takes).
int reflect(int i, int n) {
    if (n == 1)
        return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// One box of radius r along x or y, each output summed in full.
Pixels naiveBox(const Pixels& in, int w, int h, int r, bool alongX) {
    Pixels out(in.size());
    const double scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -r; k <= r; ++k) {
                    const int sx = alongX ? reflect(x + k, w) : x, sy = alongX ? y : reflect(y + k, h);
                    sum += in[(static_cast<size_t>(sy) * w + sx) * 4 + c];
                }
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>(sum * scale + 0.5);
            }
    return out;
}

Pixels naiveBlur(Pixels image, int w, int h) {
    for (bool alongX : {true, false})
        for (int r : {19, 19, 20}) image = naiveBox(image, w, h, r, alongX);
    return image;
}

Pixels blurred(const Pixels& image, int w, int h) {
    Pixels a = image, b(image.size());
    unsigned char* in = a.data();
    unsigned char* out = b.data();
    fast_gaussian_blur(in, out, w, h);
    // The result is in the buffer `in` started with, which `out` now names.
    EXPECT_EQ(out, a.data());
    EXPECT_EQ(in, b.data());
    return a;
}

TEST(CoverBlur, EqualsTheReferenceOnRandomPictures) {
    std::mt19937 random(52);
    // Square, oblong both ways, one pixel wide or high, and rows shorter
    // than the window (their reflection repeats).
    const std::pair<int, int> sizes[] = {{64, 64}, {130, 70}, {37, 150}, {5, 90},
                                         {90, 3},  {1, 9},    {9, 1},    {2, 2}};
    for (auto [w, h] : sizes) {
        Pixels image(static_cast<size_t>(w) * h * 4);
        for (unsigned char& byte : image) byte = static_cast<unsigned char>(random());
        EXPECT_EQ(blurred(image, w, h), naiveBlur(image, w, h)) << w << " x " << h;
    }
}

TEST(CoverBlur, AUniformPictureStaysUniform) {
    const int w = 50, h = 30;
    Pixels image(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.size(); i += 4) {
        image[i] = 0xC4;
        image[i + 1] = 0x19;
        image[i + 2] = 0x3A;
        image[i + 3] = 0x7F;
    }
    EXPECT_EQ(blurred(image, w, h), image);
}

// A bright pixel near a row's start, through one pass of radius 19 (window
// 39): the mirror does not repeat the end pixel, so pixel 0 enters the
// windows of 0 .. 19 once, and pixel 1 enters those of 0 .. 18 twice.
TEST(CoverBlur, TheMirrorAtARowsStart) {
    const int w = 60;
    struct Case {
        int bright;
        std::vector<std::pair<int, int>> expected;  // index, value
    };
    const Case cases[] = {
        {0, {{0, 7}, {19, 7}, {20, 0}}},
        {1, {{0, 13}, {18, 13}, {19, 7}, {20, 7}, {21, 0}}},
    };
    for (const Case& c : cases) {
        Pixels row(w * 4, 0), out(w * 4, 0);
        row[c.bright * 4] = 255;
        boxBlurRows(row.data(), out.data(), w, 1, 19);
        for (auto [index, value] : c.expected)
            EXPECT_EQ(out[index * 4], value) << "bright " << c.bright << ", index " << index;
        EXPECT_EQ(out[1], 0) << "the other channels keep their own values";
    }
}

TEST(CoverBlur, TheCropHasTheScreensShape) {
    struct Case {
        int w, h;
        SDL_Rect crop;
    };
    const Case cases[] = {
        {256, 256, {0, 56, 256, 144}}, {256, 128, {14, 0, 227, 128}}, {256, 144, {0, 0, 256, 144}}};
    for (const Case& c : cases) {
        const SDL_Rect crop = coverCrop(c.w, c.h);
        EXPECT_TRUE(SDL_RectEquals(&crop, &c.crop)) << c.w << " x " << c.h << ": {" << crop.x << ", "
                                                    << crop.y << ", " << crop.w << ", " << crop.h << "}";
    }
}

class CoverBlurOfACover : public headless::ScreenTest {};

// Covers of a dark left half and a bright right half: the copy fits
// 256 x 256, and across the middle the blur runs smoothly from one to the
// other; too thin a copy gives none.
TEST_F(CoverBlurOfACover, SizesFromTheCoversShape) {
    ASSERT_TRUE(openScreen());
    struct Case {
        int w, h;
        int blurW, blurH;  // 0: no blurred picture
    };
    const Case cases[] = {{512, 512, 256, 256}, {300, 150, 256, 128}, {1000, 40, 0, 0}, {100, 100, 256, 256}};
    for (const Case& c : cases) {
        std::vector<Uint32> pixels(static_cast<size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                pixels[static_cast<size_t>(y) * c.w + x] = x < c.w / 2 ? 0xFF102030 : 0xFFF0E0D0;
        KavlonSurface* cover = surfaceFromImage(images::argb(c.w, c.h, pixels));
        ASSERT_NE(cover, nullptr);
        KavlonSurface* blur = makeCoverBlur(cover);
        delete cover;
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
        if (c.blurW == 0) {
            EXPECT_EQ(blur, nullptr) << name;
            continue;
        }
        ASSERT_NE(blur, nullptr) << name;
        EXPECT_EQ(blur->getWidth(), c.blurW) << name;
        EXPECT_EQ(blur->getHeight(), c.blurH) << name;
        // The whole screen from the crop, as the play window draws it.
        SetRenderTarget(nullptr);
        drawCoverBackground(blur, nullptr);
        SDL_Surface* frame = headless::readWindow();
        headless::keepFrame(frame, "coverblur-" + name);
        int previous = -1;
        bool smooth = true;
        for (int x = 0; x < 1280; x += 8) {
            const int red = (headless::pixelAt(frame, x, 360) >> 16) & 0xFF;
            smooth = smooth && red >= previous && red - std::max(previous, 0x10) < 24;
            previous = red;
        }
        EXPECT_TRUE(smooth) << name;
        EXPECT_LT((headless::pixelAt(frame, 0, 360) >> 16) & 0xFF, 0x30u) << name;
        EXPECT_GT((headless::pixelAt(frame, 1279, 360) >> 16) & 0xFF, 0xD0u) << name;
        SDL_FreeSurface(frame);
        delete blur;
    }
}

}  // namespace
