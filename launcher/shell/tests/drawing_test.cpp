// The launcher's image loading and font opening with the "../res/" fallback,
// and draw_string2's marked text read back from the screen.
#include "portico/drawing.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "headless.h"
#include "images.h"
#include "testsupport/sandbox.h"

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
const std::string kTheme = "/tmp/theme/";
const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kSansBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The launcher as on the device: it runs from /tmp/portico/bin, so its own
// images and fonts are in ../res/; the theme is /tmp/theme/.
class LauncherDrawing : public headless::ScreenTest {
protected:
    void SetUp() override {
        for (const char* dir : {"/tmp/portico", "/tmp/theme", "/tmp/elsewhere"}) sandbox::removeAll(dir);
        sandbox::makeDirs("/tmp/portico/bin");
        sandbox::makeDirs("/tmp/portico/res");
        sandbox::makeDirs(kTheme);
        ASSERT_EQ(chdir("/tmp/portico/bin"), 0);
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    void TearDown() override {
        TTF_Quit();
        headless::ScreenTest::TearDown();
    }
    static void link(const char* target, const std::string& path) {
        sandbox::makeDirs(path.substr(0, path.rfind('/')));
        std::filesystem::create_symlink(target, path);
    }
};

Uint32 pixelOf(KavlonSurface* surface, int x, int y) {
    return images::pixel(static_cast<SDL2KavlonSurface*>(surface)->mSurface, x, y);
}

}  // namespace

