// The ROM list over an emulator's database: it knows only its row count and
// keeps at most 100 built rows (and their picture paths) in caches keyed by
// row; every move queues a fetch of the rows coming into view on the list's
// own worker thread, which reads them six at a time and posts a redraw.
#include <dirent.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <string>

#include <SDL2/SDL.h>
#include <panora/bgworker.h>
#include <statora/logger.h>

#include "portico/events.h"
#include "portico/games/favouritefile.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/romdb.h"
#include "portico/games/romlabel.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/theme.h"
#include "portico/toast.h"
#include "romfetch.h"

namespace {

constexpr int kCacheRows = 100;
constexpr int kQueuedJobs = 10;
constexpr int kFetchRows = 6;
constexpr int kFolderToastText = 204;
constexpr int kSearchWindowType = 46;

const char* columnText(sqlite3_stmt* statement, int column) {
    return sqlite3_column_type(statement, column) == SQLITE_TEXT
               ? reinterpret_cast<const char*>(sqlite3_column_text(statement, column))
               : nullptr;
}

}  // namespace

TextMenuItem* DBCacheWorker::buildRow(sqlite3_stmt* row, FILE* favourites) const {
    const char* disp = columnText(row, 1);
    const char* path = columnText(row, 2);
    const char* imgpath = columnText(row, 3);
    const char* ppath = columnText(row, 5);
    if (!disp || !path || !ppath || sqlite3_column_type(row, 4) != SQLITE_INTEGER)
        return nullptr;
    const int rowType = sqlite3_column_int(row, 4);
    const char* title = emu && emu->shortname ? GetGameName(language.c_str(), disp) : nullptr;
    const std::string label = title ? title : disp;
    auto* action =
        new EmuAction(emu, label.c_str(), path, imgpath ? imgpath : "", type, rowType == 0, rowType, -1);
    TextMenuItem* item;
    if (rowType == 0) {
        item = new TextMenuItem(label.c_str(), search.empty() ? icon_game.get() : nullptr, action, true);
        item->mFavourite = isFavourite(favourites, path);
        if (!search.empty() && emu) {
            item->mHasSubLabel = true;
            item->mSubLabel = emu->label;
        }
    } else {
        action->mFolderName = disp;
        item = new TextMenuItem(label.c_str(), icon_folder, action, true);
    }
    const int pinyinColumn = sortColumn == "cpinyin" ? 7 : 6;
    const char* pinyin = columnText(row, pinyinColumn);
    const char* opinyin = columnText(row, 8);
    item->mPinyin = pinyin ? pinyin : "";
    item->mOriginalPinyin = opinyin ? opinyin : "";
    item->mFileName = disp;
    return item;
}

void DBCacheWorker::work() {
    if (!db || !db->db || count < 1)
        return;
    int i = 0;
    while (i < count && rowCache->get(key(start + i))) ++i;
    if (i == count)
        return;
    FILE* favourites = fopen(kFavouritesFile, "r");
    tprintf("DBCacheWorker work search %zu idx %d num %d, i %d\n", search.size(), start, count, i);
    std::string sql;
    if (search.empty())
        sql = "SELECT * FROM " + table + " WHERE ppath = ?1 ORDER BY type DESC, " + sortColumn +
              " COLLATE NOCASE, disp LIMIT ?2 OFFSET ?3";
    else
        sql = "SELECT * FROM " + table + " WHERE " + romSearchCondition(sortColumn) +
              " ORDER BY type DESC, disp LIMIT ?2 OFFSET ?3";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db->db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        tprintf("get item %d, exec fail : %s\n", start + i, sqlite3_errmsg(db->db));
        sqlite3_finalize(statement);
        if (favourites)
            fclose(favourites);
        return;
    }
    const std::string filter = search.empty() ? folder : likeContains(search);
    sqlite3_bind_text(statement, 1, filter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, count - i);
    sqlite3_bind_int(statement, 3, start + i);
    for (; i < count; ++i) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) {
            tprintf("get item %d, db step return %d\n", start + i, rc);
            break;
        }
        TextMenuItem* item = buildRow(statement, favourites);
        if (!item)
            continue;
        const std::string rowKey = key(start + i);
        // A row the UI thread may be drawing is never replaced.
        if (purges->load(std::memory_order_acquire) != purgesAtQueue || rowCache->get(rowKey)) {
            delete item;
            continue;
        }
        // Once in the cache the row belongs to the UI thread, which may drop
        // it at any time: what the log line needs is copied first.
        const std::string pinyin = item->mPinyin;
        rowCache->put(rowKey, item);
        // The key holds the typed text, which stays out of the log.
        tprintf("put row %d to cache , type=%d, path =%s, py=%s\n", start + i,
                sqlite3_column_int(statement, 4), columnText(statement, 2), pinyin.c_str());
        const char* imgpath = columnText(statement, 3);
        if (imgpath && imgpath[0])
            imgCache->put(rowKey, strdup(imgpath));
    }
    sqlite3_finalize(statement);
    if (favourites)
        fclose(favourites);
}

