// Menu windows of the types whose content is whole on this host, as the
// start-up brings them back from the window state file: the emulator grid
// in both styles, the file browser, the information page and the time zone
// chooser show their lists (frames kept as PNG); a restored ROM list finds
// its folder's position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/screen.h>
#include <statora/keyshm.h>

#include "../../shell/tests/themescreen.h"
#include "headless.h"
#include "portico/filebrowser.h"
#include "portico/games/catalogue.h"
#include "portico/iconmenu.h"
#include "portico/menutypes.h"
#include "portico/menuwindow.h"
#include "portico/start.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;
using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Frame frameOf(KavlosWindow* window) {
    window->draw();
    ScreenUpdateAndFlip();
    return Frame(headless::readWindow(), SDL_FreeSurface);
}

class RestoredMenuTypes : public ThemeScreenTest {
protected:
    void TearDown() override {
        testing::internal::CaptureStdout();
        freeWindows(stack);
        testing::internal::GetCapturedStdout();
        gMainWindow = nullptr;
        gEmuList.clear();
        gRomIdxs.clear();
        SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, 0);
        ThemeScreenTest::TearDown();
    }
    void restore(const std::string& list) {
        sandbox::writeFile(kWindowStateFile, R"({"list": [)" + list + "]}");
        testing::internal::CaptureStdout();
        restoreWindows(stack);
        testing::internal::GetCapturedStdout();
    }
    MenuWindow* window(size_t i) { return i < stack.size() ? dynamic_cast<MenuWindow*>(stack[i]) : nullptr; }

    std::vector<KavlosWindow*> stack;
};

TEST_F(RestoredMenuTypes, ShowTheirLists) {
    sandbox::writeFile("/usr/share/zoneinfo/Europe/Paris", "TZif");
    sandbox::writeFile("/mnt/SDCARD/Roms/GBA/a.gba", "rom");
    restore(R"({"title": 66, "type": 4}, {"title": 17, "type": 17}, {"title": -1, "type": 43})");
    ASSERT_EQ(stack.size(), 3u);
    for (size_t i = 0; i < stack.size(); ++i) {
        ASSERT_NE(window(i), nullptr) << i;
        ASSERT_NE(window(i)->mMenu, nullptr) << i;
        EXPECT_GT(window(i)->mMenu->getListNum(), 0) << i;
    }
    EXPECT_NE(dynamic_cast<FileBrowserMenu*>(window(0)->mMenu), nullptr);
    EXPECT_EQ(window(1)->mMenu->getListNum(), 10);
    EXPECT_EQ(dynamic_cast<FileBrowserMenu*>(window(2)->mMenu)->baseDir(), "/usr/share/zoneinfo");
    Frame browser = frameOf(window(0));
    headless::keepFrame(browser.get(), "menutype-filebrowser");
    Frame info = frameOf(window(1));
    headless::keepFrame(info.get(), "menutype-systeminfo");
}

TEST_F(RestoredMenuTypes, EmulatorGridInBothStyles) {
    gEmuList.resize(3);
    for (int i = 0; i < 3; ++i) {
        gEmuList[i].label = "Emu" + std::to_string(i);
        gEmuList[i].icontop = "skin/ic-game.png";
        gEmuList[i].background = "bg" + std::to_string(i);
    }
    gEmuList[1].icon = "skin/ic-folder.png";
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        SetKeyShm(&gShmInfo, MONITOR_MENULIST_STYLE_L1, style);
        freeWindows(stack);
        restore(R"({"title": 1, "type": 1})");
        ASSERT_EQ(stack.size(), 1u);
        auto* grid = dynamic_cast<IconMenu*>(window(0)->mMenu);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getRows(), style ? 2 : 1);
        EXPECT_EQ(grid->getCols(), style ? 4 : 5);
        EXPECT_EQ(grid->getCurrentPos(), 0);
        ASSERT_EQ(grid->getListNum(), 3);
        for (int i = 0; i < 3; ++i) {
            IconMenuItem* item = grid->itemAt(i);
            EXPECT_EQ(item->labelText(), gEmuList[i].label);
            EXPECT_EQ(item->argInt, 23);
            EXPECT_EQ(item->arg, &gEmuList[i]);
            EXPECT_EQ(item->bgimage, gEmuList[i].background);
            EXPECT_EQ(item->focusbg, main_nav_bg2);
            EXPECT_EQ(item->nofocusbg, main_nav_nbg2);
            EXPECT_EQ(item->focusbg2, nullptr);
        }
        // An emulator without a poster: the grid's cell picture, the
        // carousel none.
        EXPECT_EQ(grid->itemAt(0)->iconpath, style ? "skin/grid-item-bg-n.png" : "");
        EXPECT_EQ(grid->itemAt(1)->iconpath, "skin/ic-folder.png");
        if (style) {
            EXPECT_EQ(grid->mItemYOff, 20);
            EXPECT_EQ(grid->mCellW, 295);
            EXPECT_FALSE(grid->mAlwaysOverlay);
        }
        Frame frame = frameOf(window(0));
        headless::keepFrame(frame.get(), style ? "menutype-emulatorgrid" : "menutype-emulatorrow");
    }
}

}  // namespace
