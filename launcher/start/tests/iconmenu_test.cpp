// The launcher's icon menus: the moves and the insertion rule as one table,
// choosing on an empty menu, and the drawing read back over solid-colour
// pictures (the fitted grid icon, the title box, the carousel's row, the
// page counter, pictures of two items sharing a label).
#include "portico/iconmenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/screen.h>
#include <panora/textmenu.h>
#include <statora/keycodes.h>
#include <statora/keyshm.h>

#include "../../shell/tests/themescreen.h"
#include "headless.h"
#include "images.h"
#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/games/catalogue.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/settings.h"
#include "portico/theme.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kTheme = "/tmp/icons-theme/";
constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SDL_Rect find(SDL_Surface* frame, Uint32 colour) {
    return headless::boundsOf(frame, colour);
}

class IconMenus : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        sandbox::removeAll(kTheme);
        sandbox::makeDirs(kTheme + "skin");
        images::savePng(images::solid(512, 256, kRed), kTheme + "skin/wide.png");
        images::savePng(images::solid(100, 100, kGreen), kTheme + "skin/green.png");
        images::savePng(images::solid(100, 100, kBlue), kTheme + "skin/blue.png");
        mBuiltIn = gThemePath;
        gThemePath = const_cast<char*>(kTheme.c_str());
    }
    void TearDown() override {
        gThemePath = mBuiltIn;
        ThemeScreenTest::TearDown();
    }
    static IconMenuItem* item(const std::string& label, const char* icon = nullptr,
                              const char* overlay = nullptr, KavlonSurface* bg = nullptr) {
        return new IconMenuItem(label.c_str(), nullptr, icon, icon, overlay, bg, bg, bg, 23, nullptr);
    }
    static std::unique_ptr<IconMenu> menu(int rows, int cols, int n) {
        auto m = std::make_unique<IconMenu>(rows, cols);
        for (int i = 0; i < n; ++i) m->insertItem(item("item " + std::to_string(i)));
        return m;
    }
    static Frame drawn(IconMenu& m) {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        m.draw();
        return Frame(headless::readWindow(), SDL_FreeSurface);
    }
    static void battery() {
        const std::string dir = "/sys/class/power_supply/axp2202-battery/";
        sandbox::makeDirs(dir);
        sandbox::writeFile(dir + "capacity", "76\n");
        sandbox::writeFile(dir + "status", "Discharging\n");
    }
    char* mBuiltIn = nullptr;
};

