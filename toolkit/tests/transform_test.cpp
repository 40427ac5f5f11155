// Scaled, turned and cropped copies, fills and BMP files, read back pixel by
// pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "headless.h"
#include "images.h"
#include "panora/screen.h"
#include "panora/surface.h"

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

SDL_Surface* cpuImage(KavlonSurface* s) {
    return static_cast<SDL2KavlonSurface*>(s)->mSurface;
}

class TransformTest : public headless::ScreenTest {
protected:
    void SetUp() override { ASSERT_TRUE(openScreen(0)); }

    // A surface that keeps its CPU image, as loaded images do.
    KavlonSurface* picture(int w, int h, const std::vector<Uint32>& pixels) {
        SDL_Surface* image = images::argb(w, h, pixels);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, image);
        return new SDL2KavlonSurface(texture, image);
    }
};

// 3 x 2: R G B / W R G.
const std::vector<Uint32> kSmall = {kRed, kGreen, kBlue, kWhite, kRed, kGreen};

}  // namespace

TEST_F(TransformTest, RotationByQuarterTurnsMovesEveryPixel) {
    KavlonSurface* s = picture(3, 2, kSmall);
    struct Case {
        int degrees, w, h;
        // Where source pixel (x, y) lands.
        int (*toX)(int x, int y);
        int (*toY)(int x, int y);
    } cases[] = {
        {90, 2, 3, [](int, int y) { return 1 - y; }, [](int x, int) { return x; }},
        {180, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
        {270, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }},
        {0, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        KavlonSurface* turned = RotateSurface(s, c.degrees);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->getWidth(), c.w);
        EXPECT_EQ(turned->getHeight(), c.h);
        SDL_Surface* image = cpuImage(turned);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(images::pixel(image, c.toX(x, y), c.toY(x, y)), kSmall[y * 3 + x]) << x << "," << y;
        delete turned;
    }
    delete s;
}

TEST_F(TransformTest, RotationCanvasHoldsTheTurnedImageOverTransparency) {
    KavlonSurface* s = picture(100, 50, std::vector<Uint32>(100 * 50, kRed));
    KavlonSurface* quarter = RotateSurface(s, 90);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->getWidth(), 50);
    EXPECT_EQ(quarter->getHeight(), 100);
    delete quarter;

    KavlonSurface* oblique = RotateSurface(s, 45);
    ASSERT_NE(oblique, nullptr);
    EXPECT_EQ(oblique->getWidth(), 106);
    EXPECT_EQ(oblique->getHeight(), 106);
    SDL_Surface* image = cpuImage(oblique);
    headless::keepFrame(image, "rotated45");
    for (auto [x, y] : {std::pair{0, 0}, std::pair{105, 0}, std::pair{0, 105}, std::pair{105, 105}})
        EXPECT_EQ(images::pixel(image, x, y), 0u) << x << "," << y;
    EXPECT_EQ(images::pixel(image, 53, 53), kRed);
    delete oblique;
    delete s;
    EXPECT_EQ(RotateSurface(nullptr, 90), nullptr);
}

TEST_F(TransformTest, TranslucentPixelsReadBackAsTheyAre) {
    // Drawn into the read-back target, not blended over it.
    KavlonSurface* s = picture(2, 1, {0x80336699, 0x00FFFFFF});
    KavlonSurface* turned = RotateSurface(s, 180);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(images::pixel(cpuImage(turned), 1, 0), 0x80336699u);
    EXPECT_EQ(images::pixel(cpuImage(turned), 0, 0) >> 24, 0u);
    delete turned;
    auto* pixels = static_cast<Uint32*>(s->getPixels(nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x80336699u);
    // The surface draws as before.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    s->getBlendMode(&mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    delete s;
}

TEST_F(TransformTest, ScaleNeedsTheCpuImage) {
    KavlonSurface* s = picture(2, 2, {kRed, kRed, kRed, kRed});
    KavlonSurface* big = ScaleSurface(s, 4, 8);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getWidth(), 4);
    EXPECT_EQ(big->getHeight(), 8);
    EXPECT_EQ(images::pixel(cpuImage(big), 3, 7), kRed);
    delete big;
    delete s;

    // Rendered text and render targets have no CPU image.
    KavlonSurface* target = CreateSurface(10, 10);
    EXPECT_EQ(ScaleSurface(target, 5, 5), nullptr);
    delete target;
}

