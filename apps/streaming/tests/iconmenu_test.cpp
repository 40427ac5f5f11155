// farglass's icon menu: its keys and codes, choosing, an empty menu, its
// items, and where the grid and the one-row layouts draw, read back from
// headless frames over made-up images; two frames over the program's skin
// are kept as PNG.
#include "farglass/iconmenu.h"

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <panora/input.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <panora/window.h>
#include <statora/keyshm.h>

#include "farglass/skin.h"
#include "farglass/strings.h"
#include "images.h"
#include "support.h"

namespace {

using farglass_test::screenPixel;
using farglass_test::solidSurface;
using farglass_test::writeImage;

constexpr Uint32 kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// An action that counts its runs and gives a fixed result.
class Counted : public Action {
public:
    Counted(int result, int* runs) : Action(-1), mResult(result), mRuns(runs) {}
    int dowork(void* arg) override {
        EXPECT_EQ(arg, nullptr);
        ++*mRuns;
        return mResult;
    }

private:
    int mResult;
    int* mRuns;
};

IconMenuItem* labelled(const std::string& label, Action* action = nullptr, KavlonSurface* focusBg = nullptr,
                       KavlonSurface* normalBg = nullptr, const char* icon = nullptr) {
    return new IconMenuItem(label.c_str(), nullptr, icon, icon, focusBg, normalBg, nullptr, -1, action,
                            nullptr, false);
}

class MenuKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    }
    void TearDown() override { UninitKeyShm(&gShmInfo); }
};

TEST_F(MenuKeys, CodesAndChoosing) {
    struct KeyCase {
        const char* name;
        bool bConfirms;
        std::vector<int> keys;
        int result;  // of the last key
        int runs;    // of the item under the cursor's action
        int cursor;
    } cases[] = {
        {"A runs the item's action", false, {KEY_A}, 42, 1, 0},
        {"Y chooses like the confirm key", false, {KEY_Y}, 42, 1, 0},
        {"B leaves the menu", false, {KEY_B}, STACK_CLOSE, 0, 0},
        {"X leaves the menu like B", false, {KEY_X}, STACK_CLOSE, 0, 0},
        {"B confirms while B confirms", true, {KEY_B}, 42, 1, 0},
        {"A leaves while B confirms", true, {KEY_A}, STACK_CLOSE, 0, 0},
        {"a move gives 0", false, {KEY_RIGHT}, 0, 0, 1},
        {"UP on the top row wraps around", false, {KEY_UP}, 0, 0, 0},
        {"START is passed on", false, {KEY_START}, KEY_START, 0, 0},
        {"the menu key is passed on", false, {KEY_MENU_KEY}, KEY_MENU_KEY, 0, 0},
        {"an event of the program is passed on", false, {53}, 53, 0, 0},
        {"choosing after a move", false, {KEY_RIGHT, KEY_RIGHT, KEY_A}, 42, 1, 2},
    };
    for (const KeyCase& c : cases) {
        IconMenu menu(2, 4);
        int runs[3] = {};
        for (int i = 0; i < 3; ++i) menu.insertItem(labelled("app", new Counted(42, &runs[i])));
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        int result = -2;
        for (int key : c.keys) result = menu.handleKey(key);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(menu.getCurrentPos(), c.cursor) << c.name;
        EXPECT_EQ(runs[c.cursor], c.runs) << c.name;
    }
}

TEST_F(MenuKeys, AnItemWithoutActionAndAnEmptyMenu) {
    IconMenu menu(2, 4);
    menu.insertItem(labelled("no action"));
    EXPECT_EQ(menu.handleKey(KEY_A), 0);

    IconMenu empty(2, 4);
    EXPECT_EQ(empty.select(), -1);
    EXPECT_EQ(empty.handleKey(KEY_A), -1);
    EXPECT_EQ(empty.handleKey(KEY_LEFT), 0);
    EXPECT_EQ(empty.handleKey(KEY_A), -1);
    EXPECT_EQ(empty.getItemByIndex(0), nullptr);
}

std::string subLabelOf(void* arg) {
    return static_cast<const char*>(arg);
}

