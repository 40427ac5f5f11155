// Setting menus: the key table over plain, value and switch rows with
// made-up handlers (with and without the B-confirm setting), an empty menu,
// six rows kept around the cursor, what destroying the rows saves, the
// shown value cut on whole characters, where each row draws its parts; a
// settings page in the default skin kept as PNG.
#include "panora/settingmenu.h"

#include <statora/keyshm.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "images.h"
#include "inkspan.h"
#include "listwindow.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "panora/window.h"
#include "skinscreen.h"

namespace {

using ink::spanOf;

// What the handlers, actions and rows did, in order, as "speed.change7",
// "cover.save", "quit.delete"...
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
        return all;
    }
};

class FakeValue : public ValueHandler {
public:
    FakeValue(Journal& journal, std::string name, std::string shown = "3 s")
        : mJournal(journal), mName(std::move(name)), shown(std::move(shown)) {}
    ~FakeValue() override { mJournal.add(mName + ".delete"); }
    bool changeValue(int key) override {
        mJournal.add(mName + ".change" + std::to_string(key));
        return true;
    }
    bool saveValue() override {
        mJournal.add(mName + ".save");
        return true;
    }
    const char* getShowValue() override { return nullShown ? nullptr : shown.c_str(); }

private:
    Journal& mJournal;
    std::string mName;

public:
    std::string shown;
    bool nullShown = false;
};

class FakeSwitch : public SwitchHandler {
public:
    FakeSwitch(Journal& journal, std::string name, bool on = false)
        : mJournal(journal), mName(std::move(name)), mOn(on) {}
    ~FakeSwitch() override { mJournal.add(mName + ".delete"); }
    bool getValue() override { return mOn; }
    bool setValue(bool on) override {
        mJournal.add(mName + ".set" + std::to_string(on));
        mOn = on;
        return true;
    }
    bool saveValue() override {
        mJournal.add(mName + ".save");
        return true;
    }

private:
    Journal& mJournal;
    std::string mName;
    bool mOn;
};

class JournalAction : public Action {
public:
    JournalAction(Journal& journal, std::string name, int result)
        : Action(0), mJournal(journal), mName(std::move(name)), mResult(result) {}
    ~JournalAction() override { mJournal.add(mName + ".delete"); }
    int dowork(void* row) override {
        mJournal.add(mName + ".run");
        lastRow = row;
        return mResult;
    }
    void* lastRow = nullptr;

private:
    Journal& mJournal;
    std::string mName;
    int mResult;
};

// A row that notes where and how it was drawn.
struct Drawn {
    int row;
    SDL_Rect box;
    bool focused;
};
class RecordingRow : public ItemDrawable {
public:
    RecordingRow(int index, std::vector<Drawn>& drawn)
        : ItemDrawable(nullptr), mIndex(index), mDrawn(drawn) {}
    void draw(SDL_Rect& rect, bool focused) override { mDrawn.push_back({mIndex, rect, focused}); }

private:
    int mIndex;
    std::vector<Drawn>& mDrawn;
};

class SettingMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    }
    void TearDown() override { UninitKeyShm(&gShmInfo); }

    // Row 0: a plain row whose action answers 42; 1: a value row; 2: a
    // switch row (off); 3: a plain row without an action.
    std::unique_ptr<SettingMenu> pageOf(Journal& journal) {
        auto menu = std::make_unique<SettingMenu>();
        menu->insertSettingItem(
            new SettingItem(nullptr, nullptr, "Quit", nullptr, new JournalAction(journal, "quit", 42)));
        menu->insertSettingItem(new SettingValueItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, STRING_OK, nullptr,
                                                     new FakeValue(journal, "speed")));
        menu->insertSettingItem(new SettingSwitchItem(nullptr, nullptr, nullptr, nullptr, STRING_OPEN,
                                                      new FakeSwitch(journal, "cover")));
        menu->insertSettingItem(new SettingItem(nullptr, nullptr, STRING_BACK, "v", nullptr));
        return menu;
    }
};

