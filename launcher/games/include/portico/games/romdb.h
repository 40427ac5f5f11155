// The ROM databases as the shell meets them: the game counts, the workers
// that bring the databases up to date while the UI thread draws the wait
// screen, the ROM lists over one database or all of them, and removing the
// databases. The workers clear sScanning (portico/scanning.h) when done.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <panora/textmenu.h>

#include "portico/games/catalogue.h"
#include "portico/lists.h"

class BGWorkThread;
struct sqlite3;
struct SDL_Thread;

// ---------------------------------------------------------------------------
// The ROM database of an emulator: one SQLite file in its ROM folder,
// "<rompath>/<folder>_cache7.db", with one table "<folder>_roms" (folder: the
// text after the last '/' of rompath). It is a cache of the folder, built
// from the gamelist XML file when that gives games, else by scanning the
// folder, and built again whenever the folder a list asks for has no row.
//
// Columns, in this order (queries may address them by position):
//   0 id       INTEGER PRIMARY KEY AUTOINCREMENT, in insertion order
//   1 disp     the text shown: a file's name without its extension (at most
//              127 bytes), a folder's name, a gamelist game's "name"
//   2 path     the file (or sub-folder) path
//   3 imgpath  the picture path ("" when the emulator has no imgpath)
//   4 type     0 a game, 1 a folder
//   5 ppath    the folder the row is listed in: "." at the top, else the
//              sub-folder's name
//   6 pinyin   initials of the title (GetPinyinInitials2) used for sorting,
//              letter jumps and search
//   7 cpinyin  the same of the Chinese title (shortname emulators)
//   8 opinyin  initials of disp itself
// Folder rows have empty initials. Each build also makes the index of the
// list's page query: ppath, type descending, the sort column (romSortColumn)
// without regard to case, disp; for shortname emulators a second one over
// cpinyin. A file without the index still answers every query.
//
// Every statement names the table through sqlIdentifier and carries every
// text as a bound parameter; a LIKE over typed text goes through likeEscape
// with ESCAPE '\'.
// ---------------------------------------------------------------------------

inline constexpr int kRomDatabaseVersion = 7;

// One letter group of a ROM list: an upper-case initial (or "DIRECTORY" for
// the folder rows) and the number of its rows.
struct GroupItem {
    std::string initial;
    int count = 0;
};

// The before-rebuild and per-game callbacks of a build.
using RomDbCallback = void (*)(EmuItem* emu);

// The text after the last '/' of path; path whole without one ("" when path
// ends in '/').
std::string getbasename(const std::string& path);
// Replaces every from in text by to, going on after each inserted to.
void replaceall(std::string& text, const std::string& from, const std::string& to);
// The database file and the table name of an emulator.
std::string romDatabaseFile(const EmuItem& emu);
std::string romTableName(const EmuItem& emu);
// name as a quoted SQL identifier: in double quotes, each '"' doubled.
std::string sqlIdentifier(const std::string& name);
// text with '\', '%' and '_' escaped by '\' for a LIKE ... ESCAPE '\'.
std::string likeEscape(const std::string& text);
// The LIKE pattern (ESCAPE '\') of the rows that contain text anywhere.
std::string likeContains(const std::string& text);
// The WHERE condition of a search: the games whose column (the list's
// initials column) or opinyin contains the text bound as ?1 through
// likeContains.
std::string romSearchCondition(const std::string& column);
// The language file the lists sort by: the system's, "en.lang" when unset.
std::string romListLanguage();
// The initials column a list of emu sorts, groups and searches by:
// "cpinyin" for a shortname emulator under "ch.lang", else "pinyin".
const char* romSortColumn(const EmuItem& emu, const char* language);

// Brings emu's database up to date for a list and counts what it shows.
// Without search: the rows of folder ppath ("" or "." for the top); when
// there are none the database is rebuilt (beforeRebuild first, when given;
// onItemAdded for every game taken), the result being then the rows the
// build made at the top level, and emu.romsnum its games. With search: the
// games containing the text in their sort column or opinyin; no rebuild.
// When groups is given and search empty, it is filled with the folder's
// letter groups (a "DIRECTORY" group first at the top when there are
// folder rows). A file that is not a readable database is deleted and built
// again. Worker threads only; the caller's list opens its own connection
// after this returns.
int CreateRomDatabase(EmuItem& emu, RomDbCallback beforeRebuild, RomDbCallback onItemAdded,
                      const std::string& ppath, const std::string& search, const std::string& language,
                      std::list<GroupItem>* groups);
