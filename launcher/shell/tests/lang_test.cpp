#include "portico/lang.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <statora/features.h>
#include <statora/gamemenu.h>

#include "fullfolder.h"
#include "testsupport/sandbox.h"

namespace {

using portico::LauncherLangTable;

// The launcher runs in bin/; its language files are in ../res/lang.
const char kTop[] = "/tmp/portico";
const char kBin[] = "/tmp/portico/bin";
const std::string kLangDir = "/tmp/portico/res/lang";

std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.insert(e->d_name);
        closedir(dir);
    }
    return names;
}

// The member names of a JSON object, in order, and whether each text is the
// built-in one of its id.
struct Members {
    std::vector<std::string> names;
    bool builtInTexts = true;
};
Members members(const std::string& text) {
    Members m;
    cJSON* json = cJSON_Parse(text.c_str());
    EXPECT_TRUE(cJSON_IsObject(json)) << text.substr(0, 200);
    for (cJSON* item = json ? json->child : nullptr; item; item = item->next) {
        m.names.push_back(item->string);
        if (std::string(item->string) == "lang")
            continue;
        int id = std::stoi(item->string);
        if (!cJSON_IsString(item) || strcmp(item->valuestring, gDefaultStrs[id]) != 0)
            m.builtInTexts = false;
    }
    cJSON_Delete(json);
    return m;
}

std::vector<std::string> idNames(int first, int last) {
    std::vector<std::string> names;
    for (int id = first; id <= last; ++id) names.push_back(std::to_string(id));
    return names;
}

class LauncherLang : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kTop);
        sandbox::makeDirs(kBin);
        sandbox::makeDirs(kLangDir);
        ASSERT_EQ(chdir(kBin), 0);
        setSystemLanguage("en.lang");
    }
    static void lang(const std::string& name, const std::string& json) {
        sandbox::writeFile(kLangDir + "/" + name, json);
    }
    static std::string init(LauncherLangTable& table) {
        testing::internal::CaptureStdout();
        table.init();
        return testing::internal::GetCapturedStdout();
    }
    static std::vector<std::string> listed(LauncherLangTable& table) {
        std::vector<std::string> out;
        for (const LanguageDesc& d : *table.list()) out.push_back(d.file + "=" + d.lang);
        return out;
    }
};

TEST_F(LauncherLang, EveryIdHasItsBuiltInText) {
    for (int id = 0; id < kLangStrCount; ++id) {
        ASSERT_NE(gDefaultStrs[id], nullptr) << id;
        EXPECT_NE(gDefaultStrs[id][0], '\0') << id;
    }
    LauncherLangTable table;
    init(table);
    struct Case {
        int id;
        const char* text;
    } cases[] = {{-1, ""},
                 {0, "Games"},
                 {24, "Volume"},
                 {95, "Volume"},
                 {27, "Refresh Roms"},
                 {54, "Refresh Roms"},
                 {58, "SD space low\n%dM left"},
                 {88, "OPEN"},
                 {151, "%d Games"},
                 {205, "Enable Keytone"},
                 {206, "Dead Zone"},
                 {212, "Search All"},
                 {213, "wrongbeef"}};
    for (const Case& c : cases) EXPECT_STREQ(table.text(c.id), c.text) << c.id;
}

TEST_F(LauncherLang, FileWithOnlyAFewIdsAnswersTheRestFromTheBuiltInTable) {
    lang("de.lang", R"({"lang": "Deutsch", "5": "NES", "24": "Lautstärke"})");
    LauncherLangTable table;
    init(table);
    EXPECT_EQ(listed(table), (std::vector<std::string>{"en.lang=English", "de.lang=Deutsch"}));
    setSystemLanguage("de.lang");
    EXPECT_STREQ(table.text(5), "NES");
    EXPECT_STREQ(table.text(6), "SFC");
    // One text shared by two ids in the built-in table: still two ids.
    EXPECT_STREQ(table.text(24), "Lautstärke");
    EXPECT_STREQ(table.text(95), "Volume");
    EXPECT_STREQ(table.text(212), "Search All");
}

