// The packages' scripts against recording fixtures: the arguments each key
// gives, the status read again afterwards, names that leave the package or
// would mean something to a shell, and status files of any kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "layers.h"
#include "panel.h"
#include "panel_fixture.h"
#include "scripts.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

using osdtest::makePackage;
using osdtest::makeScript;
using osdtest::scriptCalls;
using osdtest::widgetConfig;
using Calls = std::vector<std::string>;

constexpr int KEY_A = 1, KEY_B = 2;

class Scripts : public osdtest::PanelTest {
protected:
    void SetUp() override {
        osdtest::PanelTest::SetUp();
        sandbox::removeAll("/tmp/w");
        sandbox::makeDirs("/tmp/w");
    }
    static std::string value(int show) { return osd_widget_shown(show)->value; }
};

TEST_F(Scripts, AToggleRunsItsControlOnceAtStartThenWithToggle) {
    makePackage("wifi", widgetConfig("toggle", "wifi", 1, 1,
                                     R"("launch":"switch.sh","update":"poll.sh","status":"/tmp/w/wifi")"));
    makeScript(
        "wifi", "switch.sh", "wifi",
        R"sh(case "$1" in toggle) [ "$(cat /tmp/w/wifi)" = 1 ] && echo 0 >/tmp/w/wifi || echo 1 >/tmp/w/wifi;;
                  *) echo 0 >/tmp/w/wifi;; esac)sh");
    makeScript("wifi", "poll.sh", "wifi-poll");
    osdtest::writeLayout({"wifi"});
    startPanel();
    EXPECT_EQ(scriptCalls("wifi"), Calls{"[]"}) << "the first run, without argument";
    EXPECT_EQ(value(0), "0\n");

    clock.clearSleeps();
    press(KEY_A);
    EXPECT_EQ(scriptCalls("wifi"), (Calls{"[]", "[toggle]"}));
    EXPECT_EQ(value(0), "1\n") << "read again after the script";
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{100});
    press(KEY_A);
    EXPECT_EQ(value(0), "0\n");

    osd_update_widgets();
    EXPECT_EQ(scriptCalls("wifi-poll"), Calls{"[]"});
    EXPECT_EQ(scriptCalls("wifi").size(), 3u) << "the update runs only the update script";
}

TEST_F(Scripts, ASliderTakesLeftAndRightWhileActivated) {
    makePackage("light",
                widgetConfig("slider", "light", 4, 1, R"("launch":"level.sh","status":"/tmp/w/level")"));
    makeScript("light", "level.sh", "light", R"sh(v=$(cut -d/ -f1 /tmp/w/level 2>/dev/null || echo 50)
        case "$1" in 0) v=$((v - 10));; 1) v=$((v + 10));; *) v=50;; esac
        echo "$v/100" >/tmp/w/level)sh");
    makePackage("about", widgetConfig("static", "about", 1, 1, R"("launch":"about.sh")"));
    makeScript("about", "about.sh", "about");
    osdtest::writeLayout({"light", "about"});
    startPanel();
    EXPECT_EQ(scriptCalls("about"), Calls{"[]"});
    EXPECT_EQ(value(0), "50/100\n");

    press(OSD_RIGHT);  // nothing activated: the focus moves
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "about");
    press(KEY_A);
    EXPECT_EQ(scriptCalls("about"), (Calls{"[]", "[]"})) << "confirm on a static tile";
    press(OSD_LEFT);
    ASSERT_EQ(std::string(osd_layout_get_focus_wg()->package), "light");

    press(KEY_A);
    EXPECT_EQ(osd_layout_get_active_wg(), osd_widget_shown(0));
    clock.clearSleeps();
    press(OSD_LEFT);
    EXPECT_EQ(value(0), "40/100\n");
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{100});
    press(OSD_RIGHT);
    press(OSD_RIGHT);
    EXPECT_EQ(value(0), "60/100\n");
    press(OSD_UP);
    press(OSD_DOWN);
    press(KEY_A);  // a second confirm changes nothing
    EXPECT_EQ(scriptCalls("light"), (Calls{"[]", "[0]", "[1]", "[1]"}));
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "light") << "the focus stays while activated";

    press(KEY_B);
    EXPECT_EQ(osd_layout_get_active_wg(), nullptr);
    EXPECT_TRUE(osd_panel_animation().idle()) << "a cancel that deactivates does not close the panel";
    press(OSD_RIGHT);
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "about");
    EXPECT_EQ(scriptCalls("light").size(), 4u);
}

