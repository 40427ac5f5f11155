// Themes: their config.json over the built-in values, loading one into the
// globals (images from the theme, else from "../res/"), the fonts of a
// language, and switching themes without keeping anything of the old one.
#include "portico/theme.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <statora/features.h>

#include "headless.h"
#include "images.h"
#include "portico/caches.h"
#include "portico/settings.h"
#include "portico/showconf.h"
#include "resfolder.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kThemes = "/mnt/SDCARD/Themes";
const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr Uint32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string family(TTF_Font* font) {
    const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return name ? name : "";
}

// How many of the process's open files are each font file.
std::map<std::string, int> openFontFiles() {
    std::map<std::string, int> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        char target[PATH_MAX];
        ssize_t n = readlink(entry.path().c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        std::string path(target, static_cast<size_t>(n));
        if (path.ends_with(".ttf") || path.ends_with(".ttc"))
            ++files[std::filesystem::path(path).filename()];
    }
    return files;
}

class Themes : public headless::ScreenTest {
protected:
    void SetUp() override {
        for (const char* dir : {"/mnt/SDCARD/Themes", "/mnt/UDISK/Themes"}) sandbox::removeAll(dir);
        resfolder::make();
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512), 0) << Mix_GetError();
        setSystemLanguage("en.lang");
        gThemeList.clear();
    }
    void TearDown() override {
        uninit_skin();
        gThemeList.clear();
        free(gThemePath);
        gThemePath = nullptr;
        Mix_CloseAudio();
        TTF_Quit();
        headless::ScreenTest::TearDown();
    }
    static void theme(const std::string& name, const std::string& config) {
        sandbox::writeFile(kThemes + "/" + name + "/config.json", config);
    }
    static ThemeItem& listed(const std::string& name) {
        ThemeItem* t = findTheme((kThemes + "/" + name + "/").c_str());
        EXPECT_NE(t, nullptr) << name;
        static ThemeItem none;
        return t ? *t : none;
    }
    // init_skin with what it said on each stream.
    static bool load(ThemeItem& t, std::string* out = nullptr, std::string* err = nullptr) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool loaded = init_skin(t);
        std::string said = testing::internal::GetCapturedStdout();
        std::string complained = testing::internal::GetCapturedStderr();
        if (out)
            *out = said;
        if (err)
            *err = complained;
        return loaded;
    }
    static void quietly(const std::function<void()>& call) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        call();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    static Uint32 pixelOf(KavlonSurface* image, int x, int y) {
        return images::pixel(static_cast<SDL2KavlonSurface*>(image)->mSurface, x, y);
    }
};

}  // namespace