// How a build flushes the file system of the ROM folder it wrote in (the
// card may be pulled out at any time): syncfs of the folder's file system
// by default; a benchmark times it apart through its own.
extern void (*gRomDatabaseFlush)(const std::string& romFolderPath);
// The builders under CreateRomDatabase, each dropping and creating the
// table and inserting in one transaction (nothing without db). readFromXML
// imports the gamelist file and gives the rows inserted; readFromFS scans
// emu.rompath and gives the rows of its top level (games and folders).
int readFromXML(EmuItem& emu, const std::string& gamelist, const std::string& romFolder,
                RomDbCallback onItemAdded, sqlite3* db);
int readFromFS(EmuItem& emu, const std::string& romFolder, RomDbCallback onItemAdded, sqlite3* db);

// Sets each emulator's romsnum from its database ("%s romsnum = %d\n"): the
// games of its table, 0 without a readable database.
void read_roms_num(std::vector<EmuItem>& list);
// The start-up's thread "enableswapthread": sync, the game counts of
// gEmuList and gBestEmuList, then clears sScanning. 0.
int prepare_job(void* data);
// Deletes every ROM database and the emulators' key configurations, syncs,
// deletes the list position file. 60.
int removeDBAndKeymap(void* data);
// Deletes every version's ROM database files ("*_cache.db", "*_cache1.db" ...
// "*_cache7.db", names beginning with '.' kept) in the ROM folders of
// gEmuList and gBestEmuList; on a card of the other platform the entries of
// "/mnt/P2EXT/.dbs" instead. Syncs. 1.
int removeAllDBFiles();
// Deletes the emulators' key configurations (the arcade emulator's
// "configs/*.cfg", the FC emulator's "fceux.cfg" and "cfg/*.cfg").
void removeKeyConfigurations();
// Asks the list on top to rebuild its database (launcher user event 56). 60.
int send_remove_single_db_msg(void* data);

// A list that fetches its rows as they come into view (the ROM list and the
// global search): the cursor's moves and the restored page are the same for
// both; what a fetch does is each list's own.
class FetchedRowsMenu : public portico::TextMenuDrawer {
public:
    using portico::TextMenuDrawer::TextMenuDrawer;
    // The next row (the first after the last), the row before (-1; on the
    // first row the last with wrap-around, else the family's stop with the
    // cursor kept), a page on held at the last row, a page back held at the
    // first; each fetches the rows coming into view.
    int moveForward() override;
    int moveBackward() override;
    int pageUp() override;
    int pageDown() override;
    // Takes the saved cursor and page where they lie within the rows, then
    // fetches the page in force.
    void restorePos(int cursor, int first, int last) override;

    // The rows the list holds.
    int mRowCount = 0;

protected:
    virtual void fetchFrom(int first) = 0;
    virtual void fetchEndingAt(int last) = 0;
    // The page restorePos brings back; last 0: none was shown yet.
    virtual void fetchRestored(int first, int last) = 0;
};

// The ROM list of one emulator or built-in system over its database,
// filtered by search when that is not empty. Created empty; filled by
// prepare_rom_browser_menu_thread. The launcher's drawer, with its preview
// pane.
class DBCachedTextMenu : public FetchedRowsMenu {
public:
    DBCachedTextMenu(const char* label, EmuItem* emu, int type, std::string search, const char* focusBg,
                     const char* normalBg);
    ~DBCachedTextMenu() override;
    void* getItemByIndex(int index) override;
    int getListNum() override;
    int onUnhandledEvent(int code) override;

