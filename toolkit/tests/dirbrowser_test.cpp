// The directory browser over folder trees the tests make: the stack from a
// base, what a listing holds and its order, the row cap, the cache (revisits
// read nothing, the trim keeps the newest listings), directory changes, and
// CountNumber over nested folders, hidden ones and link loops.
#include "panora/dirbrowser.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browserrows.h"
#include "panora/textmenu.h"
#include "testsupport/sandbox.h"

namespace {

using browserrows::labels;
using browserrows::Maker;
using Strings = std::vector<std::string>;

const Strings kBaseLabels = {"A", "Best..", "Roms", "b", "a.png"};

class DirTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        browserrows::makeTree("/tmp/sd", {"Roms/GBA/b.gba", "Roms/GBA/a.gba", "Roms/GBA/.hidden/",
                                          "Roms/GBA/..x/", "Roms/GBA/.save", "Roms/NES/", "b/", "A/", "a.png",
                                          ".config/", "skip.txt", "Best../c.txt"});
        browserrows::makeTree("/tmp/sdX", {"Roms/"});
        browserrows::makeTree("/tmp/other", {"x/"});
        browserrows::programMaker = &maker;
    }
    void TearDown() override { browserrows::programMaker = nullptr; }
    Maker maker;
};

struct LoadCase {
    const char* name;
    const char* base;
    const char* dir;
    Strings stack;
    Strings labels;
};

TEST_F(DirTreeTest, LoadDirBuildsTheStackFromTheBaseAndListsTheDirectory) {
    const LoadCase cases[] = {
        {"down to a folder",
         "/tmp/sd",
         "/tmp/sd/Roms/GBA",
         {"/tmp/sd", "/tmp/sd/Roms", "/tmp/sd/Roms/GBA"},
         {"..", ".save", "a.gba", "b.gba"}},
        {"no folder: the base", "/tmp/sd", nullptr, {"/tmp/sd"}, kBaseLabels},
        {"the base itself", "/tmp/sd", "/tmp/sd", {"/tmp/sd"}, kBaseLabels},
        {"a folder outside the base", "/tmp/sd", "/tmp/other", {"/tmp/sd"}, kBaseLabels},
        {"a folder that only begins like the base", "/tmp/sd", "/tmp/sdX/Roms", {"/tmp/sd"}, kBaseLabels},
        {"a way up through ..", "/tmp/sd", "/tmp/sd/Roms/../../other", {"/tmp/sd"}, kBaseLabels},
        {"a trailing slash", "/tmp/sd", "/tmp/sd/Roms/", {"/tmp/sd", "/tmp/sd/Roms"}, {"..", "GBA", "NES"}},
        {"a base ending in a slash",
         "/tmp/sd/",
         "/tmp/sd/Roms",
         {"/tmp/sd/", "/tmp/sd//Roms"},
         {"..", "GBA", "NES"}},
        {"a folder that does not open", "/tmp/sd", "/tmp/sd/gone", {"/tmp/sd", "/tmp/sd/gone"}, {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        DirBrowser browser(nullptr, browserrows::programHandler);
        std::vector<void*>* rows = browser.LoadDir(c.base, c.dir);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(labels(rows), c.labels);
        EXPECT_EQ(browser.dirStack(), c.stack);
        EXPECT_EQ(browser.isBaseDir(), c.stack.size() < 2);
        EXPECT_STREQ(browser.getCurrentDir(), c.stack.back().c_str());
        // One cached listing, under the last directory of the stack.
        ASSERT_EQ(browser.menuCache().size(), 1u);
        EXPECT_EQ(browser.menuCache()[0].path, c.stack.back());
        EXPECT_EQ(browser.getMenu(c.stack.back().c_str()), rows);
        EXPECT_EQ(browser.getItemNum(), static_cast<int>(c.labels.size()));
    }
}

TEST_F(DirTreeTest, HiddenFoldersNeverReachTheHandlerButHiddenFilesDo) {
    DirBrowser browser(nullptr, browserrows::programHandler);
    browser.LoadDir("/tmp/sd", "/tmp/sd/Roms/GBA");
    browser.ParentDir();
    browser.ParentDir();
    Strings asked = maker.names();
    for (const char* hidden : {".hidden", "..x", ".config", "."})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), hidden), 0) << hidden;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ".save"), 1);
    // ".." only below the base, and a row the handler refuses stays out.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ".."), 2);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "skip.txt"), 1);
    EXPECT_EQ(labels(browser.getMenu("/tmp/sd")), kBaseLabels);
}

