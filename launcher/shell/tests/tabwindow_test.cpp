// The tab window and the home window: the tabs made from the switches and
// the catalogue, the start tab and the bar's scrolling, the keys over a
// scripted content, the style cycle saved in system.json, the window state,
// the favourites file rewrite, the storage cards, the drawing read back
// (the background's rest, the highlight, "None") and the home row.
#include "portico/tabwindow.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <panora/screen.h>
#include <panora/text.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/system_state.h>

#include "events.h"
#include "headless.h"
#include "images.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/iconmenu.h"
#include "portico/lists.h"
#include "portico/start.h"
#include "portico/theme.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using portico::STACK_BACK_HOME;
using portico::STACK_CLOSE;
using portico::STACK_ICON_EDGE;

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The bounding box of the pixels of one colour within area.
SDL_Rect boundsIn(SDL_Surface* image, Uint32 colour, SDL_Rect area) {
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (headless::pixelAt(image, x, y) == colour) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A content that answers its polls from a script.
class ScriptedList : public ListMenu {
public:
    explicit ScriptedList(std::vector<int> codes) : ListMenu(true), mCodes(std::move(codes)) {}
    int eventHandling() override {
        if (mNext >= mCodes.size())
            return -1;
        return mCodes[mNext++];
    }
    int select() override { return -1; }
    void* getItemByIndex(int) override { return nullptr; }
    void draw() override {}
    int getListNum() override { return 0; }
    void activate(bool on) override { activations.push_back(on); }
    bool focused() const { return mFocused; }
    std::vector<bool> activations;

private:
    std::vector<int> mCodes;
    size_t mNext = 0;
};

EmuItem emu(const std::string& label, int roms = 0, const std::string& background = "") {
    EmuItem e;
    e.label = label;
    e.launch = "/mnt/SDCARD/Emus/" + label + "/launch.sh";
    e.folder = "/mnt/SDCARD/Emus";
    e.romsnum = roms;
    e.background = background;
    return e;
}

AppItem app(const std::string& label, const std::string& folder = "/mnt/SDCARD/Apps",
            const std::string& effect = "") {
    AppItem a;
    a.label = label;
    a.launch = folder + "/" + label + "/launch.sh";
    a.folder = folder;
    a.description = label + " notes";
    a.effectsh = effect;
    return a;
}

std::vector<int> tabIds(TabMenuWindow& window) {
    std::vector<int> ids;
    for (const TabItem& tab : window.tabs()) ids.push_back(tab.contentstr);
    return ids;
}

struct Switches {
    int favorite, recent, bests, games, ports, apps, netplay;
};

void setSwitches(const Switches& s) {
    gEnableFavoriteTab = s.favorite;
    gEnableRecentPlayedTab = s.recent;
    gEnableBestsTab = s.bests;
    gEnableRetroGameTab = s.games;
    gEnablePortsTab = s.ports;
    gEnableAppsTab = s.apps;
    gEnableNetPlayTab = s.netplay;
}

class TabWindows : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, 0);
        setSwitches({1, 1, 1, 1, 1, 1, 1});
        gEnableHomeWindow = 1;
        gAllowFocusOnTab = 1;
        sBluetoothEnable = 0;
        clearEmusApps();
        // No favourites an earlier test wrote.
        sandbox::removeAll(kFavouritesFile);
        gFavoriteChanged = gRecentListChanged = 0;
        gWinList = &mStack;
        gMainWindow = nullptr;
        events::flush();
    }
    void TearDown() override {
        freeWindows(mStack);
        delete mOwned;
        gWinList = nullptr;
        gMainWindow = nullptr;
        clearEmusApps();
        events::flush();
        ThemeScreenTest::TearDown();
    }
    // A window built as the start-up builds a fresh one.
    TabMenuWindow& fresh() {
        delete mOwned;
        mOwned = new TabMenuWindow();
        mOwned->init();
        return *mOwned;
    }
    // Five tabs: Favorites, Recent, Games, Apps, Settings.
    TabMenuWindow& fiveTabs() {
        setSwitches({1, 1, 1, 1, 1, 1, 0});
        gEmuList = {emu("Alpha", 3), emu("Beta")};
        gAppList = {app("Notes")};
        TabMenuWindow& window = fresh();
        EXPECT_EQ(tabIds(window), (std::vector<int>{1, 18, 0, 2, 15}));
        return window;
    }
    ScriptedList* script(TabMenuWindow& window, int index, std::vector<int> codes) {
        TabItem& tab = window.tabs()[static_cast<size_t>(index)];
        delete tab.tabmenu;
        auto* list = new ScriptedList(std::move(codes));
        tab.tabmenu = list;
        return list;
    }
    static int key(KavlosWindow& window, int code) {
        events::flush();
        events::push(events::user(code));
        return window.eventHandling();
    }
    static Frame frame(KavlosWindow& window) {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        window.draw();
        return Frame(headless::readWindow(), SDL_FreeSurface);
    }
    std::vector<KavlosWindow*> mStack;
    TabMenuWindow* mOwned = nullptr;
};

