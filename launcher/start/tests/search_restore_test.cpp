// Both game searches on the simulated device's sample card (filled by its
// own script): games found by name and by the initials of a Chinese name, one
// launched, and both windows brought back by the start-up from the window
// state file after the restart, with their text, results and place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/pinyin.h>
#include <statora/keyshm.h>
#include <statora/process.h>

#include "../../games/tests/searchkeys.h"
#include "../../shell/tests/themescreen.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/games/recent.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/start.h"
#include "portico/window.h"
#include "testsupport/sandbox.h"

namespace {

using searchkeys::labels;
using searchkeys::press;
using searchkeys::type;

std::string fillCard() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../sim/fill-card.sh";
}

EmuItem* emulatorLabelled(const std::string& label) {
    for (EmuItem& emu : gEmuList)
        if (emu.label == label)
            return &emu;
    return nullptr;
}

class SearchOnTheSampleCard : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        InitPinYinMap();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        SetKeyShm(&gShmInfo, MONITOR_NETPLAY_MODE, 0);
        sandbox::removeAll("/mnt/SDCARD");
        sandbox::removeAll(kCommandScript);
        sandbox::removeAll(portico::kWindowStateFile);
        ASSERT_EQ(statora::runProgram({"sh", fillCard(), "/mnt/SDCARD"}), 0);
        clearEmusApps();
        gRecentList.clear();
        testing::internal::CaptureStdout();
        loadEmusApps();
        CheckEmuDBs();  // what the search's wait screen runs first
        testing::internal::GetCapturedStdout();
        gWinList = &stack;
    }
    void TearDown() override {
        freeWindows(stack);
        gWinList = nullptr;
        clearPopupList();
        events::flush();
        clearEmusApps();
        ThemeScreenTest::TearDown();
    }
    // The text typed anew.
    void retype(GameSearchWindow& window, const std::string& text) {
        while (window.mImeWidget.textLength() > 0) press(window, SDLK_LALT);
        type(window, text);
    }
    std::vector<KavlosWindow*> stack;
};

TEST_F(SearchOnTheSampleCard, FindLaunchAndComeBackAfterARestart) {
    EmuItem* fc = emulatorLabelled("Family Console");
    EmuItem* gba = emulatorLabelled("Pocket Advance");
    ASSERT_NE(fc, nullptr);
    ASSERT_NE(gba, nullptr);
    testing::internal::CaptureStdout();
    auto* global = new MultipleDBSearchWindow();
    stack.push_back(global);
    retype(*global, "moon");
    EXPECT_EQ(labels(global->mMenu), (std::vector<std::string>{"Moon Harbour"}));
    retype(*global, "xjkd");  // the initials of a Chinese name
    EXPECT_EQ(labels(global->mMenu), (std::vector<std::string>{"星际快递"}));

    auto* single = new SingleDBSearchWindow(134, 46, fc->label.c_str(), fc, "");
    stack.push_back(single);
    retype(*single, "ri");
    EXPECT_EQ(labels(single->mMenu), (std::vector<std::string>{"Brick Rally"}));
    // Launch it: right onto the list, then A.
    for (int i = 0; i < 12 && single->mKeyboardFocused; ++i) press(*single, SDLK_RIGHT);
    ASSERT_FALSE(single->mKeyboardFocused);
    EXPECT_EQ(press(*single, SDLK_SPACE), portico::STACK_QUIT);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(sandbox::readFile(kCommandScript).find("Brick Rally.nes"), std::string::npos);
    ASSERT_FALSE(gRecentList.empty());
    EXPECT_EQ(gRecentList.front().type, 46);

    // The launcher leaves: the stack is saved and released; the next start
    // brings it back.
    ASSERT_EQ(portico::saveWindowState(stack), 0);
    freeWindows(stack);
    testing::internal::CaptureStdout();
    portico::restoreWindows(stack);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(stack.size(), 2u);
    auto* globalBack = dynamic_cast<MultipleDBSearchWindow*>(stack[0]);
    auto* singleBack = dynamic_cast<SingleDBSearchWindow*>(stack[1]);
    ASSERT_NE(globalBack, nullptr);
    ASSERT_NE(singleBack, nullptr);
    EXPECT_EQ(std::string(globalBack->mImeWidget.text()), "xjkd");
    EXPECT_EQ(labels(globalBack->mMenu), (std::vector<std::string>{"星际快递"}));
    EXPECT_EQ(singleBack->mEmu, emulatorLabelled("Family Console"));
    EXPECT_EQ(singleBack->mLabel, "Family Console");
    EXPECT_EQ(std::string(singleBack->mImeWidget.text()), "ri");
    EXPECT_EQ(labels(singleBack->mMenu), (std::vector<std::string>{"Brick Rally"}));

    // The restored global search launches its row with the emulator's own
    // list type.
    for (int i = 0; i < 12 && globalBack->mKeyboardFocused; ++i) press(*globalBack, SDLK_RIGHT);
    testing::internal::CaptureStdout();
    EXPECT_EQ(press(*globalBack, SDLK_SPACE), portico::STACK_QUIT);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(sandbox::readFile(kCommandScript).find("星际快递.gba"), std::string::npos);
    EXPECT_EQ(gRecentList.front().type, 23);
}

}  // namespace