namespace {

// Whether a row of these initials is in the letter group; the folders'
// group holds no game, whatever its name begins with.
bool sameInitial(const std::string& initial, const std::string& pinyin) {
    return initial != "DIRECTORY" && !initial.empty() && !pinyin.empty() &&
           initial[0] == static_cast<char>(toupper(static_cast<unsigned char>(pinyin[0])));
}

}  // namespace

DBCachedTextMenu::DBCachedTextMenu(const char* label, EmuItem* emu, int type, std::string search,
                                   const char* focusBg, const char* normalBg)
    : FetchedRowsMenu(focusBg, normalBg, kFetchRows, 8),
      mEmu(emu),
      mType(type),
      mKeyPrefix(label ? label : ""),
      mRowCache(release_textmenuitem, kCacheRows),
      mImgCache(release_imgpath, kCacheRows),
      mWorker(std::make_unique<BGWorkThread>(kQueuedJobs)) {
    mSearchKeyword = std::move(search);
}

DBCachedTextMenu::~DBCachedTextMenu() {
    // The worker first: a running job ends, queued ones go unrun; then the
    // connection, then the rows.
    mWorker.reset();
    mDb.reset();
    emptyCaches();
}

std::string DBCachedTextMenu::rowKey(int index) const {
    return mKeyPrefix + "_" + mSearchKeyword + "_" + std::to_string(index);
}

std::string DBCachedTextMenu::sortColumn() const {
    const std::string language = romListLanguage();
    return mEmu ? romSortColumn(*mEmu, language.c_str()) : "pinyin";
}

void DBCachedTextMenu::emptyCaches() {
    mPurges.fetch_add(1, std::memory_order_acq_rel);
    mRowCache.clear();
    mImgCache.clear();
}

int DBCachedTextMenu::prepareDB(const char* dbPath, const char* table, const char* folder, bool readOnly) {
    mDb.reset();
    mDbPath = dbPath ? dbPath : "";
    mTable = sqlIdentifier(std::string(table ? table : "") + "_roms");
    mFolder = folder ? folder : "";
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(mDbPath.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        tprintf("open db %s fail, db is %p\n", mDbPath.c_str(), static_cast<void*>(db));
        sqlite3_close(db);
        return rc;
    }
    mDb = std::make_shared<Shared>(db);
    fetch(0, kFetchRows);
    return 0;
}

void DBCachedTextMenu::fetch(int start, int count) {
    auto* job = new DBCacheWorker;
    job->db = mDb;
    job->table = mTable;
    job->keyPrefix = mKeyPrefix;
    job->folder = mFolder.empty() ? "." : mFolder;
    job->search = mSearchKeyword;
    job->sortColumn = sortColumn();
    job->language = romListLanguage();
    job->start = start;
    job->count = count;
    job->type = mType;
    job->rowCache = &mRowCache;
    job->imgCache = &mImgCache;
    job->emu = mEmu;
    job->purges = &mPurges;
    job->purgesAtQueue = mPurges.load(std::memory_order_acquire);
    mWorker->addWorker(job);
}

void DBCachedTextMenu::fetchEndingAt(int last) {
    if (last - (kFetchRows - 1) < 0)
        fetch(0, last + 1);
    else
        fetch(last - (kFetchRows - 1), kFetchRows);
}

void DBCachedTextMenu::fetchFrom(int first) {
    fetch(first, first + kFetchRows > mRowCount ? mRowCount - first : kFetchRows);
}

int DBCachedTextMenu::getListNum() {
    return mRowCount;
}

void* DBCachedTextMenu::getItemByIndex(int index) {
    auto* item = static_cast<TextMenuItem*>(mRowCache.get(rowKey(index)));
    if (item) {
        auto* action = dynamic_cast<EmuAction*>(item->getAction());
        // Folder rows show their icon, which stands where row numbers go.
        if (action && action->mFolderType != 0)
            mDrawNum = false;
    }
    return item ? static_cast<TextMenuItemProvider*>(item) : nullptr;
}