TEST_F(IconMenus, MovesAsOneTable) {
    struct Case {
        const char* what;
        int rows, cols, n;
        bool wrap;
        IconCursor from;
        int key;
        int code, cursor, focus;
    };
    const Case cases[] = {
        {"grid RIGHT from the last column to the next page",
         2,
         4,
         10,
         true,
         {3, 0, 7, 0},
         KEY_RIGHT,
         0,
         8,
         0},
        {"grid RIGHT on 7: the next page has no second row",
         2,
         4,
         10,
         true,
         {7, 0, 7, 0},
         KEY_RIGHT,
         0,
         8,
         0},
        {"grid LEFT on 8 back to the page before", 2, 4, 10, true, {8, 8, 9, 0}, KEY_LEFT, 0, 3, 0},
        {"grid UP on the top row, wrap off", 2, 4, 10, false, {1, 0, 7, 0}, KEY_UP, 66, 1, 0},
        {"grid UP on the top row, wrap on", 2, 4, 10, true, {1, 0, 7, 0}, KEY_UP, 0, 5, 0},
        {"grid UP wrap on, shorter bottom row", 2, 4, 10, true, {9, 8, 9, 0}, KEY_UP, 0, 9, 0},
        {"carousel RIGHT on the last item wraps to slot 0", 1, 5, 7, true, {6, 2, 6, 4}, KEY_RIGHT, 0, 0, 0},
        {"carousel LEFT on item 0 to the last, last slot", 1, 5, 7, true, {0, 6, 3, 0}, KEY_LEFT, 0, 6, 4},
        {"carousel LEFT on item 0, fewer items than slots", 1, 5, 3, true, {0, 0, 0, 0}, KEY_LEFT, 0, 2, 2},
        {"LEFT on an empty menu", 1, 5, 0, true, {0, 0, 0, 0}, KEY_LEFT, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = menu(c.rows, c.cols, c.n);
        m->setWrap(c.wrap);
        m->setCursorState(c.from);
        EXPECT_EQ(m->handleKey(c.key), c.code);
        EXPECT_EQ(m->getCurrentPos(), c.cursor);
        EXPECT_EQ(m->getFocusIdx(), c.focus);
    }
    auto empty = menu(1, 5, 0);
    empty->handleKey(KEY_LEFT);
    EXPECT_EQ(empty->handleKey(KEY_A), -1) << "choosing with the cursor at -1";
}

TEST_F(IconMenus, KeysAndTheInsertionRule) {
    auto m = menu(1, 5, 4);
    EXPECT_EQ(m->getFocusIdx(), 0);
    m->insertItem(item("fifth"));
    EXPECT_EQ(m->getFocusIdx(), 1);
    auto kept = std::make_unique<IconMenu>(1, 5);
    kept->setCursorState({0, 0, 0, 1});
    for (int i = 0; i < 6; ++i) kept->insertItem(item("x"));
    EXPECT_EQ(kept->getFocusIdx(), 1);
    auto three = menu(1, 3, 3);
    EXPECT_EQ(three->getFocusIdx(), 0);

    struct Key {
        int key, bConfirm, code;
    };
    for (const Key& k : std::vector<Key>{{KEY_B, 0, 60},
                                         {KEY_A, 1, 60},
                                         {KEY_X, 0, 60},
                                         {KEY_START, 0, KEY_START},
                                         {13, 0, 13},
                                         {25, 0, 25},
                                         {44, 0, 44},
                                         {49, 0, 49},
                                         {14, 0, 0},
                                         {50, 0, 0},
                                         {43, 0, 0}}) {
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, k.bConfirm);
        EXPECT_EQ(m->handleKey(k.key), k.code) << k.key;
    }
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    EXPECT_EQ(m->itemAt(5), nullptr);
    EXPECT_EQ(m->itemAt(-1), nullptr);
    EXPECT_EQ(m->itemAt(4)->label, "fifth");
}

