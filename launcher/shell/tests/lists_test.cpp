// The launcher's lists: its key table and long-press paging, the rows'
// picture paths, and the drawer read back headless over the built-in theme
// (empty and loading texts, rows and counter, numbers, game images, stars,
// the preview pane, the search hit, a theme change).
#include "portico/lists.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <panora/dirbrowser.h>
#include <panora/pinyin.h>
#include <statora/keyshm.h>

#include "events.h"
#include "headless.h"
#include "images.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/launch.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "resfolder.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace portico {
namespace {

// An action that counts its two choices: dowork gives 7, dowork2 8.
class CountingAction : public Action {
public:
    CountingAction() : Action(0) {}
    int dowork(void*) override {
        ++works;
        return 7;
    }
    int dowork2(void*) override {
        ++seconds;
        return 8;
    }
    int works = 0;
    int seconds = 0;
};

// A list of n rows sharing one counting action; unhandled codes are noted.
class KeyList : public portico::TextMenu {
public:
    explicit KeyList(int n) : portico::TextMenu(nullptr, nullptr, 6, 0) {
        for (int i = 0; i < n; ++i)
            insertItem(new TextMenuItem(("row " + std::to_string(i)).c_str(), nullptr, &action, false));
    }
    int onUnhandledEvent(int code) override {
        unhandled.push_back(code);
        return portico::TextMenu::onUnhandledEvent(code);
    }
    void setCursor(int cursor) { mCursor = cursor; }
    CountingAction action;
    std::vector<int> unhandled;
};

class ListKeys : public testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        launcherPacer().touchBoost(0);
        events::flush();
    }
    void TearDown() override {
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        launcherPacer().touchBoost(0);
        events::flush();
        UninitKeyShm(&gShmInfo);
    }
    stepped::SteppedClock clock;
};

enum Chosen { None, Select, XSelect };

struct KeyCase {
    const char* name;
    int key;
    bool swap;      // B confirms
    bool side;      // side paging
    bool shoulder;  // shoulder paging
    bool wrap;
    int cursor;  // before, in a list of 20
    int result;
    int after;  // the cursor after
    Chosen chosen;
    bool boost;
};

TEST_F(ListKeys, EachKeyGivesTheLaunchersCode) {
    const KeyCase cases[] = {
        {"A confirms", KEY_A, false, false, true, true, 3, 7, 3, Select, true},
        {"A backs while B confirms", KEY_A, true, false, true, true, 3, STACK_CLOSE, 3, None, true},
        {"B backs", KEY_B, false, false, true, true, 3, STACK_CLOSE, 3, None, true},
        {"B confirms when swapped", KEY_B, true, false, true, true, 3, 7, 3, Select, true},
        {"Y chooses", KEY_Y, false, false, true, true, 3, 7, 3, Select, false},
        {"Y chooses when swapped", KEY_Y, true, false, true, true, 3, 7, 3, Select, false},
        {"X second choice", KEY_X, false, false, true, true, 3, 8, 3, XSelect, true},
        {"UP", KEY_UP, false, false, true, true, 3, -1, 2, None, true},
        {"UP wraps", KEY_UP, false, false, true, true, 0, -1, 19, None, true},
        {"UP stops at the top", KEY_UP, false, false, true, false, 0, STACK_ICON_EDGE, 0, None, true},
        {"DOWN", KEY_DOWN, false, false, true, true, 3, -1, 4, None, true},
        {"DOWN wraps", KEY_DOWN, false, false, true, true, 19, -1, 0, None, true},
        {"LEFT edge", KEY_LEFT, false, false, true, true, 10, STACK_LIST_LEFT_EDGE, 10, None, true},
        {"LEFT pages", KEY_LEFT, false, true, true, true, 10, -1, 4, None, true},
        {"RIGHT edge", KEY_RIGHT, false, false, true, true, 10, STACK_LIST_RIGHT_EDGE, 10, None, true},
        {"RIGHT pages", KEY_RIGHT, false, true, true, true, 10, -1, 16, None, true},
        {"RIGHT pages to the end", KEY_RIGHT, false, true, true, true, 17, -1, 19, None, true},
        {"L pages", KEY_HOTKEY1, false, false, true, true, 10, -1, 4, None, true},
        {"L pages to the top", KEY_HOTKEY1, false, false, true, true, 3, -1, 0, None, true},
        {"L passed", KEY_HOTKEY1, false, false, false, true, 10, KEY_HOTKEY1, 10, None, false},
        {"R pages", KEY_HOTKEY2, false, false, true, true, 10, -1, 16, None, true},
        {"R passed", KEY_HOTKEY2, false, false, false, true, 10, KEY_HOTKEY2, 10, None, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyList list(20);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.swap ? 1 : 0);
        list.setSidePaging(c.side);
        list.setShoulderPaging(c.shoulder);
        list.setWrap(c.wrap);
        list.setCursor(c.cursor);
        launcherPacer().touchBoost(0);
        EXPECT_EQ(list.handleEvent(c.key), c.result);
        EXPECT_EQ(list.getCurrentPos(), c.after);
        EXPECT_EQ(list.action.works, c.chosen == Select ? 1 : 0);
        EXPECT_EQ(list.action.seconds, c.chosen == XSelect ? 1 : 0);
        EXPECT_EQ(launcherPacer().boostRemaining() > 0, c.boost);
        EXPECT_TRUE(list.unhandled.empty());
        clock.advance(1000);  // no long-press run between cases
    }
}