TEST(ThemeColours, ColourTextIsAlphaRedGreenBlueAfterAHash) {
    const SDL_Color kept = {1, 2, 3, 4};
    const struct {
        const char* text;
        bool taken;
        SDL_Color colour;  // r, g, b, a
    } cases[] = {
        {"#80FF1000", true, {255, 16, 0, 128}},
        {"#ff36ffa0", true, {54, 255, 160, 255}},
        // Anything after the ninth character is ignored.
        {"#FF0000FFxyz", true, {0, 0, 255, 255}},
        // A pair stops at its first character that is no hex digit; none is 0.
        {"#1G2H3I4J", true, {2, 3, 4, 1}},
        {"#GGGGGGGG", true, {0, 0, 0, 0}},
        {"#FF00FF0", false, kept},
        {"FF00FF00A", false, kept},
        {"", false, kept},
        {nullptr, false, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        SDL_Color out = kept;
        EXPECT_EQ(parseFontColor(c.text, out), c.taken);
        EXPECT_TRUE(sameColour(out, c.colour))
            << int(out.r) << "," << int(out.g) << "," << int(out.b) << "," << int(out.a);
    }
}

TEST_F(Themes, BuiltInThemeHasTheDefaultsAndTheLanguagesFont) {
    ThemeItem t;
    t.preview = "kept.png";
    init_def_skin(t);
    EXPECT_EQ(t.name, "default");
    EXPECT_EQ(t.path, "../res/");
    EXPECT_EQ(t.preview, "kept.png");
    EXPECT_EQ(t.font, "regular.ttf");
    const int sizes[kThemeFontCount] = {32, 24, 36, 24, 48, 72, 40, 28, 24, 36, 44, 36, 36};
    for (int i = 0; i < kThemeFontCount; ++i) EXPECT_EQ(t.fontSize[i], sizes[i]) << kThemeFonts[i].key;
    const SDL_Color white = {255, 255, 255, 255}, half = {255, 255, 255, 128}, green = {54, 255, 160, 0};
    const SDL_Color colours[kThemeColourCount] = {half,  white, white, white, half,  green, green, white,
                                                  green, white, white, green, white, white, green};
    for (int i = 0; i < kThemeColourCount; ++i)
        EXPECT_TRUE(sameColour(t.color[i], colours[i])) << kThemeColours[i].key;

    setSystemLanguage("ru.lang");
    init_def_skin(t);
    EXPECT_EQ(t.font, "full.ttf");
}

TEST_F(Themes, ThemeFoldersGiveTheirOwnValuesOverTheBuiltInOnes) {
    theme("plain", R"({"name": "Plain"})");
    theme("coloured", R"({
        "name": "Coloured", "NAME.en.lang": "Colourful", "preview": "preview.png", "font": "title.ttf",
        "fontsize": {"nav_font1": "40", "content_font1": 30, "stat_font1": 20.7, "popup_font3": 50},
        "fontcolor": {"nav_color1": "#80FF0000", "content_color1": "#FF00FF", "stat_color1": "FF00FF00A",
                      "popup_color1": "#FF0000FFextra", "highlight_color1": 5, "menu_color2": "#4010203"}
    })");
    theme("numbered", R"({"name": 5})");
    theme("nameless", R"({"preview": "p.png"})");
    theme("broken", R"({"name": )");
    theme(".hidden", R"({"name": "Hidden"})");
    quietly(loadThemes);

    ASSERT_EQ(gThemeList.size(), 2u);
    ThemeItem defaults;
    init_def_skin(defaults);

    const ThemeItem& plain = listed("plain");
    EXPECT_EQ(plain.name, "Plain");
    EXPECT_EQ(plain.font, "regular.ttf");  // the language's font when it was read
    EXPECT_EQ(plain.preview, "");
    EXPECT_EQ(memcmp(plain.fontSize, defaults.fontSize, sizeof plain.fontSize), 0);
    for (int i = 0; i < kThemeColourCount; ++i)
        EXPECT_TRUE(sameColour(plain.color[i], defaults.color[i])) << i;

    const ThemeItem& coloured = listed("coloured");
    EXPECT_EQ(coloured.name, "Colourful");
    EXPECT_EQ(coloured.preview, "preview.png");
    EXPECT_EQ(coloured.font, "title.ttf");
    std::vector<int> sizes(coloured.fontSize, coloured.fontSize + kThemeFontCount);
    EXPECT_EQ(sizes, (std::vector<int>{32, 24, 30, 24, 48, 72, 40, 28, 20, 36, 44, 36, 50}));
    std::map<std::string, SDL_Color> changed = {{"nav_color1", {255, 0, 0, 128}},
                                                {"popup_color1", {0, 0, 255, 255}}};
    for (int i = 0; i < kThemeColourCount; ++i) {
        auto found = changed.find(kThemeColours[i].key);
        EXPECT_TRUE(sameColour(coloured.color[i], found != changed.end() ? found->second : defaults.color[i]))
            << kThemeColours[i].key;
    }

    // The internal storage's folder goes first whenever it exists.
    sandbox::writeFile("/mnt/UDISK/Themes/own/config.json", R"({"name": "Own"})");
    quietly(loadThemes);
    ASSERT_EQ(gThemeList.size(), 1u);
    EXPECT_EQ(gThemeList[0].path, "/mnt/UDISK/Themes/own/");
}

