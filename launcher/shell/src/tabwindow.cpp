// The tab window: which tabs there are and what they hold, which tab is
// current, the positions it saves, its per-frame refresh and its reaction to
// storage cards. Keys and drawing are in tabkeys.cpp.
#include "portico/tabwindow.h"

#include <cjson/cJSON.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <panora/textmenu.h>
#include <statora/json.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favouritefile.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/lobby.h"
#include "portico/games/romdb.h"
#include "portico/iconmenu.h"
#include "portico/lang.h"
#include "portico/settings.h"
#include "portico/showconf.h"
#include "portico/start.h"
#include "portico/theme.h"
#include "portico/threads.h"

namespace portico {

std::string entryEffect(const std::string& folder, const std::string& effectsh) {
    return folder == kStoreAppsFolder ? std::string() : effectsh;
}

std::string entryEffect(const AppItem& app) {
    return entryEffect(app.folder, app.effectsh);
}

std::string entryEffect(const EmuItem& emu) {
    return entryEffect(emu.folder, emu.effectsh);
}

}  // namespace portico

using namespace portico;

namespace {

constexpr const char* kBarImageFiles[] = {
    "skin/tips-L.png",
    "skin/tips-R.png",
    "skin/main-nav-light-left.png",
    "skin/main-nav-light-mid.png",
    "skin/main-nav-light-right.png",
    "skin/main-nav-sel-left.png",
    "skin/main-nav-sel-mid.png",
    "skin/main-nav-sel-right.png",
};

const char* themeDir() {
    return gThemePath ? gThemePath : kPorticoResourceDir;
}

std::string themeText() {
    return gThemePath ? gThemePath : "";
}

int menuStyle() {
    return GetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1);
}

const char* orNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

// One settings group of the Settings tab.
struct SettingsGroup {
    int title;
    const char* focusIcon;
    const char* icon;
    int type;
    bool bluetooth;
};

constexpr SettingsGroup kSettingsGroups[] = {
    {142, "skin/ic-display.png", "skin/ic-display-n.png", 36, false},
    {95, "skin/ic-volume.png", "skin/ic-volume-n.png", 37, false},
    {111, "skin/ic-wifi.png", "skin/ic-wifi-n.png", 25, false},
    {114, "skin/ic-hotspot.png", "skin/ic-hotspot-n.png", 38, false},
    {117, "skin/ic-bluetooth.png", "skin/ic-bluetooth-n.png", 29, true},
    {108, "skin/ic-theme.png", "skin/ic-theme-n.png", 24, false},
    {22, "skin/ic-keymap.png", "skin/ic-keymap-n.png", 39, false},
    {197, "skin/ic-homepage.png", "skin/ic-homepage-n.png", 49, false},
    {143, "skin/ic-system.png", "skin/ic-system-n.png", 40, false},
};

IconMenu* settingsGrid() {
    auto* grid = new IconMenu(2, 4);
    grid->mShowLabels = true;
    grid->mAlwaysOverlay = true;
    grid->mItemYOff = 60;
    grid->mIconW = grid->mIconH = 100;
    grid->mOriginX = 20;
    grid->mOriginY = 90;
    grid->mCellW = 295;
    grid->mCellH = 270;
    grid->mGapX = grid->mGapY = 20;
    grid->setWrap(false);
    for (const SettingsGroup& group : kSettingsGroups) {
        if (group.bluetooth && !sBluetoothEnable)
            continue;
        grid->insertItem(new IconMenuItem(group.title, nullptr, group.focusIcon, group.icon,
                                          "skin/grid-item-bg-n.png", main_nav_bg2, main_nav_nbg2, nullptr,
                                          group.type, nullptr));
    }
    return grid;
}

}  // namespace

