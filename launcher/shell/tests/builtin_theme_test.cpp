// The generated built-in theme: every image the launcher's windows load is
// there, decodes and fits where it is drawn; the fonts cover the languages
// that use them; the key click is a short sound. Two frames drawn in it are
// kept as PNG (PANORA_TEST_FRAMES).
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <panora/text.h>
#include <statora/features.h>

#include "headless.h"
#include "portico/drawing.h"
#include "portico/settings.h"
#include "portico/theme.h"
#include "resfolder.h"
#include "testsupport/sandbox.h"

namespace {

// Every image name the launcher's windows, lists, bars, dialogs and
// keyboards load.
const std::set<std::string> kLoaded = {
    "best-mask-selected.png",
    "best-mask-unselected.png",
    "bg-button-01-selected.png",
    "bg-button-01-unselect.png",
    "bg-button-02-selected.png",
    "bg-button-02-unselect.png",
    "bg-grid2-title.png",
    "bg-iotesting.png",
    "bg-list-long-a.png",
    "bg-list-long-n.png",
    "bg-menu-02.png",
    "bg-menu-03.png",
    "bg-menu-04.png",
    "bg-menu-05.png",
    "bg-menu-06.png",
    "bg-menu-item.png",
    "bg-search-input.png",
    "bg-setting-textfield.png",
    "bg-wifi-button-01-selected.png",
    "bg-wifi-button-01-unselect.png",
    "bg-wifi-button-02-selected.png",
    "bg-wifi-button-02-unselect.png",
    "bg-wifi-keyboard.png",
    "bg.png",
    "btn-bg-f.png",
    "btn-bg-n.png",
    "button-tips-L.png",
    "button-tips-R.png",
    "button-tips-START.png",
    "button-tips-X.png",
    "button-tips-Y.png",
    "checkbox-checked.png",
    "checkbox-uncheck.png",
    "float-win-mask.png",
    "flow-item-bg-f-320.png",
    "flow-item-bg-n-250.png",
    "flow-item-bg-n-320.png",
    "grid-item-bg-f.png",
    "grid-item-bg-n.png",
    "grid2-item-bg-f.png",
    "grid2-item-bg-n.png",
    "ic-OK.png",
    "ic-abc.png",
    "ic-batery-0%.png",
    "ic-batery-100%.png",
    "ic-batery-25%.png",
    "ic-batery-50%.png",
    "ic-batery-75%.png",
    "ic-bluetooth-n.png",
    "ic-bluetooth.png",
    "ic-charging.png",
    "ic-delete.png",
    "ic-display-n.png",
    "ic-display.png",
    "ic-file.png",
    "ic-folder-580.png",
    "ic-folder.png",
    "ic-game-530.png",
    "ic-game-580.png",
    "ic-game.png",
    "ic-homepage-n.png",
    "ic-homepage.png",
    "ic-hotspot-n.png",
    "ic-hotspot.png",
    "ic-keymap-n.png",
    "ic-keymap.png",
    "ic-setting-wifi-01.png",
    "ic-setting-wifi-02.png",
    "ic-setting-wifi-03.png",
    "ic-shift-active.png",
    "ic-shift.png",
    "ic-sound-mute.png",
    "ic-sound-n.png",
    "ic-space.png",
    "ic-symbol.png",
    "ic-system-n.png",
    "ic-system.png",
    "ic-theme-n.png",
    "ic-theme.png",
    "ic-vibration.png",
    "ic-volume-n.png",
    "ic-volume.png",
    "ic-wifi-01.png",
    "ic-wifi-02.png",
    "ic-wifi-03.png",
    "ic-wifi-n.png",
    "ic-wifi.png",
    "icon-app-default.png",
    "icon-back.png",
    "icon-bg-blue.png",
    "icon-bg-orange.png",
    "icon-bg-red.png",
    "icon-bluetooth-gamepad.png",
    "icon-bluetooth-headphone.png",
    "icon-bluetooth.png",
    "icon-game-type.png",
    "icon-hotspot.png",
    "icon-star.png",
    "input-wifi-assword.png",
    "iotesting-key-A.png",
    "iotesting-key-B.png",
    "iotesting-key-L.png",
    "iotesting-key-L2.png",
    "iotesting-key-R.png",
    "iotesting-key-R2.png",
    "iotesting-key-X.png",
    "iotesting-key-Y.png",
    "iotesting-key-add.png",
    "iotesting-key-down.png",
    "iotesting-key-fn.png",
    "iotesting-key-joystick.png",
    "iotesting-key-left.png",
    "iotesting-key-menu.png",
    "iotesting-key-minus.png",
    "iotesting-key-power.png",
    "iotesting-key-right.png",
    "iotesting-key-select.png",
    "iotesting-key-start.png",
    "iotesting-key-up.png",
    "joypad-pad.png",
    "joypad-spot.png",
    "list-item-1line-num-bg.png",
    "list-item-1line-sort-bg-f.png",
    "list-item-1line-sort-bg-n.png",
    "list-item-2line-long-bg-f.png",
    "list-item-2line-long-bg-n.png",
    "list-item-2line-short-bg-f.png",
    "list-item-2line-short-bg-n.png",
    "main-nav-light-left.png",
    "main-nav-light-mid.png",
    "main-nav-light-right.png",
    "main-nav-sel-left.png",
    "main-nav-sel-mid.png",
    "main-nav-sel-right.png",
    "nav-icon-app-f.png",
    "nav-icon-app-n.png",
    "nav-icon-best-f.png",
    "nav-icon-best-n.png",
    "nav-icon-favorites-f.png",
    "nav-icon-favorites-n.png",
    "nav-icon-games-f.png",
    "nav-icon-games-n.png",
    "nav-icon-netplay-f.png",
    "nav-icon-netplay-n.png",
    "nav-icon-ports-f.png",
    "nav-icon-ports-n.png",
    "nav-icon-recent-f.png",
    "nav-icon-recent-n.png",
    "nav-icon-settings-f.png",
    "nav-icon-settings-n.png",
    "nav-item-bg-f.png",
    "nav-item-bg-n.png",
    "nav-logo.png",
    "nav-search-f.png",
    "nav-search-n.png",
    "pop-bg.png",
    "progress-dot1.png",
    "progress-dot2.png",
    "progress-dot3.png",
    "progress-dot4.png",
    "search-keyboard-bg.png",
    "sw-off.png",
    "sw-on.png",
    "tick-focused.png",
    "tips-A.png",
    "tips-B.png",
    "tips-L.png",
    "tips-L2.png",
    "tips-MENU.png",
    "tips-R.png",
    "tips-R2.png",
    "tips-SELECT.png",
    "tips-START.png",
    "wifi-connected.png",
    "wifi-locked.png",
};

std::string skinFile(const std::string& name) {
    return resfolder::builtInDir() + "/skin/" + name;
}

struct Size {
    int w = 0, h = 0;
};

Size sizeOf(const std::string& name) {
    SDL_Surface* image = IMG_Load(skinFile(name).c_str());
    if (!image)
        return {};
    Size size{image->w, image->h};
    SDL_FreeSurface(image);
    return size;
}

}  // namespace