TEST_F(DirTreeTest, RevisitsComeFromTheCacheAndChangesFollowTheLastPart) {
    DirBrowser browser(nullptr, browserrows::programHandler);
    std::vector<void*>* base = browser.LoadDir("/tmp/sd", nullptr);
    EXPECT_EQ(browser.ParentDir(), base) << "at the base, going up stays there";
    const int baseCalls = maker.calls();

    std::vector<void*>* roms = browser.ChildDir("/tmp/sd/Roms");
    EXPECT_EQ(labels(roms), (Strings{"..", "GBA", "NES"}));
    const int afterRoms = maker.calls();
    EXPECT_EQ(afterRoms, baseCalls + 3);
    EXPECT_EQ(browser.ParentDir(), base);
    EXPECT_EQ(browser.ChildDir("/tmp/sd/Roms"), roms);
    EXPECT_EQ(maker.calls(), afterRoms) << "the revisits read nothing";
    EXPECT_EQ(browser.menuCache().front().path, "/tmp/sd/Roms") << "a hit moves to the front";
    EXPECT_EQ(maker.callsFor("/tmp/sd/Roms/GBA"), 1);

    struct Change {
        const char* text;
        const char* dir;  // after it
    };
    const Change changes[] = {
        {"/tmp/sd/Roms/GBA", "/tmp/sd/Roms/GBA"},
        {"/tmp/sd/Roms/GBA/..", "/tmp/sd/Roms"},
        {"/tmp/sd/Roms/NES", "/tmp/sd/Roms/NES"},
        {"/tmp/sd/Roms/NES/../", "/tmp/sd/Roms"},
        {"..", "/tmp/sd"},
        {"../", "/tmp/sd"},
        {"/tmp/sd/Best..", "/tmp/sd/Best.."},  // a folder whose name ends in points is entered
    };
    for (const Change& c : changes) {
        browser.changeDir(c.text);
        EXPECT_STREQ(browser.getCurrentDir(), c.dir) << c.text;
    }
    EXPECT_EQ(labels(browser.getMenu("/tmp/sd/Best..")), (Strings{"..", "c.txt"}));
    EXPECT_EQ(maker.callsFor("/tmp/sd/Roms/GBA/a.gba"), 1);
    EXPECT_EQ(browser.changeDir(nullptr), nullptr);
}

TEST_F(DirTreeTest, AFolderThatCannotBeReadGivesAnEmptyCachedListing) {
    DirBrowser browser(nullptr, browserrows::programHandler);
    browser.LoadDir("/tmp/sd", nullptr);
    for (const char* path : {"/tmp/sd/gone", "/tmp/sd/a.png"}) {
        std::vector<void*>* rows = browser.ChildDir(path);
        ASSERT_NE(rows, nullptr) << path;
        EXPECT_TRUE(rows->empty()) << path;
        EXPECT_EQ(browser.getMenu(path), rows) << path;
        browser.ParentDir();
    }
    EXPECT_EQ(DirBrowser::loaddir(nullptr, "/tmp/sd", browserrows::programHandler, false), 0);
    std::vector<void*> rows;
    EXPECT_EQ(DirBrowser::loaddir(&rows, "/tmp/sd/gone", browserrows::programHandler, false), 0);
    EXPECT_EQ(DirBrowser::loaddir(&rows, "/tmp/sd", nullptr, false), 0) << "no handler, no rows";
}

TEST_F(DirTreeTest, AListingStopsAtTwentyThousandRows) {
    browserrows::makeFiles("/tmp/sd/many", 25000);
    std::vector<void*> rows;
    EXPECT_EQ(DirBrowser::loaddir(&rows, "/tmp/sd/many", browserrows::programHandler, true), kListingRowsMax);
    EXPECT_EQ(rows.size(), static_cast<size_t>(kListingRowsMax));
    EXPECT_EQ(maker.calls(), kListingRowsMax) << "the handler is not asked past the cap";
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](void* a, void* b) {
        return static_cast<TextMenuItem*>(a)->getLabel() < static_cast<TextMenuItem*>(b)->getLabel();
    }));
    DirBrowser::freeMenuItems(&rows);
    EXPECT_TRUE(rows.empty());
}

// A row with an action of a type (none, a FileAction of a type, or an
// action that is no FileAction).
enum { kNoAction = -1, kGeneral = -2 };

int noWork(void*) {
    return 0;
}

TextMenuItem* rowOf(const std::string& label, int type) {
    Action* action = nullptr;
    if (type == kGeneral)
        action = new GeneralAction(0, noWork, nullptr);
    else if (type != kNoAction)
        action = new FileAction(("/x/" + label).c_str(), type);
    return new TextMenuItem(label.c_str(), nullptr, action, true);
}

