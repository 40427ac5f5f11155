// Image loading with the theme fallback, in the layouts image files come in,
// and loading at a fixed size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "headless.h"
#include "images.h"
#include "panora/hooks.h"
#include "panora/programsurface.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "testsupport/sandbox.h"

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

SDL_Surface* cpuImage(KavlonSurface* s) {
    return static_cast<SDL2KavlonSurface*>(s)->mSurface;
}

// A program in /tmp/app with the theme /tmp/theme/; images are written by
// each test.
class LoadTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        sandbox::removeAll("/tmp/app");
        sandbox::removeAll("/tmp/theme");
        sandbox::makeDirs("/tmp/app");
        ASSERT_EQ(chdir("/tmp/app"), 0);
        savedTheme_ = gThemePath;
        gThemePath = theme_;
        ASSERT_TRUE(openScreen(0));
    }
    void TearDown() override {
        gThemePath = savedTheme_;
        headless::ScreenTest::TearDown();
    }

    char theme_[16] = "/tmp/theme/";
    char* savedTheme_ = nullptr;
};

}  // namespace

TEST_F(LoadTest, ThemeImageComesFirst) {
    images::savePng(images::solid(3, 2, kRed), "/tmp/theme/skin/a.png");
    images::savePng(images::solid(3, 2, kGreen), "/tmp/app/skin/a.png");
    KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", "skin/a.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWidth(), 3);
    EXPECT_EQ(s->getHeight(), 2);
    EXPECT_EQ(images::pixel(cpuImage(s), 2, 1), kRed);
    delete s;
}

TEST_F(LoadTest, MissingThemeImageFallsBackAndSaysSo) {
    images::savePng(images::solid(3, 2, kGreen), "/tmp/app/skin/a.png");
    testing::internal::CaptureStdout();
    KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", "skin/a.png");
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 0), kGreen);
    EXPECT_EQ(log, "/tmp/theme//skin/a.png open fail, use .//skin/a.png\n");
    delete s;

    // Without a theme folder only the program's folder is tried.
    s = LoadKavlonSurface(nullptr, "./", "skin/a.png");
    ASSERT_NE(s, nullptr);
    delete s;
}

TEST_F(LoadTest, AbsoluteNameIsUsedAsItIs) {
    images::savePng(images::solid(2, 2, kBlue), "/tmp/elsewhere/b.png");
    images::savePng(images::solid(2, 2, kRed), "/tmp/theme/tmp/elsewhere/b.png");
    KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", "/tmp/elsewhere/b.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 0), kBlue);
    delete s;

    images::savePng(images::solid(2, 2, kRed), "/tmp/app/tmp/missing.png");
    EXPECT_EQ(LoadKavlonSurface(gThemePath, "./", "/tmp/missing.png"), nullptr);
}