TEST_F(TransformTest, ScaleOfAnotherDepthGoesThroughA32BitCopy) {
    SDL_Surface* image = images::rgb24(images::solid(4, 4, kBlue));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, image);
    SDL2KavlonSurface s(texture, image);
    KavlonSurface* half = ScaleSurface(&s, 2, 2);
    ASSERT_NE(half, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(images::pixel(cpuImage(half), i % 2, i / 2), kBlue);
    delete half;
}

TEST_F(TransformTest, CropCopiesThePartExactly) {
    KavlonSurface* s = picture(3, 2, {kRed, 0x80336699, kBlue, kWhite, kRed, 0x00000000});
    SDL_Rect part = {1, 0, 2, 2};
    KavlonSurface* cut = CropSurface(s, &part);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getWidth(), 2);
    EXPECT_EQ(cut->getHeight(), 2);
    SDL_Surface* image = cpuImage(cut);
    EXPECT_EQ(images::pixel(image, 0, 0), 0x80336699u);  // translucent pixels are kept as they are
    EXPECT_EQ(images::pixel(image, 1, 0), kBlue);
    EXPECT_EQ(images::pixel(image, 0, 1), kRed);
    EXPECT_EQ(images::pixel(image, 1, 1), 0u);
    delete cut;

    EXPECT_EQ(CropSurface(s, nullptr), nullptr);
    KavlonSurface* target = CreateSurface(4, 4);
    EXPECT_EQ(CropSurface(target, &part), nullptr);
    delete target;
    delete s;
}

TEST_F(TransformTest, CropIsClippedToTheImage) {
    // 10 x 10, each pixel naming its own place.
    std::vector<Uint32> places;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) places.push_back(0xFF000000u | Uint32(x) << 8 | Uint32(y));
    KavlonSurface* s = picture(10, 10, places);
    struct Case {
        SDL_Rect part;
        int w, h;  // 0 x 0: no copy
        int x, y;  // the image's pixel that lands at the copy's origin
    } cases[] = {
        {{0, 0, 5000, 5000}, 10, 10, 0, 0}, {{5, 5, 100, 100}, 5, 5, 5, 5}, {{-3, -2, 6, 6}, 3, 4, 0, 0},
        {{2, 3, 4, 5}, 4, 5, 2, 3},         {{20, 20, 5, 5}, 0, 0, 0, 0},   {{10, 0, 1, 1}, 0, 0, 0, 0},
        {{-6, 0, 6, 10}, 0, 0, 0, 0},       {{0, 0, 0, 5}, 0, 0, 0, 0},     {{3, 3, -2, 4}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_Rect part = c.part;
        SCOPED_TRACE(testing::Message() << part.x << "," << part.y << " " << part.w << "x" << part.h);
        KavlonSurface* cut = CropSurface(s, &part);
        if (c.w == 0) {
            EXPECT_EQ(cut, nullptr);
            delete cut;
            continue;
        }
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->getWidth(), c.w);
        EXPECT_EQ(cut->getHeight(), c.h);
        SDL_Surface* image = cpuImage(cut);
        EXPECT_EQ(image->w, c.w);
        EXPECT_EQ(images::pixel(image, 0, 0), places[c.y * 10 + c.x]);
        EXPECT_EQ(images::pixel(image, c.w - 1, c.h - 1), places[(c.y + c.h - 1) * 10 + c.x + c.w - 1]);
        delete cut;
    }
    delete s;
}

