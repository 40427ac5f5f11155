// The home window (the navigation page), the global game search it shares
// with the tab window, and the two windows' place in the start-up: their
// builders, the frame loop's storage hooks and the tab window made on
// demand when a restored stack has none.
#include <SDL2/SDL.h>
#include <cjson/cJSON.h>

#include <statora/json.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/iconmenu.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/scanning.h"
#include "portico/settings.h"
#include "portico/start.h"
#include "portico/tabwindow.h"
#include "portico/theme.h"

namespace portico {

bool forTheFrameLoop(int code) {
    for (int passed : {EVENT_REFRESH, EVENT_SDCARD_MOUNTED, EVENT_SDCARD_UMOUNTED, EVENT_EXTUDISK_MOUNTED,
                       EVENT_EXTUDISK_UMOUNTED})
        if (code == passed)
            return true;
    return false;
}

void globalSearch() {
    sScanning.store(1);
    ScanningData data{34, nullptr, ".", "", "", ""};
    SDL_Thread* scan = SDL_CreateThread(check_emu_dbs_thread, "rombrowser", nullptr);
    if (!scan) {
        tprintf("rombrowser thread fail: %s\n", SDL_GetError());
        sScanning.store(0);
        return;
    }
    draw_rom_browser_scanning_anim(&data);
    SDL_WaitThread(scan, nullptr);
    auto* search = new MultipleDBSearchWindow();
    portico::pushWindow(search);
}

namespace {

TabMenuWindow* asTab(KavlosWindow* window) {
    return dynamic_cast<TabMenuWindow*>(window);
}

void installHooks() {
    LoopHooks& hooks = loopHooks();
    hooks.mainWindow = [] { return ensureMainWindow(); };
    hooks.handleSdcard = [](KavlosWindow* tab, int code) {
        if (TabMenuWindow* window = asTab(tab))
            window->handleSdcard(code);
    };
    hooks.rebuildTabs = [](KavlosWindow* tab) {
        if (TabMenuWindow* window = asTab(tab)) {
            window->deinitTab();
            window->initTab();
        }
    };
    gInitTabIdxByContentStr = [](KavlosWindow* tab, int labelstridx, bool focusTabBar) {
        if (TabMenuWindow* window = asTab(tab))
            window->initTabIdxByContentStr(labelstridx, focusTabBar);
    };
}

bool homeOnStack() {
    if (!gWinList)
        return false;
    for (KavlosWindow* window : *gWinList)
        if (window->type == kHomeWindowType)
            return true;
    return false;
}

}  // namespace

KavlosWindow* ensureMainWindow() {
    // Only a stack with the home window needs a tab window it can show.
    if (!gMainWindow && homeOnStack()) {
        tprintf("create tab main window\n");
        gMainWindow = new TabMenuWindow();
        gMainWindow->init();
    }
    return gMainWindow;
}

KavlosWindow* makeTabWindow(int, int) {
    installHooks();
    return new TabMenuWindow();
}

KavlosWindow* makeHomeWindow(int, int) {
    installHooks();
    return new HomeWindow();
}

}  // namespace portico

using portico::ensureMainWindow;
using portico::globalSearch;
using portico::kHomeTitle;
using portico::kHomeWindowType;
using portico::STACK_ICON_EDGE;

namespace {

struct HomeIcon {
    int title;
    const char* focusIcon;
    const char* icon;
};

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath ? gThemePath : kPorticoResourceDir, name);
}

}  // namespace

HomeWindow::HomeWindow() : KavlosWindow(kHomeTitle, kHomeWindowType) {
    initMenu();
    loadSearchIcons();
    mMenuFocused = 1;
    copyTabFlags(mTabFlags);
}

HomeWindow::~HomeWindow() {
    delete mIconMenu;
    delete mSearchIcon;
    delete mSearchIconFocused;
}

void HomeWindow::loadSearchIcons() {
    delete mSearchIcon;
    delete mSearchIconFocused;
    mSearchIcon = loadImage("skin/nav-search-n.png");
    mSearchIconFocused = loadImage("skin/nav-search-f.png");
}

