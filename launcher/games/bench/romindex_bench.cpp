// CreateRomDatabase over generated ROM folders of 1k to 50k files (pictures
// for half of them, every tenth name Chinese), beside a floor measured in the
// same run on the same folder: a bare readdir of it plus one transaction of
// prepared inserts of the rows the build made, into a fresh file. The flush
// at the end of a build is timed apart and left out of the ratio. The CPU
// time of the building thread, the best of a few rounds.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <panora/pinyin.h>

#include "benchfiles.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"

namespace {

using benchfiles::removeTree;
using benchfiles::touch;

constexpr int kSizes[] = {1000, 5000, 10000, 20000, 50000};
constexpr int kRounds = 5;

// CPU time of this thread, so that other programs on a loaded machine do not
// count (the work is on this one thread; files on tmpfs wait for nothing).
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The flush, in wall time (it waits for the disk) and in CPU time (taken
// out of the build's).
double gFlushMs = 0, gFlushCpuMs = 0;
void timedFlush(const std::string& folder) {
    double t0 = nowMs(), c0 = cpuMs();
    int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
    gFlushMs += nowMs() - t0;
    gFlushCpuMs += cpuMs() - c0;
}

const char* const kHan[] = {"\xe9\xad\x82", "\xe6\x96\x97", "\xe7\xbd\x97", "\xe6\x8b\xb3", "\xe7\x9a\x87"};

bool makeCard(const std::string& roms, const std::string& imgs, int files) {
    if (mkdir(roms.c_str(), 0755) != 0 || mkdir(imgs.c_str(), 0755) != 0)
        return false;
    char name[128];
    for (int i = 0; i < files; ++i) {
        int k = (i * 7919) % files;  // in no order, as a card holds them
        if (k % 10 == 0)
            snprintf(name, sizeof name, "%s%s%s Game %06d", kHan[k % 5], kHan[(k / 5) % 5],
                     kHan[(k / 25) % 5], k);
        else
            snprintf(name, sizeof name, "Some Game (Rev %d) %06d", k % 4, k);
        if (!touch(roms + "/" + name + ".nes"))
            return false;
        if (k % 2 == 0 && !touch(imgs + "/" + name + (k % 4 == 0 ? ".png" : ".jpg")))
            return false;
    }
    return true;
}

struct Row {
    std::string text[8];
    int type;
};

std::vector<Row> readRows(const EmuItem& emu) {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    sqlite3_open(romDatabaseFile(emu).c_str(), &db);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT disp, path, imgpath, ppath, pinyin, cpinyin, opinyin, type FROM " +
                            sqlIdentifier(romTableName(emu));
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < 7; ++i)
                row.text[i] = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row.type = sqlite3_column_int(st, 7);
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The floor: the folder read once, the same rows inserted in one
// transaction through one prepared statement.
double floorMs(const std::string& roms, const std::string& file, const std::vector<Row>& rows) {
    unlink(file.c_str());
    double t0 = cpuMs();
    size_t names = 0;
    if (DIR* d = opendir(roms.c_str())) {
        while (readdir(d)) ++names;
        closedir(d);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, disp TEXT NOT NULL, path TEXT NOT NULL,"
        " imgpath TEXT NOT NULL, type INTEGER DEFAULT 0, ppath TEXT NOT NULL, pinyin TEXT NOT NULL,"
        " cpinyin TEXT NOT NULL, opinyin TEXT NOT NULL)",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO t (disp, path, imgpath, ppath, pinyin, cpinyin, opinyin, type)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (const Row& row : rows) {
        for (int i = 0; i < 7; ++i) sqlite3_bind_text(st, i + 1, row.text[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 8, row.type);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    double ms = cpuMs() - t0;
    unlink(file.c_str());
    return names > rows.size() ? ms : -1;
}

}  // namespace

int main() {
    // The builds log a line per folder; the figures go to stderr.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    InitPinYinMap();
    gRomDatabaseFlush = timedFlush;
    // On tmpfs: the figures are the work of the build, not of a disk shared
    // with other programs.
    char root[] = "/dev/shm/romindex-bench-XXXXXX";
    if (!mkdtemp(root)) {
        fprintf(stderr, "romindex_bench: no temporary folder\n");
        return 1;
    }
    int status = 0;
    fprintf(stderr, "%8s %10s %10s %7s %9s\n", "files", "build ms", "floor ms", "ratio", "flush ms");
    fprintf(stderr, "(CPU ms of the building thread; the flush in wall ms, on tmpfs)\n");
    for (int files : kSizes) {
        const std::string roms = std::string(root) + "/Roms" + std::to_string(files);
        const std::string imgs = std::string(root) + "/Imgs" + std::to_string(files);
        if (!makeCard(roms, imgs, files)) {
            fprintf(stderr, "romindex_bench: cannot make %d files\n", files);
            status = 1;
            break;
        }
        EmuItem emu;
        emu.label = "Bench";
        emu.rompath = roms;
        emu.imgpath = imgs;
        emu.extlist = {"nes"};
        double best = 1e18, bestFloor = 1e18, flush = 0;
        int made = 0;
        std::vector<Row> rows;
        for (int round = 0; round < kRounds; ++round) {
            unlink(romDatabaseFile(emu).c_str());
            gFlushMs = gFlushCpuMs = 0;
            double t0 = cpuMs();
            made = CreateRomDatabase(emu, nullptr, nullptr, ".", "", "en.lang", nullptr);
            double ms = cpuMs() - t0 - gFlushCpuMs;
            if (ms < best) {
                best = ms;
                flush = gFlushMs;
            }
            if (rows.empty())
                rows = readRows(emu);
            bestFloor = std::min(bestFloor, floorMs(roms, roms + "/floor.sqlite", rows));
        }
        if (made != files || bestFloor < 0) {
            fprintf(stderr, "romindex_bench: %d files gave %d rows\n", files, made);
            status = 1;
        }
        fprintf(stderr, "%8d %10.1f %10.1f %6.2fx %9.1f\n", files, best, bestFloor, best / bestFloor, flush);
        removeTree(roms);
        removeTree(imgs);
    }
    removeTree(root);
    return status;
}