TEST_F(ListKeys, WindowCodesPassAndTheRestReachTheList) {
    KeyList list(20);
    list.setCursor(5);
    for (int code : {9, 10, 11, 14, 15, 25, 43, 44, 45, 48, 49}) {
        EXPECT_EQ(list.handleEvent(code), code) << code;
        EXPECT_EQ(launcherPacer().boostRemaining(), 0) << code;
    }
    EXPECT_TRUE(list.unhandled.empty());
    const std::vector<int> others = {0, -3, 16, 18, 20, 24, 26, 42, 46, 47, 50, 57, 1008};
    for (int code : others) EXPECT_EQ(list.handleEvent(code), -1) << code;
    EXPECT_EQ(list.unhandled, others);
    EXPECT_EQ(list.getCurrentPos(), 5);
    EXPECT_EQ(list.action.works + list.action.seconds, 0);
}

// A game library list answering a code of its own.
class LetterList : public KeyList {
public:
    LetterList() : KeyList(20) {}
    int onUnhandledEvent(int code) override {
        return code == EVENT_NEW_MESSAGE ? 1234 : KeyList::onUnhandledEvent(code);
    }
};

TEST_F(ListKeys, InputArrivesThroughTheLaunchersReader) {
    LetterList list;
    auto handled = [&](const SDL_Event& event) {
        events::flush();
        events::push(event);
        return list.eventHandling();
    };
    EXPECT_EQ(handled(events::user(EVENT_NEW_MESSAGE)), 1234);
    EXPECT_EQ(handled(events::user(EVENT_DOWNLOAD_FAIL)), -1);
    EXPECT_EQ(list.unhandled, std::vector<int>{EVENT_DOWNLOAD_FAIL});
    EXPECT_EQ(handled(events::user(EVENT_MARKET_REFRESH)), EVENT_MARKET_REFRESH);
    EXPECT_EQ(handled(events::hat(SDL_HAT_DOWN)), -1);
    EXPECT_EQ(list.getCurrentPos(), 1);
}

TEST_F(ListKeys, AHeldDirectionPagesAfterTenQuickRepeats) {
    KeyList list(100);
    // The first press starts a run; ten more closer than 200 ms step once
    // each, the next ones page.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(list.handleEvent(KEY_DOWN), -1);
        clock.advance(150);
    }
    EXPECT_EQ(list.getCurrentPos(), 11);
    list.handleEvent(KEY_DOWN);
    EXPECT_EQ(list.getCurrentPos(), 17);
    clock.advance(199);
    list.handleEvent(KEY_DOWN);
    EXPECT_EQ(list.getCurrentPos(), 23);
    // UP within the gap is another key: one step; DOWN pages on within
    // the gap of its own last press.
    clock.advance(100);
    EXPECT_EQ(list.handleEvent(KEY_UP), -1);
    EXPECT_EQ(list.getCurrentPos(), 22);
    clock.advance(50);
    list.handleEvent(KEY_DOWN);
    EXPECT_EQ(list.getCurrentPos(), 28);
    // A pause ends the run.
    clock.advance(200);
    list.handleEvent(KEY_DOWN);
    EXPECT_EQ(list.getCurrentPos(), 29);
}