TEST_F(Themes, StoredPathNamingNoListedThemeGivesTheBuiltInOne) {
    theme("plain", R"({"name": "Plain"})");
    quietly(loadThemes);
    const struct {
        const char* stored;
        const char* theme;  // the folder of the theme chosen
        const char* path;   // gThemePath after
    } cases[] = {
        {"/mnt/SDCARD/Themes/plain/", "/mnt/SDCARD/Themes/plain/", "/mnt/SDCARD/Themes/plain/"},
        // Compared byte for byte.
        {"/mnt/SDCARD/Themes/plain", "../res/", "../res/"},
        {"/mnt/SDCARD/Themes/gone/", "../res/", "../res/"},
        {nullptr, "../res/", "../res/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        free(gThemePath);
        gThemePath = c.stored ? strdup(c.stored) : nullptr;
        ThemeItem& chosen = startTheme();
        EXPECT_EQ(chosen.path, c.theme);
        EXPECT_EQ(&chosen == &gDefaultTheme, std::string(c.theme) == "../res/");
        ASSERT_NE(gThemePath, nullptr);
        EXPECT_STREQ(gThemePath, c.path);
    }
}

TEST_F(Themes, BuiltInThemeLoadsWhole) {
    init_def_skin(gDefaultTheme);
    std::string out, err;
    ASSERT_TRUE(load(gDefaultTheme, &out, &err)) << err;
    for (const ThemeImageRow& row : kThemeImages) EXPECT_NE(*row.image, nullptr) << row.file;
    for (KavlonSurface** slot : kUnthemedImages) EXPECT_EQ(*slot, nullptr);
    for (const ThemeFontRow& row : kThemeFonts)
        EXPECT_EQ(family(*row.font), "WenQuanYi Micro Hei") << row.key;
    EXPECT_LT(TTF_FontHeight(gListFontLarge), TTF_FontHeight(gListFontHuge));
    for (int i = 0; i < kThemeColourCount; ++i)
        EXPECT_TRUE(sameColour(*kThemeColours[i].colour, gDefaultTheme.color[i])) << kThemeColours[i].key;
    // The same picture twice, in surfaces of their own.
    EXPECT_NE(main_nav_bg2, main_nav_subbg);
    EXPECT_NE(gKeyChunk, nullptr);
    EXPECT_EQ(gEnterChunk, nullptr);
    EXPECT_EQ(gBGMMusic, nullptr);

    EXPECT_EQ(out.rfind("init_skin ../res/\n", 0), 0u) << out;
    EXPECT_NE(out.find("Load Music ../res/sound/click.wav\nLoad Music /etc/enter.wav\n"
                       "Load Music ../res/sound/bgm.mp3\nload font height is "),
              std::string::npos)
        << out;
    // The missing sounds are said, nothing else.
    EXPECT_EQ(err.find("load music /etc/enter.wav fail: "), 0u) << err;
    EXPECT_NE(err.find("load music ../res/sound/bgm.mp3 fail: "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

// The ROM list's fetch thread takes the row icons while the UI thread draws:
// an image first used by both at once is decoded once, and both get it.
TEST_F(Themes, ImageFirstUsedByTwoThreadsAtOnceIsDecodedOnce) {
    init_def_skin(gDefaultTheme);
    std::string out, err;
    ASSERT_TRUE(load(gDefaultTheme, &out, &err)) << err;
    ASSERT_TRUE(icon_game.held());
    std::vector<KavlonSurface*> seen(8, nullptr);
    std::vector<std::thread> users;
    for (KavlonSurface*& one : seen) users.emplace_back([&one] { one = icon_game.get(); });
    for (std::thread& user : users) user.join();
    ASSERT_NE(seen[0], nullptr);
    for (KavlonSurface* one : seen) EXPECT_EQ(one, seen[0]);
    EXPECT_EQ(icon_game.get(), seen[0]);
}

TEST_F(Themes, ThemeWithOnlyANameTakesImagesFromItselfThenFromTheResources) {
    theme("plain", R"({"name": "Plain"})");
    images::savePng(images::solid(1280, 720, kRed), kThemes + "/plain/skin/bg.png");
    quietly(loadThemes);
    ThemeItem& plain = listed("plain");
    std::string out, err;
    ASSERT_TRUE(load(plain, &out, &err)) << err;

    EXPECT_EQ(pixelOf(background, 640, 360), kRed);
    SDL_Surface* mask = IMG_Load((resfolder::kRes + "/skin/float-win-mask.png").c_str());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(pixelOf(background_float, 640, 360), images::pixel(mask, 640, 360));
    SDL_FreeSurface(mask);
    for (const ThemeImageRow& row : kThemeImages) EXPECT_NE(*row.image, nullptr) << row.file;
    for (int i = 0; i < kThemeColourCount; ++i)
        EXPECT_TRUE(sameColour(*kThemeColours[i].colour, gDefaultTheme.color[i])) << kThemeColours[i].key;
    EXPECT_EQ(family(gListFontTxt), "WenQuanYi Micro Hei");

    // Image by image, the click sound (the theme's own only) after the fifth.
    const std::string theme = kThemes + "/plain/";
    auto fallback = [&](const char* file) {
        return theme + "/" + file + " open fail, use ../res//" + file + "\n";
    };
    EXPECT_EQ(out.find(fallback("skin/bg.png")), std::string::npos);
    EXPECT_NE(out.find(fallback("skin/list-item-1line-num-bg.png") + "Load Music " + theme +
                       "sound/click.wav\n" + fallback("skin/ic-folder.png")),
              std::string::npos)
        << out;
    EXPECT_EQ(gKeyChunk, nullptr);
    EXPECT_NE(err.find("load music " + theme + "sound/click.wav fail: "), std::string::npos) << err;
    EXPECT_NE(out.find("open " + theme + "regular.ttf 36\nfail, try open ../res/regular.ttf\n"),
              std::string::npos)
        << out;
}

TEST_F(Themes, SkinIsNotLoadedWithoutItsBackgroundOrItsListFont) {
    init_def_skin(gDefaultTheme);
    sandbox::removeAll(resfolder::kRes + "/skin/bg.png");
    std::string err;
    EXPECT_FALSE(load(gDefaultTheme, nullptr, &err));
    EXPECT_EQ(background, nullptr);
    EXPECT_NE(gListFontTxt, nullptr);
    EXPECT_NE(err.find("open background fail: "), std::string::npos) << err;
    uninit_skin();

    resfolder::make();
    for (const char* font : {"regular.ttf", "full.ttf"}) sandbox::removeAll(resfolder::kRes + "/" + font);
    EXPECT_FALSE(load(gDefaultTheme, nullptr, &err));
    EXPECT_NE(background, nullptr);
    // Every font said, in table order.
    size_t at = 0;
    for (const ThemeFontRow& row : kThemeFonts) {
        std::string said(row.failure, strlen(row.failure) - 3);  // without "%s\n"
        size_t found = err.find(said, at);
        EXPECT_NE(found, std::string::npos) << said << "\n" << err;
        at = found == std::string::npos ? at : found + said.size();
        EXPECT_EQ(*row.font, nullptr) << row.key;
    }
}

TEST_F(Themes, LanguageSwitchReopensTheFontsForTheLanguage) {
    theme("plain", R"({"name": "Plain"})");
    theme("ownfont", std::string(R"({"name": "Own font", "font": ")") + kSans + "\"}");
    quietly(loadThemes);
    ThemeItem& plain = listed("plain");
    ThemeItem& own = listed("ownfont");
    ASSERT_TRUE(load(gDefaultTheme));
    EXPECT_EQ(family(gListFontTxt), "WenQuanYi Micro Hei");

    setSystemLanguage("ru.lang");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(change_lang_font(gDefaultTheme));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gDefaultTheme.font, "full.ttf");
    EXPECT_NE(out.find("open ../res/full.ttf 36\n"), std::string::npos) << out;
    for (const ThemeFontRow& row : kThemeFonts) EXPECT_EQ(family(*row.font), "Noto Sans CJK JP") << row.key;

    // A theme of its own font keeps it; one that named none has the name of
    // the language's font it was read with, missing there: "../res/" gives
    // the font of the language now.
    quietly([&] { change_lang_font(own); });
    EXPECT_EQ(family(gListFontTxt), "DejaVu Sans");
    quietly([&] { change_lang_font(plain); });
    EXPECT_EQ(plain.font, "regular.ttf");
    EXPECT_EQ(family(gListFontTxt), "Noto Sans CJK JP");

    setSystemLanguage("en.lang");
    quietly([] { change_lang_font(gDefaultTheme); });
    EXPECT_EQ(gDefaultTheme.font, "regular.ttf");
    EXPECT_EQ(family(gListFontTxt), "WenQuanYi Micro Hei");
    EXPECT_EQ(openFontFiles(), (std::map<std::string, int>{{"regular.ttf", kThemeFontCount}}));
}

TEST_F(Themes, ThemeSwitchesLeaveNothingOfTheEarlierThemesOpen) {
    // Theme A: its own font, background, click and music; theme B: another
    // font and background and no sounds.
    theme("a", std::string(R"({"name": "A", "font": ")") + kSans + "\"}");
    theme("b", std::string(R"({"name": "B", "font": ")") + kMono + "\"}");
    images::savePng(images::solid(1280, 720, kRed), kThemes + "/a/skin/bg.png");
    images::savePng(images::solid(1280, 720, kBlue), kThemes + "/b/skin/bg.png");
    const std::string click = sandbox::readFile(resfolder::kRes + "/sound/click.wav");
    sandbox::writeFile(kThemes + "/a/sound/click.wav", click);
    const sandbox::RunResult made =
        sandbox::run({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=22050:duration=1", kThemes + "/a/sound/bgm.mp3"});
    ASSERT_EQ(made.status, 0) << made.err;
    quietly(loadThemes);
    ThemeItem& a = listed("a");
    ThemeItem& b = listed("b");
    ASSERT_TRUE(load(startTheme()));

    gIconCache.put("skin/ic-sound-n.png", CreateSurface(4, 4));
    gBgCache.put("bg.png_background", CreateSurface(4, 4));
    bool switched = false;
    quietly([&] { switched = switchTheme(a); });
    EXPECT_TRUE(switched);
    EXPECT_STREQ(gThemePath, a.path.c_str());
    EXPECT_EQ(gIconCache.size(), 0);
    EXPECT_EQ(gBgCache.size(), 0);
    EXPECT_EQ(pixelOf(background, 0, 0), kRed);
    EXPECT_NE(gKeyChunk, nullptr);
    EXPECT_NE(gBGMMusic, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << Mix_GetError();
    EXPECT_EQ(openFontFiles(), (std::map<std::string, int>{{"DejaVuSans.ttf", kThemeFontCount}}));

    quietly([&] { switched = switchTheme(b); });
    EXPECT_TRUE(switched);
    EXPECT_STREQ(gThemePath, b.path.c_str());
    EXPECT_EQ(pixelOf(background, 0, 0), kBlue);
    EXPECT_EQ(gKeyChunk, nullptr);
    EXPECT_EQ(gBGMMusic, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(openFontFiles(), (std::map<std::string, int>{{"DejaVuSansMono.ttf", kThemeFontCount}}));

    quietly([&] { switched = switchTheme(gDefaultTheme); });
    EXPECT_TRUE(switched);
    EXPECT_STREQ(gThemePath, "../res/");
    EXPECT_EQ(openFontFiles(), (std::map<std::string, int>{{"regular.ttf", kThemeFontCount}}));
    // Loaded again without a release first: the old skin goes all the same.
    ASSERT_TRUE(load(gDefaultTheme));
    EXPECT_EQ(openFontFiles(), (std::map<std::string, int>{{"regular.ttf", kThemeFontCount}}));

    // Released, every global is empty (the leak check at exit sees any image
    // or sound not deleted).
    EXPECT_TRUE(uninit_skin());
    EXPECT_TRUE(openFontFiles().empty());
    for (const ThemeFontRow& row : kThemeFonts) EXPECT_EQ(*row.font, nullptr);
    for (const ThemeImageRow& row : kThemeImages) EXPECT_EQ(*row.image, nullptr);
    EXPECT_EQ(gKeyChunk, nullptr);
    EXPECT_EQ(gEnterChunk, nullptr);
    EXPECT_EQ(gBGMMusic, nullptr);
}

TEST_F(Themes, SampleThemeOfTheSimulatedCardIsListed) {
    const std::string folder = std::string(KAVLON_SOURCE_DIR) + "/sim/device/mnt/SDCARD/Themes";
    std::vector<ThemeItem> list;
    quietly([&] { loadListFromDir(&list, folder.c_str(), handleThemeItemList); });
    ASSERT_EQ(list.size(), 1u);
    ThemeItem defaults;
    init_def_skin(defaults);
    int own = 0;
    for (int i = 0; i < kThemeColourCount; ++i) own += !sameColour(list[0].color[i], defaults.color[i]);
    EXPECT_EQ(own, 2);
    EXPECT_FALSE(list[0].name.empty());
    ASSERT_TRUE(load(list[0]));
    EXPECT_EQ(background->getWidth(), 1280);
    EXPECT_EQ(background->getHeight(), 720);
}
