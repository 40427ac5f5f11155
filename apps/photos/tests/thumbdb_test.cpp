#include "mediaview/thumbdb.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kBase = "/mnt/SDCARD/Pictures";

class ThumbDB : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kBase);
        sandbox::makeDirs(kBase);
    }
    void TearDown() override { closeThumbDB(); }

    // A second connection on the same file, as another program would hold.
    static sqlite3* other() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((std::string(kBase) + "/.kavlon_thumb.db").c_str(), &db), SQLITE_OK);
        return db;
    }
    static int count(sqlite3* db, const char* sql) {
        sqlite3_stmt* statement = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            n = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return n;
    }
};

TEST_F(ThumbDB, AFolderWithoutCacheFileGetsTheTableAndTheIndexOfPaths) {
    ASSERT_EQ(openThumbDB(kBase), 0);
    ASSERT_NE(gThumbDB, nullptr);
    EXPECT_TRUE(sandbox::exists(std::string(kBase) + "/.kavlon_thumb.db"));
    sqlite3* db = other();
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'thumbs';"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'thumbs';"),
              1);
    sqlite3_close(db);
    // Opened again on the same file: nothing is lost.
    std::string path = "/x.png";
    unsigned char pixel[4] = {1, 2, 3, 4};
    ASSERT_EQ(writeToDB(gThumbDB, path, pixel, 4, 1, 1), 0);
    closeThumbDB();
    ASSERT_EQ(openThumbDB(kBase), 0);
    EXPECT_EQ(getCount(gThumbDB, path), 1);
}

TEST_F(ThumbDB, RowsOfAnyPathAreKeptAndFoundByTheirExactText) {
    ASSERT_EQ(openThumbDB(kBase), 0);
    const std::vector<std::string> paths = {
        std::string(kBase) + "/a b/c d.jpg",
        std::string(kBase) + "/it's \"quoted\".png",
        std::string(kBase) + "/x'; DROP TABLE thumbs; --.jpg",
        std::string(kBase) + "/$(touch /tmp/ran).jpg",
        std::string(kBase) + "/%n%s%x.png",
        std::string(kBase) + "/\xff\xfe\xc3(.png",
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string path = paths[i];
        std::string pixels(4, static_cast<char>(i));
        ASSERT_EQ(writeToDB(gThumbDB, path, pixels.data(), 4, 1, 1), 0) << path;
        // Rows are added, never replaced.
        std::string second(8, static_cast<char>(100 + i));
        ASSERT_EQ(writeToDB(gThumbDB, path, second.data(), 8, 2, 1), 0);
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string path = paths[i];
        EXPECT_EQ(getCount(gThumbDB, path), 2) << path;
        void* data = nullptr;
        int size = 0, w = 0, h = 0;
        ASSERT_EQ(readFromDB(gThumbDB, path, data, size, w, h), 0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(size, 4);  // the first row
        EXPECT_EQ(w, 1);
        EXPECT_EQ(static_cast<unsigned char*>(data)[0], i);
        free(data);
    }
    std::string first = paths[0];
    EXPECT_EQ(removeFileFromDB(gThumbDB, first), 0);
    EXPECT_EQ(getCount(gThumbDB, first), 0);
    std::string next = paths[1];
    EXPECT_EQ(getCount(gThumbDB, next), 2);
    // No row: the outputs stay as they were.
    void* data = reinterpret_cast<void*>(0x1);
    int size = 7, w = 8, h = 9;
    EXPECT_EQ(readFromDB(gThumbDB, first, data, size, w, h), 0);
    EXPECT_EQ(data, reinterpret_cast<void*>(0x1));
    EXPECT_EQ(size, 7);
    EXPECT_FALSE(sandbox::exists("/tmp/ran"));
}

TEST_F(ThumbDB, WithoutDatabaseEveryStatementFails) {
    sqlite3* none = nullptr;
    std::string path = "/a.jpg";
    void* data = nullptr;
    int size = 0, w = 0, h = 0;
    char pixel[4] = {};
    EXPECT_EQ(getCount(none, path), -1);
    EXPECT_EQ(readFromDB(none, path, data, size, w, h), -1);
    EXPECT_EQ(writeToDB(none, path, pixel, 4, 1, 1), -1);
    EXPECT_EQ(removeFileFromDB(none, path), -1);
}

TEST_F(ThumbDB, AFailedStatementEndsTheDatabaseForTheRun) {
    ASSERT_EQ(openThumbDB(kBase), 0);
    sqlite3* db = other();
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE thumbs;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string path = "/a.jpg";
    // The connection learns of the change in this step, which fails; a count
    // that fails to step is no error.
    EXPECT_EQ(getCount(gThumbDB, path), 0);
    char pixel[4] = {};
    EXPECT_EQ(writeToDB(gThumbDB, path, pixel, 4, 1, 1), -1);
    EXPECT_EQ(gThumbDB, nullptr);
    EXPECT_EQ(getCount(gThumbDB, path), -1);
}

TEST_F(ThumbDB, AStatementFailingOnOneThreadWhileTheOtherSteps) {
    ASSERT_EQ(openThumbDB(kBase), 0);
    std::string path = std::string(kBase) + "/p.jpg";
    std::string pixels(160 * 160 * 4, '\x40');
    ASSERT_EQ(writeToDB(gThumbDB, path, pixels.data(), static_cast<int>(pixels.size()), 160, 160), 0);

    // The worker reads and writes until the database is gone; the UI thread
    // meets a failing statement meanwhile and closes it.
    std::atomic<int> steps{0};
    std::thread worker([&] {
        std::string mine = path;
        for (;;) {
            void* data = nullptr;
            int size = 0, w = 0, h = 0;
            int read = readFromDB(gThumbDB, mine, data, size, w, h);
            free(data);
            int written = writeToDB(gThumbDB, mine, pixels.data(), static_cast<int>(pixels.size()), 160, 160);
            ++steps;
            if (read < 0 || written < 0)
                return;
        }
    });
    ASSERT_TRUE(sandbox::waitUntil([&] { return steps >= 20; }));
    sqlite3* db = other();
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE thumbs;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    for (int i = 0; i < 1000 && gThumbDB; ++i) getCount(gThumbDB, path);
    worker.join();
    EXPECT_EQ(gThumbDB, nullptr);
    EXPECT_EQ(getCount(gThumbDB, path), -1);
}

// The base folder read-only, as a card mounted so: no cache file can be
// made, or the one there cannot be written; either way nothing is stored.
TEST_F(ThumbDB, AReadOnlyBaseFolderStoresNothing) {
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "a cache file there" : "no cache file");
        sandbox::removeAll(kBase);
        sandbox::makeDirs(kBase);
        if (withFile) {
            ASSERT_EQ(openThumbDB(kBase), 0);
            closeThumbDB();
        }
        ASSERT_EQ(mount(kBase, kBase, nullptr, MS_BIND, nullptr), 0) << strerror(errno);
        ASSERT_EQ(mount(nullptr, kBase, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << strerror(errno);
        openThumbDB(kBase);
        std::string path = std::string(kBase) + "/a.jpg";
        char pixel[4] = {};
        EXPECT_EQ(writeToDB(gThumbDB, path, pixel, 4, 1, 1), -1);
        EXPECT_EQ(gThumbDB, nullptr);
        EXPECT_EQ(getCount(gThumbDB, path), -1);
        ASSERT_EQ(umount(kBase), 0);
    }
}

}  // namespace