TEST_F(TabWindows, TabsFollowTheSwitchesAndTheCatalogue) {
    struct Case {
        const char* what;
        Switches switches;
        bool bests, ports, bluetooth;
        std::vector<int> tabs;
        int start;  // the current tab of a fresh start
        int settingsItems;
    };
    const Case cases[] = {
        {"everything on and filled",
         {1, 1, 1, 1, 1, 1, 1},
         true,
         true,
         true,
         {1, 18, 140, 0, 196, 2, 118, 15},
         2,
         9},
        {"empty Bests and Ports vanish",
         {1, 1, 1, 1, 1, 1, 1},
         false,
         false,
         false,
         {1, 18, 0, 2, 118, 15},
         1,
         8},
        {"Bests there but off: Settings",
         {1, 1, 0, 1, 1, 1, 1},
         true,
         false,
         false,
         {1, 18, 0, 2, 118, 15},
         5,
         8},
        {"all off: Settings alone", {0, 0, 0, 0, 0, 0, 0}, true, true, false, {15}, 0, 8},
        {"Ports on with ports, no Recent", {1, 0, 1, 1, 1, 0, 0}, false, true, false, {1, 0, 196, 15}, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSwitches(c.switches);
        clearEmusApps();
        gEmuList = {emu("Alpha")};
        gAppList = {app("Notes")};
        if (c.bests)
            gBestEmuList = {emu("Gold"), emu("Silver")};
        if (c.ports)
            gPortList = {app("Quake", "/mnt/SDCARD/Ports")};
        sBluetoothEnable = c.bluetooth ? 1 : 0;
        TabMenuWindow& window = fresh();
        EXPECT_EQ(tabIds(window), c.tabs);
        EXPECT_EQ(window.tabIdx(), c.start);
        auto* settings = dynamic_cast<IconMenu*>(window.findTab(TAB_SETTINGS)->tabmenu);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->getListNum(), c.settingsItems);
        bool bluetooth = false;
        for (int i = 0; i < settings->getListNum(); ++i) bluetooth |= settings->itemAt(i)->labelstridx == 117;
        EXPECT_EQ(bluetooth, c.bluetooth);
        EXPECT_EQ(settings->itemAt(settings->getListNum() - 1)->argInt, 40);
        EXPECT_TRUE(window.contentFocused());
    }
}

TEST_F(TabWindows, CatalogueItemsSkipHiddenEntriesAndStoreEffects) {
    gEmuList = {emu("Alpha", 1), emu("Beta", 12), emu("Gamma")};
    gEmuList[1].show = 0;
    gAppList = {app("Notes", "/mnt/SDCARD/Apps", "/mnt/SDCARD/Apps/Notes/fx.sh"),
                app("Store game", portico::kStoreAppsFolder, "/mnt/UDISK/Apps/Store game/fx.sh")};
    TabMenuWindow& window = fresh();
    auto* games = static_cast<IconMenu*>(window.findTab(TAB_GAMES)->tabmenu);
    ASSERT_EQ(games->getListNum(), 2);
    EXPECT_EQ(window.indexList(TAB_GAMES), (std::vector<int>{0, 2}));
    EXPECT_EQ(games->itemAt(1)->label, "Gamma");
    EXPECT_EQ(games->itemAt(0)->argInt, 23);
    auto* apps = static_cast<IconMenu*>(window.findTab(TAB_APPS)->tabmenu);
    EXPECT_EQ(apps->itemAt(0)->effectsh, "/mnt/SDCARD/Apps/Notes/fx.sh");
    // Downloaded code is never run as an effect.
    EXPECT_EQ(apps->itemAt(1)->effectsh, "");
    EXPECT_EQ(apps->itemAt(1)->argInt, 3);

    struct Case {
        int roms;
        std::string text;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "1 Game"}, Case{12, "12 Games"}, Case{-2, ""}}) {
        EmuItem e = emu("X", c.roms);
        EXPECT_EQ(emu_gen_sublabel(&e), c.text) << c.roms;
    }
    EXPECT_EQ(emu_gen_sublabel(nullptr), "");
}

TEST_F(TabWindows, SelectionAndTheBarScrollWithFiveTabs) {
    TabMenuWindow& window = fiveTabs();
    // Chosen from the home window.
    struct Choice {
        int id, idx, start;
    };
    for (const Choice& c :
         {Choice{15, 4, 2}, Choice{1, 0, 0}, Choice{18, 1, 0}, Choice{0, 2, 1}, Choice{2, 3, 2}}) {
        window.initTabIdxByContentStr(c.id, false);
        EXPECT_EQ(window.tabIdx(), c.idx) << c.id;
        EXPECT_EQ(window.tabStartIdx(), c.start) << c.id;
        EXPECT_TRUE(window.contentFocused());
    }

    // On the bar: R, R, R from the first tab.
    window.initTabIdxByContentStr(1, true);
    ASSERT_FALSE(window.contentFocused());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(key(window, KEY_HOTKEY2), -1);
    EXPECT_EQ(window.tabIdx(), 3);
    EXPECT_EQ(window.tabStartIdx(), 1);
    key(window, KEY_RIGHT);
    EXPECT_EQ(window.tabIdx(), 4);
    key(window, KEY_RIGHT);
    EXPECT_EQ(window.tabIdx(), 4);
    EXPECT_EQ(window.tabStartIdx(), 2);
    for (int i = 0; i < 4; ++i) key(window, KEY_LEFT);
    EXPECT_EQ(window.tabIdx(), 0);
    EXPECT_EQ(window.tabStartIdx(), 0);
    key(window, KEY_LEFT);
    EXPECT_EQ(window.tabIdx(), 0);
    EXPECT_EQ(window.tabStartIdx(), 0);

    // In the content (the Games icon menu): LEFT and RIGHT move the icons,
    // L and R change tabs.
    window.initTabIdxByContentStr(0, false);
    key(window, KEY_RIGHT);
    EXPECT_EQ(window.tabIdx(), 2);
    key(window, KEY_HOTKEY2);
    EXPECT_EQ(window.tabIdx(), 3);
    key(window, KEY_HOTKEY1);
    key(window, KEY_HOTKEY1);
    EXPECT_EQ(window.tabIdx(), 1);
    EXPECT_TRUE(window.contentFocused());
}

