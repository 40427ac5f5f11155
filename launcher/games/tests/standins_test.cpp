// What the shell may rely on while the game library's operations are
// stand-ins: nothing is loaded or written, every worker ends by clearing the
// busy flag, so a wait screen returns.
#include <gtest/gtest.h>

#include <thread>

#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/scanning.h"

TEST(GameLibraryStandIns, NothingIsCountedOrListed) {
    EmuItem emu;
    emu.label = "GBA";
    gEmuList.push_back(emu);
    read_roms_num(gEmuList);
    EXPECT_EQ(gEmuList[0].romsnum, 0);
    EXPECT_EQ(create_favourite_menu(), nullptr);
    EXPECT_EQ(create_recentlist_menu(), nullptr);
    clearEmusApps();
    EXPECT_TRUE(gEmuList.empty());
}

TEST(GameLibraryStandIns, WorkersClearTheBusyFlagSoTheWaitScreenReturns) {
    for (int (*worker)(void*) : {prepare_rom_browser_menu_thread}) {
        sScanning = 1;
        std::thread thread(worker, nullptr);
        ScanningData data{23, nullptr, "GBA", "", "", ""};
        EXPECT_EQ(draw_rom_browser_scanning_anim(&data), 0);
        thread.join();
        EXPECT_EQ(sScanning.load(), 0);
    }
}
