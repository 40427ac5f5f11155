// Widget packages and the layout document of any content: what is taken,
// what is cut, what is skipped, and that nothing is waited on.
#include <gtest/gtest.h>

#include <string>

#include "panel_fixture.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

TEST(Package, DocumentsTakenOrRejected) {
    struct Case {
        const char* what;
        std::string document;
        bool taken;
        int type;
    };
    const Case cases[] = {
        {"toggle", R"({"type":"toggle","package":"p"})", true, OSD_WIDGET_TOGGLE},
        {"slider", R"({"type":"slider","package":"p"})", true, OSD_WIDGET_SLIDER},
        {"static", R"({"type":"static","package":"p"})", true, OSD_WIDGET_STATIC},
        {"app", R"({"type":"app","package":"p"})", true, OSD_WIDGET_APP},
        {"another type", R"({"type":"Toggle","package":"p"})", false, OSD_WIDGET_NONE},
        {"a type number", R"({"type":1,"package":"p"})", false, OSD_WIDGET_NONE},
        {"no package", R"({"type":"toggle"})", false, OSD_WIDGET_TOGGLE},
        {"an empty package", R"({"type":"toggle","package":""})", false, OSD_WIDGET_TOGGLE},
        {"a package number", R"({"type":"toggle","package":7})", false, OSD_WIDGET_TOGGLE},
        {"an array", R"([{"type":"toggle","package":"p"}])", false, OSD_WIDGET_NONE},
        {"not JSON", "{\"type\":\"toggle\",\"package\":\"p\"", false, OSD_WIDGET_NONE},
        {"empty", "", false, OSD_WIDGET_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OsdWidget w;
        EXPECT_EQ(osd_widget_parse(c.document.c_str(), &w), c.taken);
        EXPECT_EQ(w.type, c.type);
    }
}

TEST(Package, MembersOfTheWrongKindAreEmptyAndTextsKeepToTheirFields) {
    OsdWidget w;
    const std::string longName(100, 'n'), longLabel = std::string(157, 'l') + "\xC3\xA9\xC3\xA9";
    const std::string longPath = "/tmp/" + std::string(200, 'p');
    const std::string document = R"({"type":"app","package":")" + longName + R"(","label":")" + longLabel +
                                 R"(","launch":["x"],"update":7,"status":")" + longPath +
                                 R"(","icon0":"on.png","cmd":"/tmp/fifo","gridwidth":"2","gridheight":1e30,
        "canvaswidth":540.9,"canvasheight":-260,"canvasbpp":32,"canvasfps":12,"canvasv":")" +
                                 std::string(64, 'c') + R"(","canvasp":"0x5c00ZZ"})";
    ASSERT_TRUE(osd_widget_parse(document.c_str(), &w));
    EXPECT_EQ(std::string(w.package), std::string(63, 'n'));
    // 157 bytes and one whole two-byte character: never half of one.
    EXPECT_EQ(std::string(w.label), std::string(157, 'l') + "\xC3\xA9");
    EXPECT_STREQ(w.launch, "") << "not a text";
    EXPECT_STREQ(w.update, "") << "not a text";
    EXPECT_STREQ(w.status, "") << "a path too long for its field would name another file";
    EXPECT_STREQ(w.canvasv, "") << "64 bytes do not fit a 64-byte field";
    EXPECT_STREQ(w.icon[0], "on.png");
    EXPECT_STREQ(w.cmd, "/tmp/fifo");
    EXPECT_EQ(w.gridwidth, 0) << "a text is no number";
    EXPECT_EQ(w.gridheight, INT32_MAX);
    EXPECT_EQ(w.canvaswidth, 540);
    EXPECT_EQ(w.canvasheight, -260);
    EXPECT_EQ(w.canvasp, 0x5c00u);
}

class Packages : public osdtest::PanelTest {};

TEST_F(Packages, TheWidgetsFolderOfAnyContent) {
    // 70 packages, of which 64 are taken, in folder-name order.
    for (int i = 0; i < 70; ++i) {
        char name[8];
        snprintf(name, sizeof name, "p%02d", i);
        osdtest::makePackage(name, osdtest::widgetConfig("toggle", name, 1, 1));
    }
    // Skipped: hidden, without config.json, config.json a FIFO, a link or a
    // folder, config.json longer than is read.
    osdtest::makePackage(".hidden", osdtest::widgetConfig("toggle", "hidden", 1, 1));
    sandbox::makeDirs(std::string(kWidgetsFolder) + "/a-empty");
    const std::string fifoPackage = std::string(kWidgetsFolder) + "/a-fifo";
    sandbox::makeDirs(fifoPackage);
    sandbox::makeDirs(std::string(kWidgetsFolder) + "/a-folder/config.json");
    osdtest::makePackage(
        "a-long",
        osdtest::widgetConfig("toggle", "long", 1, 1, "\"description\":\"" + std::string(3100, 'd') + "\""));
    ASSERT_TRUE(sandbox::returnsWithFifoAt(fifoPackage + "/config.json", [] { osd_layout_load(); }));
    EXPECT_EQ(osd_widgets_loaded(), 64);
    EXPECT_STREQ(osd_widget(0)->package, "p00");
    EXPECT_STREQ(osd_widget(63)->package, "p63");
    EXPECT_EQ(std::string(osd_widget(0)->folder), std::string(kWidgetsFolder) + "/p00");
}

TEST_F(Packages, TheFirstPackageOfANameIsShownAndTheLayoutOfAnyContent) {
    osdtest::makePackage("a", osdtest::widgetConfig("toggle", "same", 1, 1));
    osdtest::makePackage("b", osdtest::widgetConfig("slider", "same", 4, 1));
    osdtest::makePackage("c", osdtest::widgetConfig("static", "other", 2, 1));
    struct Case {
        const char* what;
        std::string layout;
        std::vector<std::string> shown;  // by type
    };
    std::string many = R"({"widgetlist":[)";
    for (int i = 0; i < 70; ++i) many += std::string(i ? "," : "") + R"({"package":"other"})";
    many += "]}";
    const Case cases[] = {
        {"names in order, an unknown one skipped",
         R"({"widgetlist":[{"package":"other"},{"package":"nope"},{"package":"same"}]})",
         {"static", "toggle"}},
        {"names compared exactly", R"({"widgetlist":[{"package":"Same"},{"package":"same "}]})", {}},
        {"items of the wrong kind skipped",
         R"({"widgetlist":[7,"same",{"package":3},{"name":"same"},[{"package":"same"}],{"package":"same"}]})",
         {"toggle"}},
        {"a list that is no array", R"({"widgetlist":{"package":"same"}})", {}},
        {"not JSON", R"({"widgetlist":[{"package":"same"})", {}},
        {"at most 64 shown", many, std::vector<std::string>(64, "static")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::writeFile(kLayoutFile, c.layout);
        osd_layout_load();
        std::vector<std::string> shown;
        for (int i = 0; i < osd_widgets_shown(); ++i)
            shown.push_back(osd_widget_type_name(osd_widget_shown(i)->type));
        EXPECT_EQ(shown, c.shown);
    }
    sandbox::removeAll(kLayoutFile);
    osd_layout_load();
    EXPECT_EQ(osd_widgets_loaded(), 3);
    EXPECT_EQ(osd_widgets_shown(), 0) << "no layout: an empty panel";
    ASSERT_TRUE(sandbox::returnsWithFifoAt(kLayoutFile, [] { osd_layout_load(); }));
    EXPECT_EQ(osd_widgets_shown(), 0);
}

}  // namespace
}  // namespace veilpane