TEST_F(ListKeys, DeleteRomActionRemovesItsRow) {
    KeyList list(3);
    DeleteRomAction remove(0, &list, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(remove.dowork(nullptr), STACK_CLOSE);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("removerom_action menu "), std::string::npos) << log;
    EXPECT_NE(log.find(", pos 1\n"), std::string::npos) << log;
    ASSERT_EQ(list.getListNum(), 2);
    EXPECT_EQ(static_cast<TextMenuItem*>(list.getItemByIndex(1))->getLabel(), "row 2");
}

TEST(ListRows, PicturePathComesFromTheRowsAction) {
    EmuItem emu;
    emu.icontop = "/mnt/SDCARD/Emus/GBA/top.png";
    emu.icon = "/mnt/SDCARD/Emus/GBA/icon.png";
    EmuItem posterOnly;
    posterOnly.icon = "/mnt/SDCARD/Emus/FC/icon.png";
    AppItem app;
    app.icon = "/mnt/SDCARD/Apps/Book/icon.png";

    struct Case {
        const char* name;
        Action* action;
        std::string path;
    } cases[] = {
        {"app row, top icon", new EmuAction(&emu, "a", "/r", "/img/a.png", 3, false, 0, -1), emu.icontop},
        {"port row, no top icon", new EmuAction(&posterOnly, "a", "/r", "/img/a.png", 47, false, 0, -1),
         posterOnly.icon},
        {"app row without an item", new EmuAction(nullptr, "a", "/r", "/img/a.png", 3, false, 0, -1), ""},
        {"game row", new EmuAction(&emu, "a", "/r", "/img/a.png", 23, true, 0, -1), "/img/a.png"},
        {"game row without a picture", new EmuAction(&emu, "a", "/r", nullptr, 23, true, 0, -1), ""},
        {"application action", new AppAction(3, &app), app.icon},
        {"plain action", new GeneralAction(0, nullptr, nullptr), ""},
        {"file action", new FileAction("/mnt/SDCARD/Roms/a.gba", 101), ""},
        {"no action", nullptr, ""},
    };
    for (const Case& c : cases) {
        TextMenuItem row("a", nullptr, c.action, true);
        EXPECT_EQ(row.getThemePath(), c.path) << c.name;
    }
}

// --- drawing -------------------------------------------------------------

constexpr Uint32 kBlack = 0xFF000000;
constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kMagenta = 0xFFFF00FF;
const std::string kPictures = "/tmp/pictures/";

// Rows made when asked for, noting which were asked; rows listed in loading
// are not there yet (null).
class LazyList : public portico::TextMenuDrawer {
public:
    LazyList(int count, const char* focusBg = nullptr, const char* normalBg = nullptr)
        : portico::TextMenuDrawer(focusBg, normalBg, 6, 0), mCount(count) {}
    void* getItemByIndex(int index) override {
        asked.push_back(index);
        if (index < 0 || index >= mCount || std::count(loading.begin(), loading.end(), index))
            return nullptr;
        auto& row = mRows[index];
        if (!row)
            row = std::make_unique<TextMenuItem>(label.c_str(), nullptr, nullptr, false);
        return static_cast<TextMenuItemProvider*>(row.get());
    }
    int getListNum() override { return mCount; }
    TextMenuItem* row(int index) { return static_cast<TextMenuItem*>(getItemByIndex(index)); }
    void setCursor(int cursor) { mCursor = cursor; }
    void setKeyword(const char* keyword) { mSearchKeyword = keyword; }

