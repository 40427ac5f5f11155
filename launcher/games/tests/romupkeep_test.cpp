// When the ROM databases are built, counted and deleted: the check before
// the global search, the game counts, "Refresh Roms" on both kinds of card,
// the busy flag and the wait screen.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "headless.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"
#include "portico/scanning.h"
#include "romrows.h"
#include "testsupport/sandbox.h"

namespace {

EmuItem emuAt(const std::string& label, const std::string& rompath) {
    EmuItem emu;
    emu.label = label;
    emu.rompath = rompath;
    return emu;
}

void touch(const std::string& path) {
    sandbox::writeFile(path, "x");
}

// Runs call with the log kept away from the test's output.
template <class Call>
auto quietly(Call call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto result = call();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return result;
}

class RomUpkeep : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/mnt/SDCARD");
        sandbox::removeAll("/sys/block");
        sandbox::removeAll("/mnt/P2EXT");
        clearEmusApps();
        sScanningCount = 0;
        sTotalCount = 0;
        sScanning = 0;
    }
    void TearDown() override {
        clearEmusApps();
        sandbox::removeAll("/sys/block");
    }
};

}  // namespace

TEST_F(RomUpkeep, CheckBuildsOnlyMissingDatabasesOfFoldersThatCountRoms) {
    // Built already (and emptied since: an existing file is not opened).
    touch("/mnt/SDCARD/Roms/GB/a.gb");
    EmuItem gb = emuAt("GB", "/mnt/SDCARD/Roms/GB");
    quietly([&] { return CreateRomDatabase(gb, nullptr, nullptr, ".", "", "en.lang", nullptr); });
    touch("/mnt/SDCARD/Roms/GB/b.gb");
    // Missing: three ROMs and a folder of two, as the count sees them.
    for (const char* file : {"a.nes", "b.nes", "c.zip", "Hacks/d.nes", "Hacks/e.nes", "readme.txt"})
        touch(std::string("/mnt/SDCARD/Roms/FC/") + file);
    // Only files the count does not know: left to its list.
    touch("/mnt/SDCARD/Roms/PSX/game.chd");
    gEmuList = {gb, emuAt("FC", "/mnt/SDCARD/Roms/FC"), emuAt("PSX", "/mnt/SDCARD/Roms/PSX")};
    gEmuList[2].extlist = {"chd"};

    EXPECT_EQ(quietly([] { return CheckEmuDBs(); }), 3 + (2 + 1));
    EXPECT_EQ(sTotalCount.load(), 0);
    // Every file the FC scan took (readme.txt too: that emulator lists no
    // extensions).
    EXPECT_EQ(sScanningCount.load(), 6);
    EXPECT_EQ(gEmuList[1].romsnum, 6);
    EXPECT_EQ(romrows::rowsOf(gEmuList[1]).size(), 7u);
    EXPECT_EQ(romrows::rowsOf(gEmuList[0]).size(), 1u) << "not built again";
    EXPECT_FALSE(sandbox::exists(romDatabaseFile(gEmuList[2])));

    // With every database there: nothing to do.
    EXPECT_EQ(quietly([] { return CheckEmuDBs(); }), 0);
    EXPECT_EQ(sScanningCount.load(), 0);
}

TEST_F(RomUpkeep, BeforeRebuildSetsTheTotalOnce) {
    for (const char* file : {"a.nes", "b.nes", "notes.txt"})
        touch(std::string("/mnt/SDCARD/Roms/FC/") + file);
    EmuItem fc = emuAt("FC", "/mnt/SDCARD/Roms/FC");
    before_db_created(&fc);
    EXPECT_EQ(sTotalCount.load(), 2);
    sTotalCount = 7;
    before_db_created(&fc);
    EXPECT_EQ(sTotalCount.load(), 7);
    on_item_added_to_db(&fc);
    EXPECT_EQ(sScanningCount.load(), 1);

    // A list's preparation: the total set by its rebuild, every game counted.
    sTotalCount = 0;
    sScanningCount = 0;
    std::list<GroupItem> groups;
    EXPECT_EQ(quietly([&] { return prepareRomList(&fc, "", "", &groups); }), 3);
    EXPECT_EQ(sTotalCount.load(), 2);
    EXPECT_EQ(sScanningCount.load(), 3);
    EXPECT_EQ(groups.size(), 3u);
}

