// The whole start-up in-process, installed as on the device (/usr/kavlon/bin
// with the built-in theme in ../res), up to the window stack, and the
// shutdown after it; and the start that cannot load its theme.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <panora/screen.h>
#include <statora/keyshm.h>
#include <testsupport/sandbox.h>

#include "portico/games/favourites.h"
#include "portico/scanning.h"
#include "portico/start.h"
#include "portico/system/bluetooth.h"
#include "portico/tabwindow.h"
#include "portico/threads.h"

namespace {

using namespace portico;

// /usr/kavlon/res made of links to the built theme's files, leaving out
// skin/<missing> when given; the current folder becomes /usr/kavlon/bin.
void install(const std::string& missing = "") {
    sandbox::removeAll("/usr/kavlon/res");
    sandbox::makeDirs("/usr/kavlon/bin");
    sandbox::makeDirs("/usr/kavlon/res/skin");
    const std::string built = PORTICO_RES_DIR;
    for (const char* entry : {"regular.ttf", "full.ttf", "sound"})
        ASSERT_EQ(symlink((built + "/" + entry).c_str(), (std::string("/usr/kavlon/res/") + entry).c_str()),
                  0);
    DIR* skin = opendir((built + "/skin").c_str());
    ASSERT_NE(skin, nullptr);
    while (dirent* entry = readdir(skin)) {
        std::string name = entry->d_name;
        if (name[0] == '.' || name == missing)
            continue;
        ASSERT_EQ(symlink((built + "/skin/" + name).c_str(), ("/usr/kavlon/res/skin/" + name).c_str()), 0);
    }
    closedir(skin);
    ASSERT_EQ(chdir("/usr/kavlon/bin"), 0);
    // The host has no sound card: ALSA's default device is the null plug-in.
    sandbox::writeFile("/etc/asound.conf", "pcm.!default {\n\ttype null\n}\n");
    // No display either: SDL's dummy video driver with the software renderer,
    // so no GL driver is loaded (and unloaded with its own allocations
    // behind the leak check).
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
}

std::vector<char*> arguments() {
    static char name[] = "portico", debug[] = "-d";
    return {name, debug, nullptr};
}

TEST(Program, StartsUpToTheHomeWindowsAndShutsDownInOrder) {
    install();
    sandbox::writeFile("/mnt/SDCARD/Roms/recentlist.json", "stale\n");
    sandbox::makeDirs("/sys/class/motor");
    std::vector<char*> argv = arguments();
    std::vector<KavlosWindow*> stack;
    ASSERT_EQ(startUp(2, argv.data(), stack), -1);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->type, 48);
    EXPECT_EQ(stack[1], gMainWindow);
    // The home window under the tab window, which has its tabs built.
    EXPECT_NE(dynamic_cast<HomeWindow*>(stack[0]), nullptr);
    auto* tabs = dynamic_cast<TabMenuWindow*>(gMainWindow);
    ASSERT_NE(tabs, nullptr);
    ASSERT_FALSE(tabs->tabs().empty());
    EXPECT_EQ(tabs->tabs().back().contentstr, TAB_SETTINGS);
    EXPECT_NE(tabs->currentTab(), nullptr);
    // The tab window taken off the stack (code 68) goes with the shutdown
    // all the same (the leak check sees it).
    stack.pop_back();
    EXPECT_NE(sWindow, nullptr);
    EXPECT_EQ(sScanning.load(), 0);
    EXPECT_STREQ(getenv("kavlon_show"), "yes");
    EXPECT_TRUE(sandbox::exists("/mnt/UDISK/Store"));
    EXPECT_TRUE(sandbox::exists("/mnt/SDCARD/Roms/GBA"));
    EXPECT_FALSE(sandbox::readFile("/sys/class/motor/voltage").empty());
    EXPECT_TRUE(statora::isAttached(&gShmInfo));

    shutDown(stack);
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(gMainWindow, nullptr);
    EXPECT_EQ(routine_thread_run, 0);
    EXPECT_FALSE(hotplugThreadWatching());
    EXPECT_FALSE(statora::isAttached(&gShmInfo));
    EXPECT_EQ(sandbox::readFile(kRecentListFile), "");
    EXPECT_EQ(sWindow, nullptr);
    EXPECT_STREQ(getenv("kavlon_show"), "no");
}

TEST(ProgramDeathTest, AThemeWithoutItsBackgroundEndsTheStartWithStatusTwo) {
    install("bg.png");
    std::vector<char*> argv = arguments();
    EXPECT_EXIT(
        {
            std::vector<KavlosWindow*> stack;
            startUp(2, argv.data(), stack);
        },
        testing::ExitedWithCode(2), "Couldn't initialize skin");
}

}  // namespace
