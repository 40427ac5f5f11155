#include "panora/text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "testsupport/sandbox.h"

namespace {

int sRenders = 0;

}  // namespace

// Counts the text renderer's calls; the toolkit's own calls land here too.
extern "C" SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    using Render = SDL_Surface* (*)(TTF_Font*, const char*, SDL_Color);
    static Render real = reinterpret_cast<Render>(dlsym(RTLD_NEXT, "TTF_RenderUTF8_Blended"));
    ++sRenders;
    return real(font, text, fg);
}

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const SDL_Color kWhite = {255, 255, 255, 255};
const SDL_Color kRed = {255, 0, 0, 255};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < 0; }
};

// Where the window's picture is not black.
Box inkBox() {
    SDL_Surface* image = headless::readWindow();
    Box b;
    if (!image)
        return b;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            if (headless::pixelAt(image, x, y) & 0x00FFFFFF) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    SDL_FreeSurface(image);
    return b;
}

std::vector<Uint32> picture() {
    SDL_Surface* image = headless::readWindow();
    std::vector<Uint32> pixels;
    for (int y = 0; image && y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) pixels.push_back(headless::pixelAt(image, x, y));
    SDL_FreeSurface(image);
    return pixels;
}

void clearScreen() {
    SetRenderTarget(nullptr);
    SDL_SetRenderTarget(gRenderer, nullptr);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
}

class TextTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font = TTF_OpenFont(kFontFile, 20);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        gTextSurfaceCache.clear();
        sRenders = 0;
        clearScreen();
    }
    void TearDown() override {
        close_font(font);
        TTF_Quit();
        headless::ScreenTest::TearDown();
    }

    TTF_Font* font = nullptr;
};

TEST_F(TextTest, RendersEachTextFontColourAndShadowOnce) {
    SDL_Rect box = {10, 10, 300, 40};
    int w = DrawString(font, box, "Hello", kWhite, 0, false, false);
    EXPECT_GT(w, 0);
    EXPECT_EQ(DrawString(font, box, "Hello", kWhite, 1, false, false), w);
    EXPECT_EQ(sRenders, 1);
    DrawString(font, box, "Hello", kRed, 0, false, false);
    EXPECT_EQ(sRenders, 2);
    DrawString(font, box, "Hello", kWhite, 0, true, false);  // its shadow copy is new
    DrawString(font, box, "Hello", kWhite, 0, true, false);
    EXPECT_EQ(sRenders, 3);
    // Another font object of the same file and size is another key.
    TTF_Font* twin = TTF_OpenFont(kFontFile, 20);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(DrawString(twin, box, "Hello", kWhite, 0, false, false), w);
    EXPECT_EQ(sRenders, 4);
    close_font(twin);
    EXPECT_EQ(gTextSurfaceCache.size(), 3);
}

TEST_F(TextTest, LongTextsWithACommonStartAreDifferentKeys) {
    // Onto a target wide enough to show both texts whole.
    KavlonSurface* wide = CreateSurface(40000, 30);
    ASSERT_NE(wide, nullptr);
    SetRenderTarget(wide);
    std::string common(2100, 'i');
    SDL_Rect box = {0, 0, 100, 30};
    int a = DrawString(font, box, (common + std::string(900, 'i')).c_str(), kWhite, 0, false, true);
    int b = DrawString(font, box, (common + std::string(900, 'W')).c_str(), kWhite, 0, false, true);
    EXPECT_EQ(sRenders, 2);
    EXPECT_GT(b, a);
    EXPECT_EQ(DrawString(font, box, (common + std::string(900, 'i')).c_str(), kWhite, 0, false, true), a);
    EXPECT_EQ(sRenders, 2);
    SetRenderTarget(nullptr);
    delete wide;
}

