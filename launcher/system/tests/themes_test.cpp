// The theme and language lists on the headless screen with the built-in
// theme: the rows and the tick, the preview toast read back as JSON (theme
// folders whose names hold a quote and a backslash), the moves, choosing the
// current, the built-in and another theme (the hand-over files and the
// settings document after it), and the language rows.
#include "portico/system/themes.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "portico/bars.h"
#include "portico/events.h"
#include "portico/theme.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using namespace portico;

const std::string kThemes = "/mnt/SDCARD/Themes";
constexpr const char* kToast = "/tmp/kavlon_osd/osd_toast_msg";
const std::string kQuoted = "Q\"uo\\te";
const std::string kAbsolutePreview = "/mnt/SDCARD/Previews/a\"b\\c.png";

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

Json parse(const std::string& text) {
    return Json(cJSON_Parse(text.c_str()), cJSON_Delete);
}

std::string stringOf(const cJSON* doc, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(doc, key);
    return cJSON_IsString(item) ? item->valuestring : "<none>";
}

double numberOf(const cJSON* doc, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(doc, key);
    return cJSON_IsNumber(item) ? item->valuedouble : -1;
}

class ThemeLists : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        for (const char* dir : {"/mnt/SDCARD/Themes", "/mnt/UDISK/Themes", "/mnt/SDCARD/Previews"})
            sandbox::removeAll(dir);
        for (const char* path : {"/tmp/kavlon_osd", "/tmp/kavlon_music", "/mnt/UDISK/system.json"})
            sandbox::removeAll(path);
        sandbox::makeDirs("/tmp/kavlon_osd");
        sandbox::makeDirs("/tmp/kavlon_music");
        theme("Blue", R"({"name": "Blue", "preview": "skin/preview.png"})");
        sandbox::writeFile(kThemes + "/Blue/skin/preview.png", "picture");
        theme(kQuoted, R"({"name": "Quoted", "preview": "/mnt/SDCARD/Previews/a\"b\\c.png"})");
        sandbox::writeFile(kAbsolutePreview, "picture");
        theme("Bare", R"({"name": "Bare", "preview": "skin/missing.png"})");
        testing::internal::CaptureStdout();
        loadThemes();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(gThemeList.size(), 3u);
    }
    void TearDown() override {
        gThemeList.clear();
        ThemeScreenTest::TearDown();
    }
    static void theme(const std::string& folder, const std::string& config) {
        sandbox::writeFile(kThemes + "/" + folder + "/config.json", config);
    }
    // The row of the theme named name (1 and up, as the list has them).
    static int rowOf(const std::string& name) {
        for (size_t i = 0; i < gThemeList.size(); ++i)
            if (gThemeList[i].name == name)
                return static_cast<int>(i) + 1;
        ADD_FAILURE() << name;
        return 0;
    }
    static std::string pathOf(const std::string& name) { return gThemeList[rowOf(name) - 1].path; }
    static void setCurrent(const std::string& path) {
        free(gThemePath);
        gThemePath = strdup(path.c_str());
    }
    static SettingItem* row(ThemeMenu& menu, int i) {
        return static_cast<SettingItem*>(menu.getItemByIndex(i));
    }
    static void quietly(const std::function<void()>& call) {
        testing::internal::CaptureStdout();
        call();
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(ThemeLists, RowsAndTheTick) {
    setCurrent(pathOf("Quoted"));
    ThemeMenu menu;
    ASSERT_EQ(menu.getListNum(), 4);
    ASSERT_NE(menu.mTick, nullptr);
    EXPECT_EQ(row(menu, 0)->mLabel, "Default");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(row(menu, i)->mLabel, gThemeList[static_cast<size_t>(i) - 1].name);
        EXPECT_EQ(row(menu, i)->mRightIcon, i == rowOf("Quoted") ? menu.mTick : nullptr) << i;
    }
    EXPECT_EQ(row(menu, 0)->mRightIcon, nullptr);

    // The built-in theme is current for any prefix of "../res/".
    setCurrent("../res");
    ThemeMenu builtIn;
    EXPECT_EQ(row(builtIn, 0)->mRightIcon, builtIn.mTick);
}

TEST_F(ThemeLists, PreviewToastAfterEveryMove) {
    ThemeMenu menu;
    const int n = menu.getListNum();
    // Forward through every row and back to row 0.
    for (int step = 1; step <= n; ++step) {
        sandbox::removeAll(kToast);
        EXPECT_EQ(menu.handleEvent(KEY_DOWN), -1);
        const int i = step % n;
        ASSERT_EQ(menu.getCurrentPos(), i);
        const std::string name = i == 0 ? "" : gThemeList[static_cast<size_t>(i) - 1].name;
        SCOPED_TRACE(name);
        if (i == 0 || name == "Bare") {
            EXPECT_FALSE(sandbox::exists(kToast));
            continue;
        }
        Json doc = parse(sandbox::readFile(kToast));
        ASSERT_TRUE(doc) << sandbox::readFile(kToast);
        const std::string expected = name == "Blue" ? pathOf("Blue") + "/skin/preview.png" : kAbsolutePreview;
        EXPECT_EQ(stringOf(doc.get(), "bg"), expected);
        EXPECT_EQ(stringOf(doc.get(), "type"), "default");
        EXPECT_EQ(stringOf(doc.get(), "id"), "com.kavlon.osd.msg.themepreview");
        EXPECT_EQ(stringOf(doc.get(), "message"), " ");
        EXPECT_EQ(stringOf(doc.get(), "icon"), "");
        EXPECT_EQ(stringOf(doc.get(), "font"), "");
        EXPECT_EQ(stringOf(doc.get(), "fontcolor"), "FFFFFFFF");
        EXPECT_EQ(numberOf(doc.get(), "x"), 690);
        EXPECT_EQ(numberOf(doc.get(), "y"), 200);
        EXPECT_EQ(numberOf(doc.get(), "w"), 80);
        EXPECT_EQ(numberOf(doc.get(), "h"), 80);
        EXPECT_EQ(numberOf(doc.get(), "duration"), 2000);
        EXPECT_EQ(numberOf(doc.get(), "fontsize"), 24);
    }
    // Backward from row 0: to the last row, or with no wrap the list's edge.
    EXPECT_EQ(menu.moveBackward(), -1);
    EXPECT_EQ(menu.getCurrentPos(), n - 1);
    EXPECT_EQ(menu.moveBackward(), -1);
    EXPECT_EQ(menu.getCurrentPos(), n - 2);
    menu.moveForward();
    menu.moveForward();
    ASSERT_EQ(menu.getCurrentPos(), 0);
    menu.setWrap(false);
    EXPECT_EQ(menu.moveBackward(), STACK_ICON_EDGE);
    EXPECT_EQ(menu.getCurrentPos(), 0);
}

