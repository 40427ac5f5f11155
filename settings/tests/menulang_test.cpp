// The in-game menu's texts: the short language file, the built-in table,
// the row tables and the notification.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "statora/features.h"
#include "statora/gamemenu.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kDir = "/tmp/menures";
const std::string kLangDir = kDir + "/lang";

class ShortLang : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kDir);
        sandbox::makeDirs(kLangDir);
        setSystemLanguage("en.lang");
    }
    static cJSON* read(const std::string& language, std::string* log = nullptr) {
        testing::internal::CaptureStdout();
        cJSON* json = initShortLangJSON(kDir.c_str(), language.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        if (log)
            *log = out;
        return json;
    }
};

TEST_F(ShortLang, MissingFileMeansTheBuiltInTexts) {
    std::string log;
    EXPECT_EQ(read("ch.lang", &log), nullptr);
    EXPECT_NE(log.find("file " + kLangDir + "/ch.lang.short not found\n"), std::string::npos) << log;
    // Without a file every id answers from the built-in table.
    struct Case {
        int index;
        const char* text;
    } cases[] = {{-1, "wrongbeef"},    {0, "Games"},        {92, "Continue"},
                 {97, "Record %d/%d"}, {212, "Search All"}, {213, "wrongbeef"}};
    for (const Case& c : cases) EXPECT_STREQ(getLangInJSON(nullptr, c.index), c.text) << c.index;
}

TEST_F(ShortLang, ItemsMissingOrNotTextsAreDrawnAsNothing) {
    sandbox::writeFile(
        kLangDir + "/de.lang.short",
        R"({"92": "Weiter", "93": 5, "94": null, "95": ["Lautstärke"], "212": "Alles suchen"})");
    cJSON* json = read("de.lang");
    ASSERT_NE(json, nullptr);
    struct Case {
        int index;
        const char* text;  // null: none
    } cases[] = {{92, "Weiter"}, {93, nullptr},         {94, nullptr},     {95, nullptr},     {96, nullptr},
                 {88, nullptr},  {212, "Alles suchen"}, {-1, "wrongbeef"}, {213, "wrongbeef"}};
    for (const Case& c : cases) {
        const char* got = getLangInJSON(json, c.index);
        if (c.text)
            EXPECT_STREQ(got, c.text) << c.index;
        else
            EXPECT_EQ(got, nullptr) << c.index;
    }
    uninitShortLangJSON(json);
}

TEST_F(ShortLang, ItemsFollowTheLocalisedLookup) {
    // Names compare without case, and a name with the language wins; the
    // launcher never writes one, but a hand-made file may hold it.
    sandbox::writeFile(kLangDir + "/ch.lang.short",
                       R"({"92": "plain", "92.CH.LANG": "localised", "93": "Save"})");
    setSystemLanguage("ch.lang");
    cJSON* json = read("ch.lang");
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(getLangInJSON(json, 92), "localised");
    EXPECT_STREQ(getLangInJSON(json, 93), "Save");
    uninitShortLangJSON(json);
}

TEST_F(ShortLang, UnusableFilesAreRefused) {
    struct Case {
        const char* language;
        const char* content;  // null: no file written
    } cases[] = {
        {"broken.lang", "{\"92\": "},      // not JSON
        {"array.lang", "[\"Continue\"]"},  // not an object
        {"text.lang", "\"Continue\""},     // not an object
        {"empty.lang", ""},                // nothing to read
        {"../lang/de.lang", nullptr},      // not a file name
    };
    sandbox::writeFile(kLangDir + "/de.lang.short", R"({"92": "Weiter"})");
    for (const Case& c : cases) {
        if (c.content)
            sandbox::writeFile(kLangDir + "/" + c.language + ".short", c.content);
        EXPECT_EQ(read(c.language), nullptr) << c.language;
    }
    EXPECT_EQ(initShortLangJSON(nullptr, "de.lang"), nullptr);
    EXPECT_EQ(initShortLangJSON(kDir.c_str(), nullptr), nullptr);
    // A path past 127 characters is not cut into another name.
    std::string language(120, 'x');
    std::string log;
    EXPECT_EQ(read(language, &log), nullptr);
    EXPECT_NE(log.find("too long"), std::string::npos) << log;
}

