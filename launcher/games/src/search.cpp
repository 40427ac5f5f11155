// Game search. The global list counts the typed text in every emulator's
// database on each keystroke and keeps open only the databases that hold
// matches; their rows follow one another in the catalogue's order and are
// read, a few at a time, by the ROM lists' own fetch job on the list's
// worker thread. Databases are opened read-only and never created here: a
// search must not write to the card.
#include "portico/games/search.h"

#include <cjson/cJSON.h>
#include <sqlite3.h>
#include <string.h>

#include <cctype>

#include <algorithm>
#include <string>

#include <SDL2/SDL.h>
#include <statora/logger.h>

#include "portico/bars.h"
#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/favourites.h"
#include "portico/input.h"
#include "portico/keyboard.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/theme.h"
#include "romfetch.h"

namespace {

constexpr int kCacheRows = 100;
constexpr int kQueuedJobs = 10;
// A move forward fetches this many rows from the cursor, one backward the
// six rows ending at it.
constexpr int kForwardRows = 5;
constexpr int kBackwardRows = 6;
constexpr int kSingleSearchSpacing = 8;
constexpr int kGlobalSearchSpacing = 0;
constexpr int kConfiguredListType = 23;
constexpr int kFirstBuiltInType = 5;
constexpr SDL_Point kKeyboardBackgroundAt = {10, 80};
constexpr int kGamePopupTitle = 1;
constexpr int kGamePopupRows = 2;
constexpr int kOpenText = 51;
constexpr int kAddFavoriteText = 55;
constexpr int kGamePopupTextOffset = 20;
// Between a game's two initials columns in the list's copy of them.
constexpr char kFieldSeparator = '\x1f';

// The results' place and look in both windows; the keyboard has the focus.
void layOutResults(portico::TextMenuDrawer& list) {
    SDL_Rect area = portico::kSearchListArea;
    list.updateRectAndNum(area, portico::kSearchListRows);
    list.setDrawNum(false);
    list.setDrawThumb(true);
    list.setFocus(false);
}

const char* typedText(void* text) {
    return text ? static_cast<const char*>(text) : "";
}

bool isString(const cJSON* item) {
    return cJSON_IsString(item) && item->valuestring;
}

// The saved position, when all three numbers are there.
bool savedPosition(cJSON* state, int* pos, int* start, int* end) {
    cJSON* p = cJSON_GetObjectItemCaseSensitive(state, "currpos");
    cJSON* s = cJSON_GetObjectItemCaseSensitive(state, "pagestart");
    cJSON* e = cJSON_GetObjectItemCaseSensitive(state, "pageend");
    if (!cJSON_IsNumber(p) || !cJSON_IsNumber(s) || !cJSON_IsNumber(e))
        return false;
    *pos = p->valueint;
    *start = s->valueint;
    *end = e->valueint;
    return true;
}

void savePosition(cJSON* state, const ListMenu& list, const std::string& search) {
    cJSON_AddNumberToObject(state, "currpos", list.getCurrentPos());
    cJSON_AddNumberToObject(state, "pagestart", list.getFirst());
    cJSON_AddNumberToObject(state, "pageend", list.getLast());
    cJSON_AddStringToObject(state, "searchstr", search.c_str());
}

// The emulator of a saved launch text: the first configured, then
// built-in, emulator whose launch text begins it. Built-in emulators have
// none, so the first of them answers any text no configured one does.
EmuItem* emulatorOfLaunch(const std::string& saved) {
    for (std::vector<EmuItem>* list : {&gEmuList, &gBuiltInEmuList})
        for (EmuItem& emu : *list)
            if (saved.compare(0, emu.launch.size(), emu.launch) == 0)
                return &emu;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The global list.

MultiDBCachedTextMenu::MultiDBCachedTextMenu(std::string search)
    : FetchedRowsMenu(portico::kSearchRowFocusBg, portico::kSearchRowNormalBg, portico::kSearchListRows,
                      kGlobalSearchSpacing),
      mRowCache(release_textmenuitem, kCacheRows),
      mImgCache(release_imgpath, kCacheRows),
      mWorker(std::make_unique<BGWorkThread>(kQueuedJobs)) {
    tprintf("MultiDBCachedTextMenu str = %zu characters\n", search.size());
    const Uint64 start = SDL_GetTicks64();
    mLanguage = romListLanguage();
    for (size_t i = 0; i < gBuiltInEmuList.size(); ++i)
        openDB(&gBuiltInEmuList[i], kFirstBuiltInType + static_cast<int>(i));
    for (EmuItem& emu : gEmuList) openDB(&emu, kConfiguredListType);
    tprintf("open %zu databases cost %dms\n", mSources.size(), static_cast<int>(SDL_GetTicks64() - start));
    mSearchKeyword = std::move(search);
    if (!mSearchKeyword.empty()) {
        prepare();
        fetchFrom(mCursor);
    }
}

MultiDBCachedTextMenu::~MultiDBCachedTextMenu() {
    // The worker first: a running job ends, queued ones go unrun; then the
    // connections, then the rows.
    mWorker.reset();
    closeAll();
    mSources.clear();
    mRowCache.clear();
    mImgCache.clear();
}

void MultiDBCachedTextMenu::closeAll() {
    // A job still holding a connection closes it when it ends.
    mEntries.clear();
}

void MultiDBCachedTextMenu::searchAll(const std::string& text) {
    closeAll();
    mRowCount = 0;
    mCursor = mFirst = mLast = 0;
    mSearchKeyword = text;
    if (text.empty())
        return;
    prepare();
    fetchFrom(mCursor);
}

bool MultiDBCachedTextMenu::openDB(EmuItem* emu, int type) {
    if (!emu || emu->rompath.empty())
        return false;
    const std::string file = romDatabaseFile(*emu);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    Source source;
    source.db = std::make_shared<DBCachedTextMenu::Shared>(db);
    source.table = getbasename(emu->rompath);
    source.column = romSortColumn(*emu, mLanguage.c_str());
    source.emu = emu;
    source.type = type;
    const std::string sql =
        "SELECT " + source.column + ", opinyin FROM " + sqlIdentifier(romTableName(*emu)) + " WHERE type = 0";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < 2; ++column) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            for (const unsigned char* c = text; c && *c; ++c) {
                source.byQuery = source.byQuery || *c == kFieldSeparator || *c == '\n';
                source.initials += static_cast<char>(*c < 0x80 ? tolower(*c) : *c);
            }
            source.initials += column == 0 ? kFieldSeparator : '\n';
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(db));
        return false;
    }
    if (source.byQuery)
        source.initials.clear();
    mSources.push_back(std::move(source));
    return true;
}

