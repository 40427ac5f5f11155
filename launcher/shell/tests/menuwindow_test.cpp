// The menu window over the built-in theme: the popup menus by window type,
// row kind and search, the keys it answers itself, the title, the saved and
// restored state, the list position it records on leaving, and the frames
// of the waiting animation (restored windows' frames: the start-up's
// tests).
#include "portico/menuwindow.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <panora/screen.h>
#include <panora/textmenu.h>
#include <statora/keyshm.h>

#include "events.h"
#include "headless.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/detail.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/progress.h"
#include "portico/scanning.h"
#include "portico/system/store.h"
#include "themescreen.h"

namespace {

using namespace portico;

// The focused row's action: a game or a folder; its details are recorded.
struct RowAction : Action {
    RowAction(int type, bool game) : Action(type), game(game) {}
    int dowork(void*) override { return 0; }
    bool showmenu() override { return game; }
    int showdetail(void* row, int index) override {
        detailRow = row;
        detailIndex = index;
        return 777;
    }
    bool game;
    void* detailRow = nullptr;
    int detailIndex = -1;
};

// A list with rows of RowActions, a settable keyword and, when scripted, a
// fixed answer to eventHandling.
class FakeList : public portico::TextMenu {
public:
    explicit FakeList(int rows = 0, int actionType = 5, bool game = true)
        : portico::TextMenu(nullptr, nullptr, 6, 0) {
        for (int i = 0; i < rows; ++i)
            insertItem(new TextMenuItem(("row" + std::to_string(i)).c_str(), nullptr,
                                        new RowAction(actionType, game), true));
    }
    void setKeyword(const std::string& keyword) { mSearchKeyword = keyword; }
    int eventHandling() override { return answer ? *answer : TextMenu::eventHandling(); }
    std::optional<int> answer;
};

std::vector<int> labelsOf(portico::TextMenu* menu) {
    std::vector<int> labels;
    for (int i = 0; menu && i < menu->getListNum(); ++i)
        labels.push_back(
            static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(menu->getItemByIndex(i)))
                ->mLabelIndex);
    return labels;
}

Action* entryAction(portico::TextMenu* menu, int i) {
    return static_cast<TextMenuItemProvider*>(menu->getItemByIndex(i))->getAction();
}

TextMenuItem* focusedItem(ListMenu* list) {
    return static_cast<TextMenuItem*>(
        static_cast<TextMenuItemProvider*>(list->getItemByIndex(list->getCurrentPos())));
}

class MenuWindowTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        gWinList = &mStack;
        mSavedHooks = storeHooks();
        gEmuList.clear();
        gBestEmuList.clear();
        gRomIdxs.clear();
    }
    void TearDown() override {
        freeWindows(mStack);
        gWinList = nullptr;
        storeHooks() = mSavedHooks;
        gEmuList.clear();
        gBestEmuList.clear();
        gRomIdxs.clear();
        events::flush();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        ThemeScreenTest::TearDown();
    }
    static int feed(KavlosWindow& window, int code) {
        events::flush();
        events::push(events::user(code));
        return window.eventHandling();
    }
    static std::unique_ptr<cJSON, void (*)(cJSON*)> parse(const char* text) {
        return {cJSON_Parse(text), cJSON_Delete};
    }

    std::vector<KavlosWindow*> mStack;
    StoreHooks mSavedHooks{};
};

enum class Row { None, Game, Folder };

