// The list model without drawing: what key sequences do to the cursor, the
// visible range and the code a window gets back, in the toolkit's family and
// in a family of another program with its own table of keys.
#include "panora/listmenu.h"

#include <statora/keyshm.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "panora/input.h"
#include "panora/lang.h"
#include "panora/textmenu.h"
#include "panora/window.h"
#include "steppedclock.h"

namespace {

// Counts its runs and answers fixed codes.
class CountingAction : public Action {
public:
    CountingAction(int result, int result2 = 0) : Action(0), result(result), result2(result2) {}
    int dowork(void* arg) override {
        ++runs;
        lastArg = arg;
        return result;
    }
    int dowork2(void* arg) override {
        ++runs2;
        lastArg = arg;
        return result2;
    }
    int result, result2;
    int runs = 0, runs2 = 0;
    void* lastArg = nullptr;
};

std::unique_ptr<TextMenu> listOf(int rows, Action* action = nullptr, int visible = 6) {
    auto list = std::make_unique<TextMenu>(nullptr, nullptr, visible, 0);
    for (int i = 0; i < rows; ++i)
        list->insertItem(new TextMenuItem(("row " + std::to_string(i)).c_str(), nullptr, action, false));
    return list;
}

class ListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    }
    void TearDown() override { UninitKeyShm(&gShmInfo); }
    stepped::SteppedClock clock;
};

// One key, and the time that passes before it.
struct Press {
    int key;
    int afterMs = 300;  // past the long-press gap: every key stands alone
};

struct KeyCase {
    const char* name;
    int rows;
    bool wrap;
    bool bConfirms;
    int startCursor;
    std::vector<Press> keys;
    int cursor;  // after the keys
    int first, last;
    int result;  // of the last key
};

