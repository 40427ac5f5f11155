// The tab window's keys and drawing: the focus on the tab bar or in the
// current tab's content, the tab moves, the content style, the tab's popup
// menu, and the screen: the focused entry's background after a rest, the
// bar with at most three titles and its highlight, the content.
#include <panora/clock.h>
#include <panora/textmenu.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/bars.h"
#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/iconmenu.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/progress.h"
#include "portico/settings.h"
#include "portico/tabwindow.h"
#include "portico/theme.h"

#include <statora/keycodes.h>

using portico::entryEffect;
using portico::EVENT_EXTUDISK_MOUNTED;
using portico::EVENT_EXTUDISK_UMOUNTED;
using portico::EVENT_ICON_MENU_EDITOR;
using portico::EVENT_NEW_MESSAGE;
using portico::EVENT_POPUP_RETURN_VALUE;
using portico::EVENT_REFRESH;
using portico::EVENT_SDCARD_MOUNTED;
using portico::EVENT_SDCARD_UMOUNTED;
using portico::globalSearch;
using portico::kBackgroundRestMs;
using portico::STACK_BACK_HOME;
using portico::STACK_CLOSE;
using portico::STACK_ICON_EDGE;
using portico::STACK_QUIT;

namespace {

int confirmKey() {
    return GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0 ? KEY_B : KEY_A;
}

int width(KavlonSurface* s) {
    return s ? s->getWidth() : 0;
}

void renderAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &at);
}

// One box of the tab's popup menu.
struct MenuBox {
    int y;
    int height;
    int rows;
    const char* background;
};

constexpr MenuBox kEditBox = {270, 180, 3, "skin/bg-menu-04.png"};
constexpr MenuBox kListBox = {240, 240, 4, "skin/bg-menu-05.png"};
constexpr MenuBox kPlainBox = {300, 120, 2, "skin/bg-menu-03.png"};

void addEntry(::TextMenu& menu, int text, Action* action) {
    menu.insertItem(new TextMenuItem(getLangStr(text), nullptr, action, true));
}

}  // namespace

int TabMenuWindow::eventHandling() {
    TabItem* tab = currentTab();
    if (mContentFocused && tab && tab->tabmenu) {
        int r = tab->tabmenu->eventHandling();
        if (r == STACK_QUIT || portico::forTheFrameLoop(r))
            return r;
        if (r == STACK_ICON_EDGE) {
            setContentFocus(false);
            return -1;
        }
        if (r == STACK_CLOSE) {
            if (editing()) {
                handleTab(STACK_CLOSE);
                return -1;
            }
            if (gEnableHomeWindow && !gAllowFocusOnTab)
                return STACK_BACK_HOME;
            setContentFocus(false);
            return -1;
        }
        handleTab(r);
        return -1;
    }
    int k = wait_event();
    handleTab(k);
    if (portico::forTheFrameLoop(k))
        return k;
    if (k == EVENT_NEW_MESSAGE) {
        for (TabItem& item : mTabList)
            if (item.contentstr == TAB_NETPLAY && item.tabmenu)
                item.tabmenu->onUnhandledEvent(EVENT_NEW_MESSAGE);
    } else if (k == KEY_A || k == KEY_DOWN) {
        if (!mContentFocused)
            setContentFocus(true);
        if (confirmKey() == KEY_B && k == KEY_A)
            return gEnableHomeWindow ? STACK_BACK_HOME : -1;
        return -1;
    } else if (k == KEY_UP && mContentFocused) {
        setContentFocus(false);
        return -1;
    }
    if (confirmKey() == KEY_A && k == KEY_B && gEnableHomeWindow)
        return STACK_BACK_HOME;
    return -1;
}

void TabMenuWindow::handleTab(int code) {
    switch (code) {
        case KEY_HOTKEY1:
            previousTab();
            return;
        case KEY_LEFT:
            if (!mContentFocused)
                previousTab();
            return;
        case KEY_RIGHT:
            if (!mContentFocused)
                nextTab();
            return;
        case KEY_HOTKEY2:
            nextTab();
            return;
        case KEY_START:
            nextStyle();
            return;
        case KEY_SELECT_COIN:
            globalSearch();
            return;
        case EVENT_ICON_MENU_EDITOR:
            if (validTab(mTabIdx))
                openEditingMode();
            return;
        case STACK_CLOSE:
            if (editing())
                askToSaveEditing();
            return;
        case EVENT_POPUP_RETURN_VALUE:
            if (editing())
                closeEditingMode();
            return;
        case KEY_MENU_KEY:
            openTabMenu();
            return;
        default:
            return;
    }
}