TEST(BuiltInTexts, TableAndLookups) {
    EXPECT_EQ(getLangIndexNum(), 213);
    for (int i = 0; i < getLangIndexNum(); ++i) {
        ASSERT_NE(gDefaultStrs[i], nullptr) << i;
        EXPECT_STREQ(getDefLang(static_cast<unsigned>(i)), gDefaultStrs[i]);
    }
    EXPECT_EQ(getDefLang(213), nullptr);
    EXPECT_EQ(getDefLang(0xFFFFFFFFu), nullptr);
    struct Case {
        const char* text;
        int index;
    } cases[] = {
        {"Continue", 92},
        {"Volume", 24},  // the first of the two ids with this text
        {"GBA", 7},      // "GB" begins it
        {"Refresh Roms now", 27},
        {"Record 3/10", -1},
        {"", -1},
        {"zzz", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(getDefLangIndex(c.text), c.index) << c.text;
    EXPECT_EQ(getDefLangIndex(nullptr), -1);
}

int noSlots(int, int*) {
    return 0;
}
void nothing() {}
int notFull() {
    return 0;
}

TEST(MenuTables, RowsAndLabels) {
    GameMenuInfo info{};
    info.getSavedSlots = noSlots;
    GameMenuState state{};
    struct Case {
        void (*toggle)();
        int (*isFull)();
        int fullscreenShown;
    } cases[] = {{nullptr, nullptr, 0}, {nothing, nullptr, 0}, {nullptr, notFull, 0}, {nothing, notFull, 1}};
    for (int volume : {0, 1}) {
        for (const Case& c : cases) {
            sMenuShow[MENU_ITEM_VOLUME] = volume;
            info.toggleFullscreen = c.toggle;
            info.isFullscreen = c.isFull;
            initMenuText(&info, &state);
            const int expected[MENU_ITEM_COUNT] = {1, 1, 1, volume, 1, 1, c.fullscreenShown, 1};
            for (int i = 0; i < MENU_ITEM_COUNT; ++i) EXPECT_EQ(sMenuShow[i], expected[i]) << i;
        }
    }
    const char* english[MENU_ITEM_COUNT] = {"Continue",      "Save",    "Load",       "Volume",
                                            "Advanced Menu", "Netplay", "Fullscreen", "Exit Game"};
    for (int i = 0; i < MENU_ITEM_COUNT; ++i) EXPECT_STREQ(sMenuText[i], english[i]);

    sandbox::writeFile(kLangDir + "/fr.lang.short", R"({"92": "Continuer", "96": "Quitter"})");
    state.lang = initShortLangJSON(kDir.c_str(), "fr.lang");
    ASSERT_NE(state.lang, nullptr);
    initMenuText(nullptr, &state);
    EXPECT_STREQ(sMenuText[MENU_ITEM_CONTINUE], "Continuer");
    EXPECT_STREQ(sMenuText[MENU_ITEM_EXIT], "Quitter");
    EXPECT_EQ(sMenuText[MENU_ITEM_SAVE], nullptr);
    EXPECT_EQ(sMenuShow[MENU_ITEM_FULLSCREEN], 0);
    uninitShortLangJSON(const_cast<cJSON*>(state.lang));
    sMenuShow[MENU_ITEM_VOLUME] = 0;
}

TEST(Notification, CutAt31BytesNeverInsideACharacter) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"load fail", "load fail"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'a'), std::string(31, 'a')},
        {std::string(30, 'a') + "中", std::string(30, 'a')},  // 3 bytes would end at 33
        {std::string(28, 'a') + "中", std::string(28, 'a') + "中"},
        {[] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += "é";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += "é";
             return s;
         }()},
    };
    GameMenuState state{};
    for (const Case& c : cases) {
        notify(&state, c.text.c_str());
        EXPECT_EQ(std::string(state.notice), c.shown);
        EXPECT_GT(state.noticeMs, 0);
    }
    clearnotify(&state);
    EXPECT_STREQ(state.notice, "");
    notify(&state, nullptr);
    EXPECT_STREQ(state.notice, "");
    notify(nullptr, "nothing to set");
    clearnotify(nullptr);
}

}  // namespace