TEST_F(ListModelTest, KeySequencesMoveTheCursorAndAnswerCodes) {
    // The rows' action answers 77 to dowork and 55 to dowork2.
    const KeyCase cases[] = {
        {"down wraps to the first row",
         3,
         true,
         false,
         0,
         {{KEY_DOWN}, {KEY_DOWN}, {KEY_DOWN}},
         0,
         0,
         2,
         KEY_DOWN},
        {"up wraps to the last row", 3, true, false, 0, {{KEY_UP}}, 2, 0, 2, KEY_UP},
        {"up on the first row without wrap", 3, false, false, 0, {{KEY_UP}}, 0, 0, 2, STACK_LIST_TOP},
        {"up elsewhere without wrap", 3, false, false, 2, {{KEY_UP}}, 1, 0, 2, KEY_UP},
        {"down always wraps", 3, false, false, 2, {{KEY_DOWN}}, 0, 0, 2, KEY_DOWN},
        {"down past the page", 10, true, false, 5, {{KEY_DOWN}, {KEY_DOWN}}, 7, 2, 7, KEY_DOWN},
        {"up above the page",
         10,
         true,
         false,
         7,
         {{KEY_UP}, {KEY_UP}, {KEY_UP}, {KEY_UP}, {KEY_UP}, {KEY_UP}},
         1,
         1,
         6,
         KEY_UP},
        {"A runs the action", 3, true, false, 1, {{KEY_A}}, 1, 0, 2, 77},
        {"B goes back", 3, true, false, 1, {{KEY_B}}, 1, 0, 2, KEY_B},
        {"B runs the action when B confirms", 3, true, true, 1, {{KEY_B}}, 1, 0, 2, 77},
        {"A goes back when B confirms", 3, true, true, 1, {{KEY_A}}, 1, 0, 2, KEY_A},
        {"X runs the second choice", 3, true, false, 0, {{KEY_X}}, 0, 0, 2, 55},
        {"LEFT passes", 3, true, false, 0, {{KEY_LEFT}}, 0, 0, 2, KEY_LEFT},
        {"START passes", 3, true, false, 0, {{KEY_START}}, 0, 0, 2, KEY_START},
        {"MENU passes", 3, true, false, 0, {{KEY_MENU_KEY}}, 0, 0, 2, KEY_MENU_KEY},
        {"Y is no list key", 3, true, false, 0, {{KEY_Y}}, 0, 0, 2, KEY_Y},
        {"a hot-plug event passes", 3, true, false, 0, {{EVENT_HOTPLUG}}, 0, 0, 2, EVENT_HOTPLUG},
        {"no event", 3, true, false, 0, {{KEY_NONE}}, 0, 0, 2, KEY_NONE},
        {"down on an empty list", 0, true, false, 0, {{KEY_DOWN}}, 0, 0, -1, KEY_DOWN},
        {"up on an empty list", 0, true, false, 0, {{KEY_UP}}, 0, 0, -1, KEY_UP},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        CountingAction action(77, 55);
        auto list = listOf(c.rows, &action);
        list->setWrap(c.wrap);
        list->restorePos(c.startCursor, -1, -1);
        list->fitVisibleRange(list->getRows());
        int result = -12345;
        for (const Press& press : c.keys) {
            clock.advance(press.afterMs);
            result = list->handleEvent(press.key);
            list->fitVisibleRange(list->getRows());
        }
        EXPECT_EQ(list->getCurrentPos(), c.cursor);
        EXPECT_EQ(list->getFirst(), c.first);
        EXPECT_EQ(list->getLast(), c.last);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(ListModelTest, ChosenRowGoesToTheActionAndNegativeResultsBecomeMinusOne) {
    CountingAction action(-5, -9);
    auto list = listOf(3, &action);
    list->restorePos(2, -1, -1);
    EXPECT_EQ(list->handleEvent(KEY_A), -1);
    EXPECT_EQ(action.lastArg, list->getItemByIndex(2));
    EXPECT_EQ(list->handleEvent(KEY_X), -1);
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(action.runs2, 1);

    auto noAction = listOf(2);
    EXPECT_EQ(noAction->select(), -1);
    EXPECT_EQ(noAction->xselect(), -1);
    TextMenu empty(nullptr, nullptr, 6, 0);
    EXPECT_EQ(empty.handleEvent(KEY_A), -1);
}

TEST_F(ListModelTest, HeldDownStepsThenPagesBySixAndStopsAtTheLastRow) {
    auto list = listOf(100);
    // The key repeat's rhythm: the press, the first repeat after 550 ms,
    // then one every 100 ms.
    std::vector<int> cursors;
    list->handleEvent(KEY_DOWN);
    cursors.push_back(list->getCurrentPos());
    clock.advance(550);
    list->handleEvent(KEY_DOWN);
    cursors.push_back(list->getCurrentPos());
    for (int i = 0; i < 14; ++i) {
        clock.advance(100);
        list->handleEvent(KEY_DOWN);
        cursors.push_back(list->getCurrentPos());
    }
    // Single steps up to about 1.6 s, then pages.
    EXPECT_EQ(cursors, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 24, 30, 36}));
    for (int i = 0; i < 20; ++i) {
        clock.advance(100);
        EXPECT_EQ(list->handleEvent(KEY_DOWN), KEY_DOWN);
    }
    EXPECT_EQ(list->getCurrentPos(), 99);
    // Letting go: the next press steps again (and wraps from the last row).
    clock.advance(400);
    list->handleEvent(KEY_DOWN);
    EXPECT_EQ(list->getCurrentPos(), 0);
}

TEST_F(ListModelTest, HeldUpPagesAndAnotherKeyDoesNotJoinTheRun) {
    auto list = listOf(100);
    list->restorePos(90, -1, -1);
    for (int i = 0; i < 12; ++i) {
        clock.advance(100);
        list->handleEvent(KEY_UP);
    }
    // 11 keys in the run (the first one only starts it): the last one pages.
    EXPECT_EQ(list->getCurrentPos(), 90 - 11 - 6);
    // DOWN within the gap steps once: it neither joins the run of UP nor
    // pages with it.
    clock.advance(100);
    list->handleEvent(KEY_DOWN);
    EXPECT_EQ(list->getCurrentPos(), 90 - 11 - 6 + 1);
    // It did not renew the run either: UP now, 200 ms after the last UP,
    // starts over with a single step.
    clock.advance(100);
    list->handleEvent(KEY_UP);
    EXPECT_EQ(list->getCurrentPos(), 90 - 11 - 6);
    for (int i = 0; i < 30; ++i) {
        clock.advance(100);
        list->handleEvent(KEY_UP);
    }
    EXPECT_EQ(list->getCurrentPos(), 0);
}