namespace portico {

IconMenu* iconMenuOfStyle(int contentstr, int style) {
    if (contentstr == TAB_BESTS)
        return new IconMenu(1, 3);
    if (style == 1) {
        auto* grid = new IconMenu(2, 4);
        if (contentstr == TAB_PORTS) {
            grid->mOriginX = 20;
            grid->mOriginY = 90;
            grid->mCellW = 295;
            grid->mCellH = 270;
            grid->mGapX = grid->mGapY = 20;
            grid->mShowLabels = true;
            grid->mAlwaysOverlay = false;
        } else {
            layoutEmulatorGrid(*grid);
        }
        return grid;
    }
    if (style == 2) {
        auto* grid = new IconMenu(5, 10);
        grid->mOriginX = 95;
        grid->mOriginY = 180;
        grid->mCellW = grid->mCellH = 100;
        grid->mGapX = grid->mGapY = 10;
        grid->mShowLabels = false;
        grid->mAlwaysOverlay = false;
        return grid;
    }
    return new IconMenu(1, 5);
}

}  // namespace portico

namespace {

struct ItemLook {
    KavlonSurface* focusbg;
    KavlonSurface* nofocusbg;
    KavlonSurface* focusbg2;
};

ItemLook lookOfStyle(int contentstr, int style) {
    if (contentstr == TAB_BESTS)
        return {nullptr, best_unselect_mask, best_select_mask};
    if (style == 1)
        return {main_nav_bg2, main_nav_nbg2, nullptr};
    if (style == 2)
        return {main_nav_bg3, main_nav_nbg3, nullptr};
    return {main_nav_bg, main_nav_nbg, main_nav_nbgl};
}

// The overlay picture of an item: the entry's "icon", in the grids also
// when it is empty (style 2; style 1 has the grid frame in its place, but
// not for ports).
std::string overlayOf(int contentstr, int style, const std::string& icon, bool& none) {
    none = false;
    if (!icon.empty())
        return icon;
    if (contentstr != TAB_BESTS && style == 2)
        return icon;
    if (contentstr != TAB_BESTS && contentstr != TAB_PORTS && style == 1)
        return "skin/grid-item-bg-n.png";
    none = true;
    return icon;
}

}  // namespace

namespace portico {

void addEmuItem(IconMenu& menu, EmuItem& emu, int contentstr, int style) {
    ItemLook look = lookOfStyle(contentstr, style);
    bool none;
    std::string overlay = overlayOf(contentstr, style, emu.icon, none);
    menu.insertItem(new IconMenuItem(emu.label.c_str(), emu_gen_sublabel, orNull(emu.icontop),
                                     orNull(emu.icontop), none ? nullptr : overlay.c_str(), look.focusbg,
                                     look.nofocusbg, look.focusbg2, 23, &emu, emu.background, emu.themecolor,
                                     entryEffect(emu)));
}

void addAppItem(IconMenu& menu, AppItem& app, int contentstr, int style, int type) {
    ItemLook look = lookOfStyle(contentstr, style);
    bool none;
    std::string overlay = overlayOf(contentstr, style, app.icon, none);
    menu.insertItem(new IconMenuItem(app.label.c_str(), nullptr, orNull(app.icontop), orNull(app.icontop),
                                     none ? nullptr : overlay.c_str(), look.focusbg, look.nofocusbg,
                                     look.focusbg2, type, &app, app.background, app.themecolor,
                                     entryEffect(app)));
}

}  // namespace portico

namespace {

::TextMenu* homeList(::TextMenu* (*create)()) {
    ::TextMenu* list = create();
    if (list) {
        list->setShoulderPaging(false);
        list->setWrap(false);
    }
    return list;
}

int numberOr(cJSON* item, int otherwise) {
    int value;
    return statora::numberItemValue(item, &value) ? value : otherwise;
}

}  // namespace

std::string emu_gen_sublabel(void* entry) {
    auto* emu = static_cast<EmuItem*>(entry);
    if (!emu || emu->romsnum < 1)
        return {};
    std::string text = langFormat(emu->romsnum == 1 ? 150 : 151, emu->romsnum);
    if (text.size() > 31)
        text.resize(31);
    return text;
}

void copyTabFlags(int flags[7]) {
    const int now[7] = {gEnableFavoriteTab, gEnableRecentPlayedTab, gEnableBestsTab,  gEnableRetroGameTab,
                        gEnablePortsTab,    gEnableAppsTab,         gEnableNetPlayTab};
    std::memcpy(flags, now, sizeof now);
}

bool sameTabFlags(const int flags[7]) {
    int now[7];
    copyTabFlags(now);
    return std::memcmp(flags, now, sizeof now) == 0;
}