TEST_F(TabWindows, LAndRLeaveTheNetplayLobbyLikeEveryOtherTab) {
    setSwitches({0, 0, 0, 0, 0, 0, 1});
    TabMenuWindow& window = fresh();
    ASSERT_EQ(tabIds(window), (std::vector<int>{118, 15}));
    window.initTabIdxByContentStr(118, false);
    ASSERT_TRUE(window.contentFocused());
    key(window, KEY_HOTKEY2);
    EXPECT_EQ(window.tabIdx(), 1);
    key(window, KEY_HOTKEY1);
    EXPECT_EQ(window.tabIdx(), 0);
    EXPECT_TRUE(window.contentFocused());
}

TEST_F(TabWindows, TabMovesActivateTheOldAndNewContent) {
    TabMenuWindow& window = fiveTabs();
    window.initTabIdxByContentStr(0, true);
    ScriptedList* games = script(window, 2, {});
    ScriptedList* apps = script(window, 3, {});
    key(window, KEY_HOTKEY2);
    EXPECT_EQ(games->activations, (std::vector<bool>{false}));
    EXPECT_EQ(apps->activations, (std::vector<bool>{true}));
    key(window, KEY_HOTKEY1);
    EXPECT_EQ(apps->activations, (std::vector<bool>{true, false}));
}

TEST_F(TabWindows, ContentCodesAsOneTable) {
    struct Case {
        const char* what;
        int code;
        bool home, allowTab, editing;
        int result;
        bool contentFocusAfter;
    };
    const Case cases[] = {
        {"66 gives the bar the focus", STACK_ICON_EDGE, true, true, false, -1, false},
        {"back while editing asks, focus stays", STACK_CLOSE, true, false, true, -1, true},
        {"back to the home window", STACK_CLOSE, true, false, false, STACK_BACK_HOME, true},
        {"back to the bar when it may have the focus", STACK_CLOSE, true, true, false, -1, false},
        {"back to the bar without the home window", STACK_CLOSE, false, false, false, -1, false},
        {"a launch leaves", 62, true, true, false, 62, true},
        {"redraw passed", 25, true, true, false, 25, true},
        {"card mounted passed", 44, true, true, false, 44, true},
        {"card gone passed", 45, true, true, false, 45, true},
        {"USB storage passed", 48, true, true, false, 48, true},
        {"USB storage gone passed", 49, true, true, false, 49, true},
        {"other codes stay", 64, true, true, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabMenuWindow& window = fiveTabs();
        window.initTabIdxByContentStr(0, false);
        ScriptedList* content = script(window, 2, {c.code});
        content->setFocus(true);
        gEnableHomeWindow = c.home;
        gAllowFocusOnTab = c.allowTab;
        window.mEditingTab = c.editing ? 2 : -1;
        EXPECT_EQ(window.eventHandling(), c.result);
        EXPECT_EQ(window.contentFocused(), c.contentFocusAfter);
        EXPECT_EQ(content->focused(), c.contentFocusAfter);
        EXPECT_EQ(window.tabIdx(), 2);
    }
}

TEST_F(TabWindows, BarKeysEnterTheContentAndGoHome) {
    struct Case {
        const char* what;
        bool swap, home;
        int key, result;
        bool contentFocusAfter;
    };
    const Case cases[] = {
        {"A enters", false, true, KEY_A, -1, true},
        {"DOWN enters", false, true, KEY_DOWN, -1, true},
        {"B goes home", false, true, KEY_B, STACK_BACK_HOME, false},
        {"B without the home window", false, false, KEY_B, -1, false},
        {"A (back when swapped) enters and goes home", true, true, KEY_A, STACK_BACK_HOME, true},
        {"A swapped, no home window", true, false, KEY_A, -1, true},
        {"B (confirm when swapped) stays", true, true, KEY_B, -1, false},
        {"storage code passed", false, true, 44, 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabMenuWindow& window = fiveTabs();
        window.initTabIdxByContentStr(0, true);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.swap ? 1 : 0);
        gEnableHomeWindow = c.home;
        EXPECT_EQ(key(window, c.key), c.result);
        EXPECT_EQ(window.contentFocused(), c.contentFocusAfter);
    }
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
}

TEST_F(TabWindows, StartCyclesTheStyleAndSavesIt) {
    gEmuList = {emu("A"), emu("B"), emu("C"), emu("D"), emu("E"), emu("F"), emu("G"), emu("H"), emu("I")};
    gAppList = {app("Notes")};
    setSwitches({0, 0, 0, 1, 0, 1, 0});
    // Restored with positions for the three tabs (Games, Apps, Settings).
    cJSON* saved = cJSON_Parse(
        R"({"tabidx": 0, "tabstartidx": 0, "tabstate": [{"currpos": 6, "pagestart": 4, "pageend": 6}, {}, {}]})");
    delete mOwned;
    mOwned = new TabMenuWindow();
    mOwned->restoreState(saved);
    cJSON_Delete(saved);
    mOwned->init();
    TabMenuWindow& window = *mOwned;
    window.initTabIdxByContentStr(0, true);
    struct Step {
        int style, rows, cols;
    };
    for (const Step& s : {Step{1, 2, 4}, Step{2, 5, 10}, Step{0, 1, 5}, Step{1, 2, 4}}) {
        EXPECT_EQ(key(window, KEY_START), -1);
        EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1), s.style);
        cJSON* doc = cJSON_Parse(sandbox::readFile(SYSTEM_STATE_FILE).c_str());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(cJSON_GetObjectItem(doc, "menustylel1")->valueint, s.style);
        cJSON_Delete(doc);
        auto* games = static_cast<IconMenu*>(window.findTab(TAB_GAMES)->tabmenu);
        EXPECT_EQ(games->getRows(), s.rows);
        EXPECT_EQ(games->getCols(), s.cols);
        // The saved cursor comes back with every rebuild.
        EXPECT_EQ(games->getCurrentPos(), 6) << s.style;
        EXPECT_EQ(window.tabIdx(), 0);
    }
    // A changed tab count drops the saved positions.
    gEnableAppsTab = 0;
    window.refresh();
    key(window, KEY_START);
    EXPECT_EQ(static_cast<IconMenu*>(window.findTab(TAB_GAMES)->tabmenu)->getCurrentPos(), 0);
    SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, 0);
}