void TabMenuWindow::switchTab(int old) {
    if (validTab(old) && mTabList[static_cast<size_t>(old)].tabmenu)
        mTabList[static_cast<size_t>(old)].tabmenu->activate(false);
    if (TabItem* tab = currentTab(); tab && tab->tabmenu)
        tab->tabmenu->activate(true);
    tprintf("start = %d, tabidx = %d\n", mTabStartIdx, mTabIdx);
}

void TabMenuWindow::nextTab() {
    int old = mTabIdx;
    if (mTabIdx < static_cast<int>(mTabList.size()) - 1) {
        ++mTabIdx;
        if (mTabIdx - mTabStartIdx == mVisibleTabNum)
            ++mTabStartIdx;
    }
    switchTab(old);
}

void TabMenuWindow::previousTab() {
    int old = mTabIdx;
    if (mTabIdx < 0) {
        tprintf("start = %d, tabidx = %d\n", mTabStartIdx, mTabIdx);
        return;
    }
    if (mTabIdx > 0) {
        --mTabIdx;
        if (mTabIdx == mTabStartIdx)
            mTabStartIdx = std::max(mTabIdx - 1, 0);
    }
    switchTab(old);
}

void TabMenuWindow::nextStyle() {
    int style = GetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1);
    tprintf("switch menuform %d->", style);
    int next = style == 0 ? 1 : (style == 1 ? 2 : 0);
    tprintf("%d\n", next);
    SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, next);
    saveSystemState(gThemePath);
    deinitTab();
    initTab();
    setContentFocus(mContentFocused);
}

void TabMenuWindow::openTabMenu() {
    auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    menu->setXOffset(20);
    menu->setDrawTextInCenter(true);
    menu->setDrawNum(false);
    menu->setDrawPreview(false);
    menu->setDrawStatNum(false);
    MenuBox box = kPlainBox;
    TabItem* tab = currentTab();
    ListMenu* content = tab ? tab->tabmenu : nullptr;
    int kind = tab ? tab->contentstr : -1;
    // The Favorites and Recent lists hold text rows.
    TextMenuItem* item = nullptr;
    if (content && (kind == TAB_FAVORITES || kind == TAB_RECENT))
        item = dynamic_cast<TextMenuItem*>(
            static_cast<TextMenuItemProvider*>(content->getItemByIndex(content->getCurrentPos())));
    if (kind == TAB_GAMES || kind == TAB_APPS || kind == TAB_BESTS) {
        addEntry(*menu, 168, new GeneralAction(0, change_to_editor_mode, nullptr));
        box = kEditBox;
    } else if (kind == TAB_FAVORITES && item) {
        addEntry(*menu, 81, new PopupDialogAction(0, 81, 82, true, new RemoveFavoriteAction(0, item)));
        addEntry(*menu, 79, new PopupDialogAction(0, 79, 80, true, new ClearFavoriteAction(0, content, 0)));
        box = kListBox;
    } else if (kind == TAB_RECENT && item) {
        if (item->getAction())
            addEntry(*menu, 55, new AddFavoriteAction(0, item));
        addEntry(*menu, 77, new PopupDialogAction(0, 77, 78, true, new ClearRecentAction(0, content, 0)));
        box = kListBox;
    }
    addEntry(*menu, 212, new PopupGlobalSearchIME(0));
    addEntry(*menu, 54, new PopupProgressAction(0, 53, new GeneralAction(0, removeDBAndKeymap, nullptr), 1));
    SDL_Rect rect = {338, box.y, 604, box.height};
    menu->updateRectAndNum(rect, box.rows);
    menu->mItemHeight = (box.height - menu->mYSpaceInList * (box.rows - 1)) / box.rows;
    auto* popup = new PopUpWindow(212, menu, box.background);
    popup->init();
    portico::pushWindow(popup);
}