TabMenuWindow::TabMenuWindow() : KavlosWindow(kHomeTitle, kTabWindowType) {
    loadBarImages();
    copyTabFlags(mTabFlags);
}

TabMenuWindow::~TabMenuWindow() {
    // Whoever deletes the tab window (the frame loop's release, the
    // shutdown) leaves no pointer to it behind.
    if (gMainWindow == this)
        gMainWindow = nullptr;
    releaseBarImages();
    // quit() deleted the contents; a window deleted without it loses none.
    deinitTab();
}

void TabMenuWindow::loadBarImages() {
    for (int i = 0; i < BAR_IMAGES; ++i) mBarImages[i] = LoadKavlonSurface(themeDir(), kBarImageFiles[i]);
}

void TabMenuWindow::releaseBarImages() {
    for (KavlonSurface*& image : mBarImages) {
        delete image;
        image = nullptr;
    }
}

TabItem* TabMenuWindow::findTab(int contentstr) {
    for (TabItem& tab : mTabList)
        if (tab.contentstr == contentstr)
            return &tab;
    return nullptr;
}

TabItem* TabMenuWindow::currentTab() {
    return validTab(mTabIdx) ? &mTabList[static_cast<size_t>(mTabIdx)] : nullptr;
}

const std::vector<int>& TabMenuWindow::indexList(int contentstr) const {
    static const std::vector<int> kNone;
    switch (contentstr) {
        case TAB_GAMES:
            return mEmuIdx;
        case TAB_BESTS:
            return mBestIdx;
        case TAB_PORTS:
            return mPortIdx;
        case TAB_APPS:
            return mAppIdx;
        default:
            return kNone;
    }
}

void TabMenuWindow::initTab() {
    struct Kind {
        int contentstr;
        bool present;
    };
    const Kind kinds[] = {
        {TAB_FAVORITES, gEnableFavoriteTab != 0},
        {TAB_RECENT, gEnableRecentPlayedTab != 0},
        {TAB_BESTS, !gBestEmuList.empty() && gEnableBestsTab},
        {TAB_GAMES, gEnableRetroGameTab != 0},
        {TAB_PORTS, !gPortList.empty() && gEnablePortsTab},
        {TAB_APPS, gEnableAppsTab != 0},
        {TAB_NETPLAY, gEnableNetPlayTab != 0},
    };
    for (const Kind& kind : kinds) {
        if (!kind.present)
            continue;
        TabItem tab{kind.contentstr, nullptr};
        if (kind.contentstr == TAB_NETPLAY) {
            auto* lobby = new HallMenu();
            // L and R change tabs here too, as on every other tab: the
            // lobby does not page with them.
            lobby->setShoulderPaging(false);
            lobby->setWrap(false);
            lobby->setDrawNum(false);
            lobby->setEmptyTextInListArea(true);
            lobby->setDrawThumb(false);
            tab.tabmenu = lobby;
        }
        mTabList.push_back(tab);
    }
    TabItem settings{TAB_SETTINGS, settingsGrid()};
    tprintf("inittab setting tabitem.tabmenu=%p\n", static_cast<void*>(settings.tabmenu));
    mTabList.push_back(settings);
    initContent();
    applyTabState();
    if (mTabIdx < 0 || mTabIdx >= static_cast<int>(mTabList.size()))
        mTabIdx = static_cast<int>(mTabList.size()) - 1;
}

void TabMenuWindow::applyTabState() {
    if (mTabState.size() != mTabList.size())
        return;
    const int style = menuStyle();
    for (size_t i = 0; i < mTabList.size(); ++i) {
        TabItem& tab = mTabList[i];
        const TabState& state = mTabState[i];
        if (tab.contentstr == TAB_RECENT || !tab.tabmenu)
            continue;
        if (state.currpos >= 0 && state.pagestart >= 0 && state.pageend >= 0) {
            int span = state.pageend - state.pagestart;
            int last = state.pageend;
            if ((style == 0 && span >= 4) || (style == 1 && span >= 7))
                last = 0;
            tab.tabmenu->restorePos(state.currpos, state.pagestart, last);
        }
        bool icons = tab.contentstr == TAB_BESTS || tab.contentstr == TAB_GAMES || tab.contentstr == TAB_APPS;
        if (icons && state.focusidx >= 0 && style == 0) {
            auto* menu = static_cast<IconMenu*>(tab.tabmenu);
            IconCursor at = menu->cursorState();
            at.focus = state.focusidx;
            menu->setCursorState(at);
        }
    }
}