TEST_F(ListModelTest, RestoredPositionsShowTheirRow) {
    struct Case {
        int cursor, first, last;
        int wantCursor, wantFirst, wantLast;  // after the next draw's range fit
    } cases[] = {
        {50, 0, 0, 50, 45, 50},                               // the page ends at the cursor
        {50, 48, 53, 50, 48, 53},                             // a saved page holding the cursor is kept
        {50, 10, 15, 50, 45, 50},                             // one that does not is moved
        {150, 0, 0, 0, 0, 5},                                 // a cursor outside the list is refused
        {-1, 0, 0, 0, 0, 5},      {20, 18, 100, 20, 15, 20},  // a page reaching past the list is refused
        {99, 94, 99, 99, 94, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto list = listOf(100);
        list->restorePos(c.cursor, c.first, c.last);
        list->fitVisibleRange(list->getRows());
        EXPECT_EQ(list->getCurrentPos(), c.wantCursor);
        EXPECT_EQ(list->getFirst(), c.wantFirst);
        EXPECT_EQ(list->getLast(), c.wantLast);
    }
}

TEST_F(ListModelTest, RowsAreTakenOnceAndRemovedSafely) {
    auto list = listOf(3);
    auto* twin = new TextMenuItem("row 1", nullptr, nullptr, false);
    EXPECT_EQ(list->insertItemUnique(twin), 0);
    EXPECT_EQ(list->getListNum(), 3);
    delete twin;  // refused: still the caller's
    auto* fresh = new TextMenuItem("row 3", nullptr, nullptr, false);
    EXPECT_EQ(list->insertItemUnique(fresh), 1);
    EXPECT_EQ(list->getItemByIndex(3), static_cast<TextMenuItemProvider*>(fresh));

    list->removeItem(4);
    list->removeItem(-1);
    EXPECT_EQ(list->getListNum(), 4);
    EXPECT_EQ(list->getItemByIndex(4), nullptr);
    EXPECT_EQ(list->getItemByIndex(-1), nullptr);

    // Removing the row under the cursor at the end keeps the cursor on a row.
    list->restorePos(3, -1, -1);
    list->removeItem(3);
    EXPECT_EQ(list->getListNum(), 3);
    EXPECT_EQ(list->getCurrentPos(), 2);
    EXPECT_NE(list->getItemByIndex(list->getCurrentPos()), nullptr);

    list->clearItemList();
    EXPECT_EQ(list->getListNum(), 0);
}

TEST_F(ListModelTest, SortedInsertionGoesBeforeTheFirstRowNotBelowIt) {
    TextMenu list(nullptr, nullptr, 6, 0);
    auto byLabel = [](void* a, void* b) {
        return static_cast<TextMenuItem*>(a)->mLabel.compare(static_cast<TextMenuItem*>(b)->mLabel);
    };
    for (const char* label : {"m", "c", "x", "c", "a"})
        list.insertItemSorted(new TextMenuItem(label, nullptr, nullptr, false), byLabel);
    std::string order;
    for (int i = 0; i < list.getListNum(); ++i)
        order += static_cast<TextMenuItemProvider*>(list.getItemByIndex(i))->getLabel();
    EXPECT_EQ(order, "accmx");
}

TEST_F(ListModelTest, RowsOwnTheirActionOnlyWhenAsked) {
    // Under ASan a leak or a double delete fails the test.
    auto* owned = new CountingAction(1);
    auto* kept = new CountingAction(1);
    {
        TextMenu list(nullptr, nullptr, 6, 0);
        list.insertItem(new TextMenuItem("owned", nullptr, owned, true));
        list.insertItem(new TextMenuItem("kept", nullptr, kept, false));
    }
    EXPECT_EQ(kept->runs, 0);
    delete kept;
}

TEST_F(ListModelTest, LabelsComeFromTheLabelIndexWhenEmpty) {
    TextMenuItem named(nullptr, nullptr, nullptr, false);
    named.mLabelIndex = STRING_OK;
    EXPECT_EQ(named.getLabel(), "OK");
    named.mLabelIndex = -1;
    EXPECT_EQ(named.getLabel(), "");
    EXPECT_EQ(named.getSubLabel(), "");
    named.mHasSubLabel = true;
    named.mSubLabelIndex = STRING_BACK;
    EXPECT_EQ(named.getSubLabel(), "BACK");
    named.mSubLabel = "own";
    EXPECT_EQ(named.getSubLabel(), "own");
}

// A program family with its own table: codes of its own, L and R or LEFT
// and RIGHT paging, Y choosing, and codes it does not know handed to the
// list.
int sBoosts = 0;
void countBoost(int ms) {
    EXPECT_EQ(ms, kListBoostMs);
    ++sBoosts;
}
const char* noText(int) {
    return "";
}
constexpr ListKeyRow kOtherKeys[] = {
    {KEY_A, ListStep::Confirm, true, 60},
    {KEY_B, ListStep::Back, true, 60},
    {KEY_Y, ListStep::Select, false, 0},
    {KEY_UP, ListStep::Up, true, -1},
    {KEY_DOWN, ListStep::Down, true, -1},
    {KEY_LEFT, ListStep::SidePageUp, true, 64},
    {KEY_RIGHT, ListStep::SidePageDown, true, 65},
    {KEY_HOTKEY1, ListStep::ShoulderPageUp, true, 0},
    {KEY_HOTKEY2, ListStep::ShoulderPageDown, true, 0},
    {KEY_START, ListStep::Pass, false, 0},
};
class LetterList : public TextMenu {
public:
    explicit LetterList(const ListFamily& family) : TextMenu(nullptr, nullptr, 6, 0, family) {}
    int onUnhandledEvent(int code) override {
        unhandled.push_back(code);
        return code == EVENT_NOTIFY ? 99 : ListMenu::onUnhandledEvent(code);
    }
    std::vector<int> unhandled;
};

TEST_F(ListModelTest, AnotherFamilysTableReplacesTheToolkitsCodes) {
    ListFamily family = {};
    family.boost = countBoost;
    family.keys = kOtherKeys;
    family.keyCount = std::size(kOtherKeys);
    family.otherKeys = ListStep::Unhandled;
    family.firstRowStop = 66;
    family.text = noText;
    family.emptyText = -1;

    CountingAction action(7);
    LetterList list(family);
    for (int i = 0; i < 20; ++i)
        list.insertItem(new TextMenuItem(std::to_string(i).c_str(), nullptr, &action, false, family));
    list.setWrap(false);
    struct Step {
        int key;
        bool sidePaging, shoulderPaging, bConfirms;
        int result, cursor, boosts;
    } steps[] = {
        {KEY_UP, false, true, false, 66, 0, 1},
        {KEY_DOWN, false, true, false, -1, 1, 1},
        {KEY_RIGHT, false, true, false, 65, 1, 1},
        {KEY_RIGHT, true, true, false, -1, 7, 1},
        {KEY_LEFT, true, true, false, -1, 1, 1},
        {KEY_HOTKEY2, false, true, false, -1, 7, 1},
        {KEY_HOTKEY2, false, false, false, KEY_HOTKEY2, 7, 0},  // no paging: no boost either
        {KEY_HOTKEY1, false, true, false, -1, 1, 1},
        {KEY_A, false, true, false, 7, 1, 1},
        {KEY_A, false, true, true, 60, 1, 1},
        {KEY_B, false, true, true, 7, 1, 1},
        {KEY_B, false, true, false, 60, 1, 1},
        {KEY_Y, false, true, true, 7, 1, 0},
        {KEY_START, false, true, false, KEY_START, 1, 0},
        {EVENT_HOTPLUG, false, true, false, -1, 1, 0},
        {EVENT_NOTIFY, false, true, false, 99, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        clock.advance(300);
        list.setSidePaging(s.sidePaging);
        list.setShoulderPaging(s.shoulderPaging);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, s.bConfirms ? 1 : 0);
        sBoosts = 0;
        EXPECT_EQ(list.handleEvent(s.key), s.result);
        EXPECT_EQ(list.getCurrentPos(), s.cursor);
        EXPECT_EQ(sBoosts, s.boosts);
    }
    EXPECT_EQ(list.unhandled, (std::vector<int>{EVENT_HOTPLUG, EVENT_NOTIFY}));
}

TEST_F(ListModelTest, EventHandlingReadsTheToolkitsInput) {
    headless::initSdl();
    events::flush();
    auto list = listOf(5);
    events::push(events::hat(SDL_HAT_DOWN));
    EXPECT_EQ(list->eventHandling(), KEY_DOWN);
    EXPECT_EQ(list->getCurrentPos(), 1);
    events::push(events::user(EVENT_CHDIR));
    EXPECT_EQ(list->eventHandling(), EVENT_CHDIR);
    EXPECT_EQ(list->eventHandling(), KEY_NONE);
    reset_repeat_key();
    SDL_Quit();
}

}  // namespace
