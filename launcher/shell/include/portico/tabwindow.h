// The home screen's tab window: a bar of tab titles (Favorites, Recent,
// Bests, Games, Ports, Apps, Netplay, Settings; the first seven each behind
// a switch, Bests and Ports only while their catalogue lists hold entries)
// over the current tab's content, a list menu: icon menus of the
// catalogue's emulators and applications in one of three styles, the
// favourites and recent lists, the netplay lobby, the grid of settings
// groups. There is one per run, kept in gMainWindow; code 68 takes it off
// the stack and the home window puts it back. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <panora/surface.h>

#include "portico/window.h"

class IconMenu;
class ListMenu;
class TextMenu;
struct EmuItem;
struct AppItem;

// One tab: its title's string id, which also names its kind, and its
// content (owned; null until built and after it was dropped).
struct TabItem {
    int contentstr;
    ListMenu* tabmenu = nullptr;
};

// The tab kinds by title id.
enum TabKind : int {
    TAB_GAMES = 0,
    TAB_FAVORITES = 1,
    TAB_APPS = 2,
    TAB_SETTINGS = 15,
    TAB_RECENT = 18,
    TAB_NETPLAY = 118,
    TAB_BESTS = 140,
    TAB_PORTS = 196,
};

// A tab's list positions saved in the window state, waiting to be applied.
struct TabState {
    int currpos = -1;
    int pagestart = -1;
    int pageend = -1;
    int focusidx = -1;
};

namespace portico {

// The title id of the home and tab windows: no title text.
inline constexpr int kHomeTitle = 214;
// The window types.
inline constexpr int kTabWindowType = 0;
inline constexpr int kHomeWindowType = 48;
// The catalogue folder the app store installs into: what it holds was
// downloaded, so its effect commands are never run.
inline constexpr const char* kStoreAppsFolder = "/mnt/UDISK/Apps";
// The background of the focused entry follows the cursor once it rested
// this long.
inline constexpr uint64_t kBackgroundRestMs = 500;

// The LED effect command of a catalogue entry loaded from folder: "" for
// the app store's applications, else effectsh. The tab window and the
// editing grids take an entry's effect from here.
std::string entryEffect(const std::string& folder, const std::string& effectsh);
std::string entryEffect(const AppItem& app);
std::string entryEffect(const EmuItem& emu);

// The icon menu of a catalogue tab in a content style (Bests: always the
// three-cell carousel), and the item of an emulator or an application in it
// (type: the application's launch, 3 or 47).
IconMenu* iconMenuOfStyle(int contentstr, int style);
void addEmuItem(IconMenu& menu, EmuItem& emu, int contentstr, int style);
void addAppItem(IconMenu& menu, AppItem& app, int contentstr, int style, int type);

// A redraw or a storage code (25, 44, 45, 48, 49): the frame loop acts on
// these whatever window is on top, so the home and tab windows hand them on.
bool forTheFrameLoop(int code);

// The global game search of the home window and of the tab window's
// SELECT: every ROM database brought up to date under the scanning screen
// (the UI thread waits), then a MultipleDBSearchWindow pushed.
void globalSearch();

// The tab window in gMainWindow, constructed and init()ed when there is
// none yet (a restored stack without it); null only without a stack.
KavlosWindow* ensureMainWindow();

// The window factory's builders (types 0 and 48). Each also sets the
// frame loop's storage hooks and the icon menus' tab choice.
KavlosWindow* makeTabWindow(int title, int type);
KavlosWindow* makeHomeWindow(int title, int type);

}  // namespace portico

// The sub-label of an emulator item (an EmuItem): "" without ROMs, else
// "%d Game" or "%d Games" (strings 150 and 151) with the count, cut at 31
// bytes.
std::string emu_gen_sublabel(void* entry);

// Opens the editing mode of the current tab through the window's event
// 47; 60, so the popup that ran it closes.
int change_to_editor_mode(void* arg);

class TabMenuWindow : public KavlosWindow {
public:
    TabMenuWindow();
    ~TabMenuWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override;
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;