    std::vector<int> asked;
    std::vector<int> loading;
    std::string label = "game";

private:
    int mCount;
    std::map<int, std::unique_ptr<TextMenuItem>> mRows;
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // x1, y1 exclusive
    bool empty() const { return x1 < 0; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
};

// The bounding box of the pixels in area that match.
template <class Match>
Box boxOf(SDL_Surface* image, SDL_Rect area, Match match) {
    Box box;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, image->h); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, image->w); ++x) {
            if (!match(headless::pixelAt(image, x, y)))
                continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    return box;
}

constexpr SDL_Rect kScreen = {0, 0, 1280, 720};

auto is(Uint32 colour) {
    return [colour](Uint32 p) { return p == colour; };
}
auto notBlack() {
    return [](Uint32 p) { return p != kBlack; };
}
// Text drawn in colour on black: the colour scaled by the glyph's coverage.
auto inkOf(SDL_Color c) {
    return [c](Uint32 p) {
        if (p == kBlack)
            return false;
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        int top = std::max({r, g, b});
        if (top < 96)
            return false;  // too faint to tell
        int cm = std::max({c.r, c.g, c.b});
        auto near = [&](int have, int want) { return std::abs(have * cm - want * top) <= 24 * cm; };
        return near(r, c.r) && near(g, c.g) && near(b, c.b);
    };
}

bool sameArea(SDL_Surface* a, SDL_Surface* b, SDL_Rect area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (headless::pixelAt(a, x, y) != headless::pixelAt(b, x, y))
                return false;
        }
    }
    return true;
}

int textWidth(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text, &w, &h);
    return w;
}

class ListDrawing : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        InitPinYinMap();
        sandbox::removeAll(kPictures);
        sandbox::makeDirs(kPictures);
    }
    static void clear() {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }
    static SDL_Surface* drawn(ListMenu& list) {
        clear();
        list.draw();
        return headless::readWindow();
    }
    // A picture file of one colour (as RGBA PNG, which decodes in a blue
    // first order).
    static std::string picture(const std::string& name, int w, int h, Uint32 colour) {
        std::string path = kPictures + name;
        images::savePng(images::solid(w, h, colour), path);
        return path;
    }
    static TextMenuItem* gameRow(const std::string& label, const std::string& imgpath) {
        return new TextMenuItem(label.c_str(), nullptr,
                                new EmuAction(nullptr, label.c_str(), "/r", imgpath.c_str(), 23, true, 0, -1),
                                true);
    }
};

using Frame = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
Frame frame(SDL_Surface* s) {
    return Frame(s, SDL_FreeSurface);
}

TEST_F(ListDrawing, AnEmptyListSaysNoneAndNothingElse) {
    TTF_Font* font = gListFontTxt;
    const char* none = getLangStr(144);
    ASSERT_STREQ(none, "None");
    int w = textWidth(font, none), h = TTF_FontHeight(font);

    struct Case {
        bool inListArea;
        SDL_Rect area;  // where the text is centred
    } cases[] = {
        {false, kScreen},
        {true, {100, 300, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inListArea);
        portico::TextMenu list(kFocusRowBg, kNormalRowBg, 6, 0);
        SDL_Rect area = {100, 300, 400, 200};
        list.setRect(area);
        list.setEmptyTextInListArea(c.inListArea);
        Frame image = frame(drawn(list));
        Box ink = boxOf(image.get(), kScreen, notBlack());
        ASSERT_FALSE(ink.empty());
        // Centred both ways (within the glyphs' side bearings), and no
        // counter or row.
        EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, c.area.x + c.area.w / 2.0, 3);
        EXPECT_GE(ink.x0, c.area.x + (c.area.w - w) / 2 - 1);
        EXPECT_LE(ink.x1, c.area.x + (c.area.w + w) / 2 + 1);
        EXPECT_GE(ink.y0, c.area.y + (c.area.h - h) / 2);
        EXPECT_LE(ink.y1, c.area.y + (c.area.h + h) / 2);
    }
}