ListMenu* TabMenuWindow::buildIconContent(int contentstr) {
    const int style = contentstr == TAB_BESTS ? 0 : menuStyle();
    IconMenu* menu = iconMenuOfStyle(contentstr, style);
    switch (contentstr) {
        case TAB_GAMES:
        case TAB_BESTS: {
            std::vector<EmuItem>& list = contentstr == TAB_GAMES ? gEmuList : gBestEmuList;
            std::vector<int>& index = contentstr == TAB_GAMES ? mEmuIdx : mBestIdx;
            index.clear();
            for (size_t i = 0; i < list.size(); ++i) {
                EmuItem& emu = list[i];
                if (style == 0)
                    tprintf("game %d, icon %s, roms %d, show %d\n", static_cast<int>(i), emu.icontop.c_str(),
                            emu.romsnum, emu.show);
                else
                    tprintf("game %d, icon %s, poster %s, roms %d, show %d\n", static_cast<int>(i),
                            emu.icontop.c_str(), emu.icon.c_str(), emu.romsnum, emu.show);
                if (!emu.show)
                    continue;
                addEmuItem(*menu, emu, contentstr, style);
                index.push_back(static_cast<int>(i));
            }
            if (contentstr == TAB_BESTS && list.size() > 1) {
                IconCursor at = menu->cursorState();
                at.focus = 1;
                menu->setCursorState(at);
            }
            menu->setWrap(false);
            tprintf(contentstr == TAB_GAMES ? "game tabitem.tabmenu=%p\n" : "best tabitem.tabmenu=%p\n",
                    static_cast<void*>(menu));
            break;
        }
        case TAB_PORTS:
        case TAB_APPS: {
            std::vector<AppItem>& list = contentstr == TAB_PORTS ? gPortList : gAppList;
            std::vector<int>& index = contentstr == TAB_PORTS ? mPortIdx : mAppIdx;
            index.clear();
            for (size_t i = 0; i < list.size(); ++i) {
                AppItem& app = list[i];
                tprintf(
                    contentstr == TAB_PORTS ? "ports %d, icon %s, show %d\n" : "app %d, icon %s, show %d\n",
                    static_cast<int>(i), app.icontop.c_str(), app.show);
                if (!app.show)
                    continue;
                addAppItem(*menu, app, contentstr, style, contentstr == TAB_PORTS ? 47 : 3);
                index.push_back(static_cast<int>(i));
            }
            menu->setWrap(false);
            tprintf("app tabitem.tabmenu=%p\n", static_cast<void*>(menu));
            break;
        }
        default:
            break;
    }
    return menu;
}

void TabMenuWindow::initContent() {
    for (TabItem& tab : mTabList) {
        if (tab.tabmenu)
            continue;
        switch (tab.contentstr) {
            case TAB_GAMES:
            case TAB_BESTS:
            case TAB_PORTS:
            case TAB_APPS:
                tab.tabmenu = buildIconContent(tab.contentstr);
                break;
            case TAB_FAVORITES:
                tab.tabmenu = homeList(create_favourite_menu);
                break;
            case TAB_RECENT:
                tab.tabmenu = homeList(create_recentlist_menu);
                break;
            default:
                break;
        }
    }
    mThemePath = themeText();
}

void TabMenuWindow::initAppContent() {
    if (TabItem* apps = findTab(TAB_APPS); apps && !apps->tabmenu)
        apps->tabmenu = buildIconContent(TAB_APPS);
}

void TabMenuWindow::dropContent(TabItem& tab) {
    delete tab.tabmenu;
    tab.tabmenu = nullptr;
}

void TabMenuWindow::deinitTab() {
    for (TabItem& tab : mTabList) dropContent(tab);
    mTabList.clear();
}

void TabMenuWindow::quit() {
    deinitTab();
}

void TabMenuWindow::setContentFocus(bool focused) {
    mContentFocused = focused;
    for (TabItem& tab : mTabList)
        if (tab.tabmenu)
            tab.tabmenu->setFocus(focused);
}