TEST_F(TabWindows, StateRoundTrip) {
    setSwitches({1, 1, 1, 1, 0, 1, 0});
    gEmuList = {emu("A"), emu("B"), emu("C"), emu("D"), emu("E"), emu("F")};
    gBestEmuList = {emu("Gold"), emu("Silver")};
    gAppList = {app("Notes"), app("Clock")};
    TabMenuWindow& window = fresh();
    // A fresh start with best-of emulators opens on Bests.
    EXPECT_EQ(window.tabIdx(), 2);
    window.initTabIdxByContentStr(0, false);
    auto* games = static_cast<IconMenu*>(window.findTab(TAB_GAMES)->tabmenu);
    frame(window);
    key(window, KEY_RIGHT);
    key(window, KEY_RIGHT);
    frame(window);
    const int cursor = games->getCurrentPos(), focus = games->getFocusIdx();
    ASSERT_GT(cursor, 0);

    gFavoriteChanged = 1;
    cJSON* obj = cJSON_CreateObject();
    window.saveState(obj);
    cJSON* favourites = cJSON_GetArrayItem(cJSON_GetObjectItem(obj, "tabstate"), 0);
    cJSON* recent = cJSON_GetArrayItem(cJSON_GetObjectItem(obj, "tabstate"), 1);
    cJSON* state = cJSON_GetArrayItem(cJSON_GetObjectItem(obj, "tabstate"), 3);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(obj, "tabstate")), 6);
    EXPECT_EQ(cJSON_GetObjectItem(obj, "tabidx")->valueint, 3);
    // No Favorites or Recent list here (no file, no recent games): {}.
    EXPECT_EQ(cJSON_GetArraySize(favourites), 0);
    EXPECT_EQ(cJSON_GetArraySize(recent), 0);
    EXPECT_EQ(cJSON_GetObjectItem(state, "currpos")->valueint, cursor);
    EXPECT_EQ(cJSON_GetObjectItem(state, "focusidx")->valueint, focus);

    // A favourites change saves the Favorites list at its top.
    auto* list = new portico::TextMenu(nullptr, nullptr, 6, 0);
    list->insertItem(new TextMenuItem("Moon", nullptr, nullptr, false));
    window.tabs()[0].tabmenu = list;
    cJSON* changed = cJSON_CreateObject();
    window.saveState(changed);
    char* text = cJSON_PrintUnformatted(cJSON_GetArrayItem(cJSON_GetObjectItem(changed, "tabstate"), 0));
    EXPECT_STREQ(text, R"({"currpos":0})");
    cJSON_free(text);
    cJSON_Delete(changed);
    gFavoriteChanged = 0;

    TabMenuWindow restored;
    restored.restoreState(obj);
    restored.init();
    EXPECT_EQ(restored.tabIdx(), 3);
    EXPECT_EQ(restored.tabStartIdx(), window.tabStartIdx());
    auto* again = static_cast<IconMenu*>(restored.findTab(TAB_GAMES)->tabmenu);
    EXPECT_EQ(again->getCurrentPos(), cursor);
    EXPECT_EQ(again->getFocusIdx(), focus);
    restored.quit();
    cJSON_Delete(obj);

    // A theme change keeps the tab and the first shown tab.
    const int idx = window.tabIdx(), start = window.tabStartIdx();
    std::string theme = "/tmp/other-theme/";
    sandbox::makeDirs(theme + "skin");
    char* before = gThemePath;
    gThemePath = strdup(theme.c_str());
    window.refresh();
    EXPECT_EQ(window.tabIdx(), idx);
    EXPECT_EQ(window.tabStartIdx(), start);
    EXPECT_NE(window.findTab(TAB_GAMES)->tabmenu, games);
    free(gThemePath);
    gThemePath = before;
}

