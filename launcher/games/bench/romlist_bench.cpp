// One page fetch of the ROM list: a database of 50,000 games in one folder,
// built by the indexer; the wall time from the move that queues the fetch of
// six rows at an offset until the worker has queried them and built their
// rows into the cache, beside a floor measured in the same run: the same
// six rows read by id range (one prepared statement, every column read) on
// a connection to the same file. The best of a few rounds each.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <panora/pinyin.h>

#include "benchfiles.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"

namespace {

constexpr int kGames = 50000;
constexpr int kOffsets[] = {0, 10000, 20000, 49994};
constexpr int kRounds = 7;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool makeCard(const std::string& roms, int files) {
    if (mkdir(roms.c_str(), 0755) != 0)
        return false;
    char name[128];
    for (int i = 0; i < files; ++i) {
        const int k = (i * 7919) % files;  // in no order, as a card holds them
        snprintf(name, sizeof name, "%s/%c%c Game (Rev %d) %06d.nes", roms.c_str(), 'A' + k % 26,
                 'a' + (k / 26) % 26, k % 4, k);
        if (!benchfiles::touch(name))
            return false;
    }
    return true;
}

// The six rows from offset, fetched by the list's worker into its cache.
double fetchMs(DBCachedTextMenu& list, int offset) {
    list.search("");  // empties both caches
    list.mRowCount = kGames;
    const double t0 = nowMs();
    list.restorePos(offset, offset, offset + 5);
    for (int i = offset; i < offset + 6;)
        if (list.getItemByIndex(i))
            ++i;
    return nowMs() - t0;
}

double floorMs(sqlite3* db, const std::string& table, int offset) {
    const double t0 = nowMs();
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT * FROM " + table + " WHERE id BETWEEN ?1 AND ?2";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_int(st, 1, offset + 1);
    sqlite3_bind_int(st, 2, offset + 6);
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 1; c < 9; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            bytes += text ? std::string(reinterpret_cast<const char*>(text)).size() : 0;
        }
    sqlite3_finalize(st);
    const double ms = nowMs() - t0;
    return bytes > 0 ? ms : -1;
}

}  // namespace

int main() {
    // The list and the build log their lines; the figures go to stderr.
    char root[] = "/dev/shm/romlist-bench-XXXXXX";
    if (!benchfiles::start("romlist_bench", root))
        return 1;
    const std::string roms = std::string(root) + "/Roms";
    int status = 0;
    EmuItem emu;
    emu.label = "Bench";
    emu.rompath = roms;
    emu.extlist = {"nes"};
    if (!makeCard(roms, kGames)) {
        fprintf(stderr, "romlist_bench: cannot make %d files\n", kGames);
        status = 1;
    } else {
        auto list = std::make_unique<DBCachedTextMenu>("Bench", &emu, 23, "", nullptr, nullptr);
        PrepareRomBrowserData data{list.get(), &emu, 23, "", ""};
        prepare_rom_browser_menu_thread(&data);
        sqlite3* db = nullptr;
        sqlite3_open_v2(romDatabaseFile(emu).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::string table = sqlIdentifier(romTableName(emu));
        if (list->getListNum() != kGames) {
            fprintf(stderr, "romlist_bench: %d games gave %d rows\n", kGames, list->getListNum());
            status = 1;
        }
        fprintf(stderr, "%8s %10s %10s %7s\n", "offset", "fetch ms", "floor ms", "ratio");
        fprintf(stderr, "(wall ms: the worker's query and rows of six; six rows read by id)\n");
        for (int offset : kOffsets) {
            double best = 1e18, bestFloor = 1e18;
            for (int round = 0; round < kRounds; ++round) {
                best = std::min(best, fetchMs(*list, offset));
                bestFloor = std::min(bestFloor, floorMs(db, table, offset));
            }
            if (bestFloor < 0)
                status = 1;
            fprintf(stderr, "%8d %10.3f %10.3f %6.1fx\n", offset, best, bestFloor, best / bestFloor);
        }
        sqlite3_close(db);
        list.reset();
    }
    benchfiles::removeTree(roms);
    benchfiles::removeTree(root);
    SDL_Quit();
    return status;
}