struct KeyCase {
    const char* name;
    bool bConfirms;
    int cursor;
    int key;
    int result;
    const char* journal;  // what the rows did
    int cursorAfter;
};

TEST_F(SettingMenuTest, KeysGoToTheFocusedRowOrAnswerTheStack) {
    const KeyCase cases[] = {
        {"LEFT lowers a value", false, 1, KEY_LEFT, -1, "speed.change7", 1},
        {"RIGHT raises a value", false, 1, KEY_RIGHT, -1, "speed.change8", 1},
        {"A on a value row runs no action", false, 1, KEY_A, -1, "", 1},
        {"LEFT toggles a switch", false, 2, KEY_LEFT, -1, "cover.set1", 2},
        {"RIGHT toggles a switch", false, 2, KEY_RIGHT, -1, "cover.set1", 2},
        {"A toggles a switch", false, 2, KEY_A, -1, "cover.set1", 2},
        {"Y toggles a switch", false, 2, KEY_Y, -1, "cover.set1", 2},
        {"B leaves a switch alone and closes", false, 2, KEY_B, STACK_CLOSE, "", 2},
        {"B toggles a switch while B confirms", true, 2, KEY_B, KEY_MENU_KEY, "cover.set1", 2},
        {"Y toggles a switch while B confirms", true, 2, KEY_Y, -1, "cover.set1", 2},
        {"A closes while B confirms", true, 2, KEY_A, STACK_CLOSE, "", 2},
        {"A runs a plain row's action", false, 0, KEY_A, 42, "quit.run", 0},
        {"Y runs a plain row's action", false, 0, KEY_Y, 42, "quit.run", 0},
        {"B runs it while B confirms", true, 0, KEY_B, 42, "quit.run", 0},
        {"A on a plain row without action", false, 3, KEY_A, -1, "", 3},
        {"LEFT on a plain row", false, 0, KEY_LEFT, -1, "", 0},
        {"X closes", false, 1, KEY_X, STACK_CLOSE, "", 1},
        {"X closes while B confirms", true, 1, KEY_X, STACK_CLOSE, "", 1},
        {"the menu key", false, 1, KEY_MENU_KEY, KEY_MENU_KEY, "", 1},
        {"START is nothing", false, 1, KEY_START, -1, "", 1},
        {"a redraw is nothing", false, 1, EVENT_REFRESH, -1, "", 1},
        {"no input", false, 1, KEY_NONE, -1, "", 1},
        {"UP from the first row to the last", false, 0, KEY_UP, -1, "", 3},
        {"UP", false, 2, KEY_UP, -1, "", 1},
        {"DOWN from the last row to the first", false, 3, KEY_DOWN, -1, "", 0},
        {"DOWN", false, 1, KEY_DOWN, -1, "", 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        Journal journal;
        auto menu = pageOf(journal);
        menu->restorePos(c.cursor, -1, -1);
        EXPECT_EQ(menu->handleEvent(c.key), c.result);
        EXPECT_EQ(journal.text(), c.journal);
        EXPECT_EQ(menu->getCurrentPos(), c.cursorAfter);
    }
    // The action gets its row.
    Journal journal;
    auto* action = new JournalAction(journal, "quit", 42);
    auto* row = new SettingItem(nullptr, nullptr, "Quit", nullptr, action);
    SettingMenu menu;
    menu.insertSettingItem(row);
    menu.insertSettingItem(nullptr);
    EXPECT_EQ(menu.getListNum(), 1);
    EXPECT_EQ(menu.select(), 42);
    EXPECT_EQ(action->lastRow, static_cast<ItemDrawable*>(row));
}

TEST_F(SettingMenuTest, KeysComeFromTheToolkitsInput) {
    headless::initSdl();
    events::flush();
    Journal journal;
    auto menu = pageOf(journal);
    menu->restorePos(1, -1, -1);
    events::push(events::user(KEY_RIGHT));
    EXPECT_EQ(menu->eventHandling(), -1);
    events::push(events::user(KEY_B));
    EXPECT_EQ(menu->eventHandling(), STACK_CLOSE);
    EXPECT_EQ(menu->eventHandling(), -1);  // nothing waiting
    EXPECT_EQ(journal.text(), "speed.change8");
    SDL_Quit();
}

TEST_F(SettingMenuTest, AnEmptyMenuAddressesNoRow) {
    struct Case {
        int key;
        bool bConfirms;
        int result;
    } cases[] = {
        {KEY_A, false, -1},
        {KEY_Y, false, -1},
        {KEY_LEFT, false, -1},
        {KEY_RIGHT, false, -1},
        {KEY_UP, false, -1},
        {KEY_DOWN, false, -1},
        {KEY_B, true, -1},
        {KEY_B, false, STACK_CLOSE},
        {KEY_A, true, STACK_CLOSE},
        {KEY_X, false, STACK_CLOSE},
        {KEY_MENU_KEY, false, KEY_MENU_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        SettingMenu menu;
        EXPECT_EQ(menu.handleEvent(c.key), c.result);
        EXPECT_EQ(menu.getCurrentPos(), 0);
        EXPECT_EQ(menu.select(), -1);
        EXPECT_EQ(menu.getItemByIndex(0), nullptr);
        menu.draw();
    }
}

TEST_F(SettingMenuTest, SixRowsAreKeptAroundTheCursor) {
    std::vector<Drawn> drawn;
    SettingMenu menu;
    for (int i = 0; i < 7; ++i) menu.insertSettingItem(new RecordingRow(i, drawn));
    // Which rows a frame shows, the focused one, and each row's box.
    auto frame = [&](int wantFirst, int wantFocused) {
        drawn.clear();
        menu.draw();
        ASSERT_EQ(drawn.size(), 6u);
        for (size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_EQ(drawn[k].row, wantFirst + static_cast<int>(k));
            const SDL_Rect& box = drawn[k].box;
            EXPECT_EQ(box.x, 10);
            EXPECT_EQ(box.y, 80 + 96 * static_cast<int>(k));
            EXPECT_EQ(box.w, 1260);
            EXPECT_EQ(box.h, 96);
            EXPECT_EQ(drawn[k].focused, drawn[k].row == wantFocused);
        }
    };
    frame(0, 0);
    for (int i = 0; i < 5; ++i) menu.handleEvent(KEY_DOWN);
    frame(0, 5);
    menu.handleEvent(KEY_DOWN);
    frame(1, 6);
    for (int i = 0; i < 6; ++i) menu.handleEvent(KEY_UP);
    frame(0, 0);
    menu.handleEvent(KEY_UP);  // round to the last
    frame(1, 6);
    // Another area: the boxes follow it.
    SDL_Rect area = {100, 120, 600, 400};
    menu.setRect(area);
    drawn.clear();
    menu.draw();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].box.x, 110);
    EXPECT_EQ(drawn[0].box.y, 120);
    EXPECT_EQ(drawn[0].box.w, 580);
}