TEST_F(ListDrawing, ThreeRowsOfSixAndTheCounter) {
    LazyList list(3, kFocusRowBg, kNormalRowBg);
    Frame image = frame(drawn(list));
    headless::keepFrame(image.get(), "launcher_list_three_rows");
    std::sort(list.asked.begin(), list.asked.end());
    list.asked.erase(std::unique(list.asked.begin(), list.asked.end()), list.asked.end());
    EXPECT_EQ(list.asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.getFirst(), 0);
    EXPECT_EQ(list.getLast(), 2);
    // Backgrounds of rows 0 to 2 only (rows are 96 px apart).
    int rowH = list.mItemHeight;
    EXPECT_EQ(rowH, 96);
    for (int row = 0; row < 6; ++row) {
        Box bg = boxOf(image.get(), {0, 80 + rowH * row, 1280, rowH}, notBlack());
        EXPECT_EQ(bg.empty(), row >= 3) << row;
    }
    // "1/3" in the status bar, right-aligned to 1256 at 671.
    int fh = TTF_FontHeight(gStatFont);
    Box counter = boxOf(image.get(), {640, 671, 640, fh}, inkOf(gStatColorTxt));
    ASSERT_FALSE(counter.empty());
    EXPECT_LE(counter.x1, 1256);
    EXPECT_GE(counter.x1, 1250);
    EXPECT_NEAR(counter.x0, 1256 - textWidth(gStatFont, "1/3"), 3);
    EXPECT_GE(counter.y0, 671);
    EXPECT_LE(counter.y1, 671 + fh);
}

TEST_F(ListDrawing, RowNumbersStopAt9999) {
    LazyList list(10001);
    list.setCursor(9999);  // the row numbered 10000
    Frame image = frame(drawn(list));
    ASSERT_EQ(list.getLast(), 9999);
    // The last row's number box against 9999 drawn alone in it.
    int rowY = 80 + list.mItemHeight * 5;
    SDL_Rect numberBox = {28, rowY + 5, 60, list.mItemHeight - 5};
    clear();
    DrawString(gListFontSubtxt, numberBox, "9999", gListColorSeq, 1, false, false);
    Frame expected = frame(headless::readWindow());
    EXPECT_TRUE(sameArea(image.get(), expected.get(), numberBox));
    EXPECT_FALSE(boxOf(image.get(), numberBox, notBlack()).empty());
}

TEST_F(ListDrawing, GameImagesAndLabelIconsOnlyWithoutNumbers) {
    std::string green = picture("green.png", 200, 100, kGreen);
    KavlonSurface* blue = surfaceFromImage(images::solid(24, 24, kBlue));
    ASSERT_NE(blue, nullptr);
    for (bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        portico::TextMenu list(nullptr, nullptr, 6, 0);
        TextMenuItem* row = gameRow("Metroid", green);
        row->mLabelIcon = blue;
        list.insertItem(row);
        list.setDrawNum(numbers);
        list.setDrawThumb(true);
        Frame image = frame(drawn(list));
        Box game = boxOf(image.get(), kScreen, is(kGreen));
        Box icon = boxOf(image.get(), kScreen, is(kBlue));
        if (numbers) {
            EXPECT_TRUE(game.empty());
            EXPECT_TRUE(icon.empty());
            continue;
        }
        headless::keepFrame(image.get(), "launcher_list_game_image");
        // The 90 x 90 image at the text box's x, centred in the row; the
        // label icon 110 px after the image's box, then the label.
        int rowH = list.mItemHeight;
        EXPECT_EQ(game.x0, 30);
        EXPECT_EQ(game.w(), 90);
        EXPECT_EQ(game.h(), 90);
        EXPECT_EQ(game.y0, 80 + (rowH - 90) / 2);
        EXPECT_EQ(icon.x0, 140);
        EXPECT_EQ(icon.y0, 80 + (rowH - 24) / 2);
        Box label = boxOf(image.get(), {165, 80, 400, rowH}, inkOf(gListColorTxt));
        ASSERT_FALSE(label.empty());
        EXPECT_GE(label.x0, 140 + 24 + 7);
    }
    delete blue;
}

