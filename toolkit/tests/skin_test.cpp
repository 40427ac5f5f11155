// The shared skin: loading and freeing it over the generated default skin,
// the icon cache and its release with the screen, a theme change, and the
// default skin's images against the geometry that draws them.
#include "panora/skin.h"

#include <SDL2/SDL_image.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "headless.h"
#include "images.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "skinfolder.h"
#include "testsupport/sandbox.h"

namespace {

class SkinTest : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        mTheme = gThemePath;
    }
    void TearDown() override {
        uninit_shared_skin();
        TTF_Quit();
        gThemePath = mTheme;
        headless::ScreenTest::TearDown();
    }
    void useTheme(const char* folder) { gThemePath = const_cast<char*>(folder); }

    char* mTheme = nullptr;
};

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(SkinTest, LoadsTheDefaultSkinAndFreesItWhole) {
    skinfolder::ProgramFolder folder;
    KavlonSurface* mask = init_shared_skin();
    EXPECT_NE(mask, nullptr);
    EXPECT_EQ(mask, gBackgroundFloat);

    KavlonSurface* images[] = {gIconVideo, gIconFolder, gBackground, gIconBack,
                               gIconMenu,  gIconA,      gIconB,      gBackgroundFloat};
    for (KavlonSurface* image : images) EXPECT_NE(image, nullptr);
    EXPECT_EQ(gBackground->getWidth(), 1280);
    EXPECT_EQ(gBackground->getHeight(), 720);
    const struct {
        TTF_Font* font;
        int size;
    } fonts[] = {{gNavFont, 32},        {gNavFontIcon, 24},  {gListFontTxt, 36},
                 {gListFontSubtxt, 24}, {gStatFont, 24},     {gMenuFont, 36},
                 {gPopupFontTitle, 44}, {gPopupFontTxt, 36}, {gPopupFontBtn, 36}};
    TTF_Font* reference24 = TTF_OpenFont("regular.ttf", 24);
    ASSERT_NE(reference24, nullptr);
    for (auto f : fonts) {
        ASSERT_NE(f.font, nullptr) << f.size;
        if (f.size == 24) {
            EXPECT_EQ(TTF_FontHeight(f.font), TTF_FontHeight(reference24));
        }
    }
    TTF_CloseFont(reference24);
    EXPECT_LT(TTF_FontHeight(gNavFontIcon), TTF_FontHeight(gNavFont));
    EXPECT_LT(TTF_FontHeight(gNavFont), TTF_FontHeight(gListFontTxt));
    EXPECT_LT(TTF_FontHeight(gListFontTxt), TTF_FontHeight(gPopupFontTitle));

    const SDL_Color green = {54, 255, 160, 0}, white = {255, 255, 255, 255};
    EXPECT_TRUE(sameColour(gHighlightColor, green));
    EXPECT_TRUE(sameColour(gPopupColorTitle, green));
    for (SDL_Color c : {gPopupColorTxt, gPopupColorBtn, gStatColorTxt, gListColorSeq, gListColorSubtxt,
                        gListColorSubtxt2, gListColorTxt, gNavColorIcon, gNavColorTxt})
        EXPECT_TRUE(sameColour(c, white));

    // Loading again frees the first load (checked under ASan).
    gListColorSubtxt2.a = 128;
    EXPECT_NE(init_shared_skin(), nullptr);
    EXPECT_EQ(gListColorSubtxt2.a, 255);

    uninit_shared_skin();
    for (KavlonSurface* image :
         {gIconVideo, gIconFolder, gBackground, gIconBack, gIconMenu, gIconA, gIconB, gBackgroundFloat})
        EXPECT_EQ(image, nullptr);
    for (TTF_Font* font : {gNavFont, gNavFontIcon, gListFontTxt, gListFontSubtxt, gStatFont, gMenuFont,
                           gPopupFontTitle, gPopupFontTxt, gPopupFontBtn})
        EXPECT_EQ(font, nullptr);
}

TEST_F(SkinTest, WithoutTheSkinEverythingIsNullAndTheBackgroundIsReported) {
    sandbox::makeDirs("/tmp/bare");
    ASSERT_EQ(chdir("/tmp/bare"), 0);
    useTheme("/tmp/no-theme/");
    testing::internal::CaptureStdout();
    EXPECT_EQ(init_shared_skin(), nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("open background fail: "), std::string::npos) << log;
    for (KavlonSurface* image :
         {gIconVideo, gIconFolder, gBackground, gIconBack, gIconMenu, gIconA, gIconB, gBackgroundFloat})
        EXPECT_EQ(image, nullptr);
    EXPECT_EQ(gNavFont, nullptr);
}

