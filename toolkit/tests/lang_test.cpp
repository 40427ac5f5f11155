#include "panora/lang.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <statora/features.h>
#include <statora/langformat.h>

#include "panora/langtable.h"
#include "testsupport/sandbox.h"

namespace {

const char kFolder[] = "/tmp/langtest/lang";

// A table like a program's: the toolkit's eight texts and a few of its own.
class TestTable : public LangTable {
public:
    explicit TestTable(std::vector<std::string> texts = {"Cancel", "OK", "LOADING...", "LOADING...", "OPEN",
                                                         "BACK", "NAV", "MENU", "%d Games", "Delete"})
        : LangTable(kFolder), mTexts(std::move(texts)) {}
    int count() const override { return static_cast<int>(mTexts.size()); }
    const char* defaultText(int index) const override { return mTexts[index].c_str(); }
    std::vector<std::string> loaded;

protected:
    void languageLoaded(const std::string& file) override { loaded.push_back(file); }

private:
    std::vector<std::string> mTexts;
};

class LangTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/tmp/langtest");
        sandbox::makeDirs(kFolder);
        setSystemLanguage("en.lang");
    }
    static void lang(const std::string& name, const std::string& json) {
        sandbox::writeFile(std::string(kFolder) + "/" + name, json);
    }
    static std::vector<std::string> files(TestTable& t) {
        std::vector<std::string> names;
        for (const LanguageDesc& d : *t.list()) names.push_back(d.file + "=" + d.lang + "=" + d.icon);
        return names;
    }
};