TEST_F(MenuWindowTest, PopupEntriesAreaAndPanelByTypeRowAndSearch) {
    struct Case {
        int type;
        Row row;
        const char* keyword;
        int title;
        std::vector<int> labels;
        int y, h;
        const char* background;
    };
    const Case cases[] = {
        {5, Row::Game, "", 1, {54, 51, 55, 110, 134}, 210, 300, "skin/bg-menu-06.png"},
        {5, Row::Game, "mario", 1, {51, 55, 110}, 270, 180, "skin/bg-menu-04.png"},
        {23, Row::Game, "", 1, {54, 51, 55, 110, 134}, 210, 300, "skin/bg-menu-06.png"},
        {23, Row::Folder, "", 1, {54, 134}, 300, 120, "skin/bg-menu-03.png"},
        {23, Row::Folder, "mario", -1, {}, 0, 0, nullptr},
        {3, Row::Game, "", 1, {54, 51, 55}, 270, 180, "skin/bg-menu-04.png"},
        {3, Row::Game, "mario", 1, {51, 55}, 300, 120, "skin/bg-menu-03.png"},
        {3, Row::Folder, "", -1, {}, 0, 0, nullptr},
        {15, Row::Game, "", 1, {54, 51, 55}, 270, 180, "skin/bg-menu-04.png"},
        {5, Row::None, "", -1, {}, 0, 0, nullptr},
        {2, Row::Game, "", 1, {51, 81, 79}, 270, 180, "skin/bg-menu-04.png"},
        {2, Row::None, "", -1, {}, 0, 0, nullptr},
        {18, Row::Game, "", 49, {51, 50}, 300, 120, "skin/bg-menu-03.png"},
        {18, Row::None, "", -1, {}, 0, 0, nullptr},
        {34, Row::Game, "", 1, {51, 55}, 300, 120, "skin/bg-menu-03.png"},
        {0, Row::None, "", 53, {54}, 330, 60, "skin/bg-menu-02.png"},
        {1, Row::Game, "", 53, {54}, 330, 60, "skin/bg-menu-02.png"},
        {30, Row::None, "", 53, {53}, 330, 60, "skin/bg-menu-02.png"},
        {40, Row::Game, "", -1, {}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " keyword '" + c.keyword + "' row " +
                     std::to_string(static_cast<int>(c.row)));
        MenuWindow window(7, c.type, nullptr);
        auto* list = new FakeList(c.row == Row::None ? 0 : 3, 5, c.row == Row::Game);
        list->setKeyword(c.keyword);
        window.mMenu = list;
        MenuPopup popup = window.buildPopup();
        std::unique_ptr<portico::TextMenu> menu(popup.menu);
        EXPECT_EQ(labelsOf(menu.get()), c.labels);
        if (c.labels.empty()) {
            EXPECT_EQ(popup.menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(popup.title, c.title);
        const SDL_Rect& area = menu->getRect();
        EXPECT_EQ(area.x, 338);
        EXPECT_EQ(area.y, c.y);
        EXPECT_EQ(area.w, 604);
        EXPECT_EQ(area.h, c.h);
        EXPECT_EQ(menu->mItemHeight, 60);
        EXPECT_STREQ(popup.background, c.background);
    }
}

TEST_F(MenuWindowTest, GameRowEntriesCarryTheWindowsListRowAndEmulator) {
    EmuItem emu;
    emu.launch = "gpsp";
    MenuWindow window(7, 11, &emu);
    auto* list = new FakeList(4);
    list->restorePos(2, 0, 3);
    window.mMenu = list;
    MenuPopup popup = window.buildPopup();
    std::unique_ptr<portico::TextMenu> menu(popup.menu);
    ASSERT_EQ(labelsOf(menu.get()), (std::vector<int>{54, 51, 55, 110, 134}));

    auto* refresh = dynamic_cast<GeneralAction*>(entryAction(menu.get(), 0));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->dosth, send_remove_single_db_msg);
    EXPECT_EQ(refresh->mWinType, -1);
    // Open is the row's own action, which the entry does not own.
    EXPECT_EQ(entryAction(menu.get(), 1), focusedItem(list)->getAction());
    EXPECT_FALSE(
        static_cast<TextMenuItem*>(static_cast<TextMenuItemProvider*>(menu->getItemByIndex(1)))->mOwnsAction);
    auto* favourite = dynamic_cast<AddFavoriteAction*>(entryAction(menu.get(), 2));
    ASSERT_NE(favourite, nullptr);
    EXPECT_EQ(favourite->mWinType, 11);
    EXPECT_EQ(favourite->mItem, focusedItem(list));
    auto* confirm = dynamic_cast<PopupDialogAction*>(entryAction(menu.get(), 3));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->mTitle, 106);
    EXPECT_EQ(confirm->mMessage, 107);
    EXPECT_TRUE(confirm->mMultiLine);
    auto* remove = dynamic_cast<DeleteRomAction*>(confirm->mOk);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->mMenu, list);
    EXPECT_EQ(remove->mPos, 2);
    auto* search = dynamic_cast<PopupSearchIME*>(entryAction(menu.get(), 4));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->mList, list);
    EXPECT_EQ(search->mWinType, 11);
    EXPECT_EQ(search->mEmu, &emu);
}

