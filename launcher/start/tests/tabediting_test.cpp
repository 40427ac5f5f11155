// Editing the icon tabs over fake catalogue folders on the card and the
// internal storage: unchecking through the grid's keys and answering Save
// writes each folder's show.json, read back and loaded again; Cancel leaves
// flags and files as they were; the grid going any other way saves; the
// Bests grid lists hidden entries with their own pictures; which tabs can be
// edited; the events the popup and the question send, handed to a stand-in
// of the tab window as its handleTab does.
#include "portico/tabediting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <statora/keycodes.h>
#include <statora/keyshm.h>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "images.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/showconf.h"
#include "portico/window.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kCardEmus = "/mnt/SDCARD/Emus";
const std::string kInternalEmus = "/mnt/UDISK/Emus";
const std::string kCardBest = "/mnt/SDCARD/Best";
const std::string kCardApps = "/mnt/SDCARD/Apps";

void writeEntry(const std::string& folder, const std::string& label, const std::string& extra = "") {
    sandbox::makeDirs(folder + "/" + label);
    sandbox::writeFile(
        folder + "/" + label + "/config.json",
        R"({"label":")" + label + R"(","launch":"run.sh","rompath":"r","imgpath":"i")" + extra + "}");
}

std::vector<std::string> shown(const std::vector<EmuItem>& list) {
    std::vector<std::string> out;
    for (const EmuItem& emu : list)
        if (emu.show)
            out.push_back(emu.label);
    return out;
}

struct Mark {
    std::string label;
    bool show;
    bool operator==(const Mark& o) const { return label == o.label && show == o.show; }
};
std::ostream& operator<<(std::ostream& out, const Mark& m) {
    return out << m.label << "=" << m.show;
}

// A folder's show.json as read back.
std::vector<Mark> readShowConf(const std::string& dir) {
    std::vector<ShowConf> confs;
    loadShowConf(dir.c_str(), "show.json", confs);
    std::vector<Mark> out;
    for (const ShowConf& c : confs) out.push_back({c.label, c.show});
    return out;
}

// The tab window as the editing sees it: its tabs, the current and the
// edited tab, and the build of the contents (a Games tab shows the entries
// whose show flag is set).
struct Tab {
    int contentstr;
    ListMenu* tabmenu = nullptr;
};
struct Tabs {
    std::vector<Tab> mTabList;
    int mTabIdx = -1;
    int mEditingTab = -1;
    ~Tabs() {
        for (Tab& tab : mTabList) delete tab.tabmenu;
    }
    void initContent() {
        for (Tab& tab : mTabList) {
            if (tab.tabmenu)
                continue;
            auto* menu = new IconMenu(2, 4);
            if (tab.contentstr == portico::kGamesTab)
                for (EmuItem& emu : gEmuList)
                    if (emu.show)
                        menu->insertItem(new IconMenuItem(emu.label.c_str(), nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, 23, &emu));
            tab.tabmenu = menu;
        }
    }
    IconMenu* content(int index) {
        return dynamic_cast<IconMenu*>(mTabList[static_cast<size_t>(index)].tabmenu);
    }
    std::vector<std::string> labels(int index) {
        std::vector<std::string> out;
        for (int i = 0; i < content(index)->getListNum(); ++i)
            out.push_back(content(index)->itemAt(i)->label);
        return out;
    }
    // The queued events, as they come back to the tab window.
    void deliver() {
        for (int code : events::takeUserCodes()) EXPECT_TRUE(portico::handleEditingCode(*this, code)) << code;
    }
};