TEST(BuiltInTheme, EveryImageTheLauncherLoadsDecodes) {
    std::set<std::string> generated;
    for (const auto& entry : std::filesystem::directory_iterator(resfolder::builtInDir() + "/skin"))
        generated.insert(entry.path().filename());
    EXPECT_EQ(generated, kLoaded);
    for (const std::string& name : kLoaded) {
        SDL_Surface* image = IMG_Load(skinFile(name).c_str());
        ASSERT_NE(image, nullptr) << name << ": " << IMG_GetError();
        EXPECT_EQ(image->format->BytesPerPixel, 4) << name;
        SDL_FreeSurface(image);
    }
    for (const ThemeImageRow& row : kThemeImages) EXPECT_TRUE(kLoaded.count(row.file + 5)) << row.file;
}

TEST(BuiltInTheme, ImagesFitWhereTheLauncherDrawsThem) {
    // Size bounds from the layouts that draw each image.
    const struct {
        std::vector<const char*> names;
        Size min, max;
    } rules[] = {
        {{"bg.png", "float-win-mask.png"}, {1280, 720}, {1280, 720}},
        // The status icons' 33 x 32 cells.
        {{"ic-batery-0%.png", "ic-batery-25%.png", "ic-batery-50%.png", "ic-batery-75%.png",
          "ic-batery-100%.png", "ic-charging.png", "ic-wifi-01.png", "ic-wifi-02.png", "ic-wifi-03.png",
          "icon-hotspot.png", "icon-bluetooth.png", "icon-bluetooth-gamepad.png",
          "icon-bluetooth-headphone.png", "ic-sound-n.png", "ic-sound-mute.png"},
         {8, 8},
         {33, 32}},
        // The logo at (10, 15) and the back arrow at (20, 12) within the bar.
        {{"nav-logo.png"}, {100, 24}, {400, 55}},
        {{"icon-back.png"}, {24, 24}, {80, 58}},
        // Hints in the 70-pixel status bar; the tab bar's at y 21 in the
        // title box (y 15, 39 high).
        {{"tips-A.png", "tips-B.png", "tips-MENU.png", "tips-SELECT.png", "tips-L2.png", "tips-R2.png"},
         {24, 24},
         {140, 60}},
        {{"tips-L.png", "tips-R.png"}, {16, 16}, {80, 33}},
        // The tab title's pill from the bar's top; the underline from y 45.
        {{"main-nav-sel-left.png", "main-nav-sel-mid.png", "main-nav-sel-right.png"}, {1, 40}, {40, 70}},
        {{"main-nav-light-left.png", "main-nav-light-mid.png", "main-nav-light-right.png"}, {1, 2}, {40, 25}},
        // Home: 200 x 200 cells; the search field centred at x 235 and
        // above the row (y 120 to 320).
        {{"nav-item-bg-f.png", "nav-item-bg-n.png"}, {200, 200}, {200, 200}},
        {{"nav-icon-favorites-f.png", "nav-icon-recent-n.png", "nav-icon-best-f.png", "nav-icon-games-n.png",
          "nav-icon-ports-f.png", "nav-icon-app-n.png", "nav-icon-netplay-f.png", "nav-icon-settings-n.png"},
         {60, 60},
         {200, 200}},
        {{"nav-search-f.png", "nav-search-n.png"}, {810, 40}, {810, 200}},
        // The carousel: the focused cell 320 wide from y 240 with its label
        // at y 580; the others 250 wide from y 275, labels at y 545.
        {{"flow-item-bg-f-320.png", "flow-item-bg-n-320.png"}, {320, 200}, {320, 340}},
        {{"flow-item-bg-n-250.png"}, {250, 150}, {250, 270}},
        // The grids' cells and the title band of the small grid.
        {{"grid-item-bg-f.png", "grid-item-bg-n.png"}, {295, 270}, {295, 270}},
        {{"grid2-item-bg-f.png", "grid2-item-bg-n.png"}, {100, 100}, {100, 100}},
        {{"bg-grid2-title.png"}, {600, 40}, {1090, 90}},
        {{"ic-display.png", "ic-volume-n.png", "ic-wifi.png", "ic-hotspot-n.png", "ic-bluetooth.png",
          "ic-theme-n.png", "ic-keymap.png", "ic-homepage-n.png", "ic-system.png", "icon-bg-red.png"},
         {60, 60},
         {100, 100}},
        // The editors' check boxes at the cell's (17, 17).
        {{"checkbox-checked.png", "checkbox-uncheck.png"}, {24, 24}, {80, 80}},
        // The ROM list: rows drawn 10 in, clear of the preview frame at
        // x 868; the frame round the 390 x 570 picture at (873, 85), above
        // the status bar.
        {{"list-item-1line-sort-bg-f.png", "list-item-1line-sort-bg-n.png"}, {600, 60}, {858, 96}},
        {{"ic-game-580.png", "ic-folder-580.png"}, {395, 575}, {412, 580}},
        {{"ic-game-530.png"}, {90, 90}, {90, 90}},
        {{"icon-star.png", "ic-game.png", "ic-folder.png", "ic-file.png"}, {24, 24}, {90, 90}},
        // Full-width rows of 96 (settings, file browser) and 145 (store).
        {{"bg-list-long-a.png", "bg-list-long-n.png"}, {1260, 60}, {1260, 96}},
        {{"list-item-2line-long-bg-f.png", "list-item-2line-long-bg-n.png"}, {1260, 100}, {1260, 145}},
        // Popup menus: the focused row 20 in of the 604-wide list of 60-pixel
        // rows; the panel of n rows centred on the list.
        {{"bg-menu-item.png"}, {500, 40}, {584, 60}},
        {{"bg-menu-02.png"}, {604, 60}, {1280, 600}},
        {{"bg-menu-03.png"}, {604, 120}, {1280, 600}},
        {{"bg-menu-04.png"}, {604, 180}, {1280, 600}},
        {{"bg-menu-05.png"}, {604, 240}, {1280, 640}},
        {{"bg-menu-06.png"}, {604, 300}, {1280, 640}},
        // The waiting dots at y 355, above the dialog's title at y 370.
        {{"progress-dot1.png", "progress-dot4.png"}, {40, 4}, {800, 15}},
        // The big keyboard's panel in (10, 80, 1260, 582).
        {{"bg-wifi-keyboard.png"}, {1260, 582}, {1260, 582}},
        // The button test: its panel over the screen, its START hint in the
        // status bar, its buttons and the vibration mark on the panel.
        {{"bg-iotesting.png"}, {1280, 720}, {1280, 720}},
        {{"tips-START.png"}, {24, 24}, {140, 60}},
        {{"iotesting-key-A.png", "iotesting-key-up.png", "iotesting-key-L2.png", "iotesting-key-fn.png",
          "ic-vibration.png"},
         {24, 24},
         {120, 120}},
        // The stick window: two pads side by side at x 150 and 830 from
        // y 210, above the values at y 567; the spot well inside a pad.
        {{"joypad-pad.png"}, {200, 200}, {340, 350}},
        {{"joypad-spot.png"}, {16, 16}, {80, 80}},
    };
    for (const auto& rule : rules) {
        for (const char* name : rule.names) {
            SCOPED_TRACE(name);
            Size s = sizeOf(name);
            EXPECT_GE(s.w, rule.min.w);
            EXPECT_LE(s.w, rule.max.w);
            EXPECT_GE(s.h, rule.min.h);
            EXPECT_LE(s.h, rule.max.h);
        }
    }

    // Each piece of a bar fits its neighbours.
    for (const char* bar : {"main-nav-sel", "main-nav-light"}) {
        SCOPED_TRACE(bar);
        int h = sizeOf(std::string(bar) + "-left.png").h;
        EXPECT_EQ(sizeOf(std::string(bar) + "-mid.png").h, h);
        EXPECT_EQ(sizeOf(std::string(bar) + "-right.png").h, h);
    }
    // The best-of cells are stretched to squares.
    for (const char* name : {"best-mask-selected.png", "best-mask-unselected.png"}) {
        Size s = sizeOf(name);
        EXPECT_EQ(s.w, s.h) << name;
        EXPECT_GE(s.w, 400) << name;
    }
    // The dialog: Cancel at (px + 100, py + 390), OK the focused width + 100
    // further, on the panel; a notice's button ends 90 above its bottom,
    // below the text box (py + 186, 120 high).
    Size panel = sizeOf("pop-bg.png"), focused = sizeOf("btn-bg-f.png"), normal = sizeOf("btn-bg-n.png");
    EXPECT_EQ(focused.w, normal.w);
    EXPECT_EQ(focused.h, normal.h);
    EXPECT_LE(100 + focused.w + 100 + normal.w, panel.w - 16);
    EXPECT_LE(390 + focused.h, panel.h - 16);
    EXPECT_GE(panel.h - 90 - focused.h, 186 + 120);
    // The keyboards' keys make up their rectangles (1196 and 518 wide, the
    // function keys' row ending at 516 and 498).
    const struct {
        const char *key, *functionKey, *field;
        int gap, width, functionTop, height;
    } keyboards[] = {
        {"bg-wifi-button-01-unselect.png", "bg-wifi-button-02-unselect.png", "input-wifi-assword.png", 4,
         1196, 436, 516},
        {"bg-button-01-unselect.png", "bg-button-02-unselect.png", "bg-search-input.png", 2, 518, 428, 498},
    };
    for (const auto& k : keyboards) {
        SCOPED_TRACE(k.key);
        Size key = sizeOf(k.key), function = sizeOf(k.functionKey);
        EXPECT_EQ(10 * (key.w + k.gap) - k.gap, k.width);
        EXPECT_LE(5 * (function.w + k.gap) - k.gap, k.width);
        EXPECT_EQ(k.functionTop + function.h, k.height);
        EXPECT_LE(100 + 4 * (key.h + k.gap) - k.gap, k.functionTop);
        EXPECT_LE(sizeOf(k.field).w, k.width);
        EXPECT_LE(sizeOf(k.field).h, 100);
    }
}

