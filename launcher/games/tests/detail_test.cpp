// The game detail window: the name cut into lines, its state, its keys, the
// list it steps through and its launch by game type.
#include "portico/games/detail.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>
#include <statora/keyshm.h>

#include <memory>
#include <string>
#include <vector>

#include "events.h"
#include "headless.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/lists.h"
#include "portico/window.h"
#include "testsupport/sandbox.h"

TEST(SplitNames, LinesOfFifteenBytes) {
    const std::string a15(15, 'a');
    const struct {
        std::string name;
        std::vector<std::string> lines;
    } cases[] = {
        {"M", {"M"}},
        {a15, {a15}},
        {a15 + "b", {a15 + "-", "b"}},
        {"abcdefghijklmn b", {"abcdefghijklmn ", "b"}},  // a piece ending in a blank breaks no word
        {std::string(60, 'x'),
         {std::string(15, 'x') + "-", std::string(15, 'x') + "-", std::string(15, 'x') + "-",
          std::string(15, 'x')}},
        {std::string(61, 'x'),
         {std::string(15, 'x') + "-", std::string(15, 'x') + "-", std::string(15, 'x') + "-",
          std::string(15, 'x') + "..."}},
        // A character of three bytes starting at byte 14 ends the first line.
        {std::string(14, 'a') + "\xE6\x97\xA5" + "bc", {std::string(14, 'a') + "\xE6\x97\xA5-", "bc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitNames(c.name), c.lines) << c.name;
}

namespace {

class Detail : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
        events::flush();
        clearEmusApps();
        sandbox::removeAll(kCommandScript);
    }
    void TearDown() override {
        events::flush();
        clearEmusApps();
        GameDetailWindow::sListOfWindow = nullptr;
        gWinList = nullptr;
    }
    static int key(GameDetailWindow& window, int code) {
        events::flush();
        events::push(events::user(code));
        return window.eventHandling();
    }
};

}  // namespace

TEST_F(Detail, StateRoundTripAndWrongTypes) {
    GameDetailWindow shown("Moon", "/mnt/SDCARD/Roms/FC/Moon.nes", nullptr, 4, 23, true);
    EXPECT_EQ(shown.mThumbPath, "skin/ic-game-580.png");
    cJSON* obj = cJSON_CreateObject();
    shown.saveState(obj);
    char* text = cJSON_PrintUnformatted(obj);
    EXPECT_STREQ(text, R"({"gamename":"Moon","gamepath":"/mnt/SDCARD/Roms/FC/Moon.nes",)"
                       R"("thumbpath":"skin/ic-game-580.png","gameidx":4,"gametype":23,"favourite":true})");
    cJSON_free(text);
    GameDetailWindow restored(84, 16);
    restored.restoreState(obj);
    EXPECT_EQ(restored.mGameName, "Moon");
    EXPECT_EQ(restored.mGameIdx, 4);
    EXPECT_TRUE(restored.mFavourite);
    EXPECT_TRUE(restored.mNames.empty());
    cJSON_Delete(obj);

    obj = cJSON_Parse(R"({"gamename":5,"gameidx":"4","favourite":1,"gametype":11.7})");
    restored.restoreState(obj);
    EXPECT_EQ(restored.mGameName, "");
    EXPECT_EQ(restored.mGameIdx, 0);
    EXPECT_EQ(restored.mGameType, 11);
    EXPECT_TRUE(restored.mFavourite);
    cJSON_Delete(obj);
}

TEST_F(Detail, KeysAndLaunchByGameType) {
    EmuItem emu;
    emu.label = "FC";
    emu.launch = "/mnt/SDCARD/Emus/FC/launch.sh";
    emu.rompath = "/mnt/SDCARD/Roms/FC";
    gEmuList.push_back(emu);
    AppItem app;
    app.label = "Tool";
    app.launch = "/mnt/SDCARD/Apps/Tool/run.sh";
    gPortList.push_back(app);

    GameDetailWindow game("Moon", "/mnt/SDCARD/Roms/FC/Moon.nes", "", 0, 23, false);
    EXPECT_EQ(key(game, 2), 60);
    EXPECT_EQ(key(game, 3), 60);
    EXPECT_EQ(key(game, 25), 25);
    EXPECT_EQ(key(game, 44), 44);
    EXPECT_EQ(key(game, 99), -1);
    EXPECT_EQ(key(game, 1), 62);
    EXPECT_NE(sandbox::readFile(kCommandScript).find("'/mnt/SDCARD/Emus/FC/launch.sh'"), std::string::npos);

    // The emulator's folder is gone: nothing happens.
    GameDetailWindow lost("Moon", "/mnt/SDCARD/Roms/GB/Moon.gb", "", 0, 23, false);
    EXPECT_EQ(key(lost, 4), -1);
    GameDetailWindow port("Tool", "/mnt/SDCARD/Apps/Tool/run.sh", "", 0, 47, false);
    EXPECT_EQ(port.launch(), 62);
    EXPECT_NE(sandbox::readFile(kCommandScript).find("cd '/mnt/SDCARD/Apps/Tool'"), std::string::npos);
    GameDetailWindow notAnApp("Tool", "/mnt/SDCARD/Apps/Tool/run.sh", "", 0, 3, false);
    EXPECT_EQ(notAnApp.launch(), -1);
    sandbox::removeAll(kCommandScript);
    GameDetailWindow builtIn("Mario", "/mnt/SDCARD/Roms/FC/Mario.nes", "", 0, 7, false);
    EXPECT_EQ(builtIn.launch(), 62);
    EXPECT_NE(sandbox::readFile(kCommandScript).find("fceumm_libretro.so"), std::string::npos);
}

TEST_F(Detail, FollowsTheListBelow) {
    auto* list = new portico::TextMenu("skin/list-item-1line-sort-bg-f.png",
                                       "skin/list-item-1line-sort-bg-n.png", 6, 0);
    EmuItem emu;
    for (const char* name : {"One", "Two"}) {
        const std::string rom = std::string("/mnt/SDCARD/Roms/FC/") + name + ".nes";
        auto* row = new TextMenuItem(name, nullptr,
                                     new EmuAction(&emu, name, rom.c_str(), "", 23, true, 0, -1), true);
        list->insertItem(row);
    }
    static ListMenu* below = nullptr;
    below = list;
    GameDetailWindow::sListOfWindow = [](WindowCore*) { return below; };
    auto* window = new GameDetailWindow("One", "/mnt/SDCARD/Roms/FC/One.nes", "", 0, 23, false);
    std::vector<KavlosWindow*> stack{new GameDetailWindow(84, 16), new GameDetailWindow(84, 16), window};
    gWinList = &stack;
    // Without a list below, UP does nothing.
    EXPECT_EQ(key(*window, 5), -1);
    EXPECT_EQ(window->mGameName, "One");
    window->refresh();
    EXPECT_EQ(window->mSourceList, list);
    EXPECT_EQ(key(*window, 6), -1);
    EXPECT_EQ(window->mGameName, "Two");
    EXPECT_EQ(window->mGamePath, "/mnt/SDCARD/Roms/FC/Two.nes");
    EXPECT_EQ(window->mGameIdx, 1);
    for (KavlosWindow* w : stack) delete w;
    delete list;
}
