// Editing the icon tabs over fake catalogue folders on the card and the
// internal storage: unchecking through the grid's keys and answering Save
// writes each folder's show.json, read back and loaded again; Cancel leaves
// flags and files as they were; a style change while editing saves; the
// Bests grid lists hidden entries with their own pictures; which tabs can be
// edited; the events the popup and the question send, handed to the tab
// window.
#include "portico/tabediting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/system_state.h>

#include "../../shell/tests/themescreen.h"
#include "events.h"
#include "images.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/showconf.h"
#include "portico/start.h"
#include "portico/tabwindow.h"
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

class TabEditing : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, 0);
        // Tabs: Bests (while it has entries), Games, Apps, Settings.
        gEnableFavoriteTab = gEnableRecentPlayedTab = gEnablePortsTab = gEnableNetPlayTab = 0;
        gEnableBestsTab = gEnableRetroGameTab = gEnableAppsTab = 1;
        sBluetoothEnable = 0;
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
        if (mWindow) {
            mWindow->quit();
            delete mWindow;
        }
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
    // A tab window as the start-up makes it, on the tab of that kind.
    TabMenuWindow& window(int contentstr) {
        mWindow = new TabMenuWindow();
        mWindow->init();
        mWindow->initTabIdxByContentStr(contentstr, false);
        EXPECT_EQ(mWindow->currentTab()->contentstr, contentstr);
        return *mWindow;
    }
    // The queued events, as they come back to the tab window.
    void deliver() {
        for (int code : events::takeUserCodes()) mWindow->handleTab(code);
    }
    IconMenu* content(int contentstr) {
        TabItem* tab = mWindow->findTab(contentstr);
        return tab ? dynamic_cast<IconMenu*>(tab->tabmenu) : nullptr;
    }
    std::vector<std::string> labels(int contentstr) {
        std::vector<std::string> out;
        IconMenu* menu = content(contentstr);
        for (int i = 0; menu && i < menu->getListNum(); ++i) out.push_back(menu->itemAt(i)->label);
        return out;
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
    TabMenuWindow* mWindow = nullptr;
};

}  // namespace

TEST_F(TabEditing, UncheckTwoAndSave) {
    load();
    ASSERT_EQ(gEmuList.size(), 5u);
    TabMenuWindow& tabs = window(TAB_GAMES);
    // The popup's "Edit".
    EXPECT_EQ(change_to_editor_mode(nullptr), portico::STACK_CLOSE);
    deliver();
    ASSERT_TRUE(tabs.mEditingTab >= 0);
    EXPECT_EQ(tabs.tabs()[static_cast<size_t>(tabs.mEditingTab)].contentstr, TAB_GAMES);
    IconMenu* grid = content(TAB_GAMES);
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
    tabs.handleTab(portico::STACK_CLOSE);
    answer(true);
    deliver();
    EXPECT_EQ(tabs.mEditingTab, -1);
    ASSERT_NE(content(TAB_GAMES), nullptr);
    EXPECT_EQ(content(TAB_GAMES)->editorProvider(), nullptr);
    EXPECT_EQ(labels(TAB_GAMES), (std::vector<std::string>{"Bravo", "Charlie", "Echo"}));
    EXPECT_EQ(tabs.indexList(TAB_GAMES), (std::vector<int>{1, 2, 4}));

    // Each folder lists all its entries, the two unchecked with "show" 0,
    // and the next load shows the rest.
    EXPECT_EQ(readShowConf(kCardEmus),
              (std::vector<Mark>{{"Alpha", false}, {"Charlie", true}, {"Echo", true}}));
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", true}, {"Delta", false}}));
    tabs.deinitTab();
    load();
    EXPECT_EQ(shown(gEmuList), (std::vector<std::string>{"Bravo", "Charlie", "Echo"}));
}