class TabEditing : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        events::flush();
        clearEmusApps();
        for (const std::string& dir : {kCardEmus, kInternalEmus, kCardBest, kCardApps})
            sandbox::removeAll(dir);
        // Sorted by label: Alpha (card), Bravo (internal), Charlie (card),
        // Delta (internal), Echo (card).
        for (const char* label : {"Alpha", "Charlie", "Echo"}) writeEntry(kCardEmus, label);
        for (const char* label : {"Bravo", "Delta"}) writeEntry(kInternalEmus, label);
        gWinList = &mStack;
    }
    void TearDown() override {
        freeWindows(mStack);
        gWinList = nullptr;
        clearEmusApps();
        events::flush();
        ThemeScreenTest::TearDown();
    }
    void load() {
        clearEmusApps();
        testing::internal::CaptureStdout();
        loadEmusApps();
        testing::internal::GetCapturedStdout();
    }
    // The grid's cursor to index (on the first page: along the row to its
    // column, then down to its row), then confirm: the check box toggles.
    // The grid is drawn first, as on the screen: that lays its page out.
    static void toggle(IconMenu& grid, int index) {
        grid.draw();
        for (int i = 0; i < 8 && grid.getCurrentPos() % 4 != index % 4; ++i)
            grid.handleKey(grid.getCurrentPos() % 4 < index % 4 ? KEY_RIGHT : KEY_LEFT);
        for (int i = 0; i < 4 && grid.getCurrentPos() != index; ++i) grid.handleKey(KEY_DOWN);
        ASSERT_EQ(grid.getCurrentPos(), index);
        EXPECT_EQ(grid.handleKey(KEY_A), 0);
    }
    // Answers the question on top of the stack; the dialog closes (60) and
    // the answer's event is queued.
    void answer(bool ok) {
        ASSERT_EQ(mStack.size(), 1u);
        auto* dialog = dynamic_cast<DialogWindow*>(mStack.back());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mTitleIndex, portico::kSaveTitle);
        EXPECT_EQ(dialog->mMessageIndex, portico::kSaveQuestion);
        EXPECT_EQ(ok ? dialog->handleOK() : dialog->handleCancel(), portico::STACK_CLOSE);
        freeWindows(mStack);
    }
    std::vector<KavlosWindow*> mStack;
};

}  // namespace

TEST_F(TabEditing, UncheckTwoAndSave) {
    load();
    ASSERT_EQ(gEmuList.size(), 5u);
    Tabs tabs;
    tabs.mTabList = {{1}, {portico::kGamesTab}, {15}};
    tabs.mTabIdx = 1;
    tabs.initContent();
    // The popup's "Edit".
    EXPECT_EQ(change_to_editor_mode(nullptr), portico::STACK_CLOSE);
    tabs.deliver();
    EXPECT_EQ(tabs.mEditingTab, 1);
    IconMenu* grid = tabs.content(1);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->editorProvider(), nullptr);
    ASSERT_EQ(grid->getListNum(), 5);
    EXPECT_TRUE(grid->editorProvider()->isItemChecked(grid->itemAt(0)));
    toggle(*grid, 0);  // Alpha
    toggle(*grid, 3);  // Delta
    EXPECT_FALSE(grid->editorProvider()->isItemChecked(grid->itemAt(0)));
    EXPECT_FALSE(grid->editorProvider()->isItemChecked(grid->itemAt(3)));

    // The grid's back key asks; Save closes the grid.
    EXPECT_EQ(grid->handleKey(KEY_B), portico::STACK_CLOSE);
    EXPECT_TRUE(portico::handleEditingCode(tabs, portico::STACK_CLOSE));
    answer(true);
    tabs.deliver();
    EXPECT_EQ(tabs.mEditingTab, -1);
    EXPECT_EQ(tabs.content(1)->editorProvider(), nullptr);
    EXPECT_EQ(tabs.labels(1), (std::vector<std::string>{"Bravo", "Charlie", "Echo"}));
    // Without an editing mode the codes are the tab window's own.
    EXPECT_FALSE(portico::handleEditingCode(tabs, portico::STACK_CLOSE));
    EXPECT_FALSE(portico::handleEditingCode(tabs, portico::EVENT_POPUP_RETURN_VALUE));
    EXPECT_FALSE(portico::handleEditingCode(tabs, KEY_START));

    // Each folder lists all its entries, the two unchecked with "show" 0,
    // and the next load shows the rest.
    EXPECT_EQ(readShowConf(kCardEmus),
              (std::vector<Mark>{{"Alpha", false}, {"Charlie", true}, {"Echo", true}}));
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", true}, {"Delta", false}}));
    for (Tab& tab : tabs.mTabList) {
        delete tab.tabmenu;
        tab.tabmenu = nullptr;
    }
    load();
    EXPECT_EQ(shown(gEmuList), (std::vector<std::string>{"Bravo", "Charlie", "Echo"}));
}