TEST_F(TextTest, ClosingAFontDropsOnlyItsTexts) {
    TTF_Font* other = TTF_OpenFont(kFontFile, 30);
    ASSERT_NE(other, nullptr);
    SDL_Rect box = {0, 0, 100, 30};
    DrawString(font, box, "one", kWhite, 0, true, false);  // text and shadow
    DrawString(other, box, "one", kWhite, 0, false, false);
    // A text that carries the first font's key tail inside it stays too.
    char lookalike[96];
    snprintf(lookalike, sizeof lookalike, "x_%p_FF_FF_FF_FF_shadow0", static_cast<void*>(font));
    DrawString(other, box, lookalike, kWhite, 0, false, false);
    ASSERT_EQ(gTextSurfaceCache.size(), 4);
    close_font(font);
    font = nullptr;
    EXPECT_EQ(gTextSurfaceCache.size(), 2);
    sRenders = 0;
    DrawString(other, box, "one", kWhite, 0, false, false);
    DrawString(other, box, lookalike, kWhite, 0, false, false);
    EXPECT_EQ(sRenders, 0);
    // A font opened now, wherever it lands, renders its texts afresh.
    font = TTF_OpenFont(kFontFile, 12);
    ASSERT_NE(font, nullptr);
    int small = DrawString(font, box, "one", kWhite, 0, false, false);
    EXPECT_EQ(sRenders, 1);
    EXPECT_LT(small, DrawString(other, box, "one", kWhite, 0, false, false));
    close_font(other);
}

TEST_F(TextTest, ScreenCloseEmptiesTheCache) {
    SDL_Rect box = {0, 0, 100, 30};
    DrawString(font, box, "gone", kWhite, 0, false, false);
    ASSERT_EQ(gTextSurfaceCache.size(), 1);
    ScreenUninit();
    EXPECT_EQ(gTextSurfaceCache.size(), 0);
    ASSERT_TRUE(openScreen());
    sRenders = 0;
    EXPECT_GT(DrawString(font, box, "gone", kWhite, 0, false, false), 0);
    EXPECT_EQ(sRenders, 1);
}

TEST_F(TextTest, MeasureOnlyDrawsNothingNotEvenTheShadow) {
    SDL_Rect box = {100, 100, 300, 40};
    int w = DrawString(font, box, "Measure", kWhite, 0, true, true);
    EXPECT_GT(w, 0);
    EXPECT_TRUE(inkBox().empty());
    EXPECT_EQ(DrawString(font, box, "Measure", kWhite, 0, false, false), w);
    EXPECT_FALSE(inkBox().empty());
}

TEST_F(TextTest, NullFontOrTextDrawsNothing) {
    SDL_Rect box = {0, 0, 100, 30};
    EXPECT_EQ(DrawString(nullptr, box, "x", kWhite, 0, true, false), 0);
    EXPECT_EQ(DrawString(font, box, nullptr, kWhite, 0, true, false), 0);
    EXPECT_EQ(DrawString(font, box, "", kWhite, 0, true, false), 0);
    EXPECT_TRUE(inkBox().empty());
    EXPECT_EQ(sRenders, 1);  // the empty text was tried
}

TEST_F(TextTest, ShadowLandsOneRightTwoDown) {
    SDL_Rect box = {200, 200, 300, 40};
    DrawString(font, box, "Shadow", kWhite, 0, false, false);
    Box plain = inkBox();
    ASSERT_FALSE(plain.empty());
    clearScreen();
    DrawString(font, box, "Shadow", kWhite, 0, true, false);
    Box shadowed = inkBox();
    EXPECT_EQ(shadowed.x0, plain.x0);
    EXPECT_EQ(shadowed.y0, plain.y0);
    EXPECT_EQ(shadowed.x1, plain.x1 + 1);
    EXPECT_EQ(shadowed.y1, plain.y1 + 2);
}

// The cached texts, as (key, surface).
std::vector<std::pair<std::string, KavlonSurface*>> cachedTexts() {
    std::vector<std::string> keys;
    gTextSurfaceCache.removeIf([&](const std::string& key) {
        keys.push_back(key);
        return false;
    });
    std::vector<std::pair<std::string, KavlonSurface*>> texts;
    for (const std::string& key : keys)
        texts.emplace_back(key, static_cast<KavlonSurface*>(gTextSurfaceCache.get(key)));
    return texts;
}