TEST_F(TabWindows, SwitchChangeRebuildsOnSettings) {
    TabMenuWindow& window = fiveTabs();
    window.initTabIdxByContentStr(1, false);
    gEnableRecentPlayedTab = 0;
    window.refresh();
    EXPECT_EQ(tabIds(window), (std::vector<int>{1, 0, 2, 15}));
    EXPECT_EQ(window.tabIdx(), 3);
    EXPECT_EQ(window.tabStartIdx(), 1);
}

TEST_F(TabWindows, RemovedFavouritesRewriteTheFileAndAReadOnlyCardKeepsIt) {
    setSwitches({1, 0, 0, 1, 0, 1, 0});
    gEmuList = {emu("Family Console")};
    gAppList = {app("Notes")};
    TabMenuWindow& window = fresh();
    auto* list = new portico::TextMenu(nullptr, nullptr, 6, 0);
    auto row = [&](const char* label, Action* action) {
        auto* item = new FavouriteItem(label, nullptr, action, true);
        list->insertItem(item);
        return item;
    };
    EmuItem& fc = gEmuList[0];
    row("Moon Harbour", new EmuAction(&fc, "Moon Harbour", "/mnt/SDCARD/Roms/FC/Moon.nes",
                                      "/mnt/SDCARD/Imgs/FC/Moon.png", 23, true, 0, -1));
    FavouriteItem* gone =
        row("Brick Rally", new EmuAction(&fc, "Brick Rally", "/mnt/SDCARD/Roms/FC/Brick.nes",
                                         "/mnt/SDCARD/Imgs/FC/Brick.png", 23, true, 0, -1));
    row("Notes", new AppAction(3, &gAppList[0]));
    row("Tiny Knight",
        new EmuAction(&fc, "Tiny Knight", "/mnt/SDCARD/Roms/FC/Tiny.nes", "", 23, true, 0, -1));
    window.tabs()[0].tabmenu = list;
    sandbox::writeFile(kFavouritesFile, "old\n");

    gone->mRemoved = true;
    window.refresh();
    const std::string written =
        R"({"label":"Moon Harbour","launch":"/mnt/SDCARD/Emus/Family Console/launch.sh","rompath":"/mnt/SDCARD/Roms/FC/Moon.nes","imgpath":"/mnt/SDCARD/Imgs/FC/Moon.png","sublabel":"Family Console","type":23,"order":2})"
        "\n"
        R"({"label":"Notes","launch":"/mnt/SDCARD/Apps/Notes/launch.sh","sublabel":"Notes notes","type":3,"order":1})"
        "\n"
        R"({"label":"Tiny Knight","launch":"/mnt/SDCARD/Emus/Family Console/launch.sh","rompath":"/mnt/SDCARD/Roms/FC/Tiny.nes","imgpath":"","sublabel":"Family Console","type":23,"order":0})"
        "\n";
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), written);
    // The list was built again from the file (none without the reader).
    EXPECT_EQ(gFavoriteChanged, 0);
    EXPECT_EQ(gRecentListChanged, 1);

    // A card gone read-only: the file stays as it was.
    auto* second = new portico::TextMenu(nullptr, nullptr, 6, 0);
    auto* only = new FavouriteItem("Moon Harbour", nullptr,
                                   new EmuAction(&fc, "Moon Harbour", "/x", "/y", 23, true, 0, -1), true);
    second->insertItem(only);
    delete window.tabs()[0].tabmenu;
    window.tabs()[0].tabmenu = second;
    only->mRemoved = true;
    ASSERT_EQ(mount("/mnt/SDCARD/Roms", "/mnt/SDCARD/Roms", nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, "/mnt/SDCARD/Roms", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    window.refresh();
    EXPECT_EQ(sandbox::readFile(kFavouritesFile), written);
    ASSERT_EQ(umount("/mnt/SDCARD/Roms"), 0);
}

bool mounted(const char* path) {
    return sandbox::readFile("/proc/mounts").find(std::string(" ") + path + " ") != std::string::npos;
}

TEST_F(TabWindows, StorageCards) {
    // The device's own application, and one on the card.
    sandbox::writeFile("/usr/kavlon/apps/Files/config.json", R"({"label": "Files", "launch": "run.sh"})");
    sandbox::writeFile("/mnt/SDCARD/Apps/Notes/config.json", R"({"label": "Notes", "launch": "run.sh"})");
    sandbox::writeFile("/mnt/SDCARD/Emus/FC/config.json",
                       R"({"label": "FC", "launch": "l.sh", "rompath": "/r", "imgpath": "/i"})");
    setSwitches({1, 1, 0, 1, 0, 1, 1});
    TabMenuWindow& window = fresh();
    EXPECT_TRUE(gEmuList.empty());

    // Mounted: the catalogue is read again and every tab rebuilt.
    window.handleSdcard(portico::EVENT_SDCARD_MOUNTED);
    ASSERT_EQ(gEmuList.size(), 1u);
    EXPECT_EQ(window.findTab(TAB_GAMES)->tabmenu->getListNum(), 1);
    EXPECT_EQ(window.findTab(TAB_APPS)->tabmenu->getListNum(), 2);

    // Gone while the USB storage still is: reloaded as for a mount.
    std::vector<std::string> unmounted;
    for (const char* path : {"/mnt/SDCARD", "/mnt/exUDISK"})
        while (mounted(path) && umount2(path, MNT_DETACH) == 0) unmounted.push_back(path);
    sandbox::makeDirs("/mnt/exUDISK");
    ASSERT_EQ(mount("tmpfs", "/mnt/exUDISK", "tmpfs", 0, nullptr), 0);
    ListMenu* games = window.findTab(TAB_GAMES)->tabmenu;
    window.handleSdcard(portico::EVENT_SDCARD_UMOUNTED);
    EXPECT_NE(window.findTab(TAB_GAMES)->tabmenu, nullptr);
    EXPECT_NE(window.findTab(TAB_GAMES)->tabmenu, games);
    ASSERT_EQ(umount("/mnt/exUDISK"), 0);

    // Nothing mounted: Netplay, Settings and the device's own apps stay.
    ListMenu* netplay = window.findTab(TAB_NETPLAY)->tabmenu;
    window.handleSdcard(portico::EVENT_EXTUDISK_UMOUNTED);
    EXPECT_EQ(window.findTab(TAB_GAMES)->tabmenu, nullptr);
    EXPECT_EQ(window.findTab(TAB_FAVORITES)->tabmenu, nullptr);
    EXPECT_EQ(window.findTab(TAB_NETPLAY)->tabmenu, netplay);
    EXPECT_NE(window.findTab(TAB_SETTINGS)->tabmenu, nullptr);
    ASSERT_NE(window.findTab(TAB_APPS)->tabmenu, nullptr);
    auto* apps = static_cast<IconMenu*>(window.findTab(TAB_APPS)->tabmenu);
    ASSERT_EQ(apps->getListNum(), 1);
    EXPECT_EQ(apps->itemAt(0)->label, "Files");
    // Other codes change nothing.
    window.handleSdcard(25);
    EXPECT_EQ(window.findTab(TAB_APPS)->tabmenu, apps);
    (void)unmounted;
}

// Drawing, over a theme whose bar pieces and backgrounds are solid colours.
class TabDrawing : public TabWindows {
protected:
    void SetUp() override {
        TabWindows::SetUp();
        if (HasFatalFailure())
            return;
        sandbox::removeAll(kTheme);
        sandbox::makeDirs(kTheme + "skin");
        piece("main-nav-sel-left.png", 24, kRed);
        piece("main-nav-sel-mid.png", 4, kGreen);
        piece("main-nav-sel-right.png", 24, kBlue);
        piece("main-nav-light-left.png", 8, kRed);
        piece("main-nav-light-mid.png", 4, kGreen);
        piece("main-nav-light-right.png", 8, kBlue);
        images::savePng(images::solid(1280, 720, kYellow), kTheme + "yellow.png");
        images::savePng(images::solid(1280, 720, kCyan), kTheme + "cyan.png");
        mBuiltIn = gThemePath;
        gThemePath = strdup(kTheme.c_str());
    }
    void TearDown() override {
        free(gThemePath);
        gThemePath = mBuiltIn;
        TabWindows::TearDown();
    }
    void piece(const std::string& name, int w, Uint32 colour) {
        images::savePng(images::solid(w, 30, colour), kTheme + "skin/" + name);
    }
    const std::string kTheme = "/tmp/tab-theme/";
    static constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    static constexpr Uint32 kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF;
    char* mBuiltIn = nullptr;
};

TEST_F(TabDrawing, TheBackgroundFollowsTheCursorAfterItRests) {
    stepped::SteppedClock clock;
    setSwitches({0, 0, 0, 1, 0, 0, 0});
    gEmuList = {emu("A", 0, kTheme + "yellow.png"), emu("B", 0, kTheme + "cyan.png"),
                emu("C", 0, kTheme + "yellow.png")};
    gEmuList[1].effectsh = "/mnt/SDCARD/Emus/B/fx.sh";
    gEmuList[1].themecolor = "00FFFF";
    TabMenuWindow& window = fresh();
    window.initTabIdxByContentStr(0, false);
    frame(window);
    EXPECT_EQ(window.shownBackground(), "");
    clock.advance(501);
    frame(window);
    EXPECT_EQ(window.shownBackground(), kTheme + "yellow.png");
    // Passing B on the way to C, which looks like A: nothing changes.
    key(window, KEY_RIGHT);
    frame(window);
    clock.advance(300);
    frame(window);
    key(window, KEY_RIGHT);
    frame(window);
    clock.advance(300);
    frame(window);
    EXPECT_EQ(window.shownBackground(), kTheme + "yellow.png");
    EXPECT_EQ(window.shownEffect(), "");
    // Back on B: its look after more than 500 ms, colour and effect with it.
    key(window, KEY_LEFT);
    frame(window);
    clock.advance(500);
    frame(window);
    EXPECT_EQ(window.shownBackground(), kTheme + "yellow.png");
    clock.advance(1);
    frame(window);
    EXPECT_EQ(window.shownBackground(), kTheme + "cyan.png");
    EXPECT_EQ(window.shownThemeColor(), "00FFFF");
    EXPECT_EQ(window.shownEffect(), "/mnt/SDCARD/Emus/B/fx.sh");
    // Drawn behind the window once the fade is over.
    EXPECT_TRUE(sandbox::waitUntil(
        [&] {
            clock.advance(50);
            return headless::pixelAt(frame(window).get(), 4, 400) == kCyan;
        },
        10000, 20));
}

TEST_F(TabDrawing, HighlightTilesAndMissingPieces) {
    setSwitches({0, 0, 0, 1, 0, 0, 0});
    TabMenuWindow& window = fresh();
    auto bounds = [&](Uint32 colour) {
        Frame shot = frame(window);
        headless::keepFrame(shot.get(), "tab-highlight");
        return boundsIn(shot.get(), colour, {0, 0, 1280, 80});
    };
    // The title of the current tab (Settings, the last) on the bar.
    window.initTabIdxByContentStr(TAB_SETTINGS, true);
    SDL_Rect left = bounds(kRed), mid = bounds(kGreen), right = bounds(kBlue);
    ASSERT_GT(left.w, 0);
    EXPECT_EQ(left.y, 0);
    EXPECT_EQ(left.w, 24);
    EXPECT_EQ(mid.x, left.x + 24);
    EXPECT_EQ(right.x, mid.x + mid.w);
    const int titleW = DrawString(gNavFont, {0, 0, 1280, 39}, getLangStr(15), gNavColorTxt, 3, false, true);
    EXPECT_EQ(mid.w / 4, (titleW + 36 - 24 - 24 + 4) / 4);
    // With the content focused, the thin line under the title.
    window.initTabIdxByContentStr(TAB_SETTINGS, false);
    SDL_Rect line = bounds(kRed);
    EXPECT_EQ(line.y, 45);
    EXPECT_EQ(line.x, left.x + 17 - 15);

    window.initTabIdxByContentStr(TAB_SETTINGS, true);
    // Missing from the theme and from the launcher's own images.
    for (const std::string& dir : {kTheme, resfolder::kRes + "/"})
        sandbox::removeAll(dir + "skin/main-nav-sel-mid.png");
    window.refresh();  // same theme: nothing reloaded
    EXPECT_GT(bounds(kGreen).w, 0);
    // Reloading (a theme change) drops the missing piece: left and right
    // side by side.
    char* same = strdup(gThemePath);
    free(gThemePath);
    gThemePath = strdup("/tmp/tab-theme//");
    window.refresh();
    SDL_Rect l2 = bounds(kRed), r2 = bounds(kBlue);
    EXPECT_EQ(bounds(kGreen).w, 0);
    EXPECT_EQ(r2.x, l2.x + l2.w);
    // Without a left piece only the right one is drawn, at the title.
    for (const std::string& dir : {kTheme, resfolder::kRes + "/"})
        sandbox::removeAll(dir + "skin/main-nav-sel-left.png");
    free(gThemePath);
    gThemePath = same;
    window.refresh();
    EXPECT_EQ(bounds(kRed).w, 0);
    EXPECT_EQ(bounds(kBlue).x, l2.x + 17);
}

TEST_F(TabDrawing, ATabWithoutContentShowsNone) {
    setSwitches({1, 0, 0, 0, 0, 0, 0});
    TabMenuWindow& window = fresh();
    window.initTabIdxByContentStr(TAB_FAVORITES, false);
    ASSERT_EQ(window.currentTab()->tabmenu, nullptr);
    Frame shot = frame(window);
    // The text sits in the middle of the screen.
    SDL_Color c = gListColorTxt;
    Uint32 colour = 0xFF000000u | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
    SDL_Rect text = boundsIn(shot.get(), colour, {0, 100, 1280, 540});
    ASSERT_GT(text.w, 0);
    EXPECT_NEAR(text.x + text.w / 2, 640, 4);
    EXPECT_NEAR(text.y + text.h / 2, 360, 12);
}

TEST_F(TabWindows, TheTabMenuOffersTheTabsEntries) {
    struct Case {
        int tab;
        std::vector<int> texts;
        int y;
    };
    setSwitches({1, 1, 0, 1, 0, 1, 1});
    gEmuList = {emu("A")};
    TabMenuWindow& window = fresh();
    const Case cases[] = {
        {TAB_GAMES, {168, 212, 54}, 270}, {TAB_APPS, {168, 212, 54}, 270}, {TAB_SETTINGS, {212, 54}, 300},
        {TAB_NETPLAY, {212, 54}, 300},    {TAB_FAVORITES, {212, 54}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        window.initTabIdxByContentStr(c.tab, true);
        key(window, KEY_MENU_KEY);
        ASSERT_EQ(mStack.size(), 1u);
        auto* popup = dynamic_cast<PopUpWindow*>(mStack.back());
        ASSERT_NE(popup, nullptr);
        ::TextMenuDrawer* menu = popup->getMenu();
        ASSERT_EQ(menu->getListNum(), static_cast<int>(c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(static_cast<TextMenuItem*>(menu->getItemByIndex(static_cast<int>(i)))->getLabel(),
                      getLangStr(c.texts[i]));
        EXPECT_EQ(menu->getRect().y, c.y);
        EXPECT_EQ(menu->mItemHeight, 60);
        freeWindows(mStack);
    }
    // Favorites with a row: remove and clear.
    auto* list = new portico::TextMenu(nullptr, nullptr, 6, 0);
    list->insertItem(new FavouriteItem("Moon", nullptr, nullptr, false));
    window.findTab(TAB_FAVORITES)->tabmenu = list;
    window.initTabIdxByContentStr(TAB_FAVORITES, true);
    key(window, KEY_MENU_KEY);
    ::TextMenuDrawer* menu = static_cast<PopUpWindow*>(mStack.back())->getMenu();
    EXPECT_EQ(menu->getListNum(), 4);
    EXPECT_EQ(static_cast<TextMenuItem*>(menu->getItemByIndex(0))->getLabel(), getLangStr(81));
    EXPECT_EQ(menu->getRect().y, 240);
}

// The home window.
class HomeWindows : public TabWindows {};

int rowTitle(HomeWindow& home, int i) {
    return home.row()->itemAt(i)->labelstridx;
}

TEST_F(HomeWindows, TheRowFollowsTheSwitches) {
    struct Case {
        Switches switches;
        bool bests, ports;
        std::vector<int> titles;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1}, true, true, {1, 18, 140, 0, 196, 2, 118, 15}},
        {{1, 1, 1, 1, 1, 1, 1}, false, false, {1, 18, 0, 2, 118, 15}},
        {{0, 0, 0, 0, 0, 0, 0}, true, true, {15}},
    };
    for (const Case& c : cases) {
        setSwitches(c.switches);
        clearEmusApps();
        if (c.bests)
            gBestEmuList = {emu("Gold")};
        if (c.ports)
            gPortList = {app("Quake")};
        HomeWindow home;
        std::vector<int> titles;
        for (int i = 0; i < home.row()->getListNum(); ++i) titles.push_back(rowTitle(home, i));
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(home.row()->getFocusIdx(), titles.size() > 1 ? 1 : 0);
        EXPECT_EQ(home.row()->itemAt(0)->argInt, 0);
    }
    // A switch change rebuilds the row on the next refresh.
    setSwitches({1, 1, 1, 1, 1, 1, 1});
    HomeWindow home;
    home.refresh();
    IconMenu* row = home.row();
    home.refresh();
    EXPECT_EQ(home.row(), row);
    const int count = row->getListNum();
    gEnableNetPlayTab = 0;
    home.refresh();
    EXPECT_NE(home.row(), row);
    EXPECT_EQ(home.row()->getListNum(), count - 1);
}

TEST_F(HomeWindows, SearchIconTakesTheFocusAndRunsTheSearch) {
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, swap ? 1 : 0);
        HomeWindow home;
        EXPECT_EQ(key(home, KEY_UP), STACK_ICON_EDGE);
        EXPECT_FALSE(home.menuFocused());
        // The back key and others do nothing here.
        EXPECT_EQ(key(home, swap ? KEY_A : KEY_B), -1);
        EXPECT_EQ(key(home, KEY_LEFT), -1);
        // Storage codes still reach the frame loop.
        EXPECT_EQ(key(home, portico::EVENT_SDCARD_UMOUNTED), portico::EVENT_SDCARD_UMOUNTED);
        EXPECT_TRUE(mStack.empty());
        EXPECT_EQ(key(home, swap ? KEY_B : KEY_A), -1);
        ASSERT_EQ(mStack.size(), 1u);
        EXPECT_EQ(mStack[0]->type, 34);
        EXPECT_FALSE(home.menuFocused());
        EXPECT_EQ(key(home, KEY_DOWN), -1);
        EXPECT_TRUE(home.menuFocused());
        freeWindows(mStack);
    }
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
}