TEST_F(TabEditing, CancelChangesNothing) {
    const std::string before = R"([{"label":"Echo","show":0}])";
    sandbox::writeFile(kCardEmus + "/show.json", before);
    load();
    ASSERT_EQ(shown(gEmuList), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    Tabs tabs;
    tabs.mTabList = {{portico::kGamesTab}};
    tabs.mTabIdx = 0;
    tabs.initContent();
    EXPECT_TRUE(portico::handleEditingCode(tabs, portico::EVENT_ICON_MENU_EDITOR));
    toggle(*tabs.content(0), 1);  // Bravo off
    toggle(*tabs.content(0), 4);  // Echo on
    EXPECT_TRUE(portico::handleEditingCode(tabs, portico::STACK_CLOSE));
    answer(false);
    tabs.deliver();

    EXPECT_EQ(tabs.mEditingTab, -1);
    EXPECT_EQ(tabs.labels(0), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(shown(gEmuList), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(sandbox::readFile(kCardEmus + "/show.json"), before);
    EXPECT_FALSE(sandbox::exists(kInternalEmus + "/show.json"));

    // The next question starts afresh: Save after a Cancel writes.
    EXPECT_TRUE(portico::handleEditingCode(tabs, portico::EVENT_ICON_MENU_EDITOR));
    toggle(*tabs.content(0), 1);
    EXPECT_TRUE(portico::handleEditingCode(tabs, portico::STACK_CLOSE));
    answer(true);
    tabs.deliver();
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", false}, {"Delta", true}}));
}

TEST_F(TabEditing, GridGoingAnyOtherWaySaves) {
    // A content style change, a theme change or a storage event deletes
    // the tab's content without the question.
    load();
    ListMenu* content = portico::makeEditingGrid(portico::kGamesTab);
    toggle(*dynamic_cast<IconMenu*>(content), 2);  // Charlie
    delete content;
    EXPECT_EQ(readShowConf(kCardEmus),
              (std::vector<Mark>{{"Alpha", true}, {"Charlie", false}, {"Echo", true}}));
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", true}, {"Delta", true}}));
}

TEST_F(TabEditing, AppsGridWritesTheAppsFolder) {
    sandbox::makeDirs(kCardApps + "/Notes");
    sandbox::writeFile(kCardApps + "/Notes/config.json", R"({"label":"Notes","launch":"notes.sh"})");
    sandbox::makeDirs(kCardApps + "/Clock");
    sandbox::writeFile(kCardApps + "/Clock/config.json", R"({"label":"Clock","launch":"clock.sh"})");
    load();
    ASSERT_EQ(gAppList.size(), 2u);
    ListMenu* content = portico::makeEditingGrid(portico::kAppsTab);
    auto* grid = dynamic_cast<IconMenu*>(content);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getListNum(), 2);
    EXPECT_EQ(grid->itemAt(0)->argInt, 3);
    EXPECT_EQ(grid->itemAt(0)->arg, &gAppList[0]);
    toggle(*grid, 1);
    const std::string second = gAppList[1].label;
    portico::closeEditingGrid(content);
    std::vector<Mark> marks = readShowConf(kCardApps);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1], (Mark{second, false}));
    EXPECT_TRUE(marks[0].show);
}

