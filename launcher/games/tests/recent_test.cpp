// The recent list: its cap at both ends, moving a game to the front,
// applications never merged, and the file written at exit read back.
#include "portico/games/recent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "testsupport/sandbox.h"

namespace {

std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const RecentItem& item : gRecentList) out.push_back(item.label);
    return out;
}

void fill(int count) {
    gRecentList.clear();
    for (int i = 0; i < count; ++i)
        add2RecentList(("g" + std::to_string(i)).c_str(), "/l", ("/r" + std::to_string(i)).c_str(), "", 23,
                       false);
}

}  // namespace

TEST(RecentList, CapAtBothEnds) {
    fill(20);
    ASSERT_EQ(gRecentList.size(), 20u);
    // A launch at the front drops the last entry.
    EXPECT_EQ(add2RecentList("new", "/l", "/rn", "", 23, true), 1);
    EXPECT_EQ(gRecentList.size(), 20u);
    EXPECT_EQ(gRecentList.front().label, "new");
    EXPECT_EQ(gRecentList.back().label, "g18");
    // Appending (the start-up read) drops the first.
    EXPECT_EQ(add2RecentList("end", "/l", "/re", "", 23, false), 1);
    EXPECT_EQ(gRecentList.size(), 20u);
    EXPECT_EQ(gRecentList.front().label, "g0");
    EXPECT_EQ(gRecentList.back().label, "end");
    // A list already past the cap is not added to.
    for (int i = 0; i < 3; ++i) gRecentList.push_back(RecentItem{"x", "", "", "", 0});
    EXPECT_EQ(add2RecentList("over", "/l", "/ro", "", 23, true), 1);
    EXPECT_EQ(gRecentList.size(), 22u);
    EXPECT_NE(gRecentList.front().label, "over");
    EXPECT_EQ(add2RecentList(nullptr, "/l", nullptr, nullptr, 3, true), -1);
    EXPECT_EQ(add2RecentList("a", nullptr, nullptr, nullptr, 3, true), -1);
    gRecentList.clear();
}

TEST(RecentList, SameGameMovesToTheFrontApplicationsStayApart) {
    fill(3);
    add2RecentList("g2", "/l", "/r2", "", 23, true);
    EXPECT_EQ(labels(), (std::vector<std::string>{"g2", "g0", "g1"}));
    // Another type or ROM path is another entry.
    add2RecentList("g0", "/l", "/r0", "", 46, true);
    add2RecentList("g1", "/l", "/other", "", 23, true);
    EXPECT_EQ(gRecentList.size(), 5u);
    add2RecentList("App", "/a/run.sh", nullptr, nullptr, 3, true);
    add2RecentList("App", "/a/run.sh", nullptr, nullptr, 3, true);
    EXPECT_EQ(labels().front(), "App");
    EXPECT_EQ(labels()[1], "App");
    gRecentList.clear();
}

TEST(RecentList, FileRoundTrip) {
    sandbox::makeDirs("/mnt/SDCARD/Roms");
    gRecentList.clear();
    add2RecentList("App \"q\"", "/mnt/SDCARD/Apps/a/run.sh", nullptr, nullptr, 3, false);
    add2RecentList("Moon\\Harbour", "/mnt/SDCARD/Emus/FC/launch.sh", "/mnt/SDCARD/Roms/FC/Moon.nes",
                   "/mnt/SDCARD/Imgs/FC/Moon.png", 23, false);
    add2RecentList("Built-in", "", "/mnt/SDCARD/Roms/GBA/x.gba", "", 11, false);
    ASSERT_EQ(saveRecentList(kRecentListFile), 0);
    EXPECT_EQ(
        sandbox::readFile(kRecentListFile),
        "{\"label\":\"App \\\"q\\\"\",\"launch\":\"/mnt/SDCARD/Apps/a/run.sh\",\"type\":3}\n"
        "{\"label\":\"Moon\\\\Harbour\",\"rompath\":\"/mnt/SDCARD/Roms/FC/Moon.nes\","
        "\"imgpath\":\"/mnt/SDCARD/Imgs/FC/Moon.png\",\"launch\":\"/mnt/SDCARD/Emus/FC/"
        "launch.sh\",\"type\":23}\n"
        "{\"label\":\"Built-in\",\"rompath\":\"/mnt/SDCARD/Roms/GBA/x.gba\",\"launch\":\"\",\"type\":11}\n");
    const std::list<RecentItem> written = gRecentList;
    clearEmusApps();
    loadEmusApps();
    ASSERT_EQ(gRecentList.size(), written.size());
    auto a = written.begin();
    for (auto b = gRecentList.begin(); b != gRecentList.end(); ++a, ++b) {
        EXPECT_EQ(a->label, b->label);
        EXPECT_EQ(a->launch, b->launch);
        EXPECT_EQ(a->rompath, b->rompath);
        EXPECT_EQ(a->imgpath, b->imgpath);
        EXPECT_EQ(a->type, b->type);
    }
    gRecentList.clear();
    ASSERT_EQ(saveRecentList(kRecentListFile), 0);
    EXPECT_EQ(sandbox::readFile(kRecentListFile), "");
}