TEST_F(LauncherLang, FolderScanMergesOneLanguageAndSkipsWhatIsNotALanguage) {
    lang("en.lang", R"({"lang": "English", "0": "My Games"})");
    lang("de.lang", R"({"lang": "Deutsch", "1": "Favoriten"})");
    lang("deutsch.lang", R"({"lang": "Deutsch", "1": "Lieblinge", "2": "Programme"})");
    lang("ch.lang.short", R"({"lang": "Short"})");
    lang("nolang.lang", R"({"1": "x"})");
    lang("broken.lang", R"({"lang": )");
    sandbox::makeDirs(kLangDir + "/folder.lang");
    LauncherLangTable table;
    std::string log = init(table);

    EXPECT_EQ(listed(table), (std::vector<std::string>{"en.lang=English", "de.lang=Deutsch"}));
    setSystemLanguage("de.lang");
    EXPECT_STREQ(table.text(1), "Favoriten");  // the file read first wins
    EXPECT_STREQ(table.text(2), "Apps");       // and it already held every id
    setSystemLanguage("deutsch.lang");         // merged away
    EXPECT_STREQ(table.text(1), "Favorites");

    EXPECT_NE(log.find("../res/lang/nolang.lang have no lang string\n"), std::string::npos) << log;
    EXPECT_NE(log.find("parse ../res/lang/broken.lang content fail:"), std::string::npos) << log;
    // en.lang is read once, before the scan; short files are never read.
    const std::string readEnglish = "lang file ../res/lang/en.lang\n";
    size_t first = log.find(readEnglish);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(readEnglish, first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("ch.lang.short"), std::string::npos) << log;

    // A companion for each language loaded under its own file name.
    EXPECT_EQ(folderEntries(kLangDir),
              (std::set<std::string>{"en.lang", "en.lang.short", "de.lang", "de.lang.short", "deutsch.lang",
                                     "ch.lang.short", "nolang.lang", "broken.lang", "folder.lang"}));
}

TEST_F(LauncherLang, MemberForTheCurrentLanguageComesFirst) {
    lang("ch.lang", R"({"lang": "中文", "5": "红白机", "5.ch.lang": "FC 机"})");
    setSystemLanguage("ch.lang");
    LauncherLangTable table;
    init(table);
    EXPECT_STREQ(table.text(5), "FC 机");
}

TEST_F(LauncherLang, FontIgnoresCaseWhileTextsCompareFileNamesExactly) {
    lang("en.lang", R"({"lang": "English", "0": "My Games"})");
    LauncherLangTable table;
    init(table);
    struct Case {
        const char* language;
        const char* font;
        const char* text0;
    } cases[] = {{"en.lang", "regular.ttf", "My Games"},
                 {"", "regular.ttf", "My Games"},
                 {"EN.LANG", "regular.ttf", "Games"},
                 {"de.lang", "regular.ttf", "Games"},
                 {"ru.lang", "full.ttf", "Games"}};
    for (const Case& c : cases) {
        setSystemLanguage(c.language);
        testing::internal::CaptureStdout();
        init_lang_font();
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(FONT_PATH, c.font) << c.language;
        EXPECT_STREQ(table.text(0), c.text0) << c.language;
    }
}

TEST_F(LauncherLang, FirstStartWritesEnglishAndItsShortFileAndLaterStartsKeepThem) {
    sandbox::removeAll(kLangDir);
    LauncherLangTable first;
    init(first);
    EXPECT_EQ(folderEntries(kLangDir), (std::set<std::string>{"en.lang", "en.lang.short"}));

    std::string english = sandbox::readFile(kLangDir + "/en.lang");
    EXPECT_EQ(english.rfind("{\n\t\"lang\":\t\"English\",\n\t\"0\":\t\"Games\",\n", 0), 0u);
    EXPECT_EQ(english.back(), '}');
    std::vector<std::string> names = idNames(0, 212);
    names.insert(names.begin(), "lang");
    Members all = members(english);
    EXPECT_EQ(all.names, names);
    EXPECT_TRUE(all.builtInTexts);

    std::string brief = sandbox::readFile(kLangDir + "/en.lang.short");
    EXPECT_EQ(brief.rfind("{\n\t\"88\":\t\"OPEN\",\n", 0), 0u) << brief.substr(0, 80);
    EXPECT_EQ(brief.back(), '}');
    Members shortMembers = members(brief);
    EXPECT_EQ(shortMembers.names, idNames(88, 212));
    EXPECT_TRUE(shortMembers.builtInTexts);

    // A later start rewrites neither, whatever they hold now; a language
    // that has come since gets its companion.
    lang("en.lang", R"({"lang": "English", "0": "My Games"})");
    lang("en.lang.short", R"({"88": "AUF"})");
    lang("fr.lang", R"({"lang": "Français", "88": "OUVRIR", "5": "NES"})");
    LauncherLangTable second;
    init(second);
    EXPECT_EQ(sandbox::readFile(kLangDir + "/en.lang"), R"({"lang": "English", "0": "My Games"})");
    EXPECT_EQ(sandbox::readFile(kLangDir + "/en.lang.short"), R"({"88": "AUF"})");
    cJSON* fr = cJSON_Parse(sandbox::readFile(kLangDir + "/fr.lang.short").c_str());
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(cJSON_GetArraySize(fr), 125);
    EXPECT_STREQ(cJSON_GetObjectItem(fr, "88")->valuestring, "OUVRIR");
    EXPECT_STREQ(cJSON_GetObjectItem(fr, "89")->valuestring, "BACK");
    EXPECT_EQ(cJSON_GetObjectItem(fr, "5"), nullptr);
    cJSON_Delete(fr);
}