TEST_F(LoadTest, MissingEverywhereIsNone) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadKavlonSurface(gThemePath, "./", "skin/none.png"), nullptr);
    EXPECT_EQ(LoadKavlonSurface(gThemePath, "./", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    sandbox::writeFile("/tmp/theme/skin/broken.png", "not a picture");
    EXPECT_EQ(LoadKavlonSurface(gThemePath, "./", "skin/broken.png"), nullptr);
}

// Every file layout ends up with the same pixels; all but 32-bit images are
// converted to ARGB8888 first.
TEST_F(LoadTest, FileLayoutsLoadToTheSamePixels) {
    const std::vector<Uint32> picture = {kRed, kGreen, kBlue, 0xFF123456, 0xFFFFFFFF, 0xFF000000};
    struct Case {
        const char* name;
        SDL_Surface* (*layout)(SDL_Surface*);
        void (*save)(SDL_Surface*, const std::string&);
        bool converted;
    } cases[] = {
        {"skin/p8.png", images::palette8, images::savePng, true},
        {"skin/p24.png", images::rgb24, images::savePng, true},
        {"skin/p32.png", nullptr, images::savePng, false},
        {"skin/p8.bmp", images::palette8, images::saveBmp, true},
        {"skin/p24.bmp", images::rgb24, images::saveBmp, true},
        {"skin/p32.bmp", nullptr, images::saveBmp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* image = images::argb(3, 2, picture);
        c.save(c.layout ? c.layout(image) : image, std::string("/tmp/theme/") + c.name);
        testing::internal::CaptureStdout();
        KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", c.name);
        std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(s, nullptr);
        SDL_Surface* cpu = cpuImage(s);
        ASSERT_NE(cpu, nullptr);
        EXPECT_EQ(cpu->format->BytesPerPixel, 4);
        EXPECT_EQ(log.rfind("copy 3x2 ", 0) == 0, c.converted) << log;
        if (c.converted) {
            EXPECT_EQ(cpu->format->format, SDL_PIXELFORMAT_ARGB8888);
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(images::pixel(cpu, i % 3, i / 3), picture[i]) << i;
        delete s;
    }
}

TEST_F(LoadTest, PaletteTransparencyIsKept) {
    images::savePng(images::palette8(images::argb(2, 1, {kRed, 0x00000000})), "/tmp/theme/skin/key.png");
    KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", "skin/key.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cpuImage(s)->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 0), kRed);
    EXPECT_EQ(images::pixel(cpuImage(s), 1, 0) >> 24, 0u);
    delete s;
}

TEST_F(LoadTest, FixedSizeScalesToTheBox) {
    images::savePng(images::solid(400, 300, kRed), "/tmp/app/wide.png");
    images::savePng(images::solid(300, 400, kRed), "/tmp/app/tall.png");
    struct Case {
        const char* path;
        bool keepRatio;
        int w, h;
    } cases[] = {
        {"/tmp/app/wide.png", true, 200, 150},
        {"/tmp/app/tall.png", true, 150, 200},
        {"/tmp/app/wide.png", false, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KavlonSurface* s = LoadKavlonSurfaceSpecSized(c.path, 200, 200, nullptr, false, c.keepRatio);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getWidth(), c.w);
        EXPECT_EQ(s->getHeight(), c.h);
        SDL_Surface* cpu = cpuImage(s);
        EXPECT_EQ(cpu->format->format, SDL_PIXELFORMAT_ARGB8888);
        // A PNG decodes blue first; the scaler puts red back in its place.
        EXPECT_EQ(images::pixel(cpu, c.w - 1, c.h - 1), kRed);
        delete s;
    }
}

TEST_F(LoadTest, APictureThatFitsIntoNoPixelGivesNothing) {
    // 1 x 1000 into 200 x 200 is 0 px wide, 1000 x 1 is 0 px high.
    images::savePng(images::solid(1, 1000, kRed), "/tmp/app/line.png");
    images::savePng(images::solid(1000, 1, kRed), "/tmp/app/flat.png");
    for (const char* path : {"/tmp/app/line.png", "/tmp/app/flat.png"})
        EXPECT_EQ(LoadKavlonSurfaceSpecSized(path, 200, 200, nullptr, false, true), nullptr) << path;
}

TEST_F(LoadTest, FixedSizeOfTheImagesOwnSizeIsUnchanged) {
    images::savePng(images::rgb24(images::solid(390, 570, kBlue)), "/tmp/app/exact.png");
    KavlonSurface* s = LoadKavlonSurfaceSpecSized("/tmp/app/exact.png", 390, 570, nullptr, false, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWidth(), 390);
    EXPECT_EQ(s->getHeight(), 570);
    EXPECT_EQ(cpuImage(s)->format->BytesPerPixel, 3);
    delete s;
}

TEST_F(LoadTest, FixedSizeConvertsOtherDepthsBeforeScaling) {
    images::savePng(images::palette8(images::solid(8, 8, kGreen)), "/tmp/app/p8.png");
    images::savePng(images::rgb24(images::solid(8, 8, kBlue)), "/tmp/app/p24.png");
    for (auto [path, colour] : {std::pair{"/tmp/app/p8.png", kGreen}, std::pair{"/tmp/app/p24.png", kBlue}}) {
        KavlonSurface* s = LoadKavlonSurfaceSpecSized(path, 4, 4, nullptr);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(images::pixel(cpuImage(s), 3, 3), colour) << path;
        delete s;
    }
}

TEST_F(LoadTest, FixedSizeFallback) {
    images::savePng(images::solid(10, 10, kGreen), "/tmp/app/skin/default.png");
    EXPECT_EQ(LoadKavlonSurfaceSpecSized("/tmp/app/nothing.png", 5, 5, "skin/default.png", false), nullptr);

    testing::internal::CaptureStdout();
    KavlonSurface* s = LoadKavlonSurfaceSpecSized("/tmp/app/nothing.png", 5, 5, "skin/default.png", true);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWidth(), 5);
    EXPECT_NE(log.find("/tmp/theme//skin/default.png open fail, use .//skin/default.png\n"),
              std::string::npos);
    delete s;

    images::savePng(images::solid(10, 10, kRed), "/tmp/theme/skin/default.png");
    s = LoadKavlonSurfaceSpecSized("/tmp/app/nothing.png", 5, 5, "skin/default.png", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 0), kRed);
    delete s;

    images::savePng(images::solid(10, 10, kBlue), "/tmp/own/default.png");
    s = LoadKavlonSurfaceSpecSized("/tmp/app/nothing.png", 5, 5, "/tmp/own/default.png", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 0), kBlue);
    delete s;
    EXPECT_EQ(LoadKavlonSurfaceSpecSized("/tmp/app/nothing.png", 5, 5, "skin/none.png", true), nullptr);
}