void TabMenuWindow::init() {
    initTab();
    if (mInitTabId < 0 && mTabState.empty() && !gBestEmuList.empty())
        mInitTabId = TAB_BESTS;
    setContentFocus(!mFocusTabBar);
    selectTab(mInitTabId);
}

void TabMenuWindow::initTabIdxByContentStr(int contentstr, bool focusTabBar) {
    setContentFocus(!focusTabBar);
    selectTab(contentstr);
}

void TabMenuWindow::selectTab(int contentstr) {
    const int n = static_cast<int>(mTabList.size());
    const int half = mVisibleTabNum / 2;
    if (contentstr >= 0) {
        for (int i = 0; i < n; ++i) {
            if (mTabList[static_cast<size_t>(i)].contentstr != contentstr)
                continue;
            mTabIdx = i;
            mTabStartIdx = i <= half ? 0 : i - half;
        }
        if (mTabIdx + half >= n - 1)
            mTabStartIdx = std::max(n - mVisibleTabNum, 0);
    } else if (mTabIdx < 0 || mTabStartIdx < 0) {
        mTabIdx = half;
        mTabStartIdx = 0;
    }
    if (mTabStartIdx >= n)
        mTabStartIdx = 0;
    if (mTabIdx >= n)
        mTabIdx = 0;
}

void TabMenuWindow::saveState(cJSON* obj) {
    cJSON_AddNumberToObject(obj, "tabidx", mTabIdx);
    cJSON_AddNumberToObject(obj, "tabstartidx", mTabStartIdx);
    cJSON* states = cJSON_AddArrayToObject(obj, "tabstate");
    if (!states)
        return;
    const int style = menuStyle();
    for (TabItem& tab : mTabList) {
        cJSON* state = cJSON_CreateObject();
        if (!state || !cJSON_AddItemToArray(states, state)) {
            cJSON_Delete(state);
            return;
        }
        if (!tab.tabmenu)
            continue;
        if ((tab.contentstr == TAB_FAVORITES && gFavoriteChanged) ||
            (tab.contentstr == TAB_RECENT && gRecentListChanged)) {
            cJSON_AddNumberToObject(state, "currpos", 0);
            continue;
        }
        cJSON_AddNumberToObject(state, "currpos", tab.tabmenu->getCurrentPos());
        cJSON_AddNumberToObject(state, "pagestart", tab.tabmenu->getFirst());
        cJSON_AddNumberToObject(state, "pageend", tab.tabmenu->getLast());
        bool icons = tab.contentstr == TAB_BESTS || tab.contentstr == TAB_GAMES || tab.contentstr == TAB_APPS;
        if (icons && style == 0)
            cJSON_AddNumberToObject(state, "focusidx", static_cast<IconMenu*>(tab.tabmenu)->getFocusIdx());
    }
}

int TabMenuWindow::restoreState(cJSON* obj) {
    mTabIdx = numberOr(cJSON_GetObjectItem(obj, "tabidx"), -1);
    mTabStartIdx = numberOr(cJSON_GetObjectItem(obj, "tabstartidx"), -1);
    cJSON* states = cJSON_GetObjectItem(obj, "tabstate");
    if (!cJSON_IsArray(states) || cJSON_GetArraySize(states) < 1)
        return 0;
    cJSON* element = nullptr;
    cJSON_ArrayForEach(element, states) {
        TabState state;
        int currpos, pagestart, pageend;
        if (statora::numberItemValue(cJSON_GetObjectItem(element, "currpos"), &currpos) &&
            statora::numberItemValue(cJSON_GetObjectItem(element, "pagestart"), &pagestart) &&
            statora::numberItemValue(cJSON_GetObjectItem(element, "pageend"), &pageend)) {
            state.currpos = currpos;
            state.pagestart = pagestart;
            state.pageend = pageend;
        }
        state.focusidx = numberOr(cJSON_GetObjectItem(element, "focusidx"), -1);
        mTabState.push_back(state);
    }
    return 0;
}