TEST(BuiltInTheme, FontsCoverTheLanguagesThatUseThem) {
    ASSERT_EQ(TTF_Init(), 0);
    const struct {
        const char* file;
        std::vector<Uint32> glyphs;
    } fonts[] = {
        // Latin and Chinese; the full font also Japanese, Korean, Cyrillic.
        {"regular.ttf", {'A', 0xE9, 0x4E2D, 0x6587}},
        {"full.ttf", {'A', 0xE9, 0x4E2D, 0x3042, 0x30AB, 0xD55C, 0x0416, 0x044F}},
    };
    for (const auto& f : fonts) {
        TTF_Font* font = TTF_OpenFont((resfolder::builtInDir() + "/" + f.file).c_str(), 24);
        ASSERT_NE(font, nullptr) << f.file;
        for (Uint32 glyph : f.glyphs)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, glyph)) << f.file << " " << glyph;
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TEST(BuiltInTheme, KeyClickIsAShortSound) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV((resfolder::builtInDir() + "/sound/click.wav").c_str(), &spec, &samples, &bytes),
              nullptr)
        << SDL_GetError();
    double seconds =
        static_cast<double>(bytes) / (spec.freq * spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8);
    EXPECT_GT(seconds, 0.01);
    EXPECT_LT(seconds, 0.2);
    Sint16 loudest = 0;
    for (Uint32 i = 0; i + 1 < bytes; i += 2)
        loudest = std::max<Sint16>(loudest,
                                   static_cast<Sint16>(std::abs(reinterpret_cast<Sint16*>(samples)[i / 2])));
    EXPECT_GT(loudest, 8000);
    SDL_FreeWAV(samples);
    EXPECT_FALSE(std::filesystem::exists(resfolder::builtInDir() + "/sound/bgm.mp3"));
}