TEST_F(MenuWindowTest, HomeListEntriesActOnTheListAndItsFocusedRow) {
    {
        MenuWindow window(7, 2, nullptr);
        auto* list = new FakeList(2);
        window.mMenu = list;
        std::unique_ptr<portico::TextMenu> menu(window.buildPopup().menu);
        ASSERT_EQ(labelsOf(menu.get()).size(), 3u);
        auto* removeDialog = dynamic_cast<PopupDialogAction*>(entryAction(menu.get(), 1));
        ASSERT_NE(removeDialog, nullptr);
        EXPECT_EQ(removeDialog->mTitle, 81);
        EXPECT_EQ(removeDialog->mMessage, 82);
        auto* remove = dynamic_cast<RemoveFavoriteAction*>(removeDialog->mOk);
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->mItem, focusedItem(list));
        auto* clearDialog = dynamic_cast<PopupDialogAction*>(entryAction(menu.get(), 2));
        ASSERT_NE(clearDialog, nullptr);
        EXPECT_EQ(clearDialog->mTitle, 79);
        auto* clear = dynamic_cast<ClearFavoriteAction*>(clearDialog->mOk);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->mList, list);
    }
    {
        MenuWindow window(7, 18, nullptr);
        auto* list = new FakeList(2);
        window.mMenu = list;
        std::unique_ptr<portico::TextMenu> menu(window.buildPopup().menu);
        auto* clearDialog = dynamic_cast<PopupDialogAction*>(entryAction(menu.get(), 1));
        ASSERT_NE(clearDialog, nullptr);
        EXPECT_EQ(clearDialog->mTitle, 77);
        EXPECT_EQ(clearDialog->mMessage, 78);
        auto* clear = dynamic_cast<ClearRecentAction*>(clearDialog->mOk);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->mWinType, 18);
        EXPECT_EQ(clear->mList, list);
    }
    {
        MenuWindow window(7, 34, nullptr);
        auto* list = new FakeList(1, 23);
        window.mMenu = list;
        std::unique_ptr<portico::TextMenu> menu(window.buildPopup().menu);
        auto* favourite = dynamic_cast<AddFavoriteAction*>(entryAction(menu.get(), 1));
        ASSERT_NE(favourite, nullptr);
        EXPECT_EQ(favourite->mWinType, 23);  // the row's own type
    }
    {
        MenuWindow window(7, 1, nullptr);
        window.mMenu = new FakeList(1);
        std::unique_ptr<portico::TextMenu> menu(window.buildPopup().menu);
        auto* progress = dynamic_cast<PopupProgressAction*>(entryAction(menu.get(), 0));
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->mTitle, 53);
        EXPECT_EQ(progress->mValue, 1);
        auto* job = dynamic_cast<GeneralAction*>(progress->mJob);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->dosth, removeDBAndKeymap);
    }
}