TEST(RowOrder, FoldersFirstThenBytesAndTheNewerOfEqualRowsFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> rows;  // in insertion order
        std::vector<int> order;                         // insertion indices, as listed
    };
    const Case cases[] = {
        {"folders first, upper case first", {{"b", 102}, {"a.png", 98}, {"A", 102}}, {2, 0, 1}},
        {"equal rows: the newer first", {{"x", 98}, {"x", 98}, {"x", 98}}, {2, 1, 0}},
        {"higher types first", {{"a", 98}, {"b", 99}, {"c", 102}, {"d", 99}}, {2, 1, 3, 0}},
        {"without actions: labels only", {{"b", kNoAction}, {"a", kNoAction}, {"B", kNoAction}}, {2, 1, 0}},
        {"an action that is no FileAction counts as none", {{"b", 102}, {"a", kGeneral}}, {1, 0}},
        {"one row without an action: labels decide", {{"z", 102}, {"m", kNoAction}}, {1, 0}},
        {"bytes, not letters", {{"\xc3\xa9", 98}, {"z", 98}, {"Z", 98}}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextMenuItem*> made;
        for (const auto& [label, type] : c.rows) made.push_back(rowOf(label, type));
        std::vector<void*> one, bulk;
        for (TextMenuItem* row : made) DirBrowser::additemsorted(&one, row);
        DirBrowser::addItemsSorted(&bulk, made);
        std::vector<void*> expected;
        for (int i : c.order) expected.push_back(made[static_cast<size_t>(i)]);
        EXPECT_EQ(one, expected);
        EXPECT_EQ(bulk, expected);
        DirBrowser::freeMenuItems(&one);
    }
}

TEST(RowOrder, RowsAddedTogetherLandWhereOneByOneWouldPutThem) {
    std::mt19937 random(16);
    const char* labelsToUse[] = {"a", "b", "B", "", "..", "a b", "\xe4\xb8\xad"};
    const int types[] = {98, 99, 102, kNoAction, kGeneral};
    for (int round = 0; round < 300; ++round) {
        // Every third round rows of one kind; the others mixed.
        bool oneKind = round % 3 == 0;
        int count = static_cast<int>(random() % 40);
        std::vector<TextMenuItem*> made;
        for (int i = 0; i < count; ++i) {
            int type = oneKind ? (round % 2 ? 98 + static_cast<int>(random() % 5) : kNoAction)
                               : types[random() % std::size(types)];
            made.push_back(rowOf(labelsToUse[random() % std::size(labelsToUse)], type));
        }
        std::vector<void*> one, bulk;
        for (TextMenuItem* row : made) DirBrowser::additemsorted(&one, row);
        DirBrowser::addItemsSorted(&bulk, made);
        ASSERT_EQ(bulk, one) << "round " << round;
        DirBrowser::freeMenuItems(&one);
    }
}

// Listings made without the disk: each directory gets the number of rows
// set for it; the browser's release is counted.
class TrimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each row a folder row for dir + "/c".
        browser.setRowMaker([this](std::vector<void*>* rows, const char* dir, bool) {
            int n = sizes[dir];
            std::string child = std::string(dir) + "/c";
            for (int i = 0; i < n; ++i)
                rows->push_back(new TextMenuItem("r", nullptr, new FileAction(child.c_str(), 102), true));
            return n;
        });
        browser.setRelease([this](std::vector<void*>* rows) {
            released.push_back(rows->size());
            DirBrowser::freeMenuItems(rows);
            delete rows;
        });
    }
    Strings cachePaths() {
        Strings out;
        for (const MenuCache& entry : browser.menuCache()) out.push_back(entry.path);
        return out;
    }
    std::map<std::string, int> sizes;
    std::vector<size_t> released;
    DirBrowser browser{nullptr, nullptr};  // last: its listings go first
};

TEST_F(TrimTest, PastFortyThousandRowsTheOldestListingsGo) {
    sizes = {{"/s", 20000}, {"/s/a", 20000}, {"/s/b", 20000}, {"/s/c", 20000}, {"/s/d", 5}};
    browser.LoadDir("/s", nullptr);
    browser.ChildDir("/s/a");
    browser.ChildDir("/s/b");
    EXPECT_EQ(cachePaths(), (Strings{"/s/b", "/s/a", "/s"})) << "40000 cached rows are no more than 40000";
    EXPECT_EQ(browser.getItemNum(), 60000);
    browser.ChildDir("/s/c");
    EXPECT_EQ(cachePaths(), (Strings{"/s/c", "/s/b", "/s/a"})) << "the trim counts what is cached before";
    EXPECT_EQ(released, (std::vector<size_t>{20000}));
    browser.ChildDir("/s/d");
    EXPECT_EQ(cachePaths(), (Strings{"/s/d", "/s/c", "/s/b"}));
    EXPECT_EQ(released, (std::vector<size_t>{20000, 20000}));
    // Going up re-reads the dropped listing, after the trim.
    browser.ParentDir();
    browser.ParentDir();
    EXPECT_EQ(browser.getCurrentDir(), std::string("/s/b"));
    EXPECT_EQ(cachePaths(), (Strings{"/s/b", "/s/c", "/s/d"}));
    browser.ParentDir();
    EXPECT_EQ(cachePaths(), (Strings{"/s/a", "/s/b", "/s/c"}));
    EXPECT_EQ(released, (std::vector<size_t>{20000, 20000, 5}));
    browser.freeCache();
    EXPECT_EQ(released.size(), 6u);
    EXPECT_EQ(browser.getItemNum(), 0);
}