TEST_F(RomUpkeep, GameCountsComeFromTheDatabases) {
    const std::string gba = "/mnt/SDCARD/Roms/GBA";
    for (const char* file : {"a.nes", "b.nes", "Sub/c.nes"}) touch(gba + "/" + file);
    touch("/mnt/SDCARD/Roms/FC/a.nes");
    std::vector<EmuItem> list = {emuAt("GBA", gba), emuAt("FC", "/mnt/SDCARD/Roms/FC"),
                                 emuAt("Garbage", "/mnt/SDCARD/Roms/Garbage"),
                                 emuAt("None", "/mnt/SDCARD/Roms/None")};
    quietly([&] { return CreateRomDatabase(list[0], nullptr, nullptr, ".", "", "en.lang", nullptr); });
    quietly([&] { return CreateRomDatabase(list[1], nullptr, nullptr, ".", "", "en.lang", nullptr); });
    sandbox::writeFile(romDatabaseFile(list[2]), std::string(3000, 'g'));
    for (EmuItem& emu : list) emu.romsnum = 99;
    testing::internal::CaptureStdout();
    read_roms_num(list);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list[0].romsnum, 3);
    EXPECT_EQ(list[1].romsnum, 1);
    EXPECT_EQ(list[2].romsnum, 0);
    EXPECT_EQ(list[3].romsnum, 0);
    EXPECT_NE(log.find("emulist size = 4\n"), std::string::npos);
    EXPECT_NE(log.find("FC romsnum = 1\n"), std::string::npos);

    // The start-up's job counts both lists and drops the busy flag.
    gEmuList = {list[1]};
    gBestEmuList = {list[0]};
    gEmuList[0].romsnum = gBestEmuList[0].romsnum = 0;
    sScanning = 1;
    quietly([] { return prepare_job(nullptr); });
    EXPECT_EQ(sScanning.load(), 0);
    EXPECT_EQ(gEmuList[0].romsnum, 1);
    EXPECT_EQ(gBestEmuList[0].romsnum, 3);
}