TEST_F(MenuWindowTest, MenuKeyPushesThePopupOverTheWindow) {
    MenuWindow window(7, 5, nullptr);
    auto* list = new FakeList(3);
    list->answer = ::KEY_MENU_KEY;
    window.mMenu = list;
    EXPECT_EQ(window.eventHandling(), ::KEY_MENU_KEY);
    ASSERT_EQ(mStack.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(mStack.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title, 1);
    EXPECT_EQ(popup->getMenu()->getListNum(), 5);
    EXPECT_NE(popup->snapshot(), nullptr);

    // No popup for a type without one.
    MenuWindow settings(7, 40, nullptr);
    auto* settingsList = new FakeList(3);
    settingsList->answer = ::KEY_MENU_KEY;
    settings.mMenu = settingsList;
    EXPECT_EQ(settings.eventHandling(), ::KEY_MENU_KEY);
    EXPECT_EQ(mStack.size(), 1u);
}

TEST_F(MenuWindowTest, KeysWithoutAListAreOnlyTheBackKey) {
    MenuWindow window(7, 40, nullptr);
    EXPECT_EQ(feed(window, ::KEY_B), STACK_CLOSE);
    EXPECT_EQ(feed(window, ::KEY_A), -1);
    EXPECT_EQ(feed(window, ::KEY_MENU_KEY), -1);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    EXPECT_EQ(feed(window, ::KEY_A), STACK_CLOSE);
    EXPECT_EQ(feed(window, ::KEY_B), -1);
}

TEST_F(MenuWindowTest, RightEdgeOpensTheFocusedGamesDetailsInGameLists) {
    struct Case {
        int type;
        int rows;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {5, 3, STACK_LIST_RIGHT_EDGE, 777},
        {23, 3, STACK_LIST_RIGHT_EDGE, 777},
        {34, 3, STACK_LIST_RIGHT_EDGE, 777},
        {40, 3, STACK_LIST_RIGHT_EDGE, STACK_LIST_RIGHT_EDGE},
        {5, 0, STACK_LIST_RIGHT_EDGE, STACK_LIST_RIGHT_EDGE},
        {5, 3, STACK_LIST_LEFT_EDGE, STACK_LIST_LEFT_EDGE},
        {5, 3, EVENT_MARKET_REFRESH, EVENT_MARKET_REFRESH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " code " + std::to_string(c.answer));
        MenuWindow window(7, c.type, nullptr);
        auto* list = new FakeList(c.rows);
        list->answer = c.answer;
        if (c.rows)
            list->restorePos(1, 0, 2);
        window.mMenu = list;
        EXPECT_EQ(window.eventHandling(), c.expected);
        if (c.expected == 777) {
            auto* action = static_cast<RowAction*>(focusedItem(list)->getAction());
            EXPECT_EQ(action->detailIndex, 1);
            EXPECT_EQ(action->detailRow, list->getItemByIndex(1));
        }
        EXPECT_EQ(window.mMenu, list);
        // The detail page opened from it steps through this list.
        ASSERT_NE(GameDetailWindow::sListOfWindow, nullptr);
        EXPECT_EQ(GameDetailWindow::sListOfWindow(&window), list);
    }
}

// A store index of named categories for the store hooks.
struct FakeCategory {
    std::string name;
};
std::vector<FakeCategory> gFakeCategories;
int gMarketMenus = 0;

StoreHooks fakeStore() {
    return {[](bool) { return reinterpret_cast<DB_STORE_SERVER*>(&gFakeCategories); },
            [](DB_STORE_SERVER*) {
                std::vector<void*> all;
                for (FakeCategory& c : gFakeCategories) all.push_back(&c);
                return all;
            },
            [](const void* c) { return static_cast<const FakeCategory*>(c)->name.c_str(); },
            [](DB_STORE_SERVER*) -> ListMenu* {
                ++gMarketMenus;
                return new FakeList(2);
            }};
}

TEST_F(MenuWindowTest, StoreRefreshReplacesTheStoreListOnly) {
    storeHooks() = fakeStore();
    gMarketMenus = 0;
    MenuWindow store(136, 30, nullptr);
    auto* old = new FakeList(1);
    old->answer = EVENT_MARKET_REFRESH;
    store.mMenu = old;
    EXPECT_EQ(store.eventHandling(), EVENT_MARKET_REFRESH);
    EXPECT_EQ(gMarketMenus, 1);
    EXPECT_NE(store.mMenu, nullptr);
    EXPECT_EQ(store.mMenu->getListNum(), 2);
}

TEST_F(MenuWindowTest, RestoreFindsTheEmulatorExactlyBeforeByPrefixNeverEmpty) {
    auto emu = [](const char* label, const char* launch) {
        EmuItem e;
        e.label = label;
        e.launch = launch;
        e.background = std::string("bg-") + label;
        e.themecolor = "00ff00";
        e.effectsh = std::string("fx-") + label;
        return e;
    };
    gEmuList = {emu("empty", ""), emu("retro", "retro"), emu("retroarch", "retroarch")};
    gBestEmuList = {emu("best", "bestemu")};
    EmuItem constructed;
    struct Case {
        const char* state;
        const char* label;  // null: no emulator; "constructed": kept
    };
    const Case cases[] = {
        {R"({"emulaunch": "retroarch"})", "retroarch"},
        {R"({"emulaunch": "retro --fast"})", "retro"},
        {R"({"emulaunch": "bestemu"})", "best"},
        {R"({"emulaunch": "bestemu2"})", "best"},
        {R"({"emulaunch": ""})", nullptr},
        {R"({"emulaunch": "mame"})", nullptr},
        {R"({"emulaunch": 5})", nullptr},
        {R"({})", "constructed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MenuWindow window("GBA", 23, &constructed);
        auto state = parse(c.state);
        EXPECT_EQ(window.restoreState(state.get()), 0);
        if (!c.label) {
            EXPECT_EQ(window.mArg, nullptr);
        } else if (std::string(c.label) == "constructed") {
            EXPECT_EQ(window.mArg, &constructed);
            EXPECT_EQ(window.mBackground, "");
        } else {
            ASSERT_NE(window.mArg, nullptr);
            auto* found = static_cast<EmuItem*>(window.mArg);
            EXPECT_EQ(found->label, c.label);
            EXPECT_EQ(window.mBackground, std::string("bg-") + c.label);
            EXPECT_EQ(window.mThemeColor, "00ff00");
            EXPECT_EQ(window.mEffectSh, std::string("fx-") + c.label);
            // Its label is the title again, as the icon that opened it gave.
            EXPECT_EQ(window.titleText(), c.label);
        }
    }
}

TEST_F(MenuWindowTest, RestoredKeysMakeTheTitleAndPosition) {
    EmuItem fc;
    fc.label = "Family Console";
    fc.launch = "/mnt/SDCARD/Emus/FC/launch.sh";
    gEmuList = {fc};
    struct Case {
        int title;
        const char* state;
        const char* text;
    };
    const Case cases[] = {
        {-1, R"({"ppath": "Hacks/2024"})", "Hacks/2024"},
        // A ROM list opened from an icon had its emulator's name as title.
        {-1, R"({"emulaunch": "/mnt/SDCARD/Emus/FC/launch.sh"})", "Family Console"},
        {-1, R"({"emulaunch": "/mnt/SDCARD/Emus/FC/launch.sh", "ppath": "Hacks"})", "Hacks"},
        {18, R"({"emulaunch": "/mnt/SDCARD/Emus/FC/launch.sh"})", "Recent"},
        {-1, R"({})", "KAVLON"},
        {214, R"({})", "KAVLON"},
        {23, R"({"searchstr": "mario"})", "Search:mario"},
        {78, R"({})", "Clear recent game list, TF card content will\nnot be deleted"},
        {136, R"({"ppath": "sub"})", "Store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MenuWindow window(c.title, 23, nullptr);
        auto state = parse(c.state);
        window.restoreState(state.get());
        EXPECT_EQ(window.titleText(), c.text);
    }
    MenuWindow window(-1, 23, nullptr);
    auto state = parse(R"({"currpos": 7, "pagestart": 4, "pageend": 9, "ppath": "sub"})");
    window.restoreState(state.get());
    EXPECT_EQ(window.mCurrPos, 7);
    EXPECT_EQ(window.mPageStart, 4);
    EXPECT_EQ(window.mPageEnd, 9);
    EXPECT_EQ(window.mPPath, "sub");
    MenuWindow partial(-1, 23, nullptr);
    auto some = parse(R"({"currpos": 7, "pagestart": "4", "pageend": 9})");
    partial.restoreState(some.get());
    EXPECT_EQ(partial.mCurrPos, 0);
}

TEST_F(MenuWindowTest, StoreCategoryIsFoundOverThirtyTwoCharacters) {
    storeHooks() = fakeStore();
    gFakeCategories = {
        {"games"}, {"abcdefghijklmnopqrstuvwxyz012345-one"}, {"abcdefghijklmnopqrstuvwxyz012345-two"}};
    int constructed = 0;
    struct Case {
        const char* state;
        int index;  // -1: none
    };
    const Case cases[] = {
        {R"({"listpkg": "games"})", 0},
        {R"({"listpkg": "abcdefghijklmnopqrstuvwxyz012345-two"})", 1},
        {R"({"listpkg": "gam"})", -1},
        {R"({"listpkg": "tools"})", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MenuWindow window(136, 31, &constructed);
        auto state = parse(c.state);
        window.restoreState(state.get());
        EXPECT_EQ(window.mArg, c.index < 0 ? nullptr : &gFakeCategories[static_cast<size_t>(c.index)]);
    }
    gFakeCategories.clear();
    MenuWindow window(136, 31, &constructed);
    auto state = parse(R"({"listpkg": "games"})");
    window.restoreState(state.get());
    EXPECT_EQ(window.mArg, nullptr);
}

TEST_F(MenuWindowTest, SavedStateHoldsTheKeysThatApply) {
    storeHooks() = fakeStore();
    EmuItem emu;
    emu.launch = "/mnt/SDCARD/Emus/GBA/launch.sh";
    MenuWindow rom("GBA", 23, &emu);
    auto* list = new FakeList(20);
    list->restorePos(7, 4, 9);
    list->setKeyword("zel");
    rom.mMenu = list;
    rom.mPPath = "Hacks";
    auto saved = std::unique_ptr<cJSON, void (*)(cJSON*)>(cJSON_CreateObject(), cJSON_Delete);
    rom.saveState(saved.get());
    char* text = cJSON_PrintUnformatted(saved.get());
    EXPECT_STREQ(text,
                 R"({"currpos":7,"pagestart":4,"pageend":9,"emulaunch":"/mnt/SDCARD/Emus/GBA/launch.sh",)"
                 R"("ppath":"Hacks","searchstr":"zel"})");
    free(text);

    FakeCategory category{"abcdefghijklmnopqrstuvwxyz0123456789"};
    MenuWindow store(136, 31, &category);
    auto storeSaved = std::unique_ptr<cJSON, void (*)(cJSON*)>(cJSON_CreateObject(), cJSON_Delete);
    store.saveState(storeSaved.get());
    text = cJSON_PrintUnformatted(storeSaved.get());
    EXPECT_STREQ(text,
                 R"({"currpos":0,"pagestart":0,"pageend":0,"listpkg":"abcdefghijklmnopqrstuvwxyz012345"})");
    free(text);

    // Saved and restored, the window comes back with its emulator and folder.
    gEmuList = {emu};
    MenuWindow back(-1, 23, nullptr);
    back.restoreState(saved.get());
    EXPECT_EQ(back.mArg, &gEmuList[0]);
    EXPECT_EQ(back.mPPath, "Hacks");
    EXPECT_EQ(back.mSearchStr, "zel");
    EXPECT_EQ(back.mCurrPos, 7);
}

TEST_F(MenuWindowTest, LeavingARomListRecordsItsFolderPositionWithoutSearch) {
    EmuItem emu;
    emu.rompath = "/mnt/SDCARD/Roms/GBA";
    struct Case {
        int type;
        bool withEmu;
        const char* ppath;
        const char* keyword;
        const char* recorded;  // null: nothing
    };
    const Case cases[] = {
        {23, true, "", "", "/mnt/SDCARD/Roms/GBA"},
        {23, true, "Hacks", "", "/mnt/SDCARD/Roms/GBA/Hacks"},
        {23, true, "", "zel", nullptr},
        {23, false, "", "", nullptr},
        {11, true, "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.ppath + " " + c.keyword);
        gRomIdxs.clear();
        MenuWindow window("GBA", c.type, c.withEmu ? &emu : nullptr);
        auto* list = new FakeList(20);
        list->restorePos(7, 4, 9);
        list->setKeyword(c.keyword);
        window.mMenu = list;
        window.mPPath = c.ppath;
        window.quit();
        EXPECT_EQ(window.mMenu, nullptr);
        if (!c.recorded) {
            EXPECT_TRUE(gRomIdxs.empty());
            continue;
        }
        ASSERT_EQ(gRomIdxs.size(), 1u);
        EXPECT_EQ(gRomIdxs[0].rompath, c.recorded);
        EXPECT_EQ(gRomIdxs[0].pos, 7);
        EXPECT_EQ(gRomIdxs[0].start, 4);
        EXPECT_EQ(gRomIdxs[0].end, 9);
    }
    // Without a list nothing is recorded.
    gRomIdxs.clear();
    MenuWindow empty("GBA", 23, &emu);
    empty.quit();
    EXPECT_TRUE(gRomIdxs.empty());

    // Saved by the loop at a launch from the list, before the positions
    // are written: the row goes over the one an earlier visit left.
    gRomIdxs = {RomWinIdx{"/mnt/SDCARD/Roms/GBA", 0, 0, 3}};
    MenuWindow open("GBA", 23, &emu);
    auto* rows = new FakeList(20);
    rows->restorePos(7, 4, 9);
    open.mMenu = rows;
    auto saved = std::unique_ptr<cJSON, void (*)(cJSON*)>(cJSON_CreateObject(), cJSON_Delete);
    open.saveState(saved.get());
    ASSERT_EQ(gRomIdxs.size(), 1u);
    EXPECT_EQ(gRomIdxs[0].pos, 7);
    EXPECT_EQ(gRomIdxs[0].start, 4);
    EXPECT_EQ(gRomIdxs[0].end, 9);
    gRomIdxs.clear();
}

TEST_F(MenuWindowTest, WaitingAnimationReturnsAtOnceWhenNothingRuns) {
    sScanning.store(0);
    SDL_Renderer* renderer = SDL_GetRenderer(sWindow);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_RenderClear(renderer);
    ScreenUpdateAndFlip();
    drawprogress("LOADING", SDL_Rect{610, 345, 70, 40}, true);
    SDL_Surface* frame = headless::readWindow();
    EXPECT_EQ(headless::pixelAt(frame, 640, 360), 0xFFFF0000u);
    SDL_FreeSurface(frame);
}

TEST_F(MenuWindowTest, WaitingAnimationRunsUntilTheJobIsDone) {
    sTotalCount.store(120);
    sScanningCount.store(7);
    sScanning.store(1);
    std::atomic<bool> done{false};
    std::thread job([&] {
        // Let a few frames pass, then end the job.
        SDL_Delay(350);
        sScanning.store(0);
        done = true;
    });
    drawprogress("Scan Games", SDL_Rect{610, 340, 70, 50}, true);
    EXPECT_EQ(sScanning.load(), 0);
    job.join();
    EXPECT_TRUE(done);
    EXPECT_STREQ(cmdbuf, "  7/120");
    SDL_Surface* frame = headless::readWindow();
    headless::keepFrame(frame, "menuwindow-progress.png");
    SDL_FreeSurface(frame);
    sTotalCount.store(0);
    sScanningCount.store(0);
}

}  // namespace