const char* DBCachedTextMenu::getImgByIndex(int index) {
    return static_cast<const char*>(mImgCache.get(rowKey(index)));
}

int FetchedRowsMenu::moveBackward() {
    int result = -1;
    if (mCursor > 0)
        --mCursor;
    else if (mWrap)
        mCursor = mRowCount > 0 ? mRowCount - 1 : 0;
    else
        result = family().firstRowStop;
    fetchEndingAt(mCursor);
    return result;
}

int FetchedRowsMenu::moveForward() {
    mCursor = mCursor < mRowCount - 1 ? mCursor + 1 : 0;
    fetchFrom(mCursor);
    return 0;
}

int FetchedRowsMenu::pageDown() {
    mCursor = std::max(0, std::min(mCursor + kListPageRows, mRowCount - 1));
    fetchFrom(mCursor);
    return 0;
}

int FetchedRowsMenu::pageUp() {
    mCursor = std::max(0, mCursor - kListPageRows);
    fetchEndingAt(mCursor);
    return 0;
}

void FetchedRowsMenu::restorePos(int cursor, int first, int last) {
    if (cursor >= 0 && cursor < mRowCount)
        mCursor = cursor;
    if (first >= 0 && last >= 0 && first < mRowCount && last < mRowCount) {
        mFirst = first;
        mLast = last;
    }
    fetchRestored(mFirst, mLast);
}

void DBCachedTextMenu::fetchRestored(int first, int last) {
    const int count = last == 0 ? kFetchRows : last - first + 1;
    tprintf("get cached items pagestart=%d, pageend=%d, len=%d\n", first, last, count);
    fetch(first, count);
}

int DBCachedTextMenu::countRows(const std::string& search) {
    if (!mDb)
        return -1;
    std::string sql;
    std::string filter;
    if (search.empty()) {
        sql = "SELECT count(*) FROM " + mTable + " WHERE ppath = ?1";
        filter = mFolder.empty() ? "." : mFolder;
    } else {
        sql = "SELECT count(*) FROM " + mTable + " WHERE " + romSearchCondition(sortColumn());
        filter = likeContains(search);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(mDb->db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(mDb->db));
        sqlite3_finalize(statement);
        return -1;
    }
    sqlite3_bind_text(statement, 1, filter.c_str(), -1, SQLITE_TRANSIENT);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

void DBCachedTextMenu::search(const char* text) {
    const std::string typed = text ? text : "";
    // Typed text stays out of the log.
    tprintf("search %zu %p\n", typed.size(), static_cast<void*>(this));
    int found = 0;
    if (!typed.empty()) {
        found = countRows(typed);
        if (found < 0)
            return;
        tprintf("search found %d items\n", found);
    }
    if (found == 0) {
        mSearchKeyword = typed;
        mRowCount = 0;
        mCursor = mFirst = mLast = 0;
        emptyCaches();
        return;
    }
    // The search window's list records nothing: the emulator's own ROM list
    // keeps its place under the same folder.
    if (mEmu && mType != kSearchWindowType) {
        const bool sub = !mFolder.empty() && mFolder != ".";
        add2SubWinIdx(gRomIdxs, sub ? mEmu->rompath + "/" + mFolder : mEmu->rompath, mCursor, mFirst, mLast);
    }
    mSearchKeyword = typed;
    mRowCount = found;
    emptyCaches();
    mLast = mCursor = mFirst = 0;
    fetch(0, kFetchRows);
}

void DBCachedTextMenu::removeItem(int index) {
    auto* item = static_cast<TextMenuItem*>(mRowCache.get(rowKey(index)));
    auto* action = item ? dynamic_cast<EmuAction*>(item->getAction()) : nullptr;
    if (!action || action->mRomPath.empty() || !mDb)
        return;
    const std::string path = action->mRomPath;
    unlink(path.c_str());
    const std::string sql = "DELETE FROM " + mTable + " WHERE path = ?1";
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(mDb->db, sql.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(mDb->db));
        return;
    }
    // Only the favourites of this very file: another game whose label
    // begins with this one's keeps its own.
    removeFavouritesOfRom(path);
    for (auto it = gRecentList.begin(); it != gRecentList.end(); ++it)
        if (it->rompath == path) {
            gRecentList.erase(it);
            break;
        }
    gFavoriteChanged = 1;
    gRecentListChanged = 1;
    const int count = countRows("");
    if (count < 0)
        return;
    mRowCount = count;
    emptyCaches();
    restorePos(mCursor, mFirst, mLast);
}