TEST_F(LauncherDrawing, ImagesComeFromTheThemeThenFromTheLaunchersResources) {
    images::savePng(images::solid(4, 3, kRed), kTheme + "skin/both.png");
    images::savePng(images::solid(4, 3, kGreen), "/tmp/portico/res/skin/both.png");
    images::savePng(images::solid(4, 3, kGreen), "/tmp/portico/res/skin/bg.png");
    images::savePng(images::solid(2, 2, kBlue), "/tmp/elsewhere/abs.png");
    images::savePng(images::solid(2, 2, kGreen), "/tmp/portico/res/tmp/elsewhere/gone.png");
    images::savePng(images::solid(2, 2, kGreen), kTheme + "tmp/elsewhere/gone.png");
    // 24 bits a pixel in the file.
    images::savePng(images::rgb24(images::argb(2, 1, {0xFF123456, 0xFFFEDCBA})), kTheme + "skin/rgb.png");

    const struct {
        const char* name;
        Uint32 colour;  // of pixel (0, 0); 0: nothing loads
        std::string log;
    } cases[] = {
        {"skin/both.png", kRed, ""},
        {"skin/bg.png", kGreen, "/tmp/theme//skin/bg.png open fail, use ../res//skin/bg.png\n"},
        {"/tmp/elsewhere/abs.png", kBlue, ""},
        // An absolute name is never looked for in the theme or "../res/".
        {"/tmp/elsewhere/gone.png", 0, ""},
        {"skin/none.png", 0, ""},
        {"skin/rgb.png", 0xFF123456, "copy 2x1 8:3->2x1 8:4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fallback is said once for every load that takes it.
        for (int load = 0; load < 2; ++load) {
            testing::internal::CaptureStdout();
            KavlonSurface* image = LoadKavlonSurface(kTheme.c_str(), c.name);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
            if (!c.colour) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(pixelOf(image, 0, 0), c.colour);
            delete image;
        }
    }

    // Read back as 32-bit ARGB, both colours kept.
    testing::internal::CaptureStdout();
    KavlonSurface* image = LoadKavlonSurface(kTheme.c_str(), "skin/rgb.png");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(image, nullptr);
    SDL_Surface* pixels = static_cast<SDL2KavlonSurface*>(image)->mSurface;
    EXPECT_EQ(pixels->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(pixelOf(image, 1, 0), 0xFFFEDCBA);
    delete image;
}

TEST_F(LauncherDrawing, FontsFallBackToTheLaunchersDefaultFont) {
    link(kSansBold, kTheme + "regular.ttf");
    link(kMono, kTheme + "title.ttf");
    link(kSans, "/tmp/portico/res/regular.ttf");
    link(kMono, "/tmp/elsewhere/abs.ttf");

    const struct {
        const char* theme;
        const char* font;
        const char* defaultName;
        const char* style;  // family and style of the font opened; null: none
        std::string log;
    } cases[] = {
        {"/tmp/theme/", "", "regular.ttf", "DejaVu Sans Bold", "open /tmp/theme/regular.ttf 24\n"},
        {"/tmp/theme/", "title.ttf", "regular.ttf", "DejaVu Sans Mono Book",
         "open /tmp/theme/title.ttf 24\n"},
        {"/tmp/theme/", "/tmp/elsewhere/abs.ttf", "regular.ttf", "DejaVu Sans Mono Book",
         "open /tmp/elsewhere/abs.ttf 24\n"},
        // A theme without the font.
        {"/tmp/nowhere/", "", "regular.ttf", "DejaVu Sans Book",
         "open /tmp/nowhere/regular.ttf 24\nfail, try open ../res/regular.ttf\n"},
        {"/tmp/theme/", "missing.ttf", "regular.ttf", "DejaVu Sans Book",
         "open /tmp/theme/missing.ttf 24\nfail, try open ../res/regular.ttf\n"},
        {"/tmp/theme/", "", "none.ttf", nullptr,
         "open /tmp/theme/none.ttf 24\nfail, try open ../res/none.ttf\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.font + " " + c.defaultName);
        std::string theme = c.theme, name = c.font;
        testing::internal::CaptureStdout();
        TTF_Font* font = open_font(theme, name, c.defaultName, 24);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
        if (!c.style) {
            EXPECT_EQ(font, nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(std::string(TTF_FontFaceFamilyName(font)) + " " + TTF_FontFaceStyleName(font), c.style);
        close_font(font);
    }
}

namespace {

void clearScreen() {
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0;
    if (!text.empty())
        TTF_SizeUTF8(font, text.c_str(), &w, nullptr);
    return w;
}

// Whether two frames hold the same pixels; the first difference is reported.
::testing::AssertionResult sameFrame(SDL_Surface* got, SDL_Surface* want) {
    for (int y = 0; y < got->h; ++y) {
        for (int x = 0; x < got->w; ++x) {
            const Uint32 g = headless::pixelAt(got, x, y), w = headless::pixelAt(want, x, y);
            if (g != w) {
                char text[64];
                snprintf(text, sizeof text, "pixel %d,%d is %08X, not %08X", x, y, g, w);
                return ::testing::AssertionFailure() << text;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool hasRed(SDL_Surface* frame) {
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            Uint32 p = headless::pixelAt(frame, x, y);
            if (((p >> 16) & 0xFF) > 128 && ((p >> 8) & 0xFF) < 64)
                return true;
        }
    }
    return false;
}

}  // namespace

// Each frame is compared with one drawn from the pieces at the places the
// launcher's test screens expect: the pieces 2 px apart, the marked one red
// and 1 px lower, the whole centred in the rectangle as one line.
TEST_F(LauncherDrawing, MarkedTextIsDrawnInThreePiecesCentredAsOneLine) {
    TTF_Font* font = TTF_OpenFont(kSans, 32);
    ASSERT_NE(font, nullptr);
    const SDL_Rect rect = {140, 300, 1000, 64};
    const SDL_Color white = {255, 255, 255, 255}, red = {255, 0, 0, 0};
    const std::string text = "Press B when fail";
    const int y = rect.y + (rect.h - TTF_FontHeight(font)) / 2;

    const struct {
        int start, length;
        bool marked;
    } cases[] = {
        {6, 1, true},     // "Press " "B" " when fail"
        {0, 5, true},     // the marked piece first
        {6, 0, true},     // nothing marked, the two others 4 px apart
        {12, 5, true},    // up to the last byte
        {0, 100, false},  // a length past the text
        {14, 5, false},   // start + length past the end
        {17, 0, false},   // start at the end
        {-1, 2, false},   // start before the text
        {3, -1, false},   // a negative length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", length " << c.length);
        clearScreen();
        int width = draw_string2(font, rect, text.c_str(), white, c.start, c.length);
        SDL_Surface* got = headless::readWindow();

        clearScreen();
        int expected;
        if (c.marked) {
            const std::string pieces[] = {text.substr(0, c.start), text.substr(c.start, c.length),
                                          text.substr(c.start + c.length)};
            const int w1 = textWidth(font, pieces[0]), w2 = textWidth(font, pieces[1]);
            expected = w1 + w2 + textWidth(font, pieces[2]) + 4;
            const int x = rect.x + (rect.w - expected) / 2;
            DrawString(font, {x, y, 0, 0}, pieces[0].c_str(), white, 0, false, false);
            DrawString(font, {x + w1 + 2, y + 1, 0, 0}, pieces[1].c_str(), red, 0, false, false);
            DrawString(font, {x + w1 + 2 + w2 + 2, y, 0, 0}, pieces[2].c_str(), white, 0, false, false);
        } else {
            expected = textWidth(font, text);
            DrawString(font, {rect.x + (rect.w - expected) / 2, y, 0, 0}, text.c_str(), white, 0, false,
                       false);
        }
        SDL_Surface* want = headless::readWindow();
        ASSERT_TRUE(got && want);
        EXPECT_EQ(width, expected);
        EXPECT_TRUE(sameFrame(got, want));
        EXPECT_EQ(hasRed(got), c.marked && c.length > 0);
        if (c.start == 6 && c.length == 1)
            headless::keepFrame(got, "draw_string2_press_b");
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }

    EXPECT_EQ(draw_string2(nullptr, rect, text.c_str(), white, 6, 1), 0);
    EXPECT_EQ(draw_string2(font, rect, "", white, 0, 0), 0);
    close_font(font);
}