TEST_F(TextTest, LongTextIsCutToWhatTheTargetShows) {
    // Rendered whole, this text would be a texture some 200,000 pixels wide.
    std::string text(10000, 'W');
    int full = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &full, nullptr), 0);
    ASSERT_GT(full, 100000);
    const int margin = 4 * TTF_FontHeight(font);

    // Its width is still the whole text's.
    EXPECT_EQ(DrawString(font, {0, 0, 200, 40}, text.c_str(), kWhite, 0, true, false), full);
    auto texts = cachedTexts();
    ASSERT_EQ(texts.size(), 2u);  // text and shadow
    for (const auto& [key, surface] : texts) {
        EXPECT_LT(key.size(), 1000u);
        EXPECT_GE(surface->getWidth(), 1280);  // the screen's whole width is covered
        EXPECT_LE(surface->getWidth(), 1280 + margin);
    }
    // Nothing the screen shows is lost: the text reaches its right edge.
    Box ink = inkBox();
    EXPECT_EQ(ink.x1, 1279);
    // Drawn again, the cut text comes from the cache.
    int renders = sRenders;
    EXPECT_EQ(DrawString(font, {0, 0, 200, 40}, text.c_str(), kWhite, 0, true, false), full);
    EXPECT_EQ(DrawString(font, {0, 0, 200, 40}, text.c_str(), kWhite, 0, true, true), full);
    EXPECT_EQ(sRenders, renders);

    // Onto a smaller target, what that target shows.
    gTextSurfaceCache.clear();
    KavlonSurface* target = CreateSurface(300, 40);
    ASSERT_NE(target, nullptr);
    SetRenderTarget(target);
    EXPECT_EQ(DrawString(font, {0, 0, 300, 40}, text.c_str(), kWhite, 0, false, false), full);
    SetRenderTarget(nullptr);
    texts = cachedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].second->getWidth(), 300);
    EXPECT_LE(texts[0].second->getWidth(), 300 + margin);
    delete target;

    // A text that only overhangs its rectangle is drawn whole, as before.
    gTextSurfaceCache.clear();
    std::string label(30, 'W');
    int labelWidth = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, label.c_str(), &labelWidth, nullptr), 0);
    ASSERT_GT(labelWidth, 300);
    EXPECT_EQ(DrawString(font, {10, 100, 100, 40}, label.c_str(), kWhite, 0, false, false), labelWidth);
    texts = cachedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first.rfind(label + "_", 0), 0u);
    EXPECT_EQ(texts[0].second->getWidth(), labelWidth);
}

TEST(TextLayout, AlignmentPlacesTheTextInItsRectangle) {
    const SDL_Rect rect = {100, 50, 200, 40};
    struct Case {
        int align, tw, th, x, y;
    } cases[] = {
        {0, 60, 20, 100, 50},
        {1, 60, 20, 170, 60},
        {2, 60, 20, 240, 50},
        {3, 60, 20, 100, 60},
        {4, 60, 20, 240, 60},
        {9, 60, 20, 240, 50},
        {-1, 60, 20, 240, 50},
        // Larger than the box: overhangs by the halves, truncated toward zero.
        {1, 261, 51, 70, 45},
        {4, 261, 51, 39, 45},
    };
    for (const Case& c : cases) {
        SDL_Point p = textPosition(rect, c.tw, c.th, c.align);
        EXPECT_EQ(p.x, c.x) << "align " << c.align << " tw " << c.tw;
        EXPECT_EQ(p.y, c.y) << "align " << c.align << " th " << c.th;
    }
}