    // The cached row's picture path, or null; never fetches.
    const char* getImgByIndex(int index) override;
    // The base's keys, and the letter-group jumps of HOTKEY3 (previous) and
    // HOTKEY4 (next) with the group's toast.
    int eventHandling() override;
    // Deletes the game of row index: its file, its row of the table, its
    // favourites and its first recent entry; then counts the folder again.
    void removeItem(int index) override;
    // Shows the games of the whole table whose initials contain text (none
    // for ""), recording the folder list's position first (except in the
    // search window, type 46).
    void search(const char* text) override;
    // (Re)opens the list's connection on dbPath, table "<table>_roms",
    // listing folder; queues the first page. 0, or SQLite's code (the list
    // then shows nothing). Read-only (the search window's) never creates
    // the file.
    int prepareDB(const char* dbPath, const char* table, const char* folder, bool readOnly = false);
    // The emulator the rows launch with, and the key prefix of its rows.
    void setEmulator(const std::string& keyPrefix, EmuItem* emu) {
        mKeyPrefix = keyPrefix;
        mEmu = emu;
    }

    // What the preparation writes before prepareDB: the row count
    // (mRowCount) and the folder's letter groups.
    std::list<GroupItem> mGroups;
    EmuItem* mEmu;  // not owned
    int mType;

    struct Shared;  // the connection, shared with queued jobs

private:
    std::string rowKey(int index) const;
    // Queues the fetch of count rows from start.
    void fetch(int start, int count);
    void fetchEndingAt(int last) override;
    void fetchFrom(int first) override;
    void fetchRestored(int first, int last) override;
    void emptyCaches();
    // The count statement of the folder (search empty) or of the search;
    // -1 when it does not prepare.
    int countRows(const std::string& search);
    std::string sortColumn() const;

    std::string mKeyPrefix;
    std::string mDbPath;
    std::string mTable;   // quoted "<folder name>_roms"
    std::string mFolder;  // the ppath shown, "." at the top
    LRUCache mRowCache;
    LRUCache mImgCache;
    std::atomic<int> mPurges{0};  // emptyCaches calls
    std::shared_ptr<Shared> mDb;
    std::unique_ptr<BGWorkThread> mWorker;  // stopped first
};

// The global search's result over every emulator's database (window type
// 34): the databases holding matches, one after the other, built-in
// emulators first, then the configured ones, each in its list's order.
// Row i belongs to the first database whose range (the sum of the counts up
// to and including it) goes past i, at the local index i minus the counts
// before it; its key is "global_search_<folder>_<search>_<local index>".
// Every keystroke counts on the UI thread; rows are read on the list's
// worker thread, five or six a move.
//
// So that a keystroke stays quick over tens of thousands of games, the list
// opens each database once, read-only (a missing file, or one that is no
// database, contributes nothing and is never created), and keeps for the
// life of the list its connection and a copy of its games' two initials
// columns (the sort column and opinyin), in which it counts exactly what
// the search query's LIKE counts: the text, escaped, anywhere in either,
// ASCII letters in either case.
class MultiDBCachedTextMenu : public FetchedRowsMenu {
public:
    // Starts the worker and opens the databases of gBuiltInEmuList (window
    // type 5 + its place), then of gEmuList (23); with a text, searches for
    // it and queues the fetch of the first five rows.
    explicit MultiDBCachedTextMenu(std::string search);
    // The worker first, then the connections, then the rows.
    ~MultiDBCachedTextMenu() override;
    void* getItemByIndex(int index) override;
    const char* getImgByIndex(int index) override;
    int getListNum() override;

    // Forgets the previous results and, for a text that is not empty,
    // counts it in every database and queues the fetch of the first rows.
    void searchAll(const std::string& text);
    // Counts the search text in every open database, in their order. The
    // row count.
    int prepare();
    // Opens emu's database read-only and copies its games' initials; false
    // (nothing kept) when the file is missing or not a readable database.
    bool openDB(EmuItem* emu, int type);
    // The games of a database whose initials contain text, as the search
    // query counts them: initials holds one game a line, the sort column
    // and opinyin lower-cased and joined by '\x1f'; text holds neither
    // separator.
    static int countContaining(const std::string& initials, const std::string& text);
    // Queues the fetch of the global rows index .. index + count - 1, one
    // job per database they fall in (fetchPlan).
    void prepareBGWorkers(int index, int count);
    // Those jobs: the entry, its first local row and the number of rows.
    struct FetchRange {
        int entry;
        int start;
        int count;
        bool operator==(const FetchRange&) const = default;
    };
    std::vector<FetchRange> fetchPlan(int index, int count) const;
    // The cache key of global row index; "" when no database holds it.
    std::string rowKey(int index) const;

