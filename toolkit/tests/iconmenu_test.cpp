// The icon menus' shared part: the ring of items, the cursor and page rules
// as tables without a screen, the page position, the focused column after
// insertions, and the keys with another program's codes.
#include "panora/iconmenu.h"

#include <statora/keycodes.h>
#include <statora/keyshm.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panora/circlist.h"

namespace {

// The ring, through its operations. Items are small integers.
void* item(intptr_t v) {
    return reinterpret_cast<void*>(v);
}
intptr_t value(void* p) {
    return reinterpret_cast<intptr_t>(p);
}
std::vector<int> contents(LIST* head) {
    std::vector<int> out;
    list_foreach(
        head, [](void* data, void* user) { static_cast<std::vector<int>*>(user)->push_back(value(data)); },
        &out);
    return out;
}
int byValue(void* a, void* b) {
    return static_cast<int>(value(a) - value(b));
}

TEST(CircularList, OperationsKeepTheRingClosed) {
    LIST* head = nullptr;
    EXPECT_EQ(list_nb_item(head), 0);
    EXPECT_EQ(list_get_item_by_index(head, 0), nullptr);
    head = list_append(head, item(2));
    EXPECT_EQ(head->next, head);  // one node points to itself
    head = list_append(head, item(3));
    head = list_prepend(head, item(1));
    EXPECT_EQ(contents(head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list_nb_item(head), 3);
    EXPECT_EQ(head->next->next->next, head);
    EXPECT_EQ(value(list_get_item_by_index(head, 2)), 3);
    for (int outside : {-1, 3, 4}) EXPECT_EQ(list_get_item_by_index(head, outside), nullptr) << outside;

    head = list_insert_sort(head, item(0), byValue);
    head = list_insert_sort(head, item(5), byValue);
    head = list_insert_sort(head, item(4), byValue);
    EXPECT_EQ(contents(head), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    bool inserted = true;
    head = list_insert_sort_unique(head, item(3), byValue, &inserted);
    EXPECT_FALSE(inserted);
    head = list_insert_sort_unique(head, item(6), byValue, &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(contents(head), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    head = list_remove(head, item(0));  // the head
    head = list_remove(head, item(6));  // the last
    head = list_remove(head, item(3));
    head = list_remove(head, item(9));  // not there
    EXPECT_EQ(contents(head), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(head->next->next->next->next, head);

    static std::vector<int> released;
    released.clear();
    list_erase_all(head, [](void* data) { released.push_back(value(data)); });
    EXPECT_EQ(released, (std::vector<int>{1, 2, 4, 5}));

    LIST* one = list_append(nullptr, item(7));
    EXPECT_EQ(list_remove(one, item(7)), nullptr);
}

// The cursor rules. Shapes: 2 x 4 pages (8 items a page), one row of 5.
IconShape grid(int count, bool wrap = true) {
    return {2, 4, count, wrap};
}
IconShape row(int count, int cols = 5) {
    return {1, cols, count, true};
}

struct MoveCase {
    const char* name;
    IconShape shape;
    IconCursor from;
    int key;
    IconCursor to;
    IconMove result = IconMove::Moved;
};

bool same(const IconCursor& a, const IconCursor& b) {
    return a.cursor == b.cursor && a.first == b.first && a.last == b.last && a.focus == b.focus;
}
std::string show(const IconCursor& c) {
    return "{" + std::to_string(c.cursor) + ", " + std::to_string(c.first) + ", " + std::to_string(c.last) +
           ", " + std::to_string(c.focus) + "}";
}

TEST(IconCursorRules, DirectionKeys) {
    const MoveCase cases[] = {
        // Two items in a 2 x 4 grid, the page fitted by a first drawing (0 .. 1).
        {"right from the second goes to the first", grid(2), {1, 0, 1, 0}, KEY_RIGHT, {0, 0, 7, 0}},
        {"left from the first goes to the second", grid(2), {0, 0, 1, 0}, KEY_LEFT, {1, 8, 1, 0}},
        {"down from the first lands on the second", grid(2), {0, 0, 1, 0}, KEY_DOWN, {1, 0, 1, 0}},
        {"up from the second stays", grid(2), {1, 0, 1, 0}, KEY_UP, {1, 0, 1, 0}},
        // Ten items in pages of eight.
        {"left from the first: the last, past the last page",
         grid(10),
         {0, 0, 7, 0},
         KEY_LEFT,
         {9, 16, 9, 0}},
        {"right from the first row's last cell: the next page",
         grid(10),
         {3, 0, 7, 0},
         KEY_RIGHT,
         {8, 0, 7, 0}},
        {"right from the second row's last cell: the next page's last row",
         grid(10),
         {7, 0, 7, 0},
         KEY_RIGHT,
         {8, 8, 9, 0}},
        {"left from the next page's first cell: back to the first row's last",
         grid(10),
         {8, 8, 9, 0},
         KEY_LEFT,
         {3, 8, 9, 0}},
        {"right from the last item: the first page", grid(10), {9, 8, 9, 0}, KEY_RIGHT, {0, 0, 7, 0}},
        {"right in a row", grid(10), {1, 0, 7, 0}, KEY_RIGHT, {2, 0, 7, 0}},
        {"down from the top row", grid(10), {2, 0, 7, 0}, KEY_DOWN, {6, 0, 7, 0}},
        {"down from the bottom row: back to the top", grid(10), {6, 0, 7, 0}, KEY_DOWN, {2, 0, 7, 0}},
        {"down onto a short row: the page's last item", grid(10), {8, 8, 9, 0}, KEY_DOWN, {9, 8, 9, 0}},
        {"up from the top row wraps to the bottom", grid(10), {1, 0, 7, 0}, KEY_UP, {5, 0, 7, 0}},
        {"up from the top row without wrap-around",
         grid(10, false),
         {1, 0, 7, 0},
         KEY_UP,
         {1, 0, 7, 0},
         IconMove::TopStop},
        {"up from the bottom row", grid(10, false), {5, 0, 7, 0}, KEY_UP, {1, 0, 7, 0}},
        {"one column: no vertical move", {2, 1, 4, true}, {1, 0, 1, 0}, KEY_DOWN, {1, 0, 1, 0}},
        {"another key does nothing", grid(10), {1, 0, 7, 0}, KEY_A, {1, 0, 7, 0}},
        // One row of five columns, eight items.
        {"row: right moves the focus to the middle", row(8), {1, 0, 4, 1}, KEY_RIGHT, {2, 0, 4, 2}},
        {"row: right keeps the focus left of the last column", row(8), {3, 1, 5, 3}, KEY_RIGHT, {4, 1, 5, 3}},
        {"row: right onto the last item: the last column", row(8), {6, 3, 7, 3}, KEY_RIGHT, {7, 3, 7, 4}},
        {"row: right from the last item: the first, column 0", row(8), {7, 3, 7, 4}, KEY_RIGHT, {0, 3, 7, 0}},
        {"row: left from the first: the last, last column", row(8), {0, 0, 4, 0}, KEY_LEFT, {7, 0, 4, 4}},
        {"row: left from the second: column 0", row(8), {1, 0, 4, 1}, KEY_LEFT, {0, 0, 4, 0}},
        {"row: left keeps the focus at column 1", row(8), {4, 3, 7, 1}, KEY_LEFT, {3, 3, 7, 1}},
        {"row: left moves the focus left", row(8), {4, 1, 5, 3}, KEY_LEFT, {3, 1, 5, 2}},
        {"row of three items: left from the first", row(3), {0, -1, 3, 0}, KEY_LEFT, {2, -1, 3, 2}},
        {"row: down does nothing", row(8), {4, 1, 5, 3}, KEY_DOWN, {4, 1, 5, 3}},
        // An empty menu.
        {"empty grid: left leaves no item under the cursor", grid(0), {0, 0, 0, 0}, KEY_LEFT, {-1, 0, -1, 0}},
    };
    for (const MoveCase& c : cases) {
        IconCursor at = c.from;
        IconMove result = moveIconCursor(at, c.shape, c.key);
        EXPECT_TRUE(same(at, c.to)) << c.name << ": " << show(at) << " expected " << show(c.to);
        EXPECT_EQ(result, c.result) << c.name;
    }
}

struct FitCase {
    const char* name;
    IconShape shape;
    IconCursor from;
    IconCursor to;
};

TEST(IconCursorRules, TheGridDrawingFitsThePage) {
    const FitCase cases[] = {
        {"the first drawing shows the first page, the first item", grid(10), {5, 0, 0, 0}, {0, 0, 7, 0}},
        {"a first page cut at the last item", grid(2), {0, 0, 0, 0}, {0, 0, 1, 0}},
        {"left from the first: page 2, cursor on item 9", grid(10), {9, 16, 9, 0}, {9, 8, 9, 0}},
        {"left from the first of eight: one page", grid(8), {7, 8, 7, 0}, {7, 0, 7, 0}},
        {"left from the first of nine", grid(9), {8, 8, 8, 0}, {8, 8, 8, 0}},
        {"right onto the next page", grid(10), {8, 0, 7, 0}, {8, 8, 9, 0}},
        {"back onto the first page", grid(10), {3, 8, 9, 0}, {3, 0, 7, 0}},
        {"a cursor on the page stays", grid(20), {12, 8, 15, 0}, {12, 8, 15, 0}},
        // Refilled with fewer items: the nearest item's page.
        {"refilled, the cursor past the items", grid(3), {9, 8, 9, 0}, {2, 0, 2, 0}},
        {"refilled, the page past the items", grid(12), {9, 16, 23, 0}, {9, 8, 11, 0}},
        {"items after a left on the empty menu", grid(3), {-1, 0, -1, 0}, {0, 0, 2, 0}},
    };
    for (const FitCase& c : cases) {
        IconCursor at = c.from;
        fitIconGrid(at, c.shape);
        EXPECT_TRUE(same(at, c.to)) << c.name << ": " << show(at) << " expected " << show(c.to);
    }
}

TEST(IconCursorRules, TheRowDrawingFitsTheRow) {
    const FitCase cases[] = {
        {"the first drawing: the cursor on the focused column", row(8), {0, 0, 0, 1}, {1, 0, 4, 1}},
        {"three columns, first drawing", row(5, 3), {0, 0, 0, 0}, {0, 0, 2, 0}},
        {"fewer items than columns, first drawing", row(3), {0, 0, 0, 0}, {0, -1, 3, 0}},
        {"the row starts focus columns before the cursor", row(8), {4, 1, 4, 3}, {4, 1, 5, 3}},
        {"the last item at the last column", row(8), {7, 1, 5, 4}, {7, 3, 7, 4}},
        {"a start before the first item wraps around", row(8), {0, 1, 5, 1}, {0, 7, 11, 1}},
        // Refilled with fewer items.
        {"refilled: the last item, the focus not right of it", row(2), {7, 3, 7, 4}, {1, 0, 4, 1}},
    };
    for (const FitCase& c : cases) {
        IconCursor at = c.from;
        fitIconRow(at, c.shape);
        EXPECT_TRUE(same(at, c.to)) << c.name << ": " << show(at) << " expected " << show(c.to);
    }
}

TEST(IconCursorRules, PagePositionAndFocusedColumn) {
    struct PageCase {
        int count, cursor, page, pages;
    } pages[] = {{1, 0, 1, 1}, {8, 7, 1, 1}, {9, 8, 2, 2}, {10, 8, 2, 2}, {16, 15, 2, 2}, {17, 16, 3, 3}};
    for (const PageCase& c : pages) {
        IconPage p = iconMenuPage({c.cursor, 0, 0, 0}, grid(c.count));
        EXPECT_EQ(p.page, c.page) << c.count << " items, cursor " << c.cursor;
        EXPECT_EQ(p.pages, c.pages) << c.count << " items";
    }
    struct FocusCase {
        int count, cols, focus, expected;
    } focus[] = {
        {3, 4, 0, 0},   {4, 4, 0, 1}, {5, 5, 0, 1}, {5, 5, 1, 1},
        {10, 10, 0, 4}, {3, 3, 0, 0}, {6, 5, 3, 3}, {1, 1, 0, 0},  // no column left of a single one
    };
    for (const FocusCase& c : focus)
        EXPECT_EQ(iconFocusAfterInsert(c.count, c.cols, c.focus), c.expected)
            << c.count << " items of " << c.cols << " columns";
}

// A menu of counted items, with the launcher's codes: back 60, top stop 66,
// only the keys 9 to 13, 25 and 44 to 49 passed on.
int sDeleted = 0;
void countDelete(void*) {
    ++sDeleted;
}
int launcherOther(int code) {
    return (code >= KEY_START && code <= KEY_HOTKEY2) || code == 25 || (code >= 44 && code <= 49) ? code : 0;
}
constexpr IconMenuCodes kLauncherCodes = {60, 66, launcherOther};

class CountedMenu : public IconMenuCore {
public:
    CountedMenu(int rows, int cols) : IconMenuCore(rows, cols, kLauncherCodes, countDelete) {}
    int select() override { return -1; }
    int onSelected(int key) override {
        chosen.push_back(key);
        return 100 + getCurrentPos();
    }
    void draw() override { fitGridPage(); }
    std::vector<int> chosen;
};

class IconMenuCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        sDeleted = 0;
    }
    void TearDown() override { UninitKeyShm(&gShmInfo); }
};

TEST_F(IconMenuCoreTest, ItemsInInsertionOrderDeletedWithTheMenu) {
    {
        CountedMenu menu(1, 4);
        for (intptr_t i = 1; i <= 4; ++i) {
            menu.insertItem(item(i));
            EXPECT_EQ(menu.getFocusIdx(), i < 4 ? 0 : 1) << "after item " << i;
        }
        EXPECT_EQ(menu.getListNum(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(value(menu.getItemByIndex(i)), i + 1);
        for (int outside : {-1, 4, 100}) EXPECT_EQ(menu.getItemByIndex(outside), nullptr) << outside;
        testing::internal::CaptureStdout();
        menu.dumpList();
        menu.freeListItem();
        menu.dumpList();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("listhead"), std::string::npos) << log;
        EXPECT_NE(log.find("IconMenu::freeListItem\n"), std::string::npos) << log;
        EXPECT_NE(log.find(": empty list\n"), std::string::npos) << log;
        EXPECT_EQ(sDeleted, 4);
        EXPECT_EQ(menu.getListNum(), 0);
        menu.insertItem(item(9));
        EXPECT_EQ(menu.getFocusIdx(), 1);  // kept across refills
    }
    EXPECT_EQ(sDeleted, 5);  // the menu's destructor deletes what it holds
}

TEST_F(IconMenuCoreTest, KeysWithAnotherProgramsCodes) {
    struct KeyCase {
        const char* name;
        bool bConfirms;
        int key;
        int result;
        std::vector<int> chosen;
    } cases[] = {
        {"A confirms", false, KEY_A, 100, {KEY_A}},
        {"Y confirms", false, KEY_Y, 100, {KEY_Y}},
        {"B backs out", false, KEY_B, 60, {}},
        {"X backs out", false, KEY_X, 60, {}},
        {"B confirms when swapped", true, KEY_B, 100, {KEY_B}},
        {"A backs out when swapped", true, KEY_A, 60, {}},
        {"UP on the top row", false, KEY_UP, 66, {}},
        {"START passes", false, KEY_START, KEY_START, {}},
        {"a storage event passes", false, 44, 44, {}},
        {"another code gives 0", false, 30, 0, {}},
    };
    for (const KeyCase& c : cases) {
        CountedMenu menu(2, 4);
        menu.setWrap(false);
        for (intptr_t i = 0; i < 3; ++i) menu.insertItem(item(i));
        menu.draw();
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        EXPECT_EQ(menu.handleKey(c.key), c.result) << c.name;
        EXPECT_EQ(menu.chosen, c.chosen) << c.name;
    }
}

}  // namespace