void TabMenuWindow::focusedEntry(std::string& bg, std::string& colour, std::string& effect) {
    bg.clear();
    colour.clear();
    effect.clear();
    TabItem* tab = currentTab();
    if (!tab || !tab->tabmenu)
        return;
    const int kind = tab->contentstr;
    if (kind != TAB_GAMES && kind != TAB_BESTS && kind != TAB_PORTS && kind != TAB_APPS)
        return;
    int i = tab->tabmenu->getCurrentPos();
    if (i < 0)
        return;
    int entry = i;
    if (mEditingTab != mTabIdx) {
        const std::vector<int>& index = indexList(kind);
        if (i >= static_cast<int>(index.size()))
            return;
        entry = index[static_cast<size_t>(i)];
    }
    if (kind == TAB_GAMES || kind == TAB_BESTS) {
        std::vector<EmuItem>& list = kind == TAB_GAMES ? gEmuList : gBestEmuList;
        if (entry < 0 || entry >= static_cast<int>(list.size()))
            return;
        const EmuItem& emu = list[static_cast<size_t>(entry)];
        bg = emu.background;
        colour = emu.themecolor;
        effect = entryEffect(emu);
    } else {
        std::vector<AppItem>& list = kind == TAB_PORTS ? gPortList : gAppList;
        if (entry < 0 || entry >= static_cast<int>(list.size()))
            return;
        const AppItem& app = list[static_cast<size_t>(entry)];
        bg = app.background;
        colour = app.themecolor;
        effect = entryEffect(app);
    }
}

void TabMenuWindow::drawBar() {
    renderAt(mBarImages[TIPS_L], 278, 21);
    int x = 308 + width(mBarImages[TIPS_L]);
    int cx = 0, cw = 0;
    int shown = 0;
    for (int i = std::max(mTabStartIdx, 0); i < static_cast<int>(mTabList.size()) && shown < 3;
         ++i, ++shown) {
        const char* title = getLangStr(mTabList[static_cast<size_t>(i)].contentstr);
        SDL_Rect box = {x, 15, 1280 - x, 39};
        bool current = i == mTabIdx;
        int w = DrawString(gNavFont, box, title, gNavColorTxt, 3, false, current);
        if (current) {
            cx = x;
            cw = w;
        }
        x += w + (shown == 2 ? 8 : 48);
    }
    renderAt(mBarImages[TIPS_R], x + 30, 21);
    if (cw < 1)
        return;
    const bool bar = !mContentFocused;
    KavlonSurface* left = mBarImages[bar ? SEL_LEFT : LIGHT_LEFT];
    KavlonSurface* mid = mBarImages[bar ? SEL_MID : LIGHT_MID];
    KavlonSurface* right = mBarImages[bar ? SEL_RIGHT : LIGHT_RIGHT];
    const int y = bar ? 0 : 45;
    int hx = cx - (bar ? 17 : 15);
    if (!left) {
        renderAt(right, cx, y);
    } else if (!right) {
        renderAt(left, hx, y);
    } else {
        renderAt(left, hx, y);
        hx += width(left);
        if (mid) {
            int tiles = (cw + (bar ? 36 : 26) - width(left) - width(right) + width(mid)) / width(mid);
            for (int t = 0; t < tiles; ++t, hx += width(mid)) renderAt(mid, hx, y);
        }
        renderAt(right, hx, y);
    }
    DrawString(gNavFont, SDL_Rect{cx, 15, 1280 - cx, 39},
               getLangStr(mTabList[static_cast<size_t>(mTabIdx)].contentstr), gNavColorTxtSel, 3, false,
               false);
}

void TabMenuWindow::draw() {
    const uint64_t now = panoraClockMs();
    std::string bg, colour, effect;
    focusedEntry(bg, colour, effect);
    if (bg != mPendingBg) {
        mPendingBg = bg;
        mBgChangeTime = now;
    } else if (now - mBgChangeTime > kBackgroundRestMs) {
        mBgPath = bg;
        mThemeColor = colour;
        mEffect = effect;
    }
    draw_back("KAVLON", type, mBgPath, mThemeColor, mEffect);
    drawBar();
    TabItem* tab = currentTab();
    if (tab && tab->tabmenu)
        tab->tabmenu->draw();
    else
        DrawString(gListFontTxt, SDL_Rect{0, 0, 1280, 720}, getLangStr(144), gListColorTxt, 1, false, false);
}