TEST(ScaledSizeTest, FitsTheBoxKeepingTheRatio) {
    struct Case {
        int srcW, srcH, maxW, maxH, w, h;
    } cases[] = {
        {100, 50, 400, 400, 400, 200},  {400, 300, 200, 200, 200, 150}, {300, 400, 200, 200, 150, 200},
        {256, 256, 256, 256, 256, 256}, {1, 1000, 100, 100, 0, 100},    {10, 10, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        getScaledSizeKeepRatio(c.srcW, c.srcH, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.w) << c.srcW << "x" << c.srcH;
        EXPECT_EQ(h, c.h) << c.srcW << "x" << c.srcH;
    }
}

TEST_F(LoadTest, PixelsInABoxOfTheSameRatioAreKept) {
    images::savePng(images::solid(100, 50, kRed), "/tmp/app/c.png");
    KavlonSurface* s = LoadKavlonSurface(gThemePath, "./", "/tmp/app/c.png");
    ASSERT_NE(s, nullptr);
    int pitch = 0, bpp = 0, w = 200, h = 100;
    void* first = s->getPixels(&pitch, &bpp, &w, &h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(pitch, 800);
    EXPECT_EQ(bpp, 4);
    EXPECT_EQ(static_cast<Uint32*>(first)[99 * 200 + 199], kRed);
    int w2 = 200, h2 = 100;
    EXPECT_EQ(s->getPixels(nullptr, nullptr, &w2, &h2), first);

    // Another ratio: fitted into the box, rendered again.
    int w3 = 300, h3 = 300;
    auto* other = static_cast<Uint32*>(s->getPixels(&pitch, nullptr, &w3, &h3));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(w3, 300);
    EXPECT_EQ(h3, 150);
    EXPECT_EQ(other[149 * 300 + 299], kRed);
    // No box: the texture's own size.
    int w4 = 0, h4 = 0;
    ASSERT_NE(s->getPixels(nullptr, nullptr, &w4, &h4), nullptr);
    EXPECT_EQ(w4, 100);
    EXPECT_EQ(h4, 50);
    delete s;
}

TEST_F(LoadTest, PixelsCopiedFromTheCallersBuffer) {
    std::vector<Uint32> buffer = {kRed, kGreen, kBlue, kRed};
    KavlonSurface* s =
        CreateFromPixels(buffer.data(), 2, 2, 32, 8, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(s, nullptr);
    buffer.assign(4, 0);
    EXPECT_EQ(images::pixel(cpuImage(s), 1, 0), kGreen);
    EXPECT_EQ(images::pixel(cpuImage(s), 0, 1), kBlue);
    delete s;

    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateFromPixels(buffer.data(), 2, 2, 13, 8, 0, 0, 0, 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SDL_CreateRGBSurfaceFrom failed: "),
              std::string::npos);
}
