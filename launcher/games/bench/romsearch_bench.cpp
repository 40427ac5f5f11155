// The global search as the user types: ten emulators' databases built by
// the indexer from generated cards of 1,000, 10,000 and 50,000 names in all
// (a third of them Chinese, searched by their stored initials); for each
// keystroke of "m", "ma", "mar", "mari", "c", "cj", "cjm", "d", "dr", "dra"
// the wall time from the changed text until every database is counted and
// the first five rows are fetched into the list's cache. Beside it, the
// floor measured in the same run: one open connection's LIKE count of the
// same text over one table holding all the names. Median and worst of a
// few rounds, each round with a new list (empty caches); opening the list,
// which reads each database's initials once, is timed apart.
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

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

constexpr int kEmulators = 10;
constexpr int kSizes[] = {1000, 10000, 50000};
constexpr int kRounds = 5;
constexpr int kShownRows = 5;
const std::vector<std::vector<std::string>> kTyping = {
    {"m", "ma", "mar", "mari"},
    {"c", "cj", "cjm"},
    {"d", "dr", "dra"},
};
constexpr double kTargetMs = 20.0;

const char* const kWords[] = {"Mario", "Castle", "Dragon",  "Quest", "Star",   "Knight",
                              "Racer", "Puzzle", "Island",  "Ninja", "Soccer", "Tank",
                              "Magic", "Rally",  "Harbour", "Brick", "Canyon"};
// Characters the transliteration table knows, as UTF-8.
const char* const kHan[] = {"超", "级", "马", "里", "奥", "魂", "斗", "罗", "三", "国", "志", "西", "游",
                            "记", "龙", "珠", "街", "头", "霸", "王", "赤", "色", "要", "塞", "冒", "险",
                            "岛", "坦", "克", "大", "战", "忍", "者", "神", "龟", "双", "截", "快", "打"};

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Name n of a card: every third one Chinese, the others two or three words.
std::string nameOf(unsigned n) {
    unsigned seed = n * 2654435761u + 12345u;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    std::string name;
    if (n % 3 == 0) {
        const unsigned length = 2 + next(4);
        for (unsigned i = 0; i < length; ++i) name += kHan[next(std::size(kHan))];
    } else {
        const unsigned words = 2 + next(2);
        for (unsigned i = 0; i < words; ++i) {
            if (i)
                name += " ";
            name += kWords[next(std::size(kWords))];
        }
    }
    return name + " " + std::to_string(n);
}

bool makeFolder(const std::string& folder, unsigned first, unsigned count) {
    if (mkdir(folder.c_str(), 0755) != 0)
        return false;
    for (unsigned i = first; i < first + count; ++i)
        if (!benchfiles::touch(folder + "/" + nameOf(i) + ".nes"))
            return false;
    return true;
}

EmuItem emulatorAt(const std::string& folder) {
    EmuItem emu;
    emu.label = folder.substr(folder.rfind('/') + 1);
    emu.rompath = folder;
    emu.extlist = {"nes"};
    return emu;
}

bool build(EmuItem& emu) {
    return CreateRomDatabase(emu, nullptr, nullptr, "", "", "en.lang", nullptr) > 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

// One keystroke of the global search: the counts and the first rows.
double keystrokeMs(MultiDBCachedTextMenu& list, const std::string& text, int* found) {
    const double t0 = nowMs();
    list.searchAll(text);
    const int shown = std::min(kShownRows, list.getListNum());
    for (int i = 0; i < shown;)
        if (list.getItemByIndex(i))
            ++i;
    *found = list.getListNum();
    return nowMs() - t0;
}

// The floor: the count of the same text on one open connection.
double floorMs(sqlite3* db, const std::string& table, const std::string& text, int* found) {
    const double t0 = nowMs();
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT count(*) FROM " + table + " WHERE " + romSearchCondition("pinyin");
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const std::string pattern = likeContains(text);
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    *found = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return nowMs() - t0;
}

}  // namespace