TEST_F(TabEditing, CancelChangesNothing) {
    const std::string before = R"([{"label":"Echo","show":0}])";
    sandbox::writeFile(kCardEmus + "/show.json", before);
    load();
    ASSERT_EQ(shown(gEmuList), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    TabMenuWindow& tabs = window(TAB_GAMES);
    EXPECT_EQ(labels(TAB_GAMES), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    tabs.handleTab(portico::EVENT_ICON_MENU_EDITOR);
    ASSERT_EQ(content(TAB_GAMES)->getListNum(), 5);
    toggle(*content(TAB_GAMES), 1);  // Bravo off
    toggle(*content(TAB_GAMES), 4);  // Echo on
    tabs.handleTab(portico::STACK_CLOSE);
    answer(false);
    deliver();

    EXPECT_EQ(tabs.mEditingTab, -1);
    EXPECT_EQ(labels(TAB_GAMES), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(shown(gEmuList), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(sandbox::readFile(kCardEmus + "/show.json"), before);
    EXPECT_FALSE(sandbox::exists(kInternalEmus + "/show.json"));

    // The next question starts afresh: Save after a Cancel writes.
    tabs.handleTab(portico::EVENT_ICON_MENU_EDITOR);
    toggle(*content(TAB_GAMES), 1);
    tabs.handleTab(portico::STACK_CLOSE);
    answer(true);
    deliver();
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", false}, {"Delta", true}}));
    EXPECT_EQ(labels(TAB_GAMES), (std::vector<std::string>{"Alpha", "Charlie", "Delta"}));
}

TEST_F(TabEditing, StyleChangeWhileEditingSaves) {
    load();
    TabMenuWindow& tabs = window(TAB_GAMES);
    tabs.handleTab(portico::EVENT_ICON_MENU_EDITOR);
    toggle(*content(TAB_GAMES), 2);  // Charlie
    // START: the next content style; the tab contents are built anew.
    testing::internal::CaptureStdout();
    tabs.handleTab(KEY_START);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1), 1);
    EXPECT_EQ(readShowConf(kCardEmus),
              (std::vector<Mark>{{"Alpha", true}, {"Charlie", false}, {"Echo", true}}));
    EXPECT_EQ(readShowConf(kInternalEmus), (std::vector<Mark>{{"Bravo", true}, {"Delta", true}}));
    EXPECT_EQ(content(TAB_GAMES)->editorProvider(), nullptr);
    EXPECT_EQ(labels(TAB_GAMES), (std::vector<std::string>{"Alpha", "Bravo", "Delta", "Echo"}));
    // The question's answer still closes the mode, over the rebuilt tab.
    save_modification(nullptr);
    deliver();
    EXPECT_EQ(tabs.mEditingTab, -1);
}

TEST_F(TabEditing, AppsGridWritesTheAppsFolder) {
    sandbox::makeDirs(kCardApps + "/Notes");
    sandbox::writeFile(kCardApps + "/Notes/config.json", R"({"label":"Notes","launch":"notes.sh"})");
    sandbox::makeDirs(kCardApps + "/Clock");
    sandbox::writeFile(kCardApps + "/Clock/config.json", R"({"label":"Clock","launch":"clock.sh"})");
    load();
    ASSERT_EQ(gAppList.size(), 2u);
    ListMenu* content = portico::makeEditingGrid(TAB_APPS);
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
    ListMenu* content = portico::makeEditingGrid(TAB_BESTS);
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
        {"Silver", 48, "skin/grid-item-bg-n.png", false},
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
    writeEntry(kCardBest, "Gold");
    load();
    const struct {
        int contentstr;
        bool editable;
    } kinds[] = {{TAB_BESTS, true}, {TAB_GAMES, true}, {TAB_APPS, true}, {TAB_SETTINGS, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.contentstr);
        std::unique_ptr<IconMenu> grid(portico::makeEditingGrid(k.contentstr));
        EXPECT_EQ(grid != nullptr, k.editable);
        grid.reset();
        TabMenuWindow& tabs = window(k.contentstr);
        ListMenu* before = tabs.currentTab()->tabmenu;
        tabs.handleTab(portico::EVENT_ICON_MENU_EDITOR);
        EXPECT_EQ(tabs.mEditingTab >= 0, k.editable);
        EXPECT_EQ(tabs.currentTab()->tabmenu != before, k.editable);
        // Without an editing mode the back code asks nothing.
        if (!k.editable) {
            tabs.handleTab(portico::STACK_CLOSE);
            EXPECT_TRUE(mStack.empty());
        }
        mWindow->quit();
        delete mWindow;
        mWindow = nullptr;
    }
    for (int other : {TAB_FAVORITES, TAB_RECENT, TAB_PORTS, TAB_NETPLAY}) {
        IconMenu* grid = portico::makeEditingGrid(other);
        EXPECT_EQ(grid, nullptr) << other;
        delete grid;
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
    ListMenu* content = portico::makeEditingGrid(TAB_GAMES);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getListNum(), 0);
    portico::closeEditingGrid(content);
    EXPECT_FALSE(sandbox::exists(kCardEmus + "/show.json"));
}