TEST(TextLayout, LinePitchAndSplitting) {
    EXPECT_EQ(textLinePitch(100, 2, 30), 50);
    EXPECT_EQ(textLinePitch(100, 4, 30), 35);  // 25 is not above 34
    EXPECT_EQ(textLinePitch(100, 3, 29), 34);  // 33 is above 33
    EXPECT_EQ(splitTextLines("a\n\nb", "\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitTextLines("\n,\n", "\n,"), std::vector<std::string>{});
    EXPECT_EQ(splitTextLines("one, two;three", ",;"), (std::vector<std::string>{"one", " two", "three"}));
}

TEST_F(TextTest, MultiLineFormsDrawEachLineInItsBand) {
    SDL_Rect rect = {40, 40, 400, 120};
    SDL_Color colour = kWhite;
    DrawStringLines(font, rect, "first\n\nsecond", "\n", colour, 1, false);
    std::vector<Uint32> lines = picture();
    clearScreen();
    int pitch = textLinePitch(120, 2, TTF_FontHeight(font));
    DrawString(font, {40, 40, 400, pitch}, "first", kWhite, 1, false, false);
    DrawString(font, {40, 40 + pitch, 400, pitch}, "second", kWhite, 1, false, false);
    EXPECT_EQ(lines, picture());

    clearScreen();
    DrawStringLinesSpacing(font, rect, "first|second", "|", 7, colour, 0, false);
    lines = picture();
    clearScreen();
    int fixed = TTF_FontHeight(font) + 7;
    DrawString(font, {40, 40, 400, fixed}, "first", kWhite, 0, false, false);
    DrawString(font, {40, 40 + fixed, 400, fixed}, "second", kWhite, 0, false, false);
    EXPECT_EQ(lines, picture());
}

TEST_F(TextTest, TruncateLengthCountsCodePointsToTheLimit) {
    int w = 0;
    TTF_GlyphMetrics32(font, 'W', nullptr, nullptr, nullptr, nullptr, &w);
    ASSERT_GT(w, 0);
    // limit (300 - 20) * 9 / 10 = 252; each W adds its advance + 1.7.
    int expected = 0;
    for (float used = 0; used < 252; used += w + 1.7f) ++expected;
    EXPECT_EQ(getTruncateLen(font, std::string(100, 'W').c_str(), 0, 300), expected);
    EXPECT_EQ(getTruncateLen(font, "WW", 0, 300), 0);
    EXPECT_EQ(getTruncateLen(font, "", 0, 300), 0);
    EXPECT_EQ(getTruncateLen(font, "WWWWWWWWWWWWWWWWWWWW", 0, 20), 0);
    EXPECT_EQ(getTruncateLen(nullptr, "WWW", 0, 300), 0);

    // Past U+FFFF the glyph's own advance counts, not that of the code point
    // cut to 16 bits (here a missing glyph of another width).
    int wide = 0, cut = 0;
    TTF_GlyphMetrics32(font, 0x1F600, nullptr, nullptr, nullptr, nullptr, &wide);
    TTF_GlyphMetrics32(font, 0xF600, nullptr, nullptr, nullptr, nullptr, &cut);
    ASSERT_NE(wide, cut);
    std::string faces;
    for (int i = 0; i < 40; ++i) faces += "\xF0\x9F\x98\x80";  // U+1F600, 4 bytes each
    expected = (252 + wide - 1) / wide;
    EXPECT_EQ(getTruncateLen(font, faces.c_str(), 0, 300), expected);
}

TEST_F(TextTest, TruncateLengthOfHugeWidths) {
    // (width - 20) * 9 does not fit 32 bits for these; every text fits.
    std::string text(100, 'W');
    for (int width : {477218664, 300000000, 2147483647}) {
        EXPECT_EQ(getTruncateLen(font, text.c_str(), 0, width), 0) << width;
    }
    EXPECT_EQ(getTruncateLen(font, text.c_str(), 0, -2147483647 - 1), 0);
}

TEST(OpenFont, OpensRegularTtfOfTheWorkingFolder) {
    ASSERT_EQ(TTF_Init(), 0);
    sandbox::makeDirs("/tmp/fontdir");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir("/tmp/fontdir"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_font(20), nullptr);
    sandbox::writeFile("/tmp/fontdir/regular.ttf", sandbox::readFile(kFontFile));
    TTF_Font* f = open_font(20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open ./regular.ttf\nopen ./regular.ttf\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TTF_FontHeight(f), 24);
    close_font(f);
    ASSERT_EQ(chdir(previous), 0);
    TTF_Quit();
}

TEST(OpenFont, OpensRegularTtfOfTheGivenFolder) {
    ASSERT_EQ(TTF_Init(), 0);
    sandbox::writeFile("/tmp/res/regular.ttf", sandbox::readFile(kFontFile));
    testing::internal::CaptureStdout();
    TTF_Font* f = open_font_from("/tmp/res/", 20);
    EXPECT_EQ(open_font_from("/tmp/none/", 20), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "open /tmp/res/regular.ttf\nopen /tmp/none/regular.ttf\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TTF_FontHeight(f), 24);
    close_font(f);
    TTF_Quit();
}

}  // namespace