    // Builds the tabs and every content, applies the saved positions while
    // their count matches.
    void initTab();
    // Deletes every content and empties the tab list.
    void deinitTab();
    // Builds every content still missing; then takes gThemePath.
    void initContent();
    // The same for the Apps tab alone.
    void initAppContent();
    // Makes the tab with the title id current; the content gets the focus
    // unless focusTabBar.
    void initTabIdxByContentStr(int contentstr, bool focusTabBar);
    // A storage card (44 or 48) mounted or (45, 49) unmounted.
    void handleSdcard(int code);
    // A key, or a code the content handed back.
    void handleTab(int code);

    // The tab with the title id, or null.
    TabItem* findTab(int contentstr);
    std::vector<TabItem>& tabs() { return mTabList; }
    TabItem* currentTab();
    int tabIdx() const { return mTabIdx; }
    int tabStartIdx() const { return mTabStartIdx; }
    bool contentFocused() const { return mContentFocused; }
    const std::string& shownBackground() const { return mBgPath; }
    const std::string& shownEffect() const { return mEffect; }
    const std::string& shownThemeColor() const { return mThemeColor; }
    const std::vector<int>& indexList(int contentstr) const;

    // The editing mode of the icon tabs: opened by event 47 on the current
    // tab, asked about (save or not) when its grid gives back the back key,
    // closed by event 46.
    void openEditingMode();
    void askToSaveEditing();
    void closeEditingMode();

    int mInitTabId = -1;
    bool mFocusTabBar = false;
    int mEditingTab = -1;

private:
    void loadBarImages();
    void releaseBarImages();
    ListMenu* buildIconContent(int contentstr);
    void applyTabState();
    void setContentFocus(bool focused);
    void selectTab(int contentstr);
    void nextTab();
    void previousTab();
    void switchTab(int old);
    void nextStyle();
    void openTabMenu();
    void refreshContents();
    void refreshFavourites();
    void rebuildHomeList(int contentstr, TextMenu* (*create)());
    void dropContent(TabItem& tab);
    bool validTab(int index) const { return index >= 0 && index < static_cast<int>(mTabList.size()); }
    bool editing() const { return validTab(mEditingTab); }
    void focusedEntry(std::string& bg, std::string& colour, std::string& effect);
    void drawBar();

    enum BarImage {
        TIPS_L,
        TIPS_R,
        LIGHT_LEFT,
        LIGHT_MID,
        LIGHT_RIGHT,
        SEL_LEFT,
        SEL_MID,
        SEL_RIGHT,
        BAR_IMAGES
    };
    KavlonSurface* mBarImages[BAR_IMAGES] = {};
    int mTabIdx = -1;
    int mTabStartIdx = -1;
    std::vector<TabItem> mTabList;
    std::vector<TabState> mTabState;
    int mVisibleTabNum = 3;
    bool mContentFocused = true;
    std::string mThemePath;
    uint64_t mBgChangeTime = 0;
    std::string mPendingBg;
    std::string mBgPath;
    std::string mThemeColor;
    std::string mEffect;
    std::vector<int> mAppIdx;
    std::vector<int> mEmuIdx;
    std::vector<int> mBestIdx;
    std::vector<int> mPortIdx;
    int mTabFlags[7];
};

// The seven tab switches in the order Favorites, Recent, Bests, Games,
// Ports, Apps, Netplay.
void copyTabFlags(int flags[7]);
bool sameTabFlags(const int flags[7]);

class IconMenu;

// The navigation page: one row of large icons, one per tab that is on,
// and the search icon above it. Always at the bottom of the stack.
class HomeWindow : public KavlosWindow {
public:
    HomeWindow();
    ~HomeWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override {}
    void init() override {}
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;

    // Builds the row into mIconMenu (the caller deleted the old one).
    void initMenu();
    IconMenu* row() const { return mIconMenu; }
    bool menuFocused() const { return mMenuFocused != 0; }

private:
    void loadSearchIcons();

    IconMenu* mIconMenu = nullptr;
    int mMenuFocused = 1;
    KavlonSurface* mSearchIcon = nullptr;
    KavlonSurface* mSearchIconFocused = nullptr;
    std::string mThemePath;
    int mTabFlags[7];
};