TEST_F(TrimTest, APathFromARowTheTrimLetsGoStillEntersItsFolder) {
    sizes = {{"/s", 20000}, {"/s/a", 20000}, {"/s/b", 20000}, {"/s/c", 5}};
    std::vector<void*>* base = browser.LoadDir("/s", nullptr);
    browser.ChildDir("/s/a");
    browser.ChildDir("/s/b");
    // A folder row of the oldest listing, which the next trim drops.
    auto* row = static_cast<TextMenuItem*>(base->front());
    const char* path = static_cast<FileAction*>(row->getAction())->mPath.c_str();
    browser.ChildDir(path);
    EXPECT_EQ(released, (std::vector<size_t>{20000}));
    EXPECT_STREQ(browser.getCurrentDir(), "/s/c");
    EXPECT_EQ(cachePaths(), (Strings{"/s/c", "/s/b", "/s/a"}));
}

TEST_F(TrimTest, OneListingOverTheLimitStays) {
    sizes = {{"/s", 45000}, {"/s/a", 3}};
    browser.LoadDir("/s", nullptr);
    EXPECT_EQ(browser.clearSpace(), 0);
    browser.ChildDir("/s/a");
    EXPECT_EQ(cachePaths(), (Strings{"/s/a", "/s"}));
    EXPECT_TRUE(released.empty());
    // LoadDir starts over: everything cached goes.
    browser.LoadDir("/s", "/s/a");
    EXPECT_EQ(released, (std::vector<size_t>{3, 45000}));
    EXPECT_EQ(cachePaths(), (Strings{"/s/a"}));
}

TEST(CountNumber, CountsFilesBelowOnceEachThroughTheFilter) {
    browserrows::makeTree("/tmp/count", {"a.txt", "b.png", ".dot.txt", "sub1/c.txt", "sub1/sub2/",
                                         "sub1/sub3/d.png", ".hidden/e.txt", "empty/"});
    // Links back up: the tree itself, a parent, a sibling seen already.
    ASSERT_EQ(symlink("/tmp/count", "/tmp/count/loop"), 0);
    ASSERT_EQ(symlink("..", "/tmp/count/sub1/up"), 0);
    ASSERT_EQ(symlink("../sub1", "/tmp/count/sub1/sub2/again"), 0);
    ASSERT_EQ(symlink("/tmp/count/gone", "/tmp/count/dangling"), 0);

    std::vector<std::string> asked;
    auto txt = [&](const char* name, const char* path) {
        asked.push_back(path);
        std::string n = name;
        return n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0;
    };
    auto none = [](const char*, const char*) { return false; };
    // a.txt, b.png, .dot.txt; sub1: c.txt and sub3 (d.png, plus the folder).
    EXPECT_EQ(CountNumber("/tmp/count", nullptr), 3 + (1 + 2) + 1);
    // a.txt, .dot.txt; sub1 with c.txt, plus the folder.
    EXPECT_EQ(CountNumber("/tmp/count", txt), 2 + 2);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/tmp/count/sub1/c.txt"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/tmp/count/.hidden/e.txt"), 0);
    EXPECT_EQ(CountNumber("/tmp/count", none), 0);
    EXPECT_EQ(CountNumber("/tmp/count/gone", nullptr), 0);
    EXPECT_EQ(CountNumber("/tmp/count/a.txt", nullptr), 0);
}

TEST(FileActionTest, IsAnActionOfTypeMinusOneThatDoesNothing) {
    FileAction action("/mnt/SDCARD/a.png", 98);
    EXPECT_EQ(action.mWinType, -1);
    EXPECT_EQ(action.mPath, "/mnt/SDCARD/a.png");
    EXPECT_EQ(action.mFileType, 98);
    testing::internal::CaptureStdout();
    EXPECT_EQ(action.dowork(nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FileAction::dowork, should not be called here"),
              std::string::npos);
    EXPECT_EQ(FileAction(nullptr, 102).mPath, "");
}

}  // namespace