namespace {

// Frames of the built-in theme as the launcher's windows lay them out.
class BuiltInThemeFrame : public headless::ScreenTest {
protected:
    void SetUp() override {
        resfolder::make();
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0);
        setSystemLanguage("en.lang");
        init_def_skin(gDefaultTheme);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loaded_ = init_skin(gDefaultTheme);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded_);
    }
    void TearDown() override {
        for (auto& [name, image] : images_) delete image;
        uninit_skin();
        TTF_Quit();
        headless::ScreenTest::TearDown();
    }
    KavlonSurface* image(const std::string& name) {
        KavlonSurface*& slot = images_[name];
        if (!slot) {
            testing::internal::CaptureStdout();
            slot = LoadKavlonSurface(kPorticoResourceDir, ("skin/" + name).c_str());
            testing::internal::GetCapturedStdout();
        }
        EXPECT_NE(slot, nullptr) << name;
        return slot;
    }
    // At its own size; returns its width.
    int draw(KavlonSurface* s, int x, int y) {
        if (!s)
            return 0;
        SDL_Rect at = {x, y, s->getWidth(), s->getHeight()};
        s->render(nullptr, &at, true);
        return s->getWidth();
    }
    int draw(const std::string& name, int x, int y) { return draw(image(name), x, y); }
    void centred(const std::string& name, SDL_Rect box) {
        KavlonSurface* s = image(name);
        if (s)
            draw(s, box.x + (box.w - s->getWidth()) / 2, box.y + (box.h - s->getHeight()) / 2);
    }
    static int text(TTF_Font* font, SDL_Rect box, const char* words, SDL_Color colour, int align = 0) {
        return DrawString(font, box, words, colour, align, false, false);
    }
    static int width(TTF_Font* font, const char* words) {
        return DrawString(font, {0, 0, 0, 0}, words, {}, 0, false, true);
    }
    // The navigation bar: the logo or the title with the back arrow, status
    // icons from the right, battery text.
    void navigationBar(const char* title = nullptr) {
        if (title) {
            text(gNavFont, {110, 22, 600, 40}, title, gNavColorTxtSel);
            draw(back_logo, 20, 12);
        } else {
            draw(main_logo, 10, 15);
        }
        int x = 1256 - 33;
        draw("ic-batery-75%.png", x, 19);
        text(gNavFontIcon, {x - 57, 19, 45, 32}, "76%", gNavColorIcon, 3);
        x -= 57 + 9 + 33;
        for (const char* icon : {"ic-sound-n.png", "ic-wifi-03.png", "icon-bluetooth-gamepad.png"}) {
            centred(icon, {x, 19, 33, 32});
            x -= 33 + 9;
        }
    }
    // The status bar: the confirm hint and the clock, the back hint.
    void statusBar() {
        int x = 30;
        x += draw("tips-A.png", x, 650 + (70 - 44) / 2) + 8;
        x += text(gStatFont, {x, 650, 200, 70}, "OK", gStatColorTxt, 3) + 24;
        x += draw("tips-B.png", x, 650 + (70 - 44) / 2) + 8;
        text(gStatFont, {x, 650, 200, 70}, "BACK", gStatColorTxt, 3);
        text(gStatFont, {600, 650, 200, 70}, "12:30", gStatColorTxt, 3);
    }
    bool loaded_ = false;
    std::map<std::string, KavlonSurface*> images_;
};

}  // namespace