TEST_F(TransformTest, DrawingOntoASurfaceThatIsNoTargetDrawsNothing) {
    // A loaded image's texture cannot be drawn into: the screen must not get
    // the drawing instead.
    KavlonSurface* image = picture(4, 4, std::vector<Uint32>(16, kBlue));
    KavlonSurface* dot = picture(2, 2, std::vector<Uint32>(4, kRed));
    SDL_SetRenderTarget(gRenderer, nullptr);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    SDL_Rect all = {0, 0, 4, 4};
    testing::internal::CaptureStdout();
    EXPECT_EQ(FillRect(image, &all, 255, 255, 255, 255), -1);
    EXPECT_EQ(ClearRect(image, nullptr, 255, 255, 255, 255), -1);
    SetRenderTarget(image);
    EXPECT_EQ(FillRect(nullptr, nullptr, 255, 255, 255, 255), -1);
    EXPECT_EQ(dot->render(nullptr, &all, false, nullptr), -1);
    SetRenderTarget(nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("not a render target"), std::string::npos) << log;

    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{640, 360}})
        EXPECT_EQ(headless::pixelAt(frame, x, y), 0xFF000000u) << x << "," << y;
    SDL_FreeSurface(frame);
    // The image itself is unchanged.
    auto* pixels = static_cast<Uint32*>(image->getPixels(nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], kBlue);
    delete dot;
    delete image;
}

TEST_F(TransformTest, FillBlendsAndClearReplaces) {
    KavlonSurface* target = CreateSurface(4, 4);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ClearRect(target, nullptr, 0, 0, 255, 255), 0);
    SDL_Rect left = {0, 0, 2, 4}, right = {2, 0, 2, 4};
    EXPECT_EQ(FillRect(target, &left, 255, 0, 0, 0), 0);
    EXPECT_EQ(ClearRect(target, &right, 255, 0, 0, 0), 0);
    int pitch = 0;
    auto* pixels = static_cast<Uint32*>(target->getPixels(&pitch, nullptr, nullptr, nullptr));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], kBlue);     // alpha 0 blended: unchanged
    EXPECT_EQ(pixels[3] >> 24, 0u);  // alpha 0 replaced: transparent
    EXPECT_EQ(pixels[3 * (pitch / 4) + 1], kBlue);

    // A fill of the current target leaves the draw colour and the target as
    // they were.
    SDL_SetRenderDrawColor(gRenderer, 1, 2, 3, 4);
    SetRenderTarget(target);
    FillRect(nullptr, &left, 0, 255, 0, 255);
    SetRenderTarget(nullptr);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(gRenderer, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SDL_GetRenderTarget(gRenderer), nullptr);
    pixels = static_cast<Uint32*>(target->getPixels(&pitch, nullptr, nullptr, nullptr));
    EXPECT_EQ(pixels[0], kGreen);
    delete target;
}

TEST_F(TransformTest, BmpSavedAndReadAgain) {
    KavlonSurface* s = picture(3, 2, kSmall);
    EXPECT_EQ(SaveSurface2BMP(s, "/tmp/saved.bmp"), 0);
    SDL_Surface* again = SDL_LoadBMP("/tmp/saved.bmp");
    ASSERT_NE(again, nullptr) << SDL_GetError();
    ASSERT_EQ(again->w, 3);
    ASSERT_EQ(again->h, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(images::pixel(again, i % 3, i / 3), kSmall[i]) << i;
    SDL_FreeSurface(again);

    EXPECT_EQ(SaveSurface2BMP(s, "/tmp/no/such/folder/x.bmp"), -1);
    EXPECT_EQ(SaveSurface2BMP(nullptr, "/tmp/none.bmp"), -1);
    KavlonSurface* target = CreateSurface(4, 4);
    EXPECT_EQ(SaveSurface2BMP(target, "/tmp/none.bmp"), -1);
    delete target;
    delete s;
}