TEST_F(ListDrawing, AMissingGameImageShowsTheDefault) {
    portico::TextMenu list(nullptr, nullptr, 6, 0);
    list.insertItem(gameRow("Zelda", kPictures + "missing.png"));
    list.insertItem(gameRow("Kirby", ""));
    list.setDrawNum(false);
    list.setDrawThumb(true);
    Frame image = frame(drawn(list));
    // Both rows carry the theme's default image, each in its own row.
    for (int row = 0; row < 2; ++row) {
        Box box = boxOf(image.get(), {30, 80 + list.mItemHeight * row, 90, list.mItemHeight}, notBlack());
        EXPECT_FALSE(box.empty()) << row;
    }
    SDL_Rect first = {30, 80 + (list.mItemHeight - 90) / 2, 90, 90};
    SDL_Rect second = first;
    second.y += list.mItemHeight;
    for (int y = 0; y < 90; y += 7) {
        for (int x = 0; x < 90; x += 7)
            ASSERT_EQ(headless::pixelAt(image.get(), first.x + x, first.y + y),
                      headless::pixelAt(image.get(), second.x + x, second.y + y));
    }
}

TEST_F(ListDrawing, FavouriteStarsStandLeftOfTheBackgroundsEnd) {
    auto frameWith = [](bool favourite, int cursor) {
        LazyList list(3, kFocusRowBg, kNormalRowBg);
        list.setCursor(cursor);
        list.row(1)->mFavourite = favourite;
        return frame(drawn(list));
    };
    LazyList probe(3, kFocusRowBg, kNormalRowBg);
    const int rowH = probe.mItemHeight;
    KavlonSurface* star = probe.stars().focusStar();
    ASSERT_NE(star, nullptr);
    const int sw = star->getWidth(), sh = star->getHeight();
    for (int cursor : {1, 0}) {
        SCOPED_TRACE(cursor);
        Frame plain = frameWith(false, cursor), marked = frameWith(true, cursor);
        Box changed = boxOf(marked.get(), kScreen, [&](Uint32) { return false; });
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) {
                if (headless::pixelAt(plain.get(), x, y) == headless::pixelAt(marked.get(), x, y))
                    continue;
                changed.x0 = std::min(changed.x0, x);
                changed.y0 = std::min(changed.y0, y);
                changed.x1 = std::max(changed.x1, x + 1);
                changed.y1 = std::max(changed.y1, y + 1);
            }
        }
        // Only the star changed, within its image's place: ending 20 px
        // left of the 850 px background, centred in row 1.
        ASSERT_FALSE(changed.empty());
        EXPECT_GE(changed.x0, 850 - 20 - sw);
        EXPECT_LE(changed.x1, 850 - 20);
        EXPECT_GE(changed.y0, 80 + rowH + (rowH - sh) / 2);
        EXPECT_LE(changed.y1, 80 + rowH + (rowH - sh) / 2 + sh);
    }
}

struct PreviewCase {
    const char* name;
    int w, h;
    SDL_Rect expected;  // empty: no picture
};

TEST_F(ListDrawing, PreviewPicturesFitTheirBox) {
    const PreviewCase cases[] = {
        {"tall", 780, 1140, {873, 85, 390, 570}}, {"wide", 1000, 500, {873, 85 + 187, 390, 195}},
        {"exact", 390, 570, {873, 85, 390, 570}}, {"small", 39, 57, {873, 85, 390, 570}},
        {"a line", 1, 1000, {0, 0, 0, 0}},        {"a flat line", 4000, 2, {0, 0, 0, 0}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        portico::TextMenu list(nullptr, nullptr, 6, 0);
        list.insertItem(gameRow("Metroid", picture(std::string(c.name) + ".png", c.w, c.h, kRed)));
        list.setDrawNum(false);
        list.setDrawPreview(true);
        testing::internal::CaptureStdout();
        Frame image = frame(drawn(list));
        testing::internal::GetCapturedStdout();
        // The game frame, then the picture (red kept red).
        Box frameBox =
            boxOf(image.get(), {860, 70, 420, 590}, [](Uint32 p) { return p != kBlack && p != kRed; });
        ASSERT_FALSE(frameBox.empty());
        EXPECT_GE(frameBox.x0, 868);
        EXPECT_GE(frameBox.y0, 80);
        EXPECT_LE(frameBox.x1, 868 + 400);
        EXPECT_LE(frameBox.y1, 80 + 580);
        Box red = boxOf(image.get(), kScreen, is(kRed));
        if (c.expected.w == 0) {
            EXPECT_TRUE(red.empty());
            continue;
        }
        EXPECT_EQ(red.x0, c.expected.x);
        EXPECT_EQ(red.y0, c.expected.y);
        EXPECT_EQ(red.w(), c.expected.w);
        EXPECT_EQ(red.h(), c.expected.h);
    }
}

TEST_F(ListDrawing, APictureOfTheBoxsSizeIsUsedAsItIs) {
    // Stripes one pixel wide, which any resampling would blend.
    std::vector<Uint32> pixels(390 * 570);
    for (int y = 0; y < 570; ++y) {
        for (int x = 0; x < 390; ++x)
            pixels[static_cast<size_t>(y * 390 + x)] = (x + y) % 2 ? kGreen : kMagenta;
    }
    std::string path = kPictures + "stripes.png";
    images::savePng(images::argb(390, 570, pixels), path);
    portico::TextMenu list(nullptr, nullptr, 6, 0);
    list.insertItem(gameRow("Metroid", path));
    list.setDrawPreview(true);
    testing::internal::CaptureStdout();
    Frame image = frame(drawn(list));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("thumb3bytes"), std::string::npos) << log;
    for (int y = 0; y < 570; y += 13) {
        for (int x = 0; x < 390; x += 11)
            ASSERT_EQ(headless::pixelAt(image.get(), 873 + x, 85 + y), (x + y) % 2 ? kGreen : kMagenta)
                << x << "," << y;
    }
}