int main() {
    // The search and the indexer log their lines; the figures go to stderr.
    char root[] = "/dev/shm/romsearch-bench-XXXXXX";
    if (!benchfiles::start("romsearch_bench", root))
        return 1;
    int status = 0;
    fprintf(stderr, "(wall ms a keystroke: counts over %d databases and the first %d rows fetched;\n",
            kEmulators, kShownRows);
    fprintf(stderr, " floor: one connection's count over one table of all the names; %d rounds)\n", kRounds);
    fprintf(stderr, "%7s %6s %8s %10s %9s %10s %9s %7s\n", "names", "text", "matches", "median ms",
            "worst ms", "floor med", "floor max", "ratio");
    for (int size : kSizes) {
        const std::string card = std::string(root) + "/" + std::to_string(size);
        mkdir(card.c_str(), 0755);
        gEmuList.clear();
        const int each = size / kEmulators;
        bool made = true;
        for (int e = 0; e < kEmulators && made; ++e) {
            const std::string folder = card + "/EMU" + std::to_string(e);
            made = makeFolder(folder, static_cast<unsigned>(e * each), static_cast<unsigned>(each));
            gEmuList.push_back(emulatorAt(folder));
            made = made && build(gEmuList.back());
        }
        EmuItem all = emulatorAt(card + "/ALL");
        made = made && makeFolder(all.rompath, 0, static_cast<unsigned>(size)) && build(all);
        sqlite3* db = nullptr;
        if (!made ||
            sqlite3_open_v2(romDatabaseFile(all).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            fprintf(stderr, "romsearch_bench: cannot build the cards of %d names\n", size);
            sqlite3_close(db);
            status = 1;
            break;
        }
        const std::string table = sqlIdentifier(romTableName(all));
        std::vector<double> sizeTimes, openTimes;
        for (const std::vector<std::string>& sequence : kTyping) {
            std::vector<std::vector<double>> times(sequence.size()), floors(sequence.size());
            std::vector<int> found(sequence.size()), floorFound(sequence.size());
            for (int round = 0; round < kRounds; ++round) {
                const double t0 = nowMs();
                auto list = std::make_unique<MultiDBCachedTextMenu>("");
                openTimes.push_back(nowMs() - t0);
                for (size_t k = 0; k < sequence.size(); ++k) {
                    times[k].push_back(keystrokeMs(*list, sequence[k], &found[k]));
                    floors[k].push_back(floorMs(db, table, sequence[k], &floorFound[k]));
                }
            }
            for (size_t k = 0; k < sequence.size(); ++k) {
                if (found[k] != floorFound[k]) {
                    fprintf(stderr,
                            "romsearch_bench: \"%s\" counted %d over the databases, %d in one table\n",
                            sequence[k].c_str(), found[k], floorFound[k]);
                    status = 1;
                }
                const double med = median(times[k]), floorMed = median(floors[k]);
                fprintf(stderr, "%7d %6s %8d %10.3f %9.3f %10.3f %9.3f %6.1fx\n", size, sequence[k].c_str(),
                        found[k], med, worst(times[k]), floorMed, worst(floors[k]), med / floorMed);
                sizeTimes.insert(sizeTimes.end(), times[k].begin(), times[k].end());
            }
        }
        fprintf(stderr, "%7d  all keystrokes: median %.3f ms, worst %.3f ms (target < %.0f ms)%s\n", size,
                median(sizeTimes), worst(sizeTimes), kTargetMs, worst(sizeTimes) < kTargetMs ? "" : "  OVER");
        fprintf(stderr,
                "%7d  opening the list (databases and their initials read once): median %.3f ms, "
                "worst %.3f ms\n",
                size, median(openTimes), worst(openTimes));
        sqlite3_close(db);
        gEmuList.clear();
        benchfiles::removeTree(card);
    }
    benchfiles::removeTree(root);
    SDL_Quit();
    return status;
}