void TabMenuWindow::rebuildHomeList(int contentstr, ::TextMenu* (*create)()) {
    TabItem* tab = findTab(contentstr);
    if (!tab)
        return;
    int cursor = tab->tabmenu ? tab->tabmenu->getCurrentPos() : 0;
    dropContent(*tab);
    if (::TextMenu* list = homeList(create)) {
        list->restorePos(cursor, 0, 0);
        list->setFocus(mContentFocused);
        tab->tabmenu = list;
    }
}

void TabMenuWindow::refreshFavourites() {
    TabItem* tab = findTab(TAB_FAVORITES);
    if (!tab)
        return;
    if (auto* list = dynamic_cast<::TextMenu*>(tab->tabmenu)) {
        int removed = 0;
        for (int i = list->getListNum() - 1; i >= 0; --i) {
            auto* row =
                dynamic_cast<FavouriteItem*>(static_cast<TextMenuItemProvider*>(list->getItemByIndex(i)));
            if (!row || !row->mRemoved)
                continue;
            tprintf("refresh %s removed %d\n", row->getLabel().c_str(), i);
            list->removeItem(i);
            ++removed;
        }
        if (removed > 0) {
            rewriteFavouriteFile(*list);
            gFavoriteChanged = 1;
            gRecentListChanged = 1;
        }
    }
    if (gFavoriteChanged) {
        tprintf("refresh favorite\n");
        gFavoriteChanged = 0;
        rebuildHomeList(TAB_FAVORITES, create_favourite_menu);
    }
}

void TabMenuWindow::refreshContents() {
    refreshFavourites();
    if (gRecentListChanged && findTab(TAB_RECENT)) {
        tprintf("refresh recent playlist\n");
        gRecentListChanged = 0;
        rebuildHomeList(TAB_RECENT, create_recentlist_menu);
    }
    if (TabItem* tab = currentTab(); tab && tab->contentstr == TAB_NETPLAY && tab->tabmenu)
        tab->tabmenu->refresh();
}

void TabMenuWindow::refresh() {
    const bool sameTheme = mThemePath == themeText();
    if (sameTabFlags(mTabFlags) && sameTheme) {
        refreshContents();
        return;
    }
    if (sameTheme) {
        deinitTab();
        initTab();
        const int n = static_cast<int>(mTabList.size());
        mTabIdx = n - 1;
        mTabStartIdx = n > 2 ? n - 3 : 0;
        copyTabFlags(mTabFlags);
        setContentFocus(mContentFocused);
        return;
    }
    cJSON* saved = cJSON_CreateObject();
    if (saved)
        saveState(saved);
    deinitTab();
    initTab();
    if (saved) {
        restoreState(saved);
        cJSON_Delete(saved);
    }
    setContentFocus(mContentFocused);
    releaseBarImages();
    loadBarImages();
    mThemePath = themeText();
}

void TabMenuWindow::handleSdcard(int code) {
    const bool mount = code == EVENT_SDCARD_MOUNTED || code == EVENT_EXTUDISK_MOUNTED;
    const bool unmount = code == EVENT_SDCARD_UMOUNTED || code == EVENT_EXTUDISK_UMOUNTED;
    if (!mount && !unmount)
        return;
    if (mount || isMounted("/mnt/SDCARD") || isMounted("/mnt/exUDISK")) {
        tprintf("sdcard/udisk mounted evt=%d, refresh content\n", code);
        clearEmusApps();
        loadEmusApps();
        read_roms_num(gEmuList);
        read_roms_num(gBestEmuList);
        deinitTab();
        initTab();
        setContentFocus(mContentFocused);
        return;
    }
    tprintf("sdcard/udisk unmounted evt=%d, clear content\n", code);
    for (TabItem& tab : mTabList) {
        switch (tab.contentstr) {
            case TAB_BESTS:
            case TAB_RECENT:
            case TAB_PORTS:
            case TAB_GAMES:
            case TAB_FAVORITES:
            case TAB_APPS:
                dropContent(tab);
                break;
            default:
                break;
        }
    }
    gAppList.clear();
    loadShowConf("/usr/kavlon/apps", "show.json", sShowConfList);
    loadListFromDir(&gAppList, "/usr/kavlon/apps", handleAppItemList);
    if (!gAppList.empty()) {
        initAppContent();
        if (TabItem* apps = findTab(TAB_APPS); apps && apps->tabmenu)
            apps->tabmenu->setFocus(mContentFocused);
    }
}