TEST_F(MenuKeys, ItemsTakeTheirActionAndArgument) {
    initDefLang();
    int runs = 0;
    // The menu deletes the items; the items their actions and a malloc'ed
    // argument (a leak or a double free shows under the sanitizer).
    IconMenu menu(2, 4);
    auto* byIndex = new IconMenuItem(STRING_DESKTOP, subLabelOf, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     7, new Counted(1, &runs), strdup("sub"), true);
    menu.insertItem(byIndex);
    auto* byText = labelled("Steam Big Picture");
    menu.insertItem(byText);
    EXPECT_EQ(byIndex->labelstridx, STRING_DESKTOP);
    EXPECT_EQ(byIndex->labelText(getLangStr), "Desktop");
    EXPECT_EQ(byIndex->subLabel(), "sub");
    EXPECT_EQ(byIndex->argInt, 7);
    EXPECT_EQ(byText->labelstridx, -1);
    EXPECT_EQ(byText->labelText(getLangStr), "Steam Big Picture");
    EXPECT_EQ(byText->subLabel(), "");
    EXPECT_EQ(menu.item(1), byText);
    menu.freeListItem();
    EXPECT_EQ(menu.getListNum(), 0);
    EXPECT_EQ(menu.item(0), nullptr);
}

// Drawing, over black.
class MenuDrawing : public farglass_test::SkinFixture {
protected:
    void TearDown() override {
        for (KavlonSurface* s : owned) delete s;
        farglass_test::SkinFixture::TearDown();
    }
    KavlonSurface* solid(int w, int h, Uint32 argb) {
        owned.push_back(solidSurface(w, h, argb));
        return owned.back();
    }
    // A grid or row of n items over red (focused) and blue backgrounds.
    void fill(IconMenu& menu, int n, int bgW, int bgH, int focusW, int focusH, const char* icon = nullptr) {
        KavlonSurface* focused = solid(focusW, focusH, kRed);
        KavlonSurface* normal = solid(bgW, bgH, kBlue);
        for (int i = 0; i < n; ++i) menu.insertItem(labelled("", nullptr, focused, normal, icon));
    }
    void redraw(IconMenu& menu) {
        clear();
        menu.draw();
    }
    std::vector<KavlonSurface*> owned;
};

// The cell of slot s of a 2 x 4 page.
SDL_Point cell(int s) {
    return {20 + 315 * (s % 4), 90 + 290 * (s / 4)};
}

TEST_F(MenuDrawing, GridCellsStandAtTheirOriginsPageByPage) {
    IconMenu menu(2, 4);
    fill(menu, 10, 295, 270, 295, 270);
    redraw(menu);
    // The first drawing: page 1, the cursor on the first item.
    EXPECT_EQ(menu.getCurrentPos(), 0);
    for (int s = 0; s < 8; ++s) {
        SDL_Point at = cell(s);
        EXPECT_EQ(screenPixel(at.x, at.y), s == 0 ? kRed : kBlue) << "cell " << s;
        EXPECT_EQ(screenPixel(at.x + 294, at.y + 269), s == 0 ? kRed : kBlue) << "cell " << s;
        EXPECT_EQ(screenPixel(at.x - 1, at.y), kBlack) << "left of cell " << s;
        EXPECT_EQ(screenPixel(at.x, at.y - 1), kBlack) << "above cell " << s;
    }
    // RIGHT in the first row's last column: item 8, on page 2 of two items.
    for (int i = 0; i < 3; ++i) menu.handleKey(KEY_RIGHT);
    EXPECT_EQ(menu.handleKey(KEY_RIGHT), 0);
    EXPECT_EQ(menu.getCurrentPos(), 8);
    redraw(menu);
    EXPECT_EQ(screenPixel(cell(0).x, cell(0).y), kRed);
    EXPECT_EQ(screenPixel(cell(1).x, cell(1).y), kBlue);
    EXPECT_EQ(screenPixel(cell(2).x, cell(2).y), kBlack);
    EXPECT_EQ(screenPixel(cell(4).x, cell(4).y), kBlack);
    // LEFT from the first item: page 2 with the cursor on item 9.
    menu.handleKey(KEY_RIGHT);
    menu.handleKey(KEY_RIGHT);
    EXPECT_EQ(menu.getCurrentPos(), 0);
    redraw(menu);
    EXPECT_EQ(screenPixel(cell(0).x, cell(0).y), kRed);
    menu.handleKey(KEY_LEFT);
    redraw(menu);
    EXPECT_EQ(menu.getCurrentPos(), 9);
    EXPECT_EQ(screenPixel(cell(0).x, cell(0).y), kBlue);
    EXPECT_EQ(screenPixel(cell(1).x, cell(1).y), kRed);
    EXPECT_EQ(screenPixel(cell(2).x, cell(2).y), kBlack);

    // Refilled with three items: back on the first page, the cursor on the
    // last of them.
    menu.freeListItem();
    fill(menu, 3, 295, 270, 295, 270);
    redraw(menu);
    EXPECT_EQ(menu.getCurrentPos(), 2);
    EXPECT_EQ(screenPixel(cell(2).x, cell(2).y), kRed);
    EXPECT_EQ(screenPixel(cell(0).x, cell(0).y), kBlue);
}