TEST_F(SettingMenuTest, RowsSaveOnceThenGoWithTheirHandlersAndActions) {
    Journal journal;
    auto menu = pageOf(journal);
    menu->insertSettingItem(new SettingValueItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, 0, new JournalAction(journal, "reset", 1),
                                                 new FakeValue(journal, "zoom")));
    menu->insertSettingItem(new SettingValueItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, 0, nullptr, nullptr));
    menu->handleEvent(KEY_DOWN);
    menu->handleEvent(KEY_RIGHT);
    journal.lines.clear();
    menu.reset();
    EXPECT_EQ(
        journal.text(),
        "quit.delete speed.save speed.delete cover.save cover.delete zoom.save zoom.delete reset.delete");

    // Emptying the rows does the same and leaves a usable menu.
    Journal again;
    auto page = pageOf(again);
    page->restorePos(3, -1, -1);
    page->clearItemList();
    EXPECT_EQ(again.text(), "quit.delete speed.save speed.delete cover.save cover.delete");
    EXPECT_EQ(page->getListNum(), 0);
    EXPECT_EQ(page->getCurrentPos(), 0);
    EXPECT_EQ(page->handleEvent(KEY_A), -1);
}

TEST_F(SettingMenuTest, SwitchesWithoutAHandlerIgnoreTheirKeys) {
    SettingSwitchItem bare(nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    for (int key : {KEY_A, KEY_LEFT, KEY_X}) EXPECT_EQ(bare.handleEvent(key), 0);
    bare.switchValue();
    SettingValueItem valueBare(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                               nullptr);
    EXPECT_EQ(valueBare.handleEvent(KEY_LEFT), -1);
    // A switch's own keys only.
    Journal journal;
    SettingSwitchItem item(nullptr, nullptr, nullptr, nullptr, 0, new FakeSwitch(journal, "s", true));
    for (int key : {KEY_X, KEY_UP, KEY_B, KEY_MENU_KEY}) EXPECT_EQ(item.handleEvent(key), 0);
    EXPECT_EQ(journal.text(), "");
    item.switchValue();
    item.switchValue();
    EXPECT_EQ(journal.text(), "s.set0 s.set1");
}

// Drawing, headless over the default skin.
class SettingDrawTest : public skinscreen::SkinScreenTest {
protected:
    void SetUp() override {
        SkinScreenTest::SetUp();
        strings = gDefaultStringList;
    }
    void TearDown() override {
        gDefaultStringList = strings;
        for (KavlonSurface* image : owned) delete image;
        SkinScreenTest::TearDown();
    }
    // A solid image the test keeps.
    KavlonSurface* solid(int w, int h, Uint32 colour) {
        SDL_Surface* image = images::solid(w, h, colour);
        KavlonSurface* surface = CreateSurface(image);
        SDL_FreeSurface(image);
        owned.push_back(surface);
        return surface;
    }
    KavlonSurface* image(const char* name) {
        KavlonSurface* surface = LoadKavlonSurface(gThemePath, "./", name);
        owned.push_back(surface);
        return surface;
    }
    // The frame after row draws itself in the first row's box on black.
    static SDL_Surface* drawn(ItemDrawable& row, bool focused) {
        clear();
        SDL_Rect box = kRow;
        row.draw(box, focused);
        return headless::readWindow();
    }
    static constexpr SDL_Rect kRow = {10, 80, 1260, 96};

    std::vector<std::string> strings;
    std::vector<KavlonSurface*> owned;
};

constexpr Uint32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;
constexpr Uint32 kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF, kGrey = 0xFF808080, kBlack = 0xFF000000;

TEST_F(SettingDrawTest, EachRowDrawsItsPartsWhereTheyBelong) {
    Journal journal;
    KavlonSurface *focusBg = solid(1260, 84, kRed), *normalBg = solid(1260, 84, kBlue);
    KavlonSurface *leftF = solid(48, 48, kGreen), *leftN = solid(48, 48, kYellow);
    KavlonSurface *rightF = solid(48, 48, kCyan), *rightN = solid(48, 48, kMagenta);
    KavlonSurface* valueBox = solid(476, 60, kGrey);
    // Parts centred in the 96-pixel row at 80: backgrounds at 86, marks at
    // 104, the value box at 98.
    struct Probe {
        int x, y;
        Uint32 colour;
    };
    auto expectAt = [](SDL_Surface* frame, std::vector<Probe> probes) {
        for (const Probe& p : probes)
            EXPECT_EQ(headless::pixelAt(frame, p.x, p.y), p.colour) << p.x << "," << p.y;
        SDL_FreeSurface(frame);
    };
    SettingValueItem value(focusBg, normalBg, leftF, leftN, rightF, rightN, valueBox, STRING_OK, nullptr,
                           new FakeValue(journal, "speed"));
    expectAt(drawn(value, true), {{12, 84, kBlack},
                                  {12, 88, kRed},
                                  {12, 171, kBlack},
                                  {757, 105, kGreen},
                                  {1184, 150, kCyan},
                                  {850, 99, kGrey},
                                  {850, 97, kRed},
                                  {1229, 100, kGrey},
                                  {1232, 100, kRed}});
    expectAt(drawn(value, false),
             {{12, 88, kBlue}, {757, 105, kYellow}, {1184, 150, kMagenta}, {850, 99, kBlue}});
    // The parts of a row without a handler: background and label only.
    SettingValueItem bare(focusBg, normalBg, leftF, leftN, rightF, rightN, valueBox, STRING_OK, nullptr,
                          nullptr);
    expectAt(drawn(bare, true), {{12, 88, kRed}, {757, 105, kRed}, {850, 99, kRed}});

    KavlonSurface *on = solid(96, 48, kGreen), *off = solid(96, 48, kYellow);
    SettingSwitchItem switchOn(focusBg, normalBg, on, off, STRING_OPEN, new FakeSwitch(journal, "s", true));
    SettingSwitchItem switchOff(nullptr, normalBg, on, off, STRING_OPEN, new FakeSwitch(journal, "t", false));
    expectAt(drawn(switchOn, true), {{1161, 105, kGreen}, {1255, 150, kGreen}, {1159, 105, kRed}});
    // Focused without a focus background: nothing behind it.
    expectAt(drawn(switchOff, true), {{1161, 105, kYellow}, {12, 88, kBlack}});

    SettingItem plain(focusBg, normalBg, "Quit", nullptr, nullptr);
    plain.mRightIcon = solid(32, 32, kCyan);
    expectAt(drawn(plain, false), {{10 + 1260 - 32 - 25, 112, kCyan}, {10 + 1260 - 25, 112, kBlue}});
}

TEST_F(SettingDrawTest, TextsStandInTheirBoxes) {
    gDefaultStringList.push_back("Slide speed");
    const int label = STRING_SHARED_MAX;
    Journal journal;
    const SDL_Rect row = {0, 80, 1280, 96};
    auto whiteIn = [&](ItemDrawable& item, SDL_Rect area) {
        SDL_Surface* frame = drawn(item, true);
        ink::Span span = spanOf(frame, area, ink::isWhite);
        SDL_FreeSurface(frame);
        return span;
    };
    // Labels from x 50 (40 into the row), centred in its height.
    SettingItem byIndex(nullptr, nullptr, label, nullptr, nullptr);
    SettingItem byText(nullptr, nullptr, "Slide speed", nullptr, nullptr);
    ink::Span a = whiteIn(byIndex, row), b = whiteIn(byText, row);
    ASSERT_FALSE(a.empty());
    EXPECT_NEAR(a.minX, 50, 4);
    EXPECT_NEAR(a.centreY(), 128, 6);
    EXPECT_EQ(a.maxX, b.maxX);
    // A plain row's value ends 25 in from the row's right end.
    SettingItem withValue(nullptr, nullptr, -1, "On", nullptr);
    ink::Span v = whiteIn(withValue, {640, 80, 640, 96});
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(v.maxX, 10 + 1260 - 25, 5);  // the glyph's own margin
    // A value with a value box is centred in 755 .. 1255; without one it
    // ends 40 in from the row's right end.
    auto* handler = new FakeValue(journal, "speed", "3 s");
    SettingValueItem boxed(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, solid(476, 60, kBlack), -1,
                           nullptr, handler);
    ink::Span centred = whiteIn(boxed, {640, 80, 640, 96});
    ASSERT_FALSE(centred.empty());
    EXPECT_NEAR(centred.centreX(), 755 + 250, 3);
    SettingValueItem unboxed(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
                             new FakeValue(journal, "zoom", "3 s"));
    ink::Span right = whiteIn(unboxed, {640, 80, 640, 96});
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(right.maxX, 10 + 1260 - 40, 5);
    // A null value shows nothing.
    handler->nullShown = true;
    EXPECT_TRUE(whiteIn(boxed, {640, 80, 640, 96}).empty());
    EXPECT_STREQ(boxed.shownValue(), "");
}

TEST_F(SettingDrawTest, ShownValueKeepsWholeCharactersOf63Bytes) {
    const std::string zhong = "\xe4\xb8\xad", e = "\xc3\xa9", smile = "\xf0\x9f\x98\x80";
    auto times = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    struct Case {
        const char* name;
        std::string value, shown;
    } cases[] = {
        {"70 bytes of Chinese", "a" + times(zhong, 23), "a" + times(zhong, 20)},
        {"63 bytes", times("x", 63), times("x", 63)},
        {"64 bytes", times("x", 64), times("x", 63)},
        {"two-byte characters to 64", times(e, 32), times(e, 31)},
        {"a four-byte character across the cut", times("x", 61) + smile, times("x", 61)},
        {"short", "3 s", "3 s"},
    };
    Journal journal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingValueItem row(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
                             new FakeValue(journal, "v", c.value));
        SDL_FreeSurface(drawn(row, true));
        EXPECT_EQ(std::string(row.shownValue()), c.shown);
    }
    // The Chinese value looks like its whole characters drawn alone.
    SettingValueItem cut(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
                         new FakeValue(journal, "v", "a" + times(zhong, 23)));
    SettingValueItem whole(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr,
                           new FakeValue(journal, "w", "a" + times(zhong, 20)));
    SDL_Surface* a = drawn(cut, true);
    SDL_Surface* b = drawn(whole, true);
    ink::Span sa = spanOf(a, {0, 80, 1280, 96}, ink::isWhite),
              sb = spanOf(b, {0, 80, 1280, 96}, ink::isWhite);
    EXPECT_EQ(sa.minX, sb.minX);
    EXPECT_EQ(sa.maxX, sb.maxX);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// A settings page as the programs have one: the background, both bars and
// the menu.
class SettingsPage : public listwindow::PlainWindow {
public:
    SettingsPage() : PlainWindow(STRING_SHARED_MAX, -1) {}
    int eventHandling() override { return menu.eventHandling(); }
    void draw() override {
        if (gBackground)
            gBackground->render(nullptr, nullptr);
        drawNavBar(0);
        drawStatBar(0);
        menu.draw();
    }
    SettingMenu menu;
};

TEST_F(SettingDrawTest, ASettingsPageInTheDefaultSkin) {
    for (const char* text :
         {"Settings", "Slide speed", "Show overview map", "Information bar", "Default zoom", "About"})
        gDefaultStringList.push_back(text);
    const int base = STRING_SHARED_MAX;
    KavlonSurface *focusBg = image("skin/bg-list-long-a.png"), *normalBg = image("skin/bg-list-long-n.png");
    Journal journal;
    SettingsPage page;
    page.menu.insertSettingItem(new SettingValueItem(
        focusBg, normalBg, image("skin/ic-left-arrow-a.png"), image("skin/ic-left-arrow-n.png"),
        image("skin/ic-right-arrow-a.png"), image("skin/ic-right-arrow-n.png"),
        image("skin/bg-setting-textfield.png"), base + 1, nullptr, new FakeValue(journal, "speed", "3 s")));
    KavlonSurface *on = image("skin/sw-on.png"), *off = image("skin/sw-off.png");
    page.menu.insertSettingItem(
        new SettingSwitchItem(focusBg, normalBg, on, off, base + 2, new FakeSwitch(journal, "map", true)));
    page.menu.insertSettingItem(
        new SettingSwitchItem(focusBg, normalBg, on, off, base + 3, new FakeSwitch(journal, "bar", false)));
    page.menu.insertSettingItem(new SettingItem(focusBg, normalBg, base + 4, "Fit", nullptr));
    page.menu.insertSettingItem(new SettingItem(focusBg, normalBg, base + 5, nullptr, nullptr));
    for (const char* name : {"settings_page_value", "settings_page_switch"}) {
        clear();
        page.draw();
        SDL_Surface* frame = headless::readWindow();
        headless::keepFrame(frame, name);
        SDL_FreeSurface(frame);
        page.menu.handleEvent(KEY_DOWN);
    }
}

}  // namespace