TEST_F(ThemeLists, ChoosingTheCurrentThemeChangesNothing) {
    setCurrent(pathOf("Blue"));
    ThemeMenu menu;
    while (menu.getCurrentPos() != rowOf("Blue")) menu.moveForward();
    gBackground.path = "kept";
    EXPECT_EQ(menu.handleEvent(KEY_A), STACK_CLOSE);
    EXPECT_EQ(std::string(gThemePath), pathOf("Blue"));
    EXPECT_EQ(gBackground.path, "kept");
    for (const char* path : {kOsdThemeHandOver, kMusicThemeHandOver, "/mnt/UDISK/system.json"})
        EXPECT_FALSE(sandbox::exists(path)) << path;

    setCurrent("../res/");
    ThemeMenu builtIn;
    EXPECT_EQ(builtIn.select(), STACK_CLOSE);
    EXPECT_FALSE(sandbox::exists(kOsdThemeHandOver));
}

TEST_F(ThemeLists, ChoosingAThemeAppliesSavesAndHandsItOver) {
    struct Case {
        const char* what;
        std::string from;
        std::string to;  // empty: the built-in theme (row 0)
        std::string handOver;
    };
    const Case cases[] = {
        {"a theme", "../res/", pathOf("Quoted"), pathOf("Quoted") + "/skin/dezu_resource/"},
        {"another theme", pathOf("Quoted"), pathOf("Blue"), pathOf("Blue") + "/skin/dezu_resource/"},
        {"the built-in theme", pathOf("Blue"), "", "../res/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* path : {kOsdThemeHandOver, kMusicThemeHandOver, "/mnt/UDISK/system.json"})
            sandbox::removeAll(path);
        setCurrent(c.from);
        ThemeMenu menu;
        const int target = c.to.empty() ? 0 : rowOf(c.to == pathOf("Blue") ? "Blue" : "Quoted");
        while (menu.getCurrentPos() != target) menu.moveForward();
        gBackground.path = "before";
        int r = 0;
        quietly([&] { r = menu.select(); });
        EXPECT_EQ(r, STACK_CLOSE);
        const std::string now = c.to.empty() ? "../res/" : c.to;
        EXPECT_EQ(std::string(gThemePath), now);
        EXPECT_EQ(gBackground.path, kBackgroundChanged);
        EXPECT_EQ(sandbox::readFile(kOsdThemeHandOver), c.handOver);
        EXPECT_EQ(sandbox::readFile(kMusicThemeHandOver), c.handOver);
        Json settings = parse(sandbox::readFile("/mnt/UDISK/system.json"));
        ASSERT_TRUE(settings);
        EXPECT_EQ(stringOf(settings.get(), "theme"), now);
    }
    // A hand-over folder that is missing is skipped.
    sandbox::removeAll("/tmp/kavlon_music");
    setCurrent("../res/");
    ThemeMenu menu;
    while (menu.getCurrentPos() != rowOf("Blue")) menu.moveForward();
    quietly([&] { EXPECT_EQ(menu.select(), STACK_CLOSE); });
    EXPECT_EQ(sandbox::readFile(kOsdThemeHandOver), pathOf("Blue") + "/skin/dezu_resource/");
    EXPECT_FALSE(sandbox::exists(kMusicThemeHandOver));
}

TEST_F(ThemeLists, LanguageRows) {
    LanguageMenu one({{"en.lang", "English", ""}});
    EXPECT_EQ(one.getListNum(), 1);

    LanguageMenu menu({{"en.lang", "English", ""}, {"de.lang", "Deutsch", "skin/sw-on.png"}});
    ASSERT_EQ(menu.getListNum(), 2);
    auto* english = static_cast<SettingIconItem*>(menu.getItemByIndex(0));
    auto* german = static_cast<SettingIconItem*>(menu.getItemByIndex(1));
    EXPECT_EQ(english->mIcon, nullptr);
    EXPECT_EQ(english->mLabel, "English");
    EXPECT_NE(german->mIcon, nullptr);
    menu.draw();

    menu.moveForward();
    quietly([&] { EXPECT_EQ(menu.handleEvent(KEY_A), STACK_CLOSE); });
    EXPECT_STREQ(getSystemLanguage(), "de.lang");
    EXPECT_NE(gListFontTxt, nullptr);
    menu.moveForward();
    quietly([&] { EXPECT_EQ(menu.select(), STACK_CLOSE); });
    EXPECT_STREQ(getSystemLanguage(), "en.lang");

    LanguageMenu none({});
    EXPECT_EQ(none.select(), 59);
}

}  // namespace