TEST_F(TabEditing, BestsGridListsHiddenEntriesWithTheirPictures) {
    writeEntry(kCardBest, "Gold", R"(,"icon":"poster.png","icontop":"top.png")");
    writeEntry(kCardBest, "Silver", R"(,"icontop":"top.png")");
    images::savePng(images::solid(64, 64, 0xFFFF0000), kCardBest + "/Gold/top.png");
    images::savePng(images::solid(64, 32, 0xFF0000FF), kCardBest + "/Gold/poster.png");
    images::savePng(images::solid(48, 48, 0xFF00FF00), kCardBest + "/Silver/top.png");
    sandbox::writeFile(kCardBest + "/show.json", R"([{"label":"Silver","show":0}])");
    load();
    ASSERT_EQ(gBestEmuList.size(), 2u);
    ASSERT_EQ(gBestEmuList[1].show, 0);
    ListMenu* content = portico::makeEditingGrid(portico::kBestsTab);
    auto* grid = dynamic_cast<IconMenu*>(content);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getListNum(), 2);
    struct Expect {
        const char* label;
        int iconW;
        std::string overlay;
        bool checked;
    };
    const Expect expects[] = {
        {"Gold", 64, gBestEmuList[0].icon, true},
        {"Silver", 48, portico::kGridItemFrame, false},
    };
    for (int i = 0; i < 2; ++i) {
        IconMenuItem* item = grid->itemAt(i);
        SCOPED_TRACE(expects[i].label);
        EXPECT_EQ(item->label, expects[i].label);
        EXPECT_EQ(item->arg, &gBestEmuList[static_cast<size_t>(i)]);
        EXPECT_EQ(item->argInt, 23);
        ASSERT_NE(item->focusicon, nullptr);
        EXPECT_EQ(item->focusicon->getWidth(), expects[i].iconW);
        EXPECT_EQ(item->iconpath, expects[i].overlay);
        EXPECT_NE(item->iconoverlay, nullptr);
        EXPECT_EQ(grid->editorProvider()->isItemChecked(item), expects[i].checked);
    }
    toggle(*grid, 1);
    portico::closeEditingGrid(content);
    EXPECT_EQ(readShowConf(kCardBest), (std::vector<Mark>{{"Gold", true}, {"Silver", true}}));
}

TEST_F(TabEditing, OnlyGamesBestsAndAppsAreEdited) {
    load();
    const struct {
        int contentstr;
        bool editable;
    } kinds[] = {{1, false},   {18, false}, {140, true},  {0, true},
                 {196, false}, {2, true},   {118, false}, {15, false}};
    for (const auto& t : kinds) {
        SCOPED_TRACE(t.contentstr);
        EXPECT_EQ(portico::tabIsEditable(t.contentstr), t.editable);
        Tabs window;
        window.mTabList = {{t.contentstr}};
        window.mTabIdx = 0;
        window.initContent();
        EXPECT_TRUE(portico::handleEditingCode(window, portico::EVENT_ICON_MENU_EDITOR));
        EXPECT_EQ(window.mEditingTab, t.editable ? 0 : -1);
        EXPECT_EQ(window.content(0)->editorProvider() != nullptr, t.editable);
    }
}

TEST_F(TabEditing, EventsOfThePopupAndTheQuestion) {
    EXPECT_EQ(change_to_editor_mode(nullptr), portico::STACK_CLOSE);
    EXPECT_EQ(save_modification(nullptr), portico::STACK_CLOSE);
    cancel_modification();
    EXPECT_EQ(events::takeUserCodes(),
              (std::vector<int>{portico::EVENT_ICON_MENU_EDITOR, portico::EVENT_POPUP_RETURN_VALUE,
                                portico::EVENT_POPUP_RETURN_VALUE}));
    // An empty list gives an empty grid that writes nothing.
    clearEmusApps();
    ListMenu* content = portico::makeEditingGrid(portico::kGamesTab);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getListNum(), 0);
    portico::closeEditingGrid(content);
    EXPECT_FALSE(sandbox::exists(kCardEmus + "/show.json"));
}