TEST_F(BuiltInThemeFrame, SettingsTabWithTheTabBar) {
    draw(background, 0, 0);
    navigationBar();
    // The tab bar: hints, titles, the current one on its pill.
    int x = 308 + draw("tips-L.png", 278, 21);
    const char* titles[] = {"Games", "Apps", "Settings"};
    for (int i = 0; i < 3; ++i) {
        int w = width(gNavFont, titles[i]);
        if (i == 2) {
            int px = x - 17 + draw("main-nav-sel-left.png", x - 17, 0);
            KavlonSurface* mid = image("main-nav-sel-mid.png");
            int tiles = (w + 36 - 48 + mid->getWidth()) / mid->getWidth();
            for (int t = 0; t < tiles; ++t) px += draw(mid, px, 0);
            draw("main-nav-sel-right.png", px, 0);
            text(gNavFont, {x, 15, w, 39}, titles[i], gNavColorTxtSel, 3);
        } else {
            text(gNavFont, {x, 15, w, 39}, titles[i], gNavColorTxt, 3);
        }
        x += w + (i == 2 ? 8 : 48);
    }
    draw("tips-R.png", x + 30, 21);
    // The settings groups: a 2 x 4 grid, the first cell focused.
    const char* groups[][3] = {
        {"Display", "ic-display.png", "ic-display-n.png"},
        {"Volume", "ic-volume.png", "ic-volume-n.png"},
        {"WiFi", "ic-wifi.png", "ic-wifi-n.png"},
        {"Hotspot", "ic-hotspot.png", "ic-hotspot-n.png"},
        {"Theme", "ic-theme.png", "ic-theme-n.png"},
        {"Keymap", "ic-keymap.png", "ic-keymap-n.png"},
        {"Homepage", "ic-homepage.png", "ic-homepage-n.png"},
        {"System", "ic-system.png", "ic-system-n.png"},
    };
    for (int i = 0; i < 8; ++i) {
        bool focused = i == 0;
        int cx = 20 + (295 + 20) * (i % 4), cy = 90 + (270 + 20) * (i / 4);
        draw(focused ? main_nav_bg2 : main_nav_nbg2, cx, cy);
        centred(focused ? groups[i][1] : groups[i][2], {cx, cy + 60, 295, 100});
        text(focused ? gListFontTxtSel : gListFontTxt, {cx, cy + 190, 295, 30}, groups[i][0], gListColorTxt,
             1);
    }
    statusBar();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    // The focused cell's accent outline, and an unfocused cell's icon.
    EXPECT_NE(headless::pixelAt(frame, 20 + 147, 90 + 7), headless::pixelAt(frame, 20 + 147, 90 + 40));
    headless::keepFrame(frame, "builtin-theme-settings");
    SDL_FreeSurface(frame);
}