int MultiDBCachedTextMenu::countContaining(const std::string& initials, const std::string& text) {
    std::string needle;
    for (unsigned char c : text) needle += static_cast<char>(c < 0x80 ? tolower(c) : c);
    if (needle.empty())
        return 0;
    int count = 0;
    size_t at = 0;
    // Each hit counts its game once: the search goes on after its line.
    while ((at = initials.find(needle, at)) != std::string::npos) {
        ++count;
        at = initials.find('\n', at);
        if (at == std::string::npos)
            break;
        ++at;
    }
    return count;
}

int MultiDBCachedTextMenu::countIn(const Source& source) const {
    if (!source.byQuery &&
        mSearchKeyword.find_first_of(std::string(1, kFieldSeparator) + "\n") == std::string::npos)
        return countContaining(source.initials, mSearchKeyword);
    // Separators in the text (never typed, maybe restored) or in a game's
    // initials (a file name may hold a line break): the query counts.
    const std::string sql = "SELECT count(*) FROM " + sqlIdentifier(source.table + "_roms") + " WHERE " +
                            romSearchCondition(source.column);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(source.db->db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(source.db->db));
        sqlite3_finalize(statement);
        return 0;
    }
    const std::string pattern = likeContains(mSearchKeyword);
    sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

int MultiDBCachedTextMenu::prepare() {
    const Uint64 start = SDL_GetTicks64();
    mRowCount = 0;
    for (const Source& source : mSources) {
        const int count = countIn(source);
        if (count <= 0)
            continue;
        tprintf("%s %d items\n", source.table.c_str(), count);
        tprintf("%s have %d items\n", source.emu->rompath.c_str(), count);
        mEntries.push_back({source.db, source.table, count, source.emu, source.type});
        mRowCount += count;
    }
    tprintf("prepare cost %dms\n", static_cast<int>(SDL_GetTicks64() - start));
    return mRowCount;
}

