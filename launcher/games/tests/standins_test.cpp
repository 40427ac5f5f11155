// What the shell may rely on while the game library's operations are
// stand-ins: nothing is loaded or written, every worker ends by clearing the
// busy flag, so a wait screen returns.
#include <gtest/gtest.h>

#include <thread>

#include "portico/games/catalogue.h"
#include "portico/games/detail.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/lobby.h"
#include "portico/games/romdb.h"
#include "portico/games/romfiles.h"
#include "portico/games/search.h"
#include "portico/scanning.h"
#include "testsupport/sandbox.h"

TEST(GameLibraryStandIns, NothingIsLoadedOrWritten) {
    sandbox::makeDirs("/mnt/SDCARD/Emus/gba");
    sandbox::writeFile("/mnt/SDCARD/Emus/gba/config.json", R"({"label": "GBA", "launch": "launch.sh"})");
    loadEmusApps();
    EXPECT_TRUE(gEmuList.empty());

    EmuItem emu;
    emu.label = "GBA";
    emu.launch = "/mnt/SDCARD/Emus/gba/launch.sh";
    gEmuList.push_back(emu);
    gAppList.push_back(AppItem{});
    gRecentList.push_back(RecentItem{"Game", "", "/mnt/SDCARD/Roms/GBA/a.gba", "", 11});
    read_roms_num(gEmuList);
    EXPECT_EQ(gEmuList[0].romsnum, 0);

    EXPECT_EQ(emu_loadrom_internal("a", &gEmuList[0], "/mnt/SDCARD/Roms/GBA/a.gba", "", 23, nullptr, -1), -1);
    EXPECT_EQ(defemu_loadrom_internal("a", "/mnt/SDCARD/Roms/GBA/a.gba", "", 11, nullptr, "", "", ""), -1);
    EXPECT_EQ(loadapp_internal(&gAppList[0], 3), -1);
    EmuAction game(&gEmuList[0], "a", "/mnt/SDCARD/Roms/GBA/a.gba", nullptr, 23, true, 0, -1);
    EXPECT_EQ(game.dowork(nullptr), -1);
    EXPECT_TRUE(game.showmenu());
    EXPECT_EQ(game.mImgPath, "");
    EXPECT_FALSE(sandbox::exists(kCommandScript));

    EXPECT_EQ(create_favourite_menu(), nullptr);
    EXPECT_EQ(create_recentlist_menu(), nullptr);

    clearEmusApps();
    EXPECT_TRUE(gEmuList.empty() && gAppList.empty() && gRecentList.empty());
}

TEST(GameLibraryStandIns, WorkersClearTheBusyFlagSoTheWaitScreenReturns) {
    for (int (*worker)(void*) : {prepare_job, prepare_rom_browser_menu_thread, check_emu_dbs_thread}) {
        sScanning = 1;
        std::thread thread(worker, nullptr);
        ScanningData data{23, nullptr, "GBA", "", "", ""};
        EXPECT_EQ(draw_rom_browser_scanning_anim(&data), 0);
        thread.join();
        EXPECT_EQ(sScanning.load(), 0);
    }
}
