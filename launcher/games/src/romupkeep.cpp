// When the ROM databases are built, counted and deleted, and on which
// thread: the list preparation, the check before the global search, the
// start-up counts, the wait screen and "Refresh Roms".
#include <dirent.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <sqlite3.h>
#include <statora/logger.h>

#include <atomic>
#include <string>
#include <vector>

#include "portico/bars.h"
#include "portico/events.h"
#include "portico/folders.h"
#include "portico/games/romdb.h"
#include "portico/games/romfiles.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/window.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Deletes the regular files of dir whose names match pattern (fnmatch, no
// leading '.' matched); what cannot be listed or deleted is passed over.
void removeMatching(const std::string& dir, const char* pattern) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> doomed;
    while (dirent* entry = readdir(d)) {
        if (entry->d_name[0] != '.' && fnmatch(pattern, entry->d_name, FNM_PERIOD) == 0)
            doomed.push_back(dir + "/" + entry->d_name);
    }
    closedir(d);
    for (const std::string& path : doomed) {
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(path.c_str());
    }
}

// Deletes path and, for a folder, everything below it (links are removed,
// never followed).
void removeTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            std::vector<std::string> names;
            while (dirent* entry = readdir(d)) {
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    names.push_back(entry->d_name);
            }
            closedir(d);
            for (const std::string& name : names) removeTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// The games of emu's database; 0 when it does not open or count.
int countGames(const EmuItem& emu, const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    tprintf("db: %s\n", file.c_str());
    int count = 0;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT count(*) FROM " + sqlIdentifier(romTableName(emu)) + " WHERE type = 0";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        tprintf("db exec at %d fail: %s\n", __LINE__, sqlite3_errmsg(db));
    else if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

}  // namespace

void before_db_created(EmuItem* emu) {
    int total = CountNumber(emu->rompath);
    int unset = 0;
    sTotalCount.compare_exchange_strong(unset, total, std::memory_order_acq_rel);
}

void on_item_added_to_db(EmuItem*) {
    sScanningCount.fetch_add(1, std::memory_order_acq_rel);
}

int prepareRomList(EmuItem* emu, const std::string& ppath, const std::string& search,
                   std::list<GroupItem>* groups) {
    return CreateRomDatabase(*emu, before_db_created, on_item_added_to_db, ppath, search, romListLanguage(),
                             groups);
}

int CheckEmuDBs() {
    sScanningCount.store(0, std::memory_order_release);
    std::vector<EmuItem*> emus;
    for (std::vector<EmuItem>* list : {&gBuiltInEmuList, &gEmuList})
        for (EmuItem& emu : *list) emus.push_back(&emu);
    std::vector<int> counts;
    int total = 0;
    for (EmuItem* emu : emus) {
        int n = exists(romDatabaseFile(*emu)) ? 0 : CountNumber(emu->rompath);
        n = n > 0 ? n : 0;
        counts.push_back(n);
        total += n;
    }
    sTotalCount.store(total, std::memory_order_release);
    const std::string language = romListLanguage();
    for (size_t i = 0; i < emus.size(); ++i) {
        if (counts[i] == 0)
            continue;
        int n = CreateRomDatabase(*emus[i], nullptr, on_item_added_to_db, ".", "", language, nullptr);
        tprintf("db %s %d items\n", emus[i]->rompath.c_str(), n);
    }
    sTotalCount.store(0, std::memory_order_release);
    return total;
}

int check_emu_dbs_thread(void*) {
    int total = CheckEmuDBs();
    sScanning.store(0, std::memory_order_release);
    return total;
}

void read_roms_num(std::vector<EmuItem>& list) {
    tprintf("emulist size = %d\n", static_cast<int>(list.size()));
    for (EmuItem& emu : list) {
        const std::string file = romDatabaseFile(emu);
        emu.romsnum = exists(file) ? countGames(emu, file) : 0;
        tprintf("%s romsnum = %d\n", getbasename(emu.rompath).c_str(), emu.romsnum);
    }
}

int prepare_job(void*) {
    sync();
    read_roms_num(gEmuList);
    read_roms_num(gBestEmuList);
    sScanning.store(0, std::memory_order_release);
    return 0;
}

int draw_rom_browser_scanning_anim(ScanningData* data) {
    tprintf("sdata->type is %d\n", data->type);
    draw_back(data->title ? data->title : "", data->type, data->background, data->themecolor, data->effectsh);
    for (int step = 0; step < 10 && sScanning.load(std::memory_order_acquire); ++step) SDL_Delay(28);
    if (!sScanning.load(std::memory_order_acquire))
        return 0;
    const bool counter = data->countKey != nullptr;
    drawprogress(getLangStr(83), counter ? SDL_Rect{610, 340, 70, 50} : SDL_Rect{610, 360, 70, 10}, counter);
    return 0;
}

bool runRomBrowserWorker(int (*work)(void*), void* data, ScanningData& screen, bool forList,
                         RomBrowserThreadStarter startThread) {
    if (forList) {
        sScanningCount.store(0, std::memory_order_release);
        sTotalCount.store(0, std::memory_order_release);
    }
    sScanning.store(1, std::memory_order_release);
    SDL_Thread* thread =
        startThread ? startThread(work, "rombrowser", data) : SDL_CreateThread(work, "rombrowser", data);
    if (!thread) {
        sScanning.store(0, std::memory_order_release);
        tprintf("create thread rombrowser fail: %s\n", SDL_GetError());
        return false;
    }
    draw_rom_browser_scanning_anim(&screen);
    SDL_WaitThread(thread, nullptr);
    return true;
}

int removeAllDBFiles() {
    tprintf("removeAllDBFiles\n");
    if (sdcardOfOtherPlatform()) {
        const std::string dbs = "/mnt/P2EXT/.dbs";
        if (DIR* d = opendir(dbs.c_str())) {
            std::vector<std::string> names;
            while (dirent* entry = readdir(d)) {
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            }
            closedir(d);
            for (const std::string& name : names) removeTree(dbs + "/" + name);
        }
        sync();
        return 1;
    }
    for (int version = 0; version <= kRomDatabaseVersion; ++version) {
        const std::string pattern =
            version == 0 ? std::string("*_cache.db") : "*_cache" + std::to_string(version) + ".db";
        for (std::vector<EmuItem>* list : {&gEmuList, &gBestEmuList}) {
            for (const EmuItem& emu : *list) {
                tprintf("removedbfiles %s/%s\n", emu.rompath.c_str(), pattern.c_str());
                removeMatching(emu.rompath, pattern.c_str());
            }
        }
    }
    sync();
    return 1;
}

void removeKeyConfigurations() {
    removeMatching("/mnt/SDCARD/Roms/ARCADE//.mame4all/configs", "*.cfg");
    unlink("/mnt/SDCARD/Roms/FC//.fceux/fceux.cfg");
    removeMatching("/mnt/SDCARD/Roms/FC//.fceux/cfg", "*.cfg");
}

int removeDBAndKeymap(void*) {
    removeAllDBFiles();
    removeKeyConfigurations();
    sync();
    unlink(portico::kListPositionFile);
    return 60;
}

int send_remove_single_db_msg(void*) {
    portico::postEvent(portico::EVENT_REFRESH_ROMS);
    return 60;
}