int MultiDBCachedTextMenu::locate(int index, int* local) const {
    if (index < 0)
        return -1;
    int base = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        if (index < base + mEntries[i].count) {
            *local = index - base;
            return static_cast<int>(i);
        }
        base += mEntries[i].count;
    }
    return -1;
}

std::string MultiDBCachedTextMenu::rowKey(int index) const {
    int local = 0;
    const int at = locate(index, &local);
    if (at < 0)
        return "";
    return mKeyPrefix + "_" + mEntries[at].table + "_" + mSearchKeyword + "_" + std::to_string(local);
}

std::vector<MultiDBCachedTextMenu::FetchRange> MultiDBCachedTextMenu::fetchPlan(int index, int count) const {
    std::vector<FetchRange> plan;
    int base = 0;
    for (size_t i = 0; i < mEntries.size() && count > 0 && index >= 0; ++i) {
        const int end = base + mEntries[i].count;
        if (index < end) {
            const int local = index - base;
            const int rows = std::min(count, end - index);
            plan.push_back({static_cast<int>(i), local, rows});
            count -= rows;
            index += rows;
        }
        base = end;
    }
    return plan;
}

void MultiDBCachedTextMenu::prepareBGWorkers(int index, int count) {
    if (count < 1 || mEntries.empty())
        return;
    for (const FetchRange& range : fetchPlan(index, count)) {
        const Entry& entry = mEntries[static_cast<size_t>(range.entry)];
        auto* job = new DBCacheWorker;
        job->db = entry.db;
        job->table = sqlIdentifier(entry.table + "_roms");
        job->keyPrefix = mKeyPrefix + "_" + entry.table;
        job->folder = mFolder;
        job->search = mSearchKeyword;
        job->sortColumn = romSortColumn(*entry.emu, mLanguage.c_str());
        job->language = mLanguage;
        job->start = range.start;
        job->count = range.count;
        job->type = entry.type;
        job->rowCache = &mRowCache;
        job->imgCache = &mImgCache;
        job->emu = entry.emu;
        job->purges = &mPurges;
        job->purgesAtQueue = mPurges.load(std::memory_order_acquire);
        mWorker->addWorker(job);
    }
}

void MultiDBCachedTextMenu::fetchEndingAt(int last) {
    const int first = std::max(0, last - (kBackwardRows - 1));
    tprintf("fetchBackward prepareBGWorkers index=%d, lenreq=%d\n", first, last - first + 1);
    prepareBGWorkers(first, last - first + 1);
}

void MultiDBCachedTextMenu::fetchFrom(int first) {
    const int count = std::min(kForwardRows, mRowCount - first);
    tprintf("fetchForward prepareBGWorkers index=%d, lenreq=%d\n", first, count);
    prepareBGWorkers(first, count);
}

void* MultiDBCachedTextMenu::getItemByIndex(int index) {
    const std::string key = rowKey(index);
    if (key.empty())
        return nullptr;
    auto* item = static_cast<TextMenuItem*>(mRowCache.get(key));
    return item ? static_cast<TextMenuItemProvider*>(item) : nullptr;
}

const char* MultiDBCachedTextMenu::getImgByIndex(int index) {
    const std::string key = rowKey(index);
    return key.empty() ? nullptr : static_cast<const char*>(mImgCache.get(key));
}

int MultiDBCachedTextMenu::getListNum() {
    return mRowCount;
}

void MultiDBCachedTextMenu::fetchRestored(int first, int last) {
    const int count = last == 0 ? kForwardRows : last - first + 1;
    tprintf("restorePos prepareBGWorkers index=%d, lenreq=%d\n", first, count);
    prepareBGWorkers(first, count);
}

// ---------------------------------------------------------------------------
// The windows.

GameSearchWindow::GameSearchWindow(int title, int type, Action* refresh, portico::TextMenuDrawer& list)
    : KavlosWindow(title, type),
      mImeWidget(smallImeResource(), refresh, title, true, false, portico::porticoKeyboard()),
      mKeyboardBG(LoadKavlonSurface(gThemePath, portico::kSearchKeyboardBackground)),
      mList(list) {
    mImeWidget.mFocused = true;
}

GameSearchWindow::~GameSearchWindow() {
    delete mKeyboardBG;
}