TEST_F(Scripts, NamesOutsideThePackageOrNoFileAreNeverRun) {
    const std::string folder = makePackage("p", widgetConfig("static", "p", 1, 1));
    makeScript("p", "inside.sh", "inside");
    // What the names below would reach.
    sandbox::writeFile("/tmp/w/outside.sh", "#!/bin/sh\necho run >>/tmp/w/outside.record\n", 0755);
    sandbox::writeFile(std::string(kWidgetsFolder) + "/x", "#!/bin/sh\necho run >>/tmp/w/outside.record\n",
                       0755);
    ASSERT_EQ(symlink("/tmp/w/outside.sh", (folder + "/out-link").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/inside.sh").c_str(), (folder + "/in-link").c_str()), 0);
    sandbox::makeDirs(folder + "/sub");
    sandbox::writeFile(folder + "/plain.sh", "#!/bin/sh\necho run >>/tmp/w/outside.record\n", 0644);

    struct Case {
        const char* name;
        int result;
    };
    const Case cases[] = {
        {"../x", -1},   {"/tmp/w/outside.sh", -1}, {"out-link", -1}, {"sub", -1}, {".", -1},
        {"..", -1},     {"missing", -1},           {"plain.sh", -1},  // not executable: never made so
        {"in-link", 0}, {"inside.sh", 0},
    };
    osd_layout_load();
    OsdWidget* w = osd_widget(0);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(osd_run_script(*w, c.name), c.result);
    }
    EXPECT_FALSE(sandbox::exists("/tmp/w/outside.record"));
    EXPECT_EQ(scriptCalls("inside"), (Calls{"[]", "[]"}));
    struct stat st;
    ASSERT_EQ(stat((folder + "/plain.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(Scripts, NamesAShellWouldReadRunOnlyAsTheFileOfThatName) {
    sandbox::fakeTool("id", "echo 0");
    makePackage("q", widgetConfig("toggle", "q", 1, 1, R"("launch":"a'b","update":"$(id) x;y")"));
    makeScript("q", "a'b", "quote");
    makeScript("q", "$(id) x;y", "dollar");
    osdtest::writeLayout({"q"});
    startPanel();
    press(KEY_A);
    osd_update_widgets();
    EXPECT_EQ(scriptCalls("quote"), (Calls{"[]", "[toggle]"}));
    EXPECT_EQ(scriptCalls("dollar"), Calls{"[]"});
    EXPECT_TRUE(sandbox::toolCalls("id").empty());
}

TEST_F(Scripts, StatusFilesOfAnyKind) {
    makePackage("s", widgetConfig("static", "s", 2, 1, R"("status":"/tmp/w/status")"));
    osdtest::writeLayout({"s"});
    startPanel();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string value;
    };
    const Case cases[] = {
        {"40 characters: the first 31", [] { sandbox::writeFile("/tmp/w/status", std::string(40, 'v')); },
         std::string(31, 'v')},
        {"binary: up to its first zero byte",
         [] { sandbox::writeFile("/tmp/w/status", std::string("ab\0cd", 5)); }, "ab"},
        {"a folder", [] { sandbox::makeDirs("/tmp/w/status"); }, ""},
        {"missing", [] {}, ""},
        {"a link",
         [] {
             sandbox::writeFile("/tmp/w/real", "1");
             ASSERT_EQ(symlink("/tmp/w/real", "/tmp/w/status"), 0);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::removeAll("/tmp/w/status");
        c.make();
        osd_update_widgets();
        EXPECT_EQ(value(0), c.value);
    }
    sandbox::removeAll("/tmp/w/status");
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/tmp/w/status", [] { osd_update_widgets(); }));
    EXPECT_EQ(value(0), "");
}

}  // namespace
}  // namespace veilpane
