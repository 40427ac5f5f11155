// farglass's texts through the language files, and its fonts and grid
// backgrounds loaded and released with the skin.
#include "farglass/strings.h"

#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <statora/features.h>

#include "farglass/skin.h"
#include "support.h"
#include "testsupport/sandbox.h"

namespace {

const char* const kEnglish[] = {
    "Moonlight",
    "Setting",
    "Input IP Address",
    "Resolution",
    "Frame Rate",
    "Bitrate",
    "Paring to %s",
    "Please enter the following PIN\non the target PC: %s",
    "Pair Failed : %s",
    "Desktop",
    "Steam",
    "Listing Apps",
    "List Apps Failed",
    "Change IP Address",
};

TEST(Strings, TheProgramsTextsFollowTheToolkits) {
    initDefLang();
    initDefLang();  // a second call adds nothing
    ASSERT_EQ(gDefaultStringList.size(), static_cast<size_t>(STRING_MAX));
    EXPECT_EQ(gDefaultStringList[STRING_MENU], "MENU");
    for (int i = STRING_MOONLIGHT; i < STRING_MAX; ++i)
        EXPECT_EQ(gDefaultStringList[i], kEnglish[i - STRING_MOONLIGHT]) << i;
}

// Every look-up through the language files, in one start of the strings
// (they are read once a run).
class LanguageFiles : public farglass_test::ScreenFixture {};

TEST_F(LanguageFiles, EnglishIsWrittenAndTranslationsFallBack) {
    // A German file without 14 to 21; a file whose pairing texts are
    // formats of another kind.
    sandbox::writeFile(
        "lang/de.lang",
        R"json({"lang": "Deutsch", "8": "Mondlicht", "9": "Einstellung", "13": "Bitrate (kbit/s)"})json");
    sandbox::writeFile(
        "lang/xx.lang",
        R"({"lang": "Test", "14": "Verbinde mit %s", "16": "%n%s kaputt", "19": "Apps werden gelesen"})");
    initDefLang();
    initLang();

    std::string text = sandbox::readFile("lang/en.lang");
    cJSON* json = cJSON_Parse(text.c_str());
    ASSERT_NE(json, nullptr) << text;
    std::vector<std::string> names;
    for (cJSON* item = json->child; item; item = item->next) names.push_back(item->string);
    ASSERT_EQ(names.size(), 23u);  // "lang", "0" .. "21"
    EXPECT_EQ(names.front(), "lang");
    EXPECT_EQ(names.back(), "21");
    for (int i = STRING_MOONLIGHT; i < STRING_MAX; ++i)
        EXPECT_STREQ(cJSON_GetObjectItem(json, std::to_string(i).c_str())->valuestring,
                     kEnglish[i - STRING_MOONLIGHT])
            << i;
    cJSON_Delete(json);

    setSystemLanguage("de.lang");
    EXPECT_STREQ(getLangStr(STRING_MOONLIGHT), "Mondlicht");
    EXPECT_STREQ(getLangStr(STRING_BITRATE), "Bitrate (kbit/s)");
    for (int i = STRING_PAIRING; i < STRING_MAX; ++i) EXPECT_STREQ(getLangStr(i), kEnglish[i - 8]) << i;
    EXPECT_STREQ(getLangStr(STRING_OK), "OK");

    char buf[128];
    setSystemLanguage("xx.lang");
    EXPECT_STREQ(getLangStr(STRING_LIST_APPS), "Apps werden gelesen");
    formatLangStr(buf, sizeof buf, STRING_PAIRING, "10.0.0.2");
    EXPECT_STREQ(buf, "Verbinde mit 10.0.0.2");
    // A translation that is not the same format is not used as one.
    formatLangStr(buf, sizeof buf, STRING_PAIR_FAILED, "timeout");
    EXPECT_STREQ(buf, "Pair Failed : timeout");
    setSystemLanguage("en.lang");
    formatLangStr(buf, sizeof buf, STRING_PAIR_PIN, "1234");
    EXPECT_STREQ(buf, "Please enter the following PIN\non the target PC: 1234");
}

class SkinTest : public farglass_test::ScreenFixture {};

TEST_F(SkinTest, FontsAndBackgroundsComeAndGoWithTheSkin) {
    init_skin();
    init_skin();  // a skin still loaded is released first
    for (TTF_Font* font : {gListFontLarge, gListFontTxtSel, gListFontSubtxtSel}) ASSERT_NE(font, nullptr);
    EXPECT_EQ(TTF_FontHeight(gListFontLarge) > TTF_FontHeight(gListFontTxtSel), true);
    EXPECT_EQ(TTF_FontHeight(gListFontTxtSel) > TTF_FontHeight(gListFontSubtxtSel), true);
    ASSERT_NE(main_nav_bg2, nullptr);
    ASSERT_NE(main_nav_nbg2, nullptr);
    EXPECT_EQ(main_nav_bg2->getWidth(), 295);
    EXPECT_EQ(main_nav_bg2->getHeight(), 270);
    ASSERT_NE(gListFontTxt, nullptr);  // the shared skin under it

    // Texts drawn with the program's fonts leave the text cache with them:
    // a font opened later at the same place never shows them.
    int before = gTextSurfaceCache.size();
    SDL_Color white = {255, 255, 255, 255};
    for (TTF_Font* font : {gListFontLarge, gListFontTxtSel, gListFontSubtxtSel})
        DrawString(font, {0, 0, 1280, 60}, "Pairing", white, 0, false, false);
    EXPECT_EQ(gTextSurfaceCache.size(), before + 3);
    uninit_skin();
    EXPECT_EQ(gTextSurfaceCache.size(), 0);
    for (TTF_Font* font : {gListFontLarge, gListFontTxtSel, gListFontSubtxtSel}) EXPECT_EQ(font, nullptr);
    EXPECT_EQ(main_nav_bg2, nullptr);
    EXPECT_EQ(main_nav_nbg2, nullptr);
    EXPECT_EQ(gBackground, nullptr);
    uninit_skin();  // twice is harmless
}

}  // namespace