void GameSearchWindow::focusKeyboard(bool on) {
    mKeyboardFocused = on;
    mImeWidget.mFocused = on;
    mList.setFocus(!on);
}

int GameSearchWindow::eventHandling() {
    if (mKeyboardFocused) {
        const int code = mImeWidget.handleKey(wait_event());
        if (code == portico::STACK_LIST_LEFT_EDGE || code == portico::STACK_LIST_RIGHT_EDGE)
            focusKeyboard(false);
        return code;
    }
    const int code = mList.eventHandling();
    if (code == portico::KEY_MENU_KEY)
        openGamePopup();
    else if (code == portico::STACK_LIST_LEFT_EDGE || code == portico::STACK_LIST_RIGHT_EDGE)
        focusKeyboard(true);
    return code;
}

bool GameSearchWindow::openGamePopup() {
    auto* row = static_cast<TextMenuItemProvider*>(mList.getItemByIndex(mList.getCurrentPos()));
    auto* item = dynamic_cast<TextMenuItem*>(row);
    Action* own = item ? item->getAction() : nullptr;
    if (!own || !own->showmenu())
        return false;
    const portico::PopupLayout layout = portico::popupLayout(kGamePopupRows);
    auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, kGamePopupRows, 0);
    SDL_Rect area = layout.rect;
    menu->updateRectAndNum(area, kGamePopupRows);
    menu->setDrawNum(false);
    menu->setDrawPreview(false);
    menu->setDrawStatNum(false);
    menu->setXOffset(kGamePopupTextOffset);
    menu->setDrawTextInCenter(true);
    // "Open" runs the row's own action, which stays the row's.
    auto* open = new TextMenuItem(nullptr, nullptr, own, false);
    open->mLabelIndex = kOpenText;
    menu->insertItem(open);
    auto* favourite =
        new TextMenuItem(nullptr, nullptr, new AddFavoriteAction(favouriteType(own), item), true);
    favourite->mLabelIndex = kAddFavoriteText;
    menu->insertItem(favourite);
    auto* popup = new PopUpWindow(kGamePopupTitle, menu, layout.background);
    popup->init();
    portico::pushWindow(popup);
    return true;
}

void GameSearchWindow::drawContent() {
    if (mKeyboardBG) {
        SDL_Rect at = {kKeyboardBackgroundAt.x, kKeyboardBackgroundAt.y, mKeyboardBG->getWidth(),
                       mKeyboardBG->getHeight()};
        mKeyboardBG->render(nullptr, &at, false, nullptr);
    }
    mList.draw();
    mImeWidget.draw();
}

SingleDBSearchWindow::SingleDBSearchWindow(int title, int type, const char* label, EmuItem* emu,
                                           std::string search)
    : GameSearchWindow(title, type, new SingleDBSearchRefreshAction(type, &mMenu), mMenu),
      mMenu(label, emu, portico::kSingleSearchType, std::move(search), portico::kSearchRowFocusBg,
            portico::kSearchRowNormalBg),
      mEmu(emu),
      mLabel(label ? label : "") {
    mMenu.mYSpaceInList = kSingleSearchSpacing;
    layOutResults(mMenu);
    if (mEmu) {
        mMenu.prepareDB(romDatabaseFile(*mEmu).c_str(), getbasename(mEmu->rompath).c_str(), "", true);
        mBackground = mEmu->background;
        mThemeColor = mEmu->themecolor;
        mEffectSh = mEmu->effectsh;
    }
}

SingleDBSearchWindow::~SingleDBSearchWindow() = default;

void SingleDBSearchWindow::draw() {
    const std::string title = mLabel + " " + getLangStr(portico::kSingleSearchTitle);
    draw_back(title.c_str(), portico::kSingleSearchType, mBackground, mThemeColor, mEffectSh);
    drawContent();
}

void SingleDBSearchWindow::saveState(cJSON* obj) {
    savePosition(obj, mMenu, mMenu.getSearchKeyword());
    cJSON_AddStringToObject(obj, "bgstr", mBackground.c_str());
    cJSON_AddStringToObject(obj, "namestr", mLabel.c_str());
    if (mEmu)
        cJSON_AddStringToObject(obj, "emulaunch", mEmu->launch.c_str());
}