TEST_F(BuiltInThemeFrame, RomListUnderADialog) {
    draw(background, 0, 0);
    navigationBar("Game Boy Advance");
    // The ROM list: six 96-pixel rows from y 80, numbers, the preview.
    const char* games[] = {"Astro Lander", "Brick Breaker DX", "Castle of Echoes",
                           "Desert Rally", "Emerald Quest",    "Frost Runner"};
    for (int i = 0; i < 6; ++i) {
        int rowY = 80 + 96 * i;
        KavlonSurface* row =
            image(i == 1 ? "list-item-1line-sort-bg-f.png" : "list-item-1line-sort-bg-n.png");
        draw(row, 10, rowY + (96 - row->getHeight()) / 2);
        char number[8];
        snprintf(number, sizeof number, "%04d", i + 1);
        text(gListFontSubtxt, {28, rowY + 5, 60, 91}, number, gListColorSeq, 1);
        int fh = TTF_FontHeight(gListFontTxt);
        text(gListFontTxt, {95, rowY + (96 - fh) / 2 - 2, 850, 96}, games[i], gListColorTxt);
        if (i == 3)
            draw("icon-star.png", 10 + row->getWidth() - 32 - 20, rowY + (96 - 32) / 2);
    }
    draw("ic-game-580.png", 868, 80);
    statusBar();
    text(gStatFont, {640, 671, 616, TTF_FontHeight(gStatFont)}, "2/6", gStatColorTxt, 2);
    // A dialog over it: the mask, the panel, title, message, two buttons.
    draw(background_float, 0, 0);
    KavlonSurface* panel = image("pop-bg.png");
    int px = (1280 - panel->getWidth()) / 2, py = (720 - panel->getHeight()) / 2;
    draw(panel, px, py);
    int pw = panel->getWidth();
    text(gPopupFontTitle, {px, py + 80, pw, 43}, "Remove Favorite", gPopupColorTitle, 1);
    SDL_Rect message = {px, py + 186, pw, 100};
    DrawStringLines(gPopupFontTxt, message, "Remove this game\nfrom the favourites?", "\n", gPopupColorTxt, 1,
                    false);
    KavlonSurface* focused = image("btn-bg-f.png");
    int bx = px + 100, by = py + 390, bw = focused->getWidth(), bh = focused->getHeight();
    draw("btn-bg-n.png", bx, by);
    text(gPopupFontBtn, {bx, by, bw, bh}, "Cancel", gPopupColorBtn, 1);
    draw(focused, bx + bw + 100, by);
    text(gPopupFontBtn, {bx + bw + 100, by, bw, bh}, "OK", gPopupColorBtn, 1);
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    // Both buttons lie on the panel, which lies on the darkened list.
    EXPECT_NE(headless::pixelAt(frame, bx + bw / 2, by + 4), headless::pixelAt(frame, bx + bw / 2, by - 20));
    EXPECT_NE(headless::pixelAt(frame, px + pw / 2, py + 30), headless::pixelAt(frame, px + pw / 2, py - 20));
    headless::keepFrame(frame, "builtin-theme-dialog");
    SDL_FreeSurface(frame);
}