int DBCachedTextMenu::eventHandling() {
    const int code = ListMenu::eventHandling();
    if (code != portico::KEY_HOTKEY3 && code != portico::KEY_HOTKEY4)
        return code;
    if (mGroups.size() < 2)
        return code;
    auto* item = static_cast<TextMenuItem*>(mRowCache.get(rowKey(mCursor)));
    if (!item) {
        if (code == portico::KEY_HOTKEY3)
            fetchEndingAt(mCursor);
        else
            fetchFrom(mCursor);
        return code;
    }
    const std::string pinyin = item->getPinyin();
    const int rows = getRows();
    if (code == portico::KEY_HOTKEY4) {
        int target = 0;
        auto group = mGroups.begin();
        if (pinyin.empty()) {
            target = group->count;
            ++group;
        } else {
            for (; group != mGroups.end(); ++group) {
                if (group->count <= 0)
                    continue;
                target += group->count;
                if (sameInitial(group->initial, pinyin)) {
                    ++group;
                    break;
                }
            }
        }
        while (group != mGroups.end() && group->count <= 0) ++group;
        if (group != mGroups.end() && !group->initial.empty())
            ShowLetterToast(group->initial[0]);
        tprintf("next letter group item number %d, pageend = %d, py = %s\n", target, mLast, pinyin.c_str());
        if (target >= mRowCount)
            return code;
        if (mLast < target) {
            if (target + rows > mRowCount)
                restorePos(target, mRowCount - rows, mRowCount - 1);
            else
                restorePos(target, target, target + rows - 1);
        } else {
            mCursor = target;
        }
        return code;
    }
    if (pinyin.empty())
        return code;
    // The first row of each group, the row's group found from the second on.
    int first = mGroups.front().count > 0 ? mGroups.front().count : 0;
    int previousFirst = 0;
    const GroupItem* previous = &mGroups.front();
    for (auto group = std::next(mGroups.begin()); group != mGroups.end(); ++group) {
        if (group->count <= 0)
            continue;
        if (sameInitial(group->initial, pinyin)) {
            const int target = previousFirst;
            tprintf(
                "prev letter group %s item number %d, current letter group %s item number %d, "
                "pagestart = %d\n",
                previous->initial.c_str(), target, group->initial.c_str(), first, mFirst);
            if (previous->initial == "DIRECTORY")
                ShowToastMessage(getLangStr(kFolderToastText));
            else if (!previous->initial.empty())
                ShowLetterToast(previous->initial[0]);
            if (mFirst >= target)
                restorePos(target, target, target + rows - 1);
            else
                mCursor = target;
            return code;
        }
        previousFirst = first;
        previous = &*group;
        first += group->count;
    }
    return code;
}

int DBCachedTextMenu::onUnhandledEvent(int code) {
    if (code != 56 || !mEmu || mEmu->rompath.empty())
        return -1;
    tprintf("removeSingleDBFile %s\n", mEmu->rompath.c_str());
    std::string removed;
    if (DIR* dir = opendir(mEmu->rompath.c_str())) {
        const std::string suffix = "_cache" + std::to_string(kRomDatabaseVersion) + ".db";
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name[0] == '.' || name.size() < suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            if (unlink((mEmu->rompath + "/" + name).c_str()) == 0)
                removed += (removed.empty() ? "" : " ") + name;
        }
        closedir(dir);
    }
    tprintf("removedbfiles %s\n", removed.c_str());
    mRowCount = 0;
    emptyCaches();
    PrepareRomBrowserData data{this, mEmu, mType, mFolder == "." ? "" : mFolder, mSearchKeyword};
    ScanningData screen{mType,         nullptr, mEmu->label.c_str(), mEmu->background, mEmu->themecolor,
                        mEmu->effectsh};
    runRomBrowserWorker(prepare_rom_browser_menu_thread, &data, screen, true);
    return -1;
}

int prepare_rom_browser_menu_thread(void* data) {
    auto* record = static_cast<PrepareRomBrowserData*>(data);
    if (record && record->menu && record->emu) {
        DBCachedTextMenu& menu = *record->menu;
        const int count = prepareRomList(record->emu, record->ppath, record->search, &menu.mGroups);
        menu.mRowCount = count;
        tprintf("create_rom_browser_menu %p, ppath %s, search %zu, num %d\n", static_cast<void*>(&menu),
                record->ppath.c_str(), record->search.size(), count);
        menu.prepareDB(romDatabaseFile(*record->emu).c_str(), getbasename(record->emu->rompath).c_str(),
                       record->ppath.empty() ? "." : record->ppath.c_str());
    }
    sScanning.store(0, std::memory_order_release);
    return 0;
}