TEST_F(HomeWindows, ChoosingAnIconShowsTheTabWindowMadeOnDemand) {
    setSwitches({1, 1, 0, 1, 0, 1, 0});
    gEmuList = {emu("A")};
    KavlosWindow* home = portico::makeHomeWindow(-1, 48);
    mStack.push_back(home);
    home->refresh();
    frame(*home);
    // Right from the second icon (Recent) to Games.
    key(*home, KEY_RIGHT);
    ASSERT_EQ(gMainWindow, nullptr);
    EXPECT_EQ(key(*home, KEY_A), 0);
    ASSERT_NE(gMainWindow, nullptr);
    ASSERT_EQ(mStack.size(), 2u);
    EXPECT_EQ(mStack[1], gMainWindow);
    auto* tab = static_cast<TabMenuWindow*>(gMainWindow);
    EXPECT_EQ(tab->currentTab()->contentstr, TAB_GAMES);
    EXPECT_TRUE(tab->contentFocused());
    // The frame loop's storage handling finds it too.
    EXPECT_EQ(portico::loopHooks().mainWindow(), gMainWindow);
}

// Screenshots of the home window and of every tab in every style, to look
// at ($PANORA_TEST_FRAMES).
TEST_F(TabWindows, Screenshots) {
    gEmuList = {emu("Family Console", 3), emu("Pocket Advance", 1), emu("Mega Drive", 12)};
    gBestEmuList = {emu("Gold", 2), emu("Silver"), emu("Bronze", 5)};
    gPortList = {app("Quake", "/mnt/SDCARD/Ports")};
    gAppList = {app("Notes"), app("World Clock")};
    HomeWindow home;
    home.refresh();
    headless::keepFrame(frame(home).get(), "home");
    for (int style = 0; style < 3; ++style) {
        SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, style);
        TabMenuWindow& window = fresh();
        for (const TabItem& tab : std::vector<TabItem>(window.tabs())) {
            window.initTabIdxByContentStr(tab.contentstr, false);
            frame(window);
            headless::keepFrame(frame(window).get(),
                                "tab-" + std::to_string(tab.contentstr) + "-style" + std::to_string(style));
        }
    }
    SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, 0);
}

}  // namespace