void HomeWindow::initMenu() {
    const struct {
        HomeIcon icon;
        bool present;
    } icons[] = {
        {{TAB_FAVORITES, "skin/nav-icon-favorites-f.png", "skin/nav-icon-favorites-n.png"},
         gEnableFavoriteTab != 0},
        {{TAB_RECENT, "skin/nav-icon-recent-f.png", "skin/nav-icon-recent-n.png"},
         gEnableRecentPlayedTab != 0},
        {{TAB_BESTS, "skin/nav-icon-best-f.png", "skin/nav-icon-best-n.png"},
         !gBestEmuList.empty() && gEnableBestsTab},
        {{TAB_GAMES, "skin/nav-icon-games-f.png", "skin/nav-icon-games-n.png"}, gEnableRetroGameTab != 0},
        {{TAB_PORTS, "skin/nav-icon-ports-f.png", "skin/nav-icon-ports-n.png"},
         !gPortList.empty() && gEnablePortsTab},
        {{TAB_APPS, "skin/nav-icon-app-f.png", "skin/nav-icon-app-n.png"}, gEnableAppsTab != 0},
        {{TAB_NETPLAY, "skin/nav-icon-netplay-f.png", "skin/nav-icon-netplay-n.png"}, gEnableNetPlayTab != 0},
        {{TAB_SETTINGS, "skin/nav-icon-settings-f.png", "skin/nav-icon-settings-n.png"}, true},
    };
    auto* row = new IconMenu(1, 5);
    for (const auto& entry : icons) {
        if (!entry.present)
            continue;
        row->insertItem(new IconMenuItem(entry.icon.title, nullptr, entry.icon.focusIcon, entry.icon.icon,
                                         nullptr, nav_select_mask, nav_unselect_mask, nullptr, 0, nullptr));
    }
    row->mOriginX = 80;
    row->mOriginY = 320;
    row->mCellW = row->mCellH = 200;
    row->mGapX = 30;
    row->mGapY = 0;
    row->mShowLabels = false;
    row->mAlwaysOverlay = false;
    row->mPlainRow = true;
    row->setWrap(false);
    IconCursor at = row->cursorState();
    at.focus = row->getListNum() > 1 ? 1 : 0;
    row->setCursorState(at);
    mIconMenu = row;
}

int HomeWindow::eventHandling() {
    if (mMenuFocused == 1 && mIconMenu) {
        int key = wait_event();
        int confirm = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0 ? KEY_B : KEY_A;
        // A stack restored without the tab window gets one once an icon is
        // chosen.
        if (key == confirm || key == KEY_Y)
            ensureMainWindow();
        int r = mIconMenu->handleKey(key);
        if (r == STACK_ICON_EDGE) {
            mMenuFocused = 0;
            mIconMenu->setFocus(false);
        }
        return r;
    }
    int key = wait_event();
    int confirm = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0 ? KEY_B : KEY_A;
    if (key == confirm) {
        globalSearch();
    } else if (key == KEY_DOWN) {
        mMenuFocused = 1;
        if (mIconMenu)
            mIconMenu->setFocus(true);
    } else if (portico::forTheFrameLoop(key)) {
        return key;
    }
    return -1;
}

void HomeWindow::draw() {
    draw_back("KAVLON", type, "", "", "");
    if (KavlonSurface* icon = mMenuFocused == 0 ? mSearchIconFocused : mSearchIcon) {
        SDL_Rect at = {235, 120, icon->getWidth(), icon->getHeight()};
        icon->render(nullptr, &at);
    }
    if (mIconMenu)
        mIconMenu->draw();
}

void HomeWindow::saveState(cJSON* obj) {
    if (!mIconMenu)
        return;
    cJSON_AddNumberToObject(obj, "currpos", mIconMenu->getCurrentPos());
    cJSON_AddNumberToObject(obj, "pagestart", mIconMenu->getFirst());
    cJSON_AddNumberToObject(obj, "pageend", mIconMenu->getLast());
}

int HomeWindow::restoreState(cJSON* obj) {
    int currpos, pagestart, pageend;
    if (mIconMenu && statora::numberItemValue(cJSON_GetObjectItem(obj, "currpos"), &currpos) &&
        statora::numberItemValue(cJSON_GetObjectItem(obj, "pagestart"), &pagestart) &&
        statora::numberItemValue(cJSON_GetObjectItem(obj, "pageend"), &pageend))
        mIconMenu->restorePos(currpos, pagestart, pageend);
    return 0;
}

void HomeWindow::refresh() {
    const std::string theme = gThemePath ? gThemePath : "";
    const bool sameTheme = theme == mThemePath;
    if (sameTabFlags(mTabFlags) && sameTheme)
        return;
    if (!sameTheme) {
        mThemePath = theme;
        loadSearchIcons();
    }
    copyTabFlags(mTabFlags);
    delete mIconMenu;
    mIconMenu = nullptr;
    initMenu();
    mIconMenu->setFocus(mMenuFocused == 1);
}
