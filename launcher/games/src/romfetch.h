// What the ROM lists share for reading rows on their worker thread: a
// connection that the list and its queued jobs hold together, and the job
// that reads a range of rows of one table into a list's row and image
// caches and then posts a redraw (launcher user event 25).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include <panora/bgworker.h>
#include <panora/listmenu.h>
#include <panora/lrucache.h>
#include <panora/textmenu.h>

#include "portico/events.h"
#include "portico/games/romdb.h"

// The list's connection. Each queued job holds it too, so whoever drops it
// last (the list on reopening or at its end, or the last job) closes it: a
// connection is never closed under a job that still reads it.
struct DBCachedTextMenu::Shared {
    explicit Shared(sqlite3* db) : db(db) {}
    ~Shared() { sqlite3_close(db); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    sqlite3* db;
};

// One fetch: the rows start .. start + count - 1 that are not cached yet,
// each stored under keyPrefix "_" search "_" its index. Without search the
// rows of folder, else the games whose sortColumn or opinyin contains
// search; sorted by type descending, then the sort column (folder) or disp
// (search).
class DBCacheWorker : public BGWorker {
public:
    void work() override;
    void notify() override { portico::postEvent(25); }

    std::shared_ptr<DBCachedTextMenu::Shared> db;
    std::string table;  // quoted
    std::string keyPrefix;
    std::string folder;
    std::string search;
    std::string sortColumn;
    std::string language;
    int start = 0;
    int count = 0;
    int type = 0;  // the window type the rows' actions carry
    LRUCache* rowCache = nullptr;
    LRUCache* imgCache = nullptr;
    EmuItem* emu = nullptr;
    // The list's count of cache purges when the job was queued: rows of a
    // job queued before a purge (a deleted game's) are not stored after it.
    const std::atomic<int>* purges = nullptr;
    int purgesAtQueue = 0;

private:
    std::string key(int index) const { return keyPrefix + "_" + search + "_" + std::to_string(index); }
    TextMenuItem* buildRow(sqlite3_stmt* row, FILE* favourites) const;
};
