#include "mediaview/thumbdb.h"

#include <statora/logger.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

sqlite3* gThumbDB = nullptr;

namespace {

// Guards every handle's statements and its close.
std::mutex sDbLock;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS thumbs (id INTEGER PRIMARY KEY, path TEXT, thumb_data BLOB, width INTEGER, "
    "height INTEGER);";
// The count runs on the UI thread for every cell without a thumbnail.
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS thumbs_path ON thumbs(path);";
// Every thumbnail is one insert in its own commit: with a write-ahead log
// synced only at its checkpoints a commit costs no wait for the card (a
// rollback journal syncs twice per commit, which took longer than making a
// cover), and the file stays whole if the power goes.
constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
constexpr const char* kCount = "SELECT COUNT(*) FROM thumbs WHERE path = ?;";
constexpr const char* kRead = "SELECT thumb_data, width, height FROM thumbs WHERE path = ?;";
constexpr const char* kInsert = "INSERT INTO thumbs (path, thumb_data, width, height) VALUES (?, ?, ?, ?);";
constexpr const char* kDelete = "DELETE FROM thumbs WHERE path = ?;";

// Ends the use of the connection (under the lock).
void closeLocked(sqlite3*& db) {
    sqlite3_close(db);
    db = nullptr;
}

// Prepares sql with path bound as parameter 1; null after logging `failure`
// and closing the connection.
sqlite3_stmt* prepare(sqlite3*& db, const char* sql, const std::string& path, const char* failure) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        tprintf(failure, sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        closeLocked(db);
        return nullptr;
    }
    sqlite3_bind_text(statement, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_STATIC);
    return statement;
}

// Steps a statement that must complete; on failure logs `failure`, closes
// the connection and gives -1.
int complete(sqlite3*& db, sqlite3_stmt* statement, const char* failure) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        tprintf(failure, sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        closeLocked(db);
        return -1;
    }
    sqlite3_finalize(statement);
    return 0;
}

}  // namespace

int openThumbDB(const std::string& base) {
    std::string path = base + "/.kavlon_thumb.db";
    std::lock_guard<std::mutex> lock(sDbLock);
    if (gThumbDB)
        closeLocked(gThumbDB);
    if (sqlite3_open(path.c_str(), &gThumbDB) != SQLITE_OK) {
        tprintf("open %s fail\n", path.c_str());
        closeLocked(gThumbDB);
        return -1;
    }
    char* error = nullptr;
    if (sqlite3_exec(gThumbDB, kCreateTable, nullptr, nullptr, &error) != SQLITE_OK) {
        tprintf("create table fail: %s\n", error ? error : sqlite3_errmsg(gThumbDB));
        sqlite3_free(error);
        closeLocked(gThumbDB);
        return -1;
    }
    // Without the index (a database that cannot be written) the counts are
    // slower, nothing else.
    if (sqlite3_exec(gThumbDB, kCreateIndex, nullptr, nullptr, &error) != SQLITE_OK) {
        tprintf("create index fail: %s\n", error ? error : sqlite3_errmsg(gThumbDB));
        sqlite3_free(error);
        error = nullptr;
    }
    // Kept as it was when the log cannot be made (a read-only folder).
    if (sqlite3_exec(gThumbDB, kJournal, nullptr, nullptr, &error) != SQLITE_OK) {
        tprintf("journal mode fail: %s\n", error ? error : sqlite3_errmsg(gThumbDB));
        sqlite3_free(error);
    }
    return 0;
}

void closeThumbDB() {
    std::lock_guard<std::mutex> lock(sDbLock);
    if (gThumbDB)
        closeLocked(gThumbDB);
}

int getCount(sqlite3*& db, std::string& path) {
    std::lock_guard<std::mutex> lock(sDbLock);
    if (!db)
        return -1;
    sqlite3_stmt* statement = prepare(db, kCount, path, "prepare sql fail: %s\n");
    if (!statement)
        return -1;
    int count = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

int readFromDB(sqlite3*& db, std::string path, void*& data, int& size, int& width, int& height) {
    std::lock_guard<std::mutex> lock(sDbLock);
    if (!db)
        return -1;
    sqlite3_stmt* statement = prepare(db, kRead, path, "prepare sql fail: %s\n");
    if (!statement)
        return -1;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(statement, 0);
        int bytes = sqlite3_column_bytes(statement, 0);
        void* copy = malloc(bytes > 0 ? bytes : 1);
        if (copy) {
            if (blob && bytes > 0)
                memcpy(copy, blob, bytes);
            data = copy;
            size = bytes;
            width = sqlite3_column_int(statement, 1);
            height = sqlite3_column_int(statement, 2);
        }
    }
    sqlite3_finalize(statement);
    return 0;
}

int writeToDB(sqlite3*& db, std::string& path, void* pixels, int size, int width, int height) {
    std::lock_guard<std::mutex> lock(sDbLock);
    if (!db || !pixels || size < 0)
        return -1;
    sqlite3_stmt* statement = prepare(db, kInsert, path, "prepare sql fail %s\n");
    if (!statement)
        return -1;
    sqlite3_bind_blob(statement, 2, pixels, size, SQLITE_STATIC);
    sqlite3_bind_int(statement, 3, width);
    sqlite3_bind_int(statement, 4, height);
    return complete(db, statement, "insert data fail: %s\n");
}

int removeFileFromDB(sqlite3*& db, std::string& path) {
    std::lock_guard<std::mutex> lock(sDbLock);
    if (!db)
        return -1;
    sqlite3_stmt* statement = prepare(db, kDelete, path, "prepare sql fail: %s\n");
    if (!statement)
        return -1;
    return complete(db, statement, "delete data fail: %s\n");
}