// What an icon hands the menu window it opens: its argument, its label as
// the title and its look. A ROM list of an emulator without a ROM folder
// (the list is not prepared), and a display page standing in for a ROM
// list as the Games tab makes its items (no ROM scan).
TEST_F(IconMenus, ChoosingAnIconOpensItsMenuWindowWithTheItemsArgumentTitleAndLook) {
    EmuItem emu;
    emu.label = "Test Console";
    int emulator = 0;
    struct Case {
        const char* label;
        int type;
        void* arg;
        const char *bgimage, *themecolor, *effectsh;
    };
    const Case cases[] = {
        {"Test Console", 23, &emu, "skin/bg-test.png", "ff00ff", "fx"},
        {"Family Console", 36, &emulator, "/mnt/SDCARD/bg.png", "FF8800", "effect.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IconMenu m(1, 5);
        m.insertItem(new IconMenuItem(c.label, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      c.type, c.arg, c.bgimage, c.themecolor, c.effectsh));
        std::vector<KavlosWindow*> stack;
        std::vector<KavlosWindow*>* saved = gWinList;
        gWinList = &stack;
        EXPECT_EQ(m.onSelected(KEY_A), 0);
        gWinList = saved;
        ASSERT_EQ(stack.size(), 1u);
        auto* window = dynamic_cast<MenuWindow*>(stack[0]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->type, c.type);
        EXPECT_EQ(window->mArg, c.arg);
        EXPECT_EQ(window->titleText(), c.label);
        EXPECT_EQ(window->mBackground, c.bgimage);
        EXPECT_EQ(window->mThemeColor, c.themecolor);
        EXPECT_EQ(window->mEffectSh, c.effectsh);
        window->quit();
        delete window;
    }
}

TEST_F(IconMenus, GridIconFittedIntoItsBoxAndThePageCounter) {
    IconMenu m(2, 4);
    layoutEmulatorGrid(m);
    m.insertItem(item("wide", "skin/wide.png"));
    for (int i = 1; i < 10; ++i) m.insertItem(item("item " + std::to_string(i)));
    Frame f = drawn(m);
    SDL_Rect icon = find(f.get(), kRed);
    EXPECT_EQ(icon.w, 180);
    EXPECT_EQ(icon.h, 90);
    EXPECT_EQ(icon.x, 20 + (295 - 180) / 2);
    EXPECT_EQ(icon.y, 90 + 20 + (180 - 90) / 2);
    headless::keepFrame(f.get(), "launcher_icon_grid");

    // Cursor on 8: the second page, counter "2/2" drawn like the list's.
    m.setCursorState({8, 0, 7, 0});
    Frame second = drawn(m);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    drawListNumAtStatBar(2, 2);
    Frame counter(headless::readWindow(), SDL_FreeSurface);
    for (int y = 650; y < 720; ++y)
        for (int x = 1100; x < 1280; ++x)
            ASSERT_EQ(headless::pixelAt(second.get(), x, y), headless::pixelAt(counter.get(), x, y))
                << x << "," << y;
    EXPECT_EQ(m.getFirst(), 8);
    EXPECT_EQ(m.getLast(), 9);
}

TEST_F(IconMenus, TitleBoxWithoutLabels) {
    delete grid_title_bg;
    grid_title_bg = nullptr;
    IconMenu m(2, 4);
    m.mShowLabels = false;
    m.mOriginX = 95;
    m.mOriginY = 180;
    m.insertItem(item("Title"));
    Frame f = drawn(m);
    // The label is drawn in x 95, y 90, 1090 x 110: its ink lies inside,
    // from the box's top left (the page counter below the status bar's
    // top is left out).
    SDL_Rect ink = {1280, 720, 0, 0};
    int right = -1, bottom = -1;
    for (int y = 0; y < 650; ++y)
        for (int x = 0; x < 1280; ++x)
            if ((headless::pixelAt(f.get(), x, y) & 0xFFFFFF) != 0) {
                ink.x = std::min(ink.x, x), ink.y = std::min(ink.y, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_GE(ink.x, 95);
    EXPECT_LE(right, 95 + 1090);
    EXPECT_GE(ink.y, 90);
    EXPECT_LE(bottom, 90 + 110);
    // Alignment 0 is the box's top left.
    EXPECT_LE(ink.x, 95 + 4);
    EXPECT_LE(ink.y, 90 + 12);
}

TEST_F(IconMenus, CarouselOfThreeStartsAtEightAndKeysPicturesByPicture) {
    IconMenu m(1, 5);
    // Two items with one label but different pictures (card and internal
    // storage) keep their own scaled pictures.
    m.insertItem(item("Same", "skin/green.png"));
    m.insertItem(item("Same", "skin/blue.png"));
    m.insertItem(item("Other", "skin/green.png"));
    EXPECT_EQ(m.getFocusIdx(), 0);
    Frame f = drawn(m);
    SDL_Rect focused = find(f.get(), kGreen);
    EXPECT_EQ(focused.x, 8 + 10);
    EXPECT_EQ(focused.y, 250);
    SDL_Rect second = find(f.get(), kBlue);
    EXPECT_EQ(second.x, 8 + 270 + 10);
    EXPECT_EQ(second.y, 285);
    EXPECT_EQ(m.iconCache().size(), 3);
    headless::keepFrame(f.get(), "launcher_icon_carousel");
}

TEST_F(IconMenus, TheCarouselsFocusSlotLiesOverItsNeighbours) {
    images::savePng(images::solid(320, 320, kGreen), kTheme + "skin/focus.png");
    images::savePng(images::solid(250, 250, kRed), kTheme + "skin/cell.png");
    KavlonSurface* focus = LoadKavlonSurface(gThemePath, "skin/focus.png");
    KavlonSurface* cell = LoadKavlonSurface(gThemePath, "skin/cell.png");
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(cell, nullptr);
    {
        IconMenu m(1, 5);
        for (int i = 0; i < 5; ++i)
            m.insertItem(new IconMenuItem(("item " + std::to_string(i)).c_str(), nullptr, nullptr, nullptr,
                                          nullptr, focus, cell, focus, 23, nullptr));
        ASSERT_EQ(m.getFocusIdx(), 1);
        Frame f = drawn(m);
        // The focus slot spans x 205 to 525, its right neighbour starts at 475.
        EXPECT_EQ(headless::pixelAt(f.get(), 500, 300), kGreen);
        EXPECT_EQ(headless::pixelAt(f.get(), 230, 300), kGreen);
        EXPECT_EQ(headless::pixelAt(f.get(), 600, 300), kRed);
    }
    {
        // The Bests row of three: the focus slot spans x 390 to 890, its
        // right neighbour starts at 840.
        IconMenu m(1, 3);
        for (int i = 0; i < 3; ++i)
            m.insertItem(new IconMenuItem(("best " + std::to_string(i)).c_str(), nullptr, nullptr, nullptr,
                                          nullptr, focus, cell, focus, 23, nullptr));
        m.setCursorState({1, 0, 2, 1});
        Frame f = drawn(m);
        EXPECT_EQ(headless::pixelAt(f.get(), 865, 300), kGreen);
        EXPECT_EQ(headless::pixelAt(f.get(), 1000, 300), kRed);
    }
    delete focus;
    delete cell;
}

// The built-in theme's pictures for the frames kept to look at.
const char* const kNavIcons[] = {"games",   "app",   "best",   "favorites",
                                 "netplay", "ports", "recent", "settings"};

void fillFromTheme(IconMenu& m, int n, KavlonSurface* focusbg, KavlonSurface* nofocusbg) {
    for (int i = 0; i < n; ++i) {
        std::string kind = kNavIcons[i % 8];
        std::string f = "skin/nav-icon-" + kind + "-f.png", nf = "skin/nav-icon-" + kind + "-n.png";
        m.insertItem(new IconMenuItem((kind + " " + std::to_string(i)).c_str(), nullptr, f.c_str(),
                                      nf.c_str(), nullptr, focusbg, nofocusbg, focusbg, 23, nullptr));
    }
}

TEST_F(IconMenus, FramesOverTheBuiltInTheme) {
    gThemePath = mBuiltIn;
    battery();
    struct Look {
        const char* name;
        int rows, cols;
    };
    for (const Look& look : {Look{"launcher_icon_grid_style1", 2, 4}, Look{"launcher_icon_grid_style2", 2, 8},
                             Look{"launcher_icon_carousel_theme", 1, 5}}) {
        IconMenu m(look.rows, look.cols);
        if (look.cols == 4) {
            // The emulator grid: labels under 180 x 180 icons.
            layoutEmulatorGrid(m);
            fillFromTheme(m, 10, main_nav_bg2, main_nav_nbg2);
        } else if (look.cols == 8) {
            // Small cells with the focused item's title above them.
            m.mShowLabels = false;
            m.mOriginX = 95;
            m.mOriginY = 180;
            m.mCellW = m.mCellH = 120;
            m.mGapX = 14;
            m.mGapY = 40;
            m.mIconW = m.mIconH = 90;
            fillFromTheme(m, 12, main_nav_bg3, main_nav_nbg3);
        } else {
            fillFromTheme(m, 7, main_nav_bg, main_nav_nbg);
            m.handleKey(KEY_RIGHT);
        }
        draw_back("Games", 1, "", "", "");
        m.draw();
        Frame f(headless::readWindow(), SDL_FreeSurface);
        headless::keepFrame(f.get(), look.name);
        EXPECT_NE(headless::pixelAt(f.get(), 640, 360), 0u);
    }
}

}  // namespace