    struct Entry {
        std::shared_ptr<DBCachedTextMenu::Shared> db;
        std::string table;  // the ROM folder's name
        int count = 0;
        EmuItem* emu = nullptr;  // not owned
        int type = 0;            // the window type of the emulator's own list
    };
    const std::vector<Entry>& entries() const { return mEntries; }

private:
    // The entry holding global row index and its local index; -1 for none.
    int locate(int index, int* local) const;
    void fetchEndingAt(int last) override;
    void fetchFrom(int first) override;
    void fetchRestored(int first, int last) override;
    void closeAll();
    struct Source {
        std::shared_ptr<DBCachedTextMenu::Shared> db;
        std::string table;  // the ROM folder's name
        std::string column;
        std::string initials;  // as countContaining takes them
        bool byQuery = false;  // a game's initials hold a separator: no copy
        EmuItem* emu = nullptr;
        int type = 0;
    };
    // The count of the search text in one open database.
    int countIn(const Source& source) const;
    std::vector<Source> mSources;  // every database that opened, in order
    std::string mKeyPrefix = "global_search";
    std::string mFolder = ".";
    std::vector<Entry> mEntries;
    std::string mLanguage;  // of the sort columns
    LRUCache mRowCache;
    LRUCache mImgCache;
    std::atomic<int> mPurges{0};
    std::unique_ptr<BGWorkThread> mWorker;  // stopped first
};

// What a ROM list's worker is handed; it lives in the UI thread's frame,
// which waits for the worker.
struct PrepareRomBrowserData {
    DBCachedTextMenu* menu;
    EmuItem* emu;
    int type;
    std::string ppath;   // the sub-folder shown, "" at the top
    std::string search;  // "" for none
};

// The thread "rombrowser" of a ROM list: brings the database up to date
// (prepareRomList), prepares the list, then clears sScanning. 0.
int prepare_rom_browser_menu_thread(void* data);
// The database part of a list's preparation: CreateRomDatabase for the
// list's folder and search with before_db_created, on_item_added_to_db and
// romListLanguage(), filling groups. The list's row count.
int prepareRomList(EmuItem* emu, const std::string& ppath, const std::string& search,
                   std::list<GroupItem>* groups);
// The before-rebuild callback of a list: sets sTotalCount to the ROM count
// of the emulator's folder unless a total is set already.
void before_db_created(EmuItem* emu);
// The per-game callback: one more in sScanningCount.
void on_item_added_to_db(EmuItem* emu);
// Before the global search: builds the database of every emulator of
// gBuiltInEmuList and gEmuList that has no database file and whose folder
// counts ROMs, with sTotalCount the sum of those counts while it runs. The
// sum.
int CheckEmuDBs();
// The thread "rombrowser" of the global search: CheckEmuDBs, then clears
// sScanning. The sum.
int check_emu_dbs_thread(void* data);

// What the wait screen shows.
struct ScanningData {
    int type;              // the window type
    const char* countKey;  // the progress counter is drawn when not null
    const char* title;     // may be null
    std::string background;
    std::string themecolor;
    std::string effectsh;
};

// The wait screen, on the UI thread: returns when sScanning has dropped. 0.
int draw_rom_browser_scanning_anim(ScanningData* data);

// How the UI thread runs a worker that prepares a list or the global
// search: for a list the counts start at 0; sScanning is set, the thread
// "rombrowser" runs work(data) while the wait screen shows, and is joined.
// False when no thread could be started: sScanning is cleared again (and
// logged), nothing was prepared. startThread is SDL_CreateThread unless
// another starter is given.
using RomBrowserThreadStarter = SDL_Thread* (*)(int (*work)(void*), const char* name, void* data);
bool runRomBrowserWorker(int (*work)(void*), void* data, ScanningData& screen, bool forList,
                         RomBrowserThreadStarter startThread = nullptr);