// The in-game menu of the settings library reads what the launcher writes.
TEST_F(LauncherLang, TheInGameMenuReadsTheShortFiles) {
    lang("de.lang", R"({"lang": "Deutsch", "92": "Weiter", "97": "Spielstand %d/%d", "5": "NES"})");
    LauncherLangTable table;
    init(table);
    for (const char* file : {"de.lang", "en.lang"}) {
        cJSON* json = initShortLangJSON("/tmp/portico/res", file);
        ASSERT_NE(json, nullptr) << file;
        bool german = strcmp(file, "de.lang") == 0;
        EXPECT_STREQ(getLangInJSON(json, 92), german ? "Weiter" : "Continue");
        EXPECT_STREQ(getLangInJSON(json, 97), german ? "Spielstand %d/%d" : "Record %d/%d");
        EXPECT_STREQ(getLangInJSON(json, 88), "OPEN");
        EXPECT_STREQ(getLangInJSON(json, 212), "Search All");
        // Ids below 88 are not in a short file.
        EXPECT_EQ(getLangInJSON(json, 87), nullptr);
        EXPECT_EQ(getLangInJSON(json, 5), nullptr);
        uninitShortLangJSON(json);
    }
}

// The language folder on a file system of its own that is full.
class FullLangFolder : public LauncherLang {
protected:
    void SetUp() override {
        LauncherLang::SetUp();
        full_ = std::make_unique<FullFolder>(kLangDir);
        ASSERT_TRUE(full_->mounted());
        lang("en.lang", R"({"lang": "English"})");
        full_->fill();
    }
    void TearDown() override { full_.reset(); }
    std::unique_ptr<FullFolder> full_;
};

TEST_F(FullLangFolder, ShortFileThatCannotBeWrittenLeavesNothingAndIsWrittenLater) {
    LauncherLangTable table;
    init(table);
    EXPECT_EQ(folderEntries(kLangDir), (std::set<std::string>{"en.lang", "filler"}));
    EXPECT_STREQ(table.text(88), "OPEN");

    // With room again, the next start writes it whole.
    sandbox::removeAll(kLangDir + "/filler");
    LauncherLangTable again;
    init(again);
    EXPECT_EQ(members(sandbox::readFile(kLangDir + "/en.lang.short")).names, idNames(88, 212));
}

TEST_F(LauncherLang, ShortFileNeedsALoadedLanguageAndTheFolder) {
    LauncherLangTable table;
    init(table);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.writeShortFile("xx.lang"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "genShortLangFile xx.lang index 1, size 1\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.writeShortFile("en.lang"));  // it exists
    testing::internal::GetCapturedStdout();
    sandbox::removeAll(kLangDir);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.writeShortFile("en.lang"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "genShortLangFile en.lang index 0, size 1\n");
    EXPECT_FALSE(sandbox::exists(kLangDir));
}

// The launcher's own table behind the free functions: loaded once per
// process, so all of it in one test.
TEST(LauncherProgramLang, FunctionsAnswerFromTheLauncherTableAndFormatSafely) {
    sandbox::removeAll(kTop);
    sandbox::makeDirs(kBin);
    ASSERT_EQ(chdir(kBin), 0);
    std::string longText = std::string(300, 'x') + " %dM";
    sandbox::writeFile(kLangDir + "/xx.lang", R"({"lang": "X", "87": "%s%n", "150": "%d Spiel",
        "97": "Aufnahme %d/%d", "188": "%s Minuten", "58": ")" +
                                                  longText + "\"}");
    setSystemLanguage("xx.lang");
    testing::internal::CaptureStdout();
    initLang();
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(getLangList()->size(), 2u);
    EXPECT_EQ((*getLangList())[1].lang, "X");
    EXPECT_STREQ(getLangStr(87), "%s%n");
    EXPECT_STREQ(getLangStr(212), "Search All");
    // A translation whose conversions differ from the English text's is not
    // used as a format.
    EXPECT_EQ(langFormat(87, 5), "Power off in 5 seconds");
    EXPECT_EQ(langFormat(188, 3), "3 Minutes");
    EXPECT_EQ(langFormat(150, 1), "1 Spiel");
    EXPECT_EQ(langFormat(97, 2, 9), "Aufnahme 2/9");
    EXPECT_EQ(langFormat(58, 512), std::string(300, 'x') + " 512M");
    EXPECT_EQ(langFormat(-1), "");
    EXPECT_EQ(langFormat(213, 1), "wrongbeef");
    setSystemLanguage("en.lang");
    EXPECT_EQ(langFormat(87, 5), "Power off in 5 seconds");

    LanguageStrs out;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(readLangFile((kLangDir + "/xx.lang").c_str(), out));
    EXPECT_FALSE(genShortLangFile("xx.lang"));  // written by initLang
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.strs.size(), 213u);
    EXPECT_TRUE(sandbox::exists(kLangDir + "/xx.lang.short"));
}

}  // namespace
