// The menu window: its title, keys, popup menus, list positions and saved
// state; the waiting animation and the file browser's first listing.
#include "portico/menuwindow.h"

#include <cjson/cJSON.h>
#include <stdlib.h>
#include <string.h>

#include <panora/textmenu.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/bars.h"
#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/filebrowser.h"
#include "portico/games/catalogue.h"
#include "portico/games/detail.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/scanning.h"
#include "portico/system/store.h"
#include "portico/theme.h"

char cmdbuf[2048];

namespace {

using portico::MenuPopup;
using portico::PopupLayout;
using portico::StoreHooks;
using portico::storeHooks;
using portico::TextMenu;

// String ids of the popups.
enum : int {
    kFavoritesTitle = 1,
    kPlayListTitle = 49,
    kClearText = 50,
    kOpenText = 51,
    kRefreshTitle = 53,
    kRefreshRomsText = 54,
    kAddFavoriteText = 55,
    kClearRecentTitle = 77,
    kClearRecentMessage = 78,
    kClearFavoriteTitle = 79,
    kClearFavoriteMessage = 80,
    kRemoveFavoriteTitle = 81,
    kRemoveFavoriteMessage = 82,
    kDeleteRomTitle = 106,
    kDeleteRomMessage = 107,
    kDeleteText = 110,
    kSearchText = 134,
    kNeverLookedUp = 214,
};

constexpr const char* kPopupBackgrounds[] = {"skin/bg-menu-02.png", "skin/bg-menu-03.png",
                                             "skin/bg-menu-04.png", "skin/bg-menu-05.png",
                                             "skin/bg-menu-06.png"};
constexpr int kPopupRowHeight = 60;
// A store category's name is compared and saved over this many characters.
constexpr size_t kCategoryNameMax = 32;

DB_STORE_SERVER* storeIndex(bool refresh) {
    return MarketCacheUpdate(refresh);
}

bool isBuiltInList(int type) {
    return type >= 5 && type <= 14;
}

// One entry of a popup: its string id and its action, owned unless it is
// the focused row's own.
struct Entry {
    int label;
    Action* action;
    bool owned = true;
};

TextMenu* popupMenu(const std::vector<Entry>& entries) {
    const int n = static_cast<int>(entries.size());
    auto* menu = new TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    PopupLayout layout = portico::popupLayout(n);
    menu->updateRectAndNum(layout.rect, n);
    menu->mYSpaceInList = 0;
    menu->mItemHeight = n > 0 ? layout.rect.h / n : kPopupRowHeight;
    menu->setDrawNum(false);
    menu->setDrawPreview(false);
    menu->setDrawStatNum(false);
    menu->setXOffset(20);
    menu->setDrawTextInCenter(true);
    for (const Entry& entry : entries) {
        auto* row = new TextMenuItem(nullptr, nullptr, entry.action, entry.owned, listFamily());
        row->mLabelIndex = entry.label;
        menu->insertItem(row);
    }
    return menu;
}

// The saved launch text's emulator: an exact match in the catalogue, then in
// the best list; else the first whose launch text begins the saved one.
// Never one without a launch text.
EmuItem* emulatorLaunchedBy(const std::string& saved) {
    std::vector<EmuItem>* lists[] = {&gEmuList, &gBestEmuList};
    for (std::vector<EmuItem>* list : lists) {
        for (EmuItem& emu : *list)
            if (!emu.launch.empty() && emu.launch == saved)
                return &emu;
    }
    for (std::vector<EmuItem>* list : lists) {
        for (EmuItem& emu : *list)
            if (!emu.launch.empty() && saved.compare(0, emu.launch.size(), emu.launch) == 0)
                return &emu;
    }
    return nullptr;
}

// The list a game's detail page steps through: the menu window's below it.
ListMenu* listOfMenuWindow(WindowCore* window) {
    auto* menuWindow = dynamic_cast<MenuWindow*>(window);
    return menuWindow ? menuWindow->mMenu : nullptr;
}

void offerListToDetails() {
    if (!GameDetailWindow::sListOfWindow)
        GameDetailWindow::sListOfWindow = listOfMenuWindow;
}

const char* stringOf(cJSON* obj, const char* key, bool* present = nullptr) {
    cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    if (present)
        *present = item != nullptr;
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

}  // namespace

namespace portico {

PopupLayout popupLayout(int rows) {
    const int n = rows < 1 ? 1 : rows;
    const int backgrounds = static_cast<int>(std::size(kPopupBackgrounds));
    return {SDL_Rect{338, 360 - 30 * n, 604, kPopupRowHeight * n},
            kPopupBackgrounds[(n > backgrounds ? backgrounds : n) - 1]};
}

StoreHooks& storeHooks() {
    static StoreHooks hooks = {storeIndex, storeCategories, storeCategoryName, newMarketMenu};
    return hooks;
}

}  // namespace portico

MenuWindow::MenuWindow(const char* title, int type, void* arg)
    : KavlosWindow(-1, type), mArg(arg), mTitleText(title ? title : "") {
    offerListToDetails();
}

MenuWindow::MenuWindow(int title, int type, void* arg) : KavlosWindow(title, type), mArg(arg) {
    offerListToDetails();
}

void MenuWindow::setTitleText(const std::string& text) {
    title = -1;
    mTitleText = text;
}

void MenuWindow::setLook(const std::string& bgimage, const std::string& themecolor,
                         const std::string& effectsh) {
    mBackground = bgimage;
    mThemeColor = themecolor;
    mEffectSh = effectsh;
}

KavlosWindow* makeMenuWindow(int title, int type) {
    return new MenuWindow(title, type, nullptr);
}

MenuWindow::~MenuWindow() {
    delete mMenu;
}

std::string MenuWindow::searchKeyword() const {
    return mMenu ? mMenu->getSearchKeyword() : std::string();
}

bool MenuWindow::showsDetails() const {
    return isBuiltInList(type) || type == 23 || type == 34;
}

std::string MenuWindow::titleText() const {
    if (!mSearchStr.empty())
        return std::string(getLangStr(kSearchText)) + ":" + mSearchStr;
    if (title != kNeverLookedUp) {
        std::string text = getLangStr(title);
        if (!text.empty()) {
            size_t lineBreak = text.find('\n');
            if (lineBreak != std::string::npos)
                text[lineBreak] = ' ';
            return text;
        }
    }
    return mTitleText.empty() ? portico::kDefaultTitle : mTitleText;
}

void MenuWindow::draw() {
    const std::string text = titleText();
    draw_back(text.c_str(), type, mBackground, mThemeColor, mEffectSh);
    if (mMenu)
        mMenu->draw();
}

int MenuWindow::eventHandling() {
    if (!mMenu) {
        const int r = wait_event(nullptr);
        const int back = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 0 ? portico::KEY_B : portico::KEY_A;
        return r == back ? portico::STACK_CLOSE : -1;
    }
    const int r = mMenu->eventHandling();
    if (r == portico::KEY_MENU_KEY) {
        openPopup();
        return r;
    }
    if (r == portico::EVENT_MARKET_REFRESH && type == 30) {
        refreshStore();
        return r;
    }
    if (r == portico::STACK_LIST_RIGHT_EDGE && showsDetails() && mMenu->getListNum() > 0) {
        const int cursor = mMenu->getCurrentPos();
        void* row = mMenu->getItemByIndex(cursor);
        Action* action = row ? static_cast<TextMenuItemProvider*>(row)->getAction() : nullptr;
        if (action)
            return action->showdetail(row, cursor);
    }
    return r;
}

void MenuWindow::refreshStore() {
    StoreHooks& store = storeHooks();
    DB_STORE_SERVER* index = store.index(false);
    tprintf("market refresh storeserver = %p\n", static_cast<void*>(index));
    ListMenu* fresh = store.marketMenu(index);
    delete mMenu;
    mMenu = fresh;
}

void MenuWindow::openPopup() {
    MenuPopup popup = buildPopup();
    if (!popup.menu)
        return;
    auto* window = new PopUpWindow(popup.title, popup.menu, popup.background);
    window->init();
    portico::pushWindow(window);
}

MenuPopup MenuWindow::buildPopup() {
    MenuPopup popup;
    if (!mMenu)
        return popup;
    const int cursor = mMenu->getCurrentPos();
    void* row = mMenu->getItemByIndex(cursor);
    auto* focused = static_cast<TextMenuItemProvider*>(row);
    TextMenuItem* item = dynamic_cast<TextMenuItem*>(focused);
    Action* own = focused ? focused->getAction() : nullptr;
    const Entry open = {kOpenText, own, false};

    std::vector<Entry> entries;
    switch (type) {
        case 0:
        case 1:
            popup.title = kRefreshTitle;
            entries.push_back({kRefreshRomsText,
                               new PopupProgressAction(
                                   -1, kRefreshTitle, new GeneralAction(-1, removeDBAndKeymap, nullptr), 1)});
            break;
        case 2: {
            if (!focused || !own)
                return popup;
            popup.title = kFavoritesTitle;
            auto* remove = new RemoveFavoriteAction(2, item);
            tprintf("item->theaction->mWinType=%d, mitem = %p, menuitem = %p\n", own->mWinType,
                    static_cast<void*>(remove), static_cast<void*>(item));
            entries.push_back(open);
            entries.push_back(
                {kRemoveFavoriteTitle,
                 new PopupDialogAction(-1, kRemoveFavoriteTitle, kRemoveFavoriteMessage, true, remove)});
            entries.push_back(
                {kClearFavoriteTitle, new PopupDialogAction(-1, kClearFavoriteTitle, kClearFavoriteMessage,
                                                            true, new ClearFavoriteAction(2, mMenu, 0))});
            break;
        }
        case 18:
            if (!focused || !own)
                return popup;
            popup.title = kPlayListTitle;
            entries.push_back(open);
            entries.push_back({kClearText, new PopupDialogAction(-1, kClearRecentTitle, kClearRecentMessage,
                                                                 true, new ClearRecentAction(18, mMenu, 0))});
            break;
        case 30:
            popup.title = kRefreshTitle;
            entries.push_back(
                {kRefreshTitle, new PopupProgressAction(-1, kRefreshTitle,
                                                        new GeneralAction(-1, updatemarket, nullptr), 1)});
            break;
        case 34:
            if (!focused || !own)
                return popup;
            popup.title = kFavoritesTitle;
            entries.push_back(open);
            entries.push_back({kAddFavoriteText, new AddFavoriteAction(own->mWinType, item)});
            break;
        default: {
            const bool gameList = type == 3 || (type >= 5 && type <= 15) || type == 23;
            if (!gameList || !focused || !own)
                return popup;
            popup.title = kFavoritesTitle;
            const bool deletes = isBuiltInList(type) || type == 23;
            auto* emu = static_cast<EmuItem*>(mArg);
            std::string keyword = searchKeyword();
            if (!own->showmenu()) {
                if (type == 3)
                    return popup;
                tprintf("popup menu search str is %s\n", keyword.c_str());
                if (!keyword.empty())
                    return popup;
                entries.push_back(
                    {kRefreshRomsText, new GeneralAction(-1, send_remove_single_db_msg, nullptr)});
                entries.push_back({kSearchText, new PopupSearchIME(mMenu, type, emu)});
                break;
            }
            if (keyword.empty())
                entries.push_back(
                    {kRefreshRomsText, new GeneralAction(-1, send_remove_single_db_msg, nullptr)});
            entries.push_back(open);
            entries.push_back({kAddFavoriteText, new AddFavoriteAction(type, item)});
            if (deletes)
                entries.push_back(
                    {kDeleteText, new PopupDialogAction(-1, kDeleteRomTitle, kDeleteRomMessage, true,
                                                        new DeleteRomAction(type, mMenu, cursor))});
            keyword = searchKeyword();
            tprintf("popup menu search str is %s\n", keyword.c_str());
            if (deletes && keyword.empty())
                entries.push_back({kSearchText, new PopupSearchIME(mMenu, type, emu)});
            if (entries.size() >= 2 && entries.size() <= 4)
                tprintf("%dline bg\n", static_cast<int>(entries.size()));
            break;
        }
    }
    popup.menu = popupMenu(entries);
    popup.background = portico::popupLayout(static_cast<int>(entries.size())).background;
    return popup;
}

void MenuWindow::recordListPosition() {
    auto* emu = static_cast<EmuItem*>(mArg);
    if (!mMenu || type != 23 || !emu || !searchKeyword().empty())
        return;
    std::string rompath = emu->rompath;
    if (!mPPath.empty())
        rompath += "/" + mPPath;
    add2SubWinIdx(gRomIdxs, rompath, mMenu->getCurrentPos(), mMenu->getFirst(), mMenu->getLast());
}

void MenuWindow::quit() {
    if (!mMenu)
        return;
    recordListPosition();
    delete mMenu;
    mMenu = nullptr;
}

void MenuWindow::refresh() {
    if (mMenu)
        mMenu->refresh();
}

void MenuWindow::saveState(cJSON* obj) {
    // The loop writes the list positions before it closes the windows: a
    // ROM list still open at a launch records its row now, or an older row
    // of its folder would win over it at the next start.
    recordListPosition();
    cJSON_AddNumberToObject(obj, "currpos", mMenu ? mMenu->getCurrentPos() : 0);
    cJSON_AddNumberToObject(obj, "pagestart", mMenu ? mMenu->getFirst() : 0);
    cJSON_AddNumberToObject(obj, "pageend", mMenu ? mMenu->getLast() : 0);
    if (type == 23 && mArg)
        cJSON_AddStringToObject(obj, "emulaunch", static_cast<EmuItem*>(mArg)->launch.c_str());
    if (!mPPath.empty())
        cJSON_AddStringToObject(obj, "ppath", mPPath.c_str());
    const std::string keyword = searchKeyword();
    if (!keyword.empty())
        cJSON_AddStringToObject(obj, "searchstr", keyword.c_str());
    if (type == 31 && mArg) {
        const char* name = storeHooks().categoryName(mArg);
        cJSON_AddStringToObject(obj, "listpkg",
                                std::string(name ? name : "").substr(0, kCategoryNameMax).c_str());
    }
}

int MenuWindow::restoreState(cJSON* obj) {
    cJSON* pos = cJSON_GetObjectItemCaseSensitive(obj, "currpos");
    cJSON* start = cJSON_GetObjectItemCaseSensitive(obj, "pagestart");
    cJSON* end = cJSON_GetObjectItemCaseSensitive(obj, "pageend");
    if (cJSON_IsNumber(pos) && cJSON_IsNumber(start) && cJSON_IsNumber(end)) {
        mCurrPos = pos->valueint;
        mPageStart = start->valueint;
        mPageEnd = end->valueint;
    }
    bool present = false;
    const char* launch = stringOf(obj, "emulaunch", &present);
    if (present) {
        EmuItem* emu = launch ? emulatorLaunchedBy(launch) : nullptr;
        mArg = emu;
        if (emu) {
            mBackground = emu->background;
            mThemeColor = emu->themecolor;
            mEffectSh = emu->effectsh;
            // A window without a title id came from the emulator's icon,
            // titled with its label: it comes back so (a folder below
            // names it instead).
            if (title < 0)
                mTitleText = emu->label;
        }
    }
    if (const char* ppath = stringOf(obj, "ppath")) {
        mPPath = ppath;
        mTitleText = ppath;
    }
    if (const char* search = stringOf(obj, "searchstr"))
        mSearchStr = search;
    if (const char* saved = stringOf(obj, "listpkg")) {
        mArg = nullptr;
        StoreHooks& store = storeHooks();
        std::vector<void*> categories = store.categories(store.index(false));
        for (size_t i = 0; i < categories.size(); ++i) {
            const char* name = store.categoryName(categories[i]);
            tprintf("checking pkg[%d]=%s vs %s\n", static_cast<int>(i), name ? name : "", saved);
            if (name && strncmp(name, saved, kCategoryNameMax) == 0) {
                mArg = categories[i];
                break;
            }
        }
    }
    return 0;
}

void drawprogress(const char* text, SDL_Rect rect, bool showCount) {
    static const char* const kDots[] = {nullptr, "skin/progress-dot1.png", "skin/progress-dot2.png",
                                        "skin/progress-dot3.png", "skin/progress-dot4.png"};
    if (!sScanning.load(std::memory_order_acquire))
        return;
    KavlonSurface* first = getIconFromCache(kDots[1]);
    const int dotH = first ? first->getHeight() : 10;
    for (unsigned k = 0; sScanning.load(std::memory_order_acquire); ++k) {
        if (KavlonSurface* back = gBackground.surface ? gBackground.surface : background)
            back->render(nullptr, nullptr);
        if (!showCount && gListFontTxt)
            DrawString(gListFontTxt, SDL_Rect{0, rect.y + dotH + 10, 1280, 30}, text ? text : "",
                       gListColorTxt, 0, false, false);
        if (const char* name = kDots[k % 5]) {
            if (KavlonSurface* dot = getIconFromCache(name)) {
                SDL_Rect at{(1280 - dot->getWidth()) / 2, rect.y, dot->getWidth(), dot->getHeight()};
                dot->render(nullptr, &at);
            }
        }
        const int total = sTotalCount.load(std::memory_order_acquire);
        if (showCount && total > 0 && gListFontTxt) {
            const int digits = snprintf(nullptr, 0, "%d", total);
            snprintf(cmdbuf, sizeof cmdbuf, "%*d/%d", digits, sScanningCount.load(std::memory_order_acquire),
                     total);
            DrawString(gListFontTxt, SDL_Rect{rect.x - 15, rect.y + dotH + 10, 100, rect.h - dotH - 10},
                       cmdbuf, gListColorTxt, 0, false, false);
        }
        ScreenUpdateAndFlip();
        // A frame lasts 100 ms, but the wait ends as soon as the job is done.
        for (Uint64 shown = SDL_GetTicks64();
             sScanning.load(std::memory_order_acquire) && SDL_GetTicks64() - shown < 100;)
            SDL_Delay(5);
    }
}

int prepare_file_browser_thread(void* menu) {
    if (auto* browser = static_cast<portico::FileBrowserMenu*>(menu))
        browser->LoadDir();
    sScanning.store(0, std::memory_order_release);
    return 0;
}

void release_imgpath(void* p) {
    free(p);
}

void release_textmenuitem(void* p) {
    delete static_cast<TextMenuItem*>(p);
}