TEST_F(ListDrawing, AFolderRowsPreviewHasTheFolderFrame) {
    ASSERT_NE(icon_folder, nullptr);
    auto frameOf = [](KavlonSurface* icon) {
        portico::TextMenu list(nullptr, nullptr, 6, 0);
        list.insertItem(new TextMenuItem("Roms", icon, nullptr, false));
        list.setDrawPreview(true);
        Frame image = frame(drawn(list));
        return frame(SDL_DuplicateSurface(image.get()));
    };
    Frame folder = frameOf(icon_folder), game = frameOf(nullptr);
    SDL_Rect pane = {868, 80, 400, 580};
    EXPECT_FALSE(sameArea(folder.get(), game.get(), pane));
    KavlonSurface* folderFrame = LoadKavlonSurface(nullptr, kFolderPreviewFrame);
    ASSERT_NE(folderFrame, nullptr);
    clear();
    SDL_Rect to = {868, 80, folderFrame->getWidth(), folderFrame->getHeight()};
    folderFrame->render(nullptr, &to, false, nullptr);
    delete folderFrame;
    Frame expected = frame(headless::readWindow());
    EXPECT_TRUE(sameArea(folder.get(), expected.get(), pane));
}

TEST_F(ListDrawing, TheKeywordIsHighlightedInTheLabelOrTheFileName) {
    struct Case {
        const char* label;
        const char* fileName;
        const char* keyword;
        std::string drawn, before, match;  // the text shown, the text before the hit, the hit
    } cases[] = {
        {"xxabcyy", "", "abc", "xxabcyy", "xx", "abc"},
        {"Mario", "smb.zip", "smb", "Mario(smb.zip)", "Mario(", "smb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LazyList list(1);
        list.label = c.label;
        list.row(0)->mFileName = c.fileName;
        list.setDrawNum(false);
        list.setKeyword(c.keyword);
        Frame image = frame(drawn(list));
        SDL_Rect row = {0, 80, 1280, list.mItemHeight};
        Box hit = boxOf(image.get(), row, inkOf(gHighlightColor));
        Box plain = boxOf(image.get(), row, inkOf(gListColorTxt));
        ASSERT_FALSE(hit.empty());
        ASSERT_FALSE(plain.empty());
        TTF_Font* font = gListFontTxt;
        int start = 30 + textWidth(font, c.before.c_str());
        EXPECT_NEAR(hit.x0, start, 3);
        EXPECT_NEAR(hit.x1, start + textWidth(font, c.match.c_str()), 3);
        // Text before and after the hit in the label colour.
        EXPECT_LT(plain.x0, hit.x0);
        EXPECT_NEAR(plain.x1, 30 + textWidth(font, c.drawn.c_str()), 3);
    }
}

TEST_F(ListDrawing, ARowNotThereYetSaysLoading) {
    ASSERT_STREQ(getLangStr(76), "Loading");
    LazyList loading(3), labelled(3);
    loading.loading = {1};
    Frame withGap = frame(drawn(loading));
    labelled.row(1)->mLabel = "Loading";
    Frame expected = frame(drawn(labelled));
    EXPECT_TRUE(sameArea(withGap.get(), expected.get(), kScreen));
    EXPECT_FALSE(
        boxOf(withGap.get(), {0, 80 + loading.mItemHeight, 1280, loading.mItemHeight}, notBlack()).empty());
}

TEST_F(ListDrawing, AThemeChangeReloadsBackgroundsAndStarsTheNextFrame) {
    const std::string theme = "/mnt/SDCARD/Themes/Plain/";
    sandbox::removeAll(theme);
    images::savePng(images::solid(850, 84, kMagenta), theme + "skin/list-item-1line-sort-bg-f.png");
    images::savePng(images::solid(850, 84, kBlue), theme + "skin/list-item-1line-sort-bg-n.png");
    images::savePng(images::solid(32, 32, kGreen), theme + "skin/icon-star.png");

    // Built with other names: a theme change loads the launcher's own.
    LazyList list(3, "skin/bg-list-long-a.png", "skin/bg-list-long-n.png");
    list.row(0)->mFavourite = true;
    list.row(1)->mFavourite = true;
    list.refresh();
    Frame before = frame(drawn(list));
    EXPECT_TRUE(boxOf(before.get(), kScreen, is(kMagenta)).empty());
    EXPECT_TRUE(boxOf(before.get(), kScreen, is(kGreen)).empty());

    gThemePath = strdup(theme.c_str());
    list.refresh();
    Frame after = frame(drawn(list));
    headless::keepFrame(after.get(), "launcher_list_theme_change");
    int rowH = list.mItemHeight;
    Box focus = boxOf(after.get(), kScreen, is(kMagenta));
    Box normal = boxOf(after.get(), kScreen, is(kBlue));
    EXPECT_EQ(focus.x0, 10);
    EXPECT_EQ(focus.y0, 80 + (rowH - 84) / 2);
    EXPECT_EQ(normal.y0, 80 + rowH + (rowH - 84) / 2);
    // Both stars from the new theme: at 850 - 20 - 32 in rows 0 and 1.
    Box stars = boxOf(after.get(), kScreen, is(kGreen));
    EXPECT_EQ(stars.x0, 850 - 20 - 32);
    EXPECT_EQ(stars.x1, 850 - 20);
    EXPECT_EQ(stars.y0, 80 + (rowH - 32) / 2);
    EXPECT_EQ(stars.y1, 80 + rowH + (rowH - 32) / 2 + 32);
}

TEST_F(ListDrawing, AWindowOfGames) {
    // Kept as PNG to look at: theme background, rows with game images and
    // stars, the preview pane and the counter.
    portico::TextMenu list(kFocusRowBg, kNormalRowBg, 6, 0);
    const Uint32 colours[] = {kRed, kGreen, kBlue, kMagenta, 0xFF00FFFF, 0xFFFFFF00};
    for (int i = 0; i < 8; ++i) {
        std::string name = "game" + std::to_string(i);
        TextMenuItem* row =
            gameRow("Game " + std::to_string(i + 1), picture(name + ".png", 300, 400, colours[i % 6]));
        row->mFavourite = i % 3 == 0;
        list.insertItem(row);
    }
    list.setDrawNum(false);
    list.setDrawThumb(true);
    list.setDrawPreview(true);
    list.handleEvent(KEY_DOWN);
    clear();
    background->render(nullptr, nullptr);
    list.draw();
    Frame image = frame(headless::readWindow());
    headless::keepFrame(image.get(), "launcher_list_games");
    // The focused row's picture (green, 300 x 400 fitted to 390 x 520).
    Box preview = boxOf(image.get(), {868, 80, 412, 600}, is(kGreen));
    EXPECT_EQ(preview.w(), 390);
    EXPECT_EQ(preview.h(), 520);
}

}  // namespace
}  // namespace portico
