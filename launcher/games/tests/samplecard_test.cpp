// The simulated device's sample card: its emulator and application are
// found, a game and the application chosen leave a command script that sh
// runs with the arguments intact and in the right folder, and the recent
// list written at exit reads back the same.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <panora/textmenu.h>
#include <statora/keyshm.h>
#include <statora/process.h>

#include "headless.h"
#include "portico/dialogs.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/launch.h"
#include "portico/games/recent.h"
#include "portico/games/romdb.h"
#include "portico/lists.h"
#include "portico/scanning.h"
#include "portico/window.h"
#include "romrows.h"
#include "testsupport/sandbox.h"

namespace {

constexpr const char* kLog = "/tmp/sample_launch.log";

std::string runScript() {
    sandbox::removeAll(kLog);
    EXPECT_EQ(statora::runProgram({"sh", kCommandScript}, statora::ProgramOptions{.nullInput = true}), 0);
    return sandbox::readFile(kLog);
}

}  // namespace

TEST(SampleCard, AGameAndTheApplicationLaunch) {
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
    const std::string card = std::string(KAVLON_SOURCE_DIR) + "/sim/device/mnt/SDCARD";
    for (const char* folder : {"Emus", "Roms", "Apps"}) {
        sandbox::removeAll(std::string("/mnt/SDCARD/") + folder);
        ASSERT_EQ(statora::runProgram({"cp", "-a", card + "/" + folder, "/mnt/SDCARD/"}), 0);
    }
    clearEmusApps();
    loadEmusApps();
    EmuItem* sample = nullptr;
    for (EmuItem& emu : gEmuList)
        if (emu.label == "Sample System")
            sample = &emu;
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->launch, "/mnt/SDCARD/Emus/Sample/launch.sh");
    const int hello = findAppIdx(gAppList, "/mnt/SDCARD/Apps/Hello/launch.sh");
    ASSERT_GE(hello, 0);

    const std::string rom = sample->rompath + "/Pilot's Run.smp";
    EmuAction game(sample, "Pilot's Run", rom.c_str(), "", 23, true, 0, -1);
    EXPECT_EQ(game.dowork(nullptr), 62);
    const std::string ran = runScript();
    EXPECT_NE(ran.find("argument: [" + rom + "]\n"), std::string::npos) << ran;
    EXPECT_EQ(ran.find("argument:", ran.find("argument:") + 1), std::string::npos) << ran;

    AppAction app(3, &gAppList[hello]);
    EXPECT_EQ(app.dowork(nullptr), 62);
    EXPECT_EQ(runScript(), "sample application in /mnt/SDCARD/Apps/Hello\n");

    // The recent list written at exit reads back the same.
    ASSERT_EQ(gRecentList.size(), 2u);
    ASSERT_EQ(saveRecentList(kRecentListFile), 0);
    const std::string written = sandbox::readFile(kRecentListFile);
    clearEmusApps();
    loadEmusApps();
    ASSERT_EQ(gRecentList.size(), 2u);
    EXPECT_EQ(gRecentList.front().label, "Hello");
    EXPECT_EQ(gRecentList.back().rompath, rom);
    ASSERT_EQ(saveRecentList(kRecentListFile), 0);
    EXPECT_EQ(sandbox::readFile(kRecentListFile), written);
    clearEmusApps();
}

TEST(SampleCard, DatabasesAreBuiltByTheSearchCheckAndByOpeningAList) {
    const std::string source = KAVLON_SOURCE_DIR;
    sandbox::removeAll("/mnt/SDCARD");
    ASSERT_EQ(statora::runProgram({"cp", "-a", source + "/sim/device/mnt/SDCARD", "/mnt/"}), 0);
    ASSERT_EQ(statora::runProgram({"sh", source + "/launcher/start/sim/fill-card.sh", "/mnt/SDCARD"},
                                  statora::ProgramOptions{.nullInput = true}),
              0);
    clearEmusApps();
    testing::internal::CaptureStdout();
    loadEmusApps();
    // The global search's check builds the emulators whose ROMs it counts.
    sScanning = 1;
    EXPECT_EQ(check_emu_dbs_thread(nullptr), 3 + 3 + 3 + 2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(sScanning.load(), 0);
    EXPECT_EQ(sScanningCount.load(), 3 + 3 + 3 + 2);
    std::map<std::string, size_t> games;
    EmuItem* sample = nullptr;
    for (EmuItem& emu : gEmuList) {
        games[emu.label] = romrows::rowsOf(emu).size();
        if (emu.label == "Sample System")
            sample = &emu;
    }
    EXPECT_EQ(games, (std::map<std::string, size_t>{{"Family Console", 3},
                                                    {"Pocket Advance", 3},
                                                    {"Mega Drive", 3},
                                                    {"Core Engine", 2},
                                                    {"Sample System", 0}}));
    // The sample system's ROMs are of its own kind: its list builds them.
    ASSERT_NE(sample, nullptr);
    std::list<GroupItem> groups;
    testing::internal::CaptureStdout();
    EXPECT_EQ(prepareRomList(sample, "", "", &groups), 3);
    testing::internal::GetCapturedStdout();
    const std::vector<romrows::Row> rows = romrows::rowsOf(*sample);
    EXPECT_EQ(romrows::dispsOf(rows).size(), 3u);
    EXPECT_NE(romrows::find(rows, "Pilot's Run"), nullptr);
    EXPECT_EQ(sample->romsnum, 3);
    clearEmusApps();
}

TEST(LaunchList, PopupGeometryAndChoices) {
    headless::initSdl();
    const struct {
        int count;
        int rows;
        int y;
        const char* background;
    } cases[] = {{1, 1, 330, "skin/bg-menu-02.png"},
                 {3, 3, 270, "skin/bg-menu-04.png"},
                 {8, 8, 120, "skin/bg-menu-09.png"},
                 {10, 8, 120, "skin/bg-menu-09.png"}};
    for (const auto& c : cases) {
        const LaunchListGeometry geometry = launchListGeometry(c.count);
        EXPECT_EQ(geometry.rows, c.rows);
        EXPECT_EQ(geometry.rect.x, 338);
        EXPECT_EQ(geometry.rect.y, c.y);
        EXPECT_EQ(geometry.rect.w, 604);
        EXPECT_EQ(geometry.rect.h, 60 * c.rows);
        EXPECT_EQ(geometry.background, c.background);
    }

    EmuItem emu;
    emu.launch = "/e/launch.sh";
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    EmuAction game(&emu, "G", "/r.smp", "", 23, true, 0, -1);
    EXPECT_EQ(game.dowork2(nullptr), 0);
    EXPECT_TRUE(stack.empty());  // no launch list, no popup
    emu.launchlist = {{"A", "/a.sh"}, {"B", "/b.sh"}, {"C", "/c.sh"}};
    EXPECT_EQ(game.dowork2(nullptr), 0);
    ASSERT_EQ(stack.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(stack[0]);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->type, -1);
    ::TextMenuDrawer* menu = popup->getMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<int> indices;
    for (int i = 0; i < menu->getListNum(); ++i) {
        auto* row = static_cast<TextMenuItem*>(menu->getItemByIndex(i));
        indices.push_back(static_cast<EmuAction*>(row->getAction())->mLaunchIndex);
        EXPECT_EQ(row->getLabel(), emu.launchlist[i].name);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    // A folder row has no popup.
    EmuAction folder(&emu, "F", "/f", "", 23, false, 2, -1);
    EXPECT_EQ(folder.dowork2(nullptr), 0);
    EXPECT_EQ(stack.size(), 1u);
    freeWindows(stack);
    gWinList = nullptr;
}