TEST_F(RomUpkeep, RefreshDeletesEveryVersionAndTheKeyConfigurations) {
    const std::string fc = "/mnt/SDCARD/Roms/FC", odd = "/mnt/SDCARD/Roms/a b;$(touch x)'";
    const std::vector<std::string> doomed = {"FC_cache.db",  "FC_cache1.db", "FC_cache2.db", "FC_cache3.db",
                                             "FC_cache4.db", "FC_cache5.db", "FC_cache6.db", "FC_cache7.db",
                                             "GB_cache5.db", "_cache7.db"};
    const std::vector<std::string> kept = {".FC_cache7.db", "FC_cache8.db",  "FC_cache7.db-journal",
                                           "keep.db",       "FC_cache7.dbx", "game.nes"};
    for (const std::string& name : doomed) touch(fc + "/" + name);
    for (const std::string& name : kept) touch(fc + "/" + name);
    touch(odd + "/x_cache7.db");
    touch("/mnt/SDCARD/Roms/Best/Best_cache3.db");
    const std::vector<std::string> configs = {"/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/default.cfg",
                                              "/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/sf2.cfg",
                                              "/mnt/SDCARD/Roms/FC/.fceux/fceux.cfg",
                                              "/mnt/SDCARD/Roms/FC/.fceux/cfg/pad.cfg"};
    for (const std::string& path : configs) touch(path);
    touch("/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/notes.txt");
    touch("/mnt/romwinidx.json");
    gEmuList = {emuAt("FC", fc), emuAt("Odd", odd)};
    gBestEmuList = {emuAt("Best", "/mnt/SDCARD/Roms/Best")};

    EXPECT_EQ(quietly([] { return removeDBAndKeymap(nullptr); }), 60);
    for (const std::string& name : doomed) EXPECT_FALSE(sandbox::exists(fc + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(sandbox::exists(fc + "/" + name)) << name;
    EXPECT_FALSE(sandbox::exists(odd + "/x_cache7.db"));
    EXPECT_FALSE(sandbox::exists("/mnt/SDCARD/Roms/Best/Best_cache3.db"));
    for (const std::string& path : configs) EXPECT_FALSE(sandbox::exists(path)) << path;
    EXPECT_TRUE(sandbox::exists("/mnt/SDCARD/Roms/ARCADE/.mame4all/configs/notes.txt"));
    EXPECT_FALSE(sandbox::exists("/mnt/romwinidx.json"));
    EXPECT_FALSE(sandbox::exists("x"));
}

TEST_F(RomUpkeep, OtherPlatformCardEmptiesItsDatabaseFolderOnly) {
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p1");
    sandbox::makeDirs("/sys/block/mmcblk0/mmcblk0p2");
    touch("/mnt/SDCARD/KERNEL");
    touch("/mnt/SDCARD/Roms/FC/FC_cache7.db");
    for (const char* path : {"FC_cache7.db", "GB/GB_cache7.db", "GB/deeper/.x"})
        touch(std::string("/mnt/P2EXT/.dbs/") + path);
    touch("/mnt/P2EXT/.dbs/.keep");
    gEmuList = {emuAt("FC", "/mnt/SDCARD/Roms/FC")};
    EXPECT_EQ(quietly([] { return removeAllDBFiles(); }), 1);
    EXPECT_FALSE(sandbox::exists("/mnt/P2EXT/.dbs/FC_cache7.db"));
    EXPECT_FALSE(sandbox::exists("/mnt/P2EXT/.dbs/GB"));
    EXPECT_TRUE(sandbox::exists("/mnt/P2EXT/.dbs/.keep"));
    EXPECT_TRUE(sandbox::exists("/mnt/SDCARD/Roms/FC/FC_cache7.db"));
}

namespace {

SDL_Thread* noThread(int (*)(void*), const char*, void*) {
    return nullptr;
}

int slowWorker(void*) {
    // Ends once the wait screen is past its first waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sScanning.store(0);
    return 0;
}

}  // namespace

class RomBrowserWorker : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        sScanning = 0;
    }
};

TEST_F(RomBrowserWorker, WaitsForTheWorkerAndClearsTheFlagWhenNoneStarts) {
    ScanningData screen{23, nullptr, "FC", "", "", ""};
    sScanningCount = 5;
    sTotalCount = 5;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(runRomBrowserWorker(check_emu_dbs_thread, nullptr, screen, true, noThread));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("create thread rombrowser fail"),
              std::string::npos);
    EXPECT_EQ(sScanning.load(), 0);
    EXPECT_EQ(sScanningCount.load(), 0) << "a list starts its counts at 0";

    // A worker that is done at once, and one that takes its time: the wait
    // screen returns only when the flag has dropped.
    for (int (*work)(void*) : {check_emu_dbs_thread, slowWorker}) {
        ScanningData search{34, ".", nullptr, "", "", ""};
        testing::internal::CaptureStdout();
        EXPECT_TRUE(runRomBrowserWorker(work, nullptr, search, false));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(sScanning.load(), 0);
    }
}

TEST_F(RomBrowserWorker, ARefreshOfTheListOnTopIsPosted) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(send_remove_single_db_msg(nullptr), 60);
    SDL_Event event;
    bool posted = false;
    while (SDL_PollEvent(&event))
        posted = posted || (event.type == SDL_USEREVENT && event.user.code == portico::EVENT_REFRESH_ROMS);
    EXPECT_TRUE(posted);
}