TEST_F(LangTableTest, WritesTheEnglishFileWithEveryIndexWhenMissing) {
    sandbox::removeAll(kFolder);
    TestTable table;
    table.init();
    struct stat st;
    ASSERT_EQ(stat(kFolder, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    std::string text = sandbox::readFile(std::string(kFolder) + "/en.lang");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '}');  // no trailing newline
    EXPECT_EQ(text.rfind("{\n\t\"lang\":\t\"English\",\n\t\"0\":\t\"Cancel\",\n", 0), 0u) << text;
    cJSON* json = cJSON_Parse(text.c_str());
    ASSERT_NE(json, nullptr);
    std::vector<std::string> names;
    for (cJSON* item = json->child; item; item = item->next) names.push_back(item->string);
    EXPECT_EQ(names, (std::vector<std::string>{"lang", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_STREQ(cJSON_GetArrayItem(json, 9)->valuestring, "%d Games");
    cJSON_Delete(json);
    // No temporary file is left beside it.
    EXPECT_EQ(files(table), std::vector<std::string>{"en.lang=English="});
    EXPECT_EQ(table.loaded, std::vector<std::string>{"en.lang"});
    EXPECT_STREQ(table.text(9), "Delete");
    EXPECT_STREQ(table.text(10), "wrongbeef");
    EXPECT_STREQ(table.text(-1), "");
}

TEST_F(LangTableTest, ReadsAnExistingEnglishFileAndFallsBackWhenItIsBroken) {
    lang("en.lang", R"({"lang": "English", "1": "Okay"})");
    TestTable table;
    table.init();
    EXPECT_STREQ(table.text(1), "Okay");
    EXPECT_STREQ(table.text(0), "Cancel");
    EXPECT_EQ(sandbox::readFile(std::string(kFolder) + "/en.lang"), R"({"lang": "English", "1": "Okay"})");

    lang("en.lang", "{ broken");
    TestTable fallback;
    fallback.init();
    EXPECT_STREQ(fallback.text(1), "OK");
    EXPECT_EQ(files(fallback), std::vector<std::string>{"en.lang=English="});
}

TEST_F(LangTableTest, FifoInPlaceOfTheEnglishFileIsNotWaitedOn) {
    TestTable table;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sandbox::returnsWithFifoAt(std::string(kFolder) + "/en.lang", [&] { table.init(); }));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("/tmp/langtest/lang/en.lang is not a regular file, not read\n"), std::string::npos)
        << log;
    EXPECT_STREQ(table.text(1), "OK");  // the built-in English
}

TEST_F(LangTableTest, LanguagesOfTheFolderAndWhatIsSkipped) {
    lang("fr.lang", R"({"lang": "Français", "icon": "flag-fr.png", "1": "D'accord", "9": 5})");
    lang("it.lang", R"({"lang": "Italiano", "1": "Va bene"})");
    lang("fr.lang.short", R"({"lang": "Short", "1": "x"})");
    lang("nolang.lang", R"({"1": "x"})");
    lang("broken.lang", R"({"lang": )");
    lang("empty.lang", "");
    sandbox::makeDirs(std::string(kFolder) + "/dir.lang");
    TestTable table;
    testing::internal::CaptureStdout();
    table.init();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(files(table), (std::vector<std::string>{"en.lang=English=", "fr.lang=Français=skin/flag-fr.png",
                                                      "it.lang=Italiano="}));
    EXPECT_EQ(table.loaded, (std::vector<std::string>{"en.lang", "fr.lang", "it.lang"}));
    EXPECT_NE(log.find("/tmp/langtest/lang/nolang.lang have no lang string\n"), std::string::npos) << log;
    EXPECT_NE(log.find("parse /tmp/langtest/lang/broken.lang content fail:"), std::string::npos) << log;
    EXPECT_NE(log.find("read /tmp/langtest/lang/empty.lang content fail\n"), std::string::npos) << log;
    EXPECT_NE(log.find("read lang file /tmp/langtest/lang/it.lang ok=1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(".short"), std::string::npos) << log;

    setSystemLanguage("fr.lang");
    EXPECT_STREQ(table.text(1), "D'accord");
    EXPECT_STREQ(table.text(9), "Delete");  // not a string: the default
    EXPECT_STREQ(table.text(0), "Cancel");  // missing: the default
    setSystemLanguage("FR.LANG");           // file names compare exactly
    EXPECT_STREQ(table.text(1), "OK");
    setSystemLanguage("de.lang");  // not loaded
    EXPECT_STREQ(table.text(1), "OK");
}

TEST_F(LangTableTest, ReadFileClearsTheIconOfTheLastRead) {
    lang("a.lang", R"({"lang": "A", "icon": "a.png"})");
    lang("b.lang", R"({"lang": "B", "3": "drei"})");
    TestTable table;
    LanguageStrs out;
    ASSERT_TRUE(table.readFile((std::string(kFolder) + "/a.lang").c_str(), out));
    EXPECT_EQ(out.icon, "skin/a.png");
    ASSERT_TRUE(table.readFile((std::string(kFolder) + "/b.lang").c_str(), out));
    EXPECT_EQ(out.file, "b.lang");
    EXPECT_EQ(out.icon, "");
    EXPECT_EQ(out.strs.size(), 10u);
    EXPECT_EQ(out.strs[3], "drei");
    EXPECT_FALSE(table.readFile("/tmp/langtest/lang/none.lang", out));
}

TEST_F(LangTableTest, FilesOfOneLanguageMerge) {
    // Read in name order: ch.lang first, its texts win; zh_CN.lang adds 9.
    lang("ch.lang", R"({"lang": "中文", "1": "确定"})");
    lang("zh_CN.lang", R"({"lang": "中文", "1": "好", "9": "删除", "icon": "zh.png"})");
    // The longer name read first: the shorter one names the merged entry.
    lang("aa_long.lang", R"({"lang": "Deutsch", "1": "Jawohl"})");
    lang("de.lang", R"({"lang": "Deutsch", "1": "OK", "0": "Abbrechen"})");
    TestTable table;
    table.init();
    EXPECT_EQ(files(table),
              (std::vector<std::string>{"en.lang=English=", "de.lang=Deutsch=", "ch.lang=中文="}));
    setSystemLanguage("ch.lang");
    EXPECT_STREQ(table.text(1), "确定");
    // Every index was already filled from the defaults by the first file.
    EXPECT_STREQ(table.text(9), "Delete");
    setSystemLanguage("de.lang");
    EXPECT_STREQ(table.text(1), "Jawohl");
    EXPECT_STREQ(table.text(0), "Cancel");
    setSystemLanguage("aa_long.lang");
    EXPECT_STREQ(table.text(1), "OK");
}

TEST_F(LangTableTest, IndexOfAText) {
    lang("fr.lang", R"({"lang": "Français", "1": "Annuler"})");
    TestTable table;
    table.init();
    EXPECT_EQ(table.indexOf("en.lang", "OK"), 1);
    EXPECT_EQ(table.indexOf("en.lang", "LOADING..."), 2);
    EXPECT_EQ(table.indexOf("fr.lang", "Annuler"), 1);
    EXPECT_EQ(table.indexOf("fr.lang", "Cancel"), 0);
    EXPECT_EQ(table.indexOf("en.lang", "Annuler"), -1);
    EXPECT_EQ(table.indexOf("xx.lang", "OK"), -1);
    EXPECT_EQ(table.indexOf(nullptr, "OK"), -1);
    EXPECT_EQ(table.indexOf("en.lang", nullptr), -1);
}

TEST_F(LangTableTest, MembersFollowTheLocalisedLookup) {
    lang("ch.lang", R"({"LANG": "中文", "5": "返回", "5.ch.lang": "后退"})");
    setSystemLanguage("ch.lang");
    TestTable table;
    table.init();
    EXPECT_STREQ(table.text(5), "后退");
}

TEST_F(LangTableTest, HostileTranslationFormatsSafely) {
    lang("xx.lang", R"({"lang": "X", "8": "%s%n", "9": "%d Spiele"})");
    TestTable table;
    table.init();
    setSystemLanguage("xx.lang");
    char buf[64];
    formatTranslated(buf, sizeof buf, table.text(8), table.defaultText(8), 3);
    EXPECT_STREQ(buf, "3 Games");
}

TEST_F(LangTableTest, IconsOutsideTheSkinFolderAreRefused) {
    struct Case {
        const char* icon;
        const char* kept;  // LanguageStrs::icon afterwards
    } cases[] = {{"fr.png", "skin/fr.png"}, {"../../../etc/passwd", ""}, {"..", ""},
                 {"flags/fr.png", ""},      {"/mnt/SDCARD/x.png", ""},   {"fr..png", ""}};
    TestTable table;
    for (const Case& c : cases) {
        cJSON* json = cJSON_CreateObject();
        cJSON_AddStringToObject(json, "lang", "Français");
        cJSON_AddStringToObject(json, "icon", c.icon);
        char* text = cJSON_PrintUnformatted(json);
        lang("fr.lang", text);
        cJSON_free(text);
        cJSON_Delete(json);
        LanguageStrs out;
        testing::internal::CaptureStdout();
        // The language itself still loads.
        EXPECT_TRUE(table.readFile((std::string(kFolder) + "/fr.lang").c_str(), out)) << c.icon;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.icon, c.kept) << c.icon;
        EXPECT_EQ(log.find("icon") != std::string::npos, *c.kept == '\0') << c.icon << ": " << log;
    }
}

TEST_F(LangTableTest, EnglishFileTheReaderWouldRefuseIsNotWritten) {
    sandbox::removeAll(kFolder);
    // A program's default texts longer than a language file may be.
    std::vector<std::string> texts(8, "x");
    texts.push_back(std::string(140000, 'y'));
    TestTable table(texts);
    testing::internal::CaptureStdout();
    table.init();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(sandbox::exists(std::string(kFolder) + "/en.lang"));
    EXPECT_NE(log.find("en.lang"), std::string::npos) << log;
    // The texts are the built-in ones all the same.
    EXPECT_EQ(files(table), std::vector<std::string>{"en.lang=English="});
    EXPECT_EQ(std::string(table.text(8)).size(), 140000u);

    // Just within what the reader takes, it is written and read back.
    sandbox::removeAll(kFolder);
    texts.back() = std::string(131071 - 200, 'y');
    TestTable fits(texts);
    fits.init();
    std::string written = sandbox::readFile(std::string(kFolder) + "/en.lang");
    EXPECT_GT(written.size(), 130000u);
    EXPECT_LE(written.size(), 131071u);
    LanguageStrs again;
    EXPECT_TRUE(fits.readFile((std::string(kFolder) + "/en.lang").c_str(), again));
}

// Waits until told to end; meanwhile the process has a second thread.
class Worker {
public:
    Worker()
        : mThread([this] {
              std::unique_lock<std::mutex> l(mMutex);
              mChanged.wait(l, [this] { return mEnd; });
          }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> l(mMutex);
            mEnd = true;
            mChanged.notify_all();
        }
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mEnd = false;
    std::thread mThread;
};

TEST_F(LangTableTest, LanguageNameReadOnAnotherThreadStaysItsOwn) {
    lang("it.lang", R"({"lang": "Italiano", "1": "Va bene"})");
    lang("fr.lang", R"({"lang": "Français", "1": "D'accord"})");
    TestTable table;
    table.init();
    setSystemLanguage("it.lang");

    // A name read on one thread does not change under it when another
    // thread sets the language.
    std::mutex m;
    std::condition_variable cv;
    int step = 0;
    std::string seen;
    std::thread reader([&] {
        const char* name = getSystemLanguage();
        std::unique_lock<std::mutex> l(m);
        step = 1;
        cv.notify_all();
        cv.wait(l, [&] { return step == 2; });
        seen = name;
    });
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return step == 1; });
        setSystemLanguage("a-language-file-with-a-much-longer-name.lang");
        step = 2;
        cv.notify_all();
    }
    reader.join();
    EXPECT_EQ(seen, "it.lang");

    // Texts asked for while the language flips are always one language's.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread asker([&] {
        while (!stop) {
            std::string text = table.text(1);
            if (text != "Va bene" && text != "D'accord")
                ++wrong;
        }
    });
    for (int i = 0; i < 20000; ++i) setSystemLanguage(i % 2 ? "it.lang" : "fr.lang");
    stop = true;
    asker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(LangTableTest, LangIsLeftAloneWhileAnotherThreadRuns) {
    setenv("LANG", "C.UTF-8", 1);
    {
        Worker worker;
        testing::internal::CaptureStdout();
        setSystemLanguage("ch.lang");
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(getenv("LANG"), "C.UTF-8");
        EXPECT_NE(log.find("LANG"), std::string::npos) << log;
        // The texts follow the new language at once.
        EXPECT_STREQ(getSystemLanguage(), "ch.lang");
    }
    // With this the only thread again, as at start-up, LANG follows.
    setSystemLanguage("es.lang");
    EXPECT_STREQ(getenv("LANG"), "es_ES.UTF8");
}

// The toolkit's own table: "./lang" of the working folder and the texts of
// gDefaultStringList. It loads once per process.
TEST(ToolkitLang, ProgramTextsFollowTheToolkitTexts) {
    sandbox::removeAll("/tmp/langprog");
    sandbox::makeDirs("/tmp/langprog");
    ASSERT_EQ(chdir("/tmp/langprog"), 0);
    setSystemLanguage("en.lang");
    ASSERT_EQ(gDefaultStringList.size(), static_cast<size_t>(STRING_SHARED_MAX));
    for (int i = STRING_SHARED_MAX; i < STRING_SHARED_MAX + 20; ++i)
        gDefaultStringList.push_back("text " + std::to_string(i));
    initLang();
    EXPECT_EQ(getLangIndexNum(), 28);
    std::string en = sandbox::readFile("/tmp/langprog/lang/en.lang");
    EXPECT_NE(en.find("\t\"27\":\t\"text 27\"\n}"), std::string::npos) << en;
    EXPECT_STREQ(getLangStr(STRING_MENU), "MENU");
    EXPECT_STREQ(getLangStr(27), "text 27");
    EXPECT_STREQ(getLangStr(28), "wrongbeef");
    EXPECT_STREQ(getLangStr(-1), "");
    EXPECT_STREQ(getDefLang(STRING_CANCEL), "Cancel");
    EXPECT_EQ(getDefLang(28), nullptr);
    EXPECT_EQ(getDefLang(-1), nullptr);
    EXPECT_EQ(getLangIndex("en.lang", "LOADING..."), STRING_LOADING);
    ASSERT_EQ(getLangList()->size(), 1u);
    EXPECT_EQ(getLangList()->front().lang, "English");
    LanguageStrs out;
    EXPECT_TRUE(readLangFile("/tmp/langprog/lang/en.lang", out));
    EXPECT_EQ(out.strs.size(), 28u);
}

}  // namespace