TEST_F(BuiltInThemeFrame, HomeRowWithTheSearchField) {
    draw(background, 0, 0);
    navigationBar();
    draw("nav-search-n.png", 235, 120);
    // Five 200 x 200 cells from (80, 320), the second focused; labels 20
    // below the cell.
    const char* tabs[][2] = {{"Favorites", "favorites"},
                             {"Games", "games"},
                             {"Apps", "app"},
                             {"Netplay", "netplay"},
                             {"Settings", "settings"}};
    for (int i = 0; i < 5; ++i) {
        bool focused = i == 1;
        int x = 80 + 230 * i;
        draw(focused ? nav_select_mask : nav_unselect_mask, x, 320);
        centred(std::string("nav-icon-") + tabs[i][1] + (focused ? "-f.png" : "-n.png"), {x, 320, 200, 200});
        text(gListFontTxt, {x, 540, 200, 30}, tabs[i][0], focused ? gListColorTxt : gListColorSubtxt, 1);
    }
    statusBar();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "builtin-theme-home");
    SDL_FreeSurface(frame);
}

TEST_F(BuiltInThemeFrame, CarouselOfEmulators) {
    draw(background, 0, 0);
    navigationBar();
    // The tab bar while the content has the focus: the title underlined.
    int x = 308 + draw("tips-L.png", 278, 21);
    int w = width(gNavFont, "Games");
    int px = x - 15 + draw("main-nav-light-left.png", x - 15, 45);
    KavlonSurface* mid = image("main-nav-light-mid.png");
    for (int t = (w + 26 - 16 + mid->getWidth()) / mid->getWidth(); t > 0; --t) px += draw(mid, px, 45);
    draw("main-nav-light-right.png", px, 45);
    text(gNavFont, {x, 15, w, 39}, "Games", gNavColorTxtSel, 3);
    draw("tips-R.png", x + w + 8 + 30, 21);
    // Five cells, the second the focus slot: 250 wide at y 275, 320 at
    // y 240, 20 apart; the title of the focused one on top.
    const char* names[] = {"Arcade", "Game Boy Advance", "Mega Drive", "PlayStation", "Super Famicom"};
    int cx = 8;
    for (int j = 0; j < 5; cx += (j == 1 ? 340 : 270), ++j) {
        bool focus = j == 1;
        int cy = focus ? 240 : 275;
        draw(focus ? main_nav_bg : main_nav_nbg, cx, cy);
        KavlonSurface* icon = image(focus ? "icon-bg-blue.png" : "icon-bg-orange.png");
        int side = focus ? 300 : 230;
        SDL_Rect box = {cx + 10, cy + 10, side, side};
        icon->render(nullptr, &box);
        text(focus ? gListFontTxtSel : gListFontTxt,
             {cx, cy + 10 + (focus ? 330 : 260) + 20, focus ? 320 : 250, 30}, names[j], gListColorTxt, 1);
    }
    text(gListFontLarge, {40, 100, 1240, 60}, names[1], gListColorTxt);
    draw(icon_game_type, 40, 179);
    text(gListFontSubtxt, {95, 179, 1240, icon_game_type->getHeight()}, "12 games", gListColorTxt, 3);
    statusBar();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "builtin-theme-carousel");
    SDL_FreeSurface(frame);
}