int SingleDBSearchWindow::restoreState(cJSON* obj) {
    cJSON* name = cJSON_GetObjectItemCaseSensitive(obj, "namestr");
    if (isString(name))
        mLabel = name->valuestring;
    cJSON* launch = cJSON_GetObjectItemCaseSensitive(obj, "emulaunch");
    if (launch)
        mEmu = isString(launch) ? emulatorOfLaunch(launch->valuestring) : nullptr;
    cJSON* background = cJSON_GetObjectItemCaseSensitive(obj, "bgstr");
    if (!mEmu) {
        if (isString(background))
            mBackground = background->valuestring;
        return 0;
    }
    mMenu.setEmulator(mLabel, mEmu);
    mMenu.prepareDB(romDatabaseFile(*mEmu).c_str(), getbasename(mEmu->rompath).c_str(), "", true);
    mBackground = mEmu->background;
    mThemeColor = mEmu->themecolor;
    mEffectSh = mEmu->effectsh;
    cJSON* search = cJSON_GetObjectItemCaseSensitive(obj, "searchstr");
    if (isString(search)) {
        // The keyboard goes on from the text the results are of.
        mImeWidget.setText(search->valuestring);
        mMenu.search(search->valuestring);
    }
    int pos, start, end;
    if (savedPosition(obj, &pos, &start, &end))
        mMenu.restorePos(pos, start, end);
    if (isString(background))
        mBackground = background->valuestring;
    return 0;
}

MultipleDBSearchWindow::MultipleDBSearchWindow()
    : GameSearchWindow(portico::kGlobalSearchTitle, portico::kGlobalSearchType,
                       new MultiDBSearchRefreshAction(portico::kGlobalSearchType, &mMenu), mMenu),
      mMenu("") {
    layOutResults(mMenu);
}

MultipleDBSearchWindow::~MultipleDBSearchWindow() = default;

int MultipleDBSearchWindow::favouriteType(Action* rowAction) const {
    return rowAction->mWinType;
}

void MultipleDBSearchWindow::draw() {
    draw_back(getLangStr(title), portico::kGlobalSearchType, "", "", "");
    drawContent();
}

void MultipleDBSearchWindow::saveState(cJSON* obj) {
    savePosition(obj, mMenu, mMenu.getSearchKeyword());
}

int MultipleDBSearchWindow::restoreState(cJSON* obj) {
    cJSON* search = cJSON_GetObjectItemCaseSensitive(obj, "searchstr");
    if (isString(search)) {
        mImeWidget.setText(search->valuestring);
        mMenu.searchAll(search->valuestring);
    }
    int pos, start, end;
    if (savedPosition(obj, &pos, &start, &end))
        mMenu.restorePos(pos, start, end);
    return 0;
}

// ---------------------------------------------------------------------------
// The actions.

int SingleDBSearchRefreshAction::dowork(void* text) {
    const char* typed = typedText(text);
    tprintf("imeinput %p is %zu characters\n", text, strlen(typed));
    mList->search(typed);
    return -1;
}

int MultiDBSearchRefreshAction::dowork(void* text) {
    const char* typed = typedText(text);
    tprintf("imeinput %p is %zu characters\n", text, strlen(typed));
    mList->searchAll(typed);
    return -1;
}

int PopupSearchIME::dowork(void*) {
    auto* window = new SingleDBSearchWindow(portico::kSingleSearchTitle, portico::kSingleSearchType,
                                            mEmu ? mEmu->label.c_str() : "", mEmu, "");
    clearPopupList();
    gPopupList.push_back(window);
    return portico::STACK_CLOSE_TOP;
}

int PopupGlobalSearchIME::dowork(void*) {
    // Every emulator's database is built before the search counts in them.
    ScanningData screen{portico::kGlobalSearchType, ".", nullptr, "", "", ""};
    runRomBrowserWorker(check_emu_dbs_thread, nullptr, screen, false);
    auto* window = new MultipleDBSearchWindow();
    clearPopupList();
    gPopupList.push_back(window);
    return portico::STACK_CLOSE_TOP;
}

namespace portico {

KavlosWindow* makeSingleSearchWindow(int, int) {
    return new SingleDBSearchWindow(kSingleSearchTitle, kSingleSearchType, "", nullptr, "");
}

KavlosWindow* makeGlobalSearchWindow(int, int) {
    return new MultipleDBSearchWindow();
}

}  // namespace portico