TEST_F(MenuDrawing, AnEmptyMenuDrawsNothing) {
    IconMenu menu(2, 4);
    menu.draw();
    menu.handleKey(KEY_LEFT);
    menu.draw();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    int drawn = 0;
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) drawn += headless::pixelAt(frame, x, y) != kBlack;
    SDL_FreeSurface(frame);
    EXPECT_EQ(drawn, 0);
}

// The rows of cell s (of a 2 x 4 page) holding text: white pixels.
std::pair<int, int> textRows(SDL_Surface* frame, int s) {
    SDL_Point at = cell(s);
    int top = -1, bottom = -1;
    for (int y = at.y; y < at.y + 290 && y < 720; ++y) {
        for (int x = at.x; x < at.x + 295; ++x) {
            Uint32 p = headless::pixelAt(frame, x, y);
            if ((p & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && ((p >> 16) & 0xFF) > 160) {
                if (top < 0)
                    top = y - at.y;
                bottom = y - at.y;
                break;
            }
        }
    }
    return {top, bottom};
}

TEST_F(MenuDrawing, BackgroundsIconsAndLabelsInTheCell) {
    writeImage("test/icon.png", 100, 100, kGreen);
    writeImage("test/tall.png", 60, 300, kGreen);
    IconMenu menu(2, 4);
    KavlonSurface* small = solid(200, 100, kBlue);
    menu.insertItem(labelled("Desktop", nullptr, small, small, "test/icon.png"));
    menu.insertItem(labelled("Tall", nullptr, nullptr, nullptr, "test/tall.png"));
    menu.insertItem(labelled("Label"));
    menu.insertItem(new IconMenuItem("Sub", subLabelOf, "test/icon.png", "test/icon.png", nullptr, nullptr,
                                     nullptr, -1, nullptr, const_cast<char*>("second line"), false));
    redraw(menu);
    // A background smaller than the cell is centred in it; an icon is
    // centred, or put at the top when taller than the cell.
    SDL_Point c0 = cell(0);
    EXPECT_EQ(screenPixel(c0.x + 47, c0.y + 85), kBlue);
    EXPECT_EQ(screenPixel(c0.x + 46, c0.y + 85), kBlack);
    EXPECT_EQ(screenPixel(c0.x + 97, c0.y + 85), kGreen);
    EXPECT_EQ(screenPixel(c0.x + 196, c0.y + 184), kGreen);
    EXPECT_EQ(screenPixel(c0.x + 96, c0.y + 120), kBlue);
    SDL_Point c1 = cell(1);
    EXPECT_EQ(screenPixel(c1.x + 117, c1.y), kGreen);
    EXPECT_EQ(screenPixel(c1.x + 117, c1.y + 299), kGreen);

    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    // With an icon and no sub-label: the label centred in y 210 .. 240;
    // without an icon in y 45 .. 75; with a sub-label the label in
    // 190 .. 220 and the sub-label 35 lower (the first cell is focused: the
    // sub-label offset of the others is 30).
    struct Rows {
        int slot, centre;
    } expected[] = {{0, 225}, {2, 60}};
    for (const Rows& r : expected) {
        auto [top, bottom] = textRows(frame, r.slot);
        ASSERT_GE(top, 0) << "slot " << r.slot;
        EXPECT_NEAR((top + bottom) / 2.0, r.centre, 8) << "slot " << r.slot << ": " << top << ".." << bottom;
    }
    auto [top, bottom] = textRows(frame, 3);
    EXPECT_NEAR(top, 190, 12) << top;
    EXPECT_NEAR(bottom, 250, 12) << bottom;
    SDL_FreeSurface(frame);
}

TEST_F(MenuDrawing, PagePositionInTheStatusBar) {
    IconMenu menu(2, 4);
    fill(menu, 3, 295, 270, 295, 270);
    redraw(menu);
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    int lit = 0;
    for (int y = 671; y < 710; ++y)
        for (int x = 1100; x < 1257; ++x) lit += headless::pixelAt(frame, x, y) != kBlack;
    SDL_FreeSurface(frame);
    EXPECT_GT(lit, 20);  // "1/1" right-aligned to x 1256
}

TEST_F(MenuDrawing, OneRowLayouts) {
    // Five columns, eight items: the focus on column 1, cells 250 apart by
    // 20 from x -65, the focused one 320 wide and 35 higher.
    IconMenu wide(1, 5);
    fill(wide, 8, 250, 160, 320, 200);
    EXPECT_EQ(wide.getFocusIdx(), 1);
    redraw(wide);
    EXPECT_EQ(wide.getCurrentPos(), 1);
    EXPECT_EQ(screenPixel(0, 276), kBlue);
    EXPECT_EQ(screenPixel(184, 276), kBlue);
    EXPECT_EQ(screenPixel(185, 276), kBlack);
    EXPECT_EQ(screenPixel(206, 241), kRed);
    EXPECT_EQ(screenPixel(524, 439), kRed);
    EXPECT_EQ(screenPixel(530, 276), kBlack);
    EXPECT_EQ(screenPixel(546, 276), kBlue);  // 340 after the focused cell

    // An icon is scaled to its background's size (kept in the menu's cache).
    writeImage("test/small.png", 40, 40, kGreen);
    IconMenu scaled(1, 5);
    fill(scaled, 8, 250, 160, 320, 200, "test/small.png");
    redraw(scaled);
    EXPECT_EQ(screenPixel(206, 241), kGreen);
    EXPECT_EQ(screenPixel(524, 439), kGreen);
    redraw(scaled);
    EXPECT_EQ(screenPixel(524, 439), kGreen);

    // Three columns: the focused icon in 500 x 500 at y 110, the others in
    // 400 x 400 at y 160, from x 25 on the first item.
    IconMenu three(1, 3);
    fill(three, 5, 10, 10, 10, 10);
    redraw(three);
    EXPECT_EQ(screenPixel(26, 111), kRed);
    EXPECT_EQ(screenPixel(524, 609), kRed);
    EXPECT_EQ(screenPixel(576, 161), kBlue);
    EXPECT_EQ(screenPixel(576, 120), kBlack);
    three.handleKey(KEY_RIGHT);
    redraw(three);
    EXPECT_EQ(three.getFocusIdx(), 1);
    EXPECT_EQ(screenPixel(391, 111), kRed);  // x 450 - 60
    EXPECT_EQ(screenPixel(941, 161), kBlue);
    EXPECT_EQ(screenPixel(0, 161), kBlue);
}

// The app grid and a row of icons over the program's skin, kept to look at.
class SkinFrames : public MenuDrawing {};

void drawOverSkin(IconMenu& menu, const char* name) {
    struct Frame : KavlonWindow {
        explicit Frame(IconMenu& m) : KavlonWindow(STRING_MOONLIGHT, -1), menu(m) {}
        int eventHandling() override { return 0; }
        void draw() override {
            if (gBackground)
                gBackground->render(nullptr, nullptr);
            drawNavBar(0);
            drawStatBar(0);
            menu.draw();
        }
        void quit() override {}
        void init() override {}
        void saveState(cJSON*) override {}
        int restoreState(cJSON*) override { return 0; }
        void refresh() override {}
        IconMenu& menu;
    } frame(menu);
    frame.draw();
    SDL_Surface* image = headless::readWindow();
    headless::keepFrame(image, name);
    SDL_FreeSurface(image);
}

std::string gameSubLabel(void*) {
    return "Streaming host";
}

TEST_F(SkinFrames, AppGridAndRow) {
    ASSERT_NE(main_nav_bg2, nullptr);
    ASSERT_NE(main_nav_nbg2, nullptr);
    IconMenu grid(2, 4);
    const char* apps[] = {"Desktop", "Steam", "Retro Arcade", "Racing", "Puzzle Quest", "Space Flight"};
    for (const char* app : apps) {
        bool desktop = strcmp(app, "Desktop") == 0;
        const char* icon = desktop ? "skin/ic-desktop-big.png" : "skin/ic-steam-big.png";
        grid.insertItem(new IconMenuItem(desktop ? STRING_DESKTOP : -1, nullptr, icon, icon, main_nav_bg2,
                                         main_nav_nbg2, nullptr, -1, nullptr, nullptr, false));
        if (!desktop)
            grid.item(grid.getListNum() - 1)->label = app;
    }
    drawOverSkin(grid, "farglass-icon-grid");  // the first drawing puts the cursor on the first item
    grid.handleKey(KEY_RIGHT);
    drawOverSkin(grid, "farglass-icon-grid");
    EXPECT_EQ(grid.getCurrentPos(), 1);

    KavlonSurface* focus = solid(320, 200, 0x40FFFFFF);
    KavlonSurface* normal = solid(250, 160, 0x20FFFFFF);
    IconMenu row(1, 5);
    for (const char* app : apps)
        row.insertItem(new IconMenuItem(app, gameSubLabel, "skin/ic-steam-big.png", "skin/ic-steam-big.png",
                                        focus, normal, nullptr, -1, nullptr, nullptr, false));
    drawOverSkin(row, "farglass-icon-row");
}

}  // namespace