TEST_F(SkinTest, TheThemeComesFirstAndAProgramMayReplaceAnImage) {
    skinfolder::ProgramFolder folder;
    images::savePng(images::solid(64, 40, 0xFF112233), "/tmp/theme/skin/icon-back.png");
    useTheme("/tmp/theme/");
    init_shared_skin();
    ASSERT_NE(gIconBack, nullptr);
    EXPECT_EQ(gIconBack->getWidth(), 64);
    ASSERT_NE(gBackground, nullptr);  // from the program's own skin
    EXPECT_EQ(gBackground->getWidth(), 1280);

    // As the photo viewer does: its own back icon in place of the shared one.
    delete gIconBack;
    gIconBack = LoadKavlonSurface(nullptr, "/tmp/theme/", "skin/icon-back.png");
    ASSERT_NE(gIconBack, nullptr);
    uninit_shared_skin();  // deletes the program's image too (ASan: once)
    EXPECT_EQ(gIconBack, nullptr);
}

TEST_F(SkinTest, IconCacheLoadsOnceAndEmptiesWhenTheScreenCloses) {
    skinfolder::ProgramFolder folder;
    init_shared_skin();
    int before = gIconCache.size();
    KavlonSurface* icon = getIconFromCache("skin/ic-wifi-03.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(getIconFromCache("skin/ic-wifi-03.png"), icon);
    EXPECT_EQ(gIconCache.size(), before + 1);
    EXPECT_EQ(getIconFromCache(nullptr), nullptr);
    EXPECT_EQ(getIconFromCache("skin/no-such-icon.png"), nullptr);
    EXPECT_EQ(gIconCache.size(), before + 1);

    // The skin's release keeps the cache; the screen's takes it before the
    // renderer goes (no texture left behind, ASan).
    uninit_shared_skin();
    EXPECT_EQ(gIconCache.size(), before + 1);
    ScreenUninit();
    EXPECT_EQ(gIconCache.size(), 0);
}

TEST_F(SkinTest, AnotherThemeBringsItsOwnIcons) {
    skinfolder::ProgramFolder folder;
    images::savePng(images::solid(10, 10, 0xFFFF0000), "/tmp/theme-a/skin/ic-sound-n.png");
    images::savePng(images::solid(20, 20, 0xFF00FF00), "/tmp/theme-b/skin/ic-sound-n.png");
    useTheme("/tmp/theme-a/");
    init_shared_skin();
    ASSERT_NE(getIconFromCache("skin/ic-sound-n.png"), nullptr);
    EXPECT_EQ(getIconFromCache("skin/ic-sound-n.png")->getWidth(), 10);

    uninit_shared_skin();
    useTheme("/tmp/theme-b/");
    init_shared_skin();
    ASSERT_NE(getIconFromCache("skin/ic-sound-n.png"), nullptr);
    EXPECT_EQ(getIconFromCache("skin/ic-sound-n.png")->getWidth(), 20);
}

// The generated default skin against where the toolkit draws each image.
TEST(DefaultSkin, EveryImageFitsWhereItIsDrawn) {
    struct Fit {
        const char* name;
        int maxW, maxH;    // at most
        int w = 0, h = 0;  // exactly, when not 0
    };
    const Fit fits[] = {
        {"skin/bg.png", 0, 0, 1280, 720},
        {"skin/float-win-mask.png", 0, 0, 1280, 720},
        // A list row is drawn 10 pixels in from the list's edge in 96-pixel
        // rows: full-width lists and the book reader's 620-pixel list.
        {"skin/bg-list-long-a.png", 1260, 96},
        {"skin/bg-list-long-n.png", 1260, 96},
        {"skin/bg-list-f.png", 600, 96},
        {"skin/bg-list-n.png", 600, 96},
        // Setting rows (1260 wide): arrows at 745 and 1173, the value box
        // from 745 to the right arrow's end, the switch at 1150.
        {"skin/bg-setting-textfield.png", 1260 - 745, 96},
        {"skin/ic-left-arrow-a.png", 1173 - 745, 96},
        {"skin/ic-left-arrow-n.png", 1173 - 745, 96},
        {"skin/ic-right-arrow-a.png", 1260 - 1173, 96},
        {"skin/ic-right-arrow-n.png", 1260 - 1173, 96},
        {"skin/sw-on.png", 1260 - 1150, 96},
        {"skin/sw-off.png", 1260 - 1150, 96},
        {"skin/ic-folder.png", 96, 96},
        {"skin/ic-video.png", 96, 96},
        {"skin/ic-file.png", 96, 96},
        // The bars are 70 high.
        {"skin/icon-back.png", 90, 70 - 12},
        {"skin/tips-A.png", 70, 70},
        {"skin/tips-B.png", 70, 70},
        {"skin/tips-MENU2.png", 100, 70},
        // Status icons within their 33 x 32 box.
        {"skin/ic-batery-100%.png", 33, 32},
        {"skin/ic-batery-75%.png", 33, 32},
        {"skin/ic-batery-50%.png", 33, 32},
        {"skin/ic-batery-25%.png", 33, 32},
        {"skin/ic-batery-0%.png", 33, 32},
        {"skin/ic-charging.png", 33, 32},
        {"skin/ic-wifi-01.png", 33, 32},
        {"skin/ic-wifi-02.png", 33, 32},
        {"skin/ic-wifi-03.png", 33, 32},
        {"skin/icon-hotspot.png", 33, 32},
        {"skin/icon-bluetooth-headphone.png", 33, 32},
        {"skin/ic-sound-n.png", 33, 32},
        {"skin/ic-sound-mute.png", 33, 32},
        {"skin/pop-bg.png", 1280, 720},
        {"skin/btn-bg-f.png", 400, 200},
        {"skin/btn-bg-n.png", 400, 200},
        // Options menus: rows of the 604-wide list, 20 pixels in at each
        // side, 60 high (five in 304).
        {"skin/bg-menu-06.png", 1280, 720},
        {"skin/bg-menu-item.png", 604 - 2 * 20, 60},
    };
    std::string dir = skinfolder::defaultSkinDir();
    auto load = [&](const char* name) { return IMG_Load((dir + "/" + name).c_str()); };
    for (const Fit& fit : fits) {
        SDL_Surface* image = load(fit.name);
        ASSERT_NE(image, nullptr) << fit.name << ": " << IMG_GetError();
        EXPECT_EQ(image->format->BytesPerPixel, 4) << fit.name;
        if (fit.w) {
            EXPECT_EQ(image->w, fit.w) << fit.name;
            EXPECT_EQ(image->h, fit.h) << fit.name;
        } else {
            EXPECT_LE(image->w, fit.maxW) << fit.name;
            EXPECT_LE(image->h, fit.maxH) << fit.name;
        }
        SDL_FreeSurface(image);
    }
    // A dialog's buttons (Cancel at 100, 390 of the panel, OK a focused
    // button's width + 100 right of it) lie on its panel.
    SDL_Surface* panel = load("skin/pop-bg.png");
    SDL_Surface* focused = load("skin/btn-bg-f.png");
    SDL_Surface* normal = load("skin/btn-bg-n.png");
    ASSERT_TRUE(panel && focused && normal);
    EXPECT_EQ(focused->w, normal->w);
    EXPECT_EQ(focused->h, normal->h);
    EXPECT_LE(100 + focused->w + 100 + focused->w, panel->w);
    EXPECT_LE(390 + focused->h, panel->h);
    for (SDL_Surface* s : {panel, focused, normal}) SDL_FreeSurface(s);
    // The options menu's panel, centred, holds its lists (x 338, y 208,
    // 604 x 304, or y 233, 254 high) inside its body (16 in).
    SDL_Surface* menu = load("skin/bg-menu-06.png");
    ASSERT_NE(menu, nullptr);
    int mx = (1280 - menu->w) / 2 + 16, my = (720 - menu->h) / 2 + 16;
    EXPECT_LE(mx, 338);
    EXPECT_LE(my, 208);
    EXPECT_GE(1280 - mx, 338 + 604);
    EXPECT_GE(720 - my, 208 + 304);
    SDL_FreeSurface(menu);
    // The program font covers Latin and CJK text.
    for (const char* font : {"regular.ttf", "full.ttf"}) {
        TTF_Init();
        TTF_Font* f = TTF_OpenFont((dir + "/" + font).c_str(), 24);
        ASSERT_NE(f, nullptr) << font;
        for (Uint32 cp : {Uint32('A'), Uint32(0xE9), Uint32(0x4E2D), Uint32(0x97F3)})
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << font << " " << std::hex << cp;
        TTF_CloseFont(f);
        TTF_Quit();
    }
}

}  // namespace
