// The panel's grid: first-fit placement and focus movement as pure
// functions over tables of blocks, then the same through the loaded
// packages and the layout document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

std::vector<int> place(const std::vector<OsdBlock>& blocks, std::vector<int>* grid = nullptr) {
    int cells[kGridCells];
    std::vector<int> starts(blocks.size());
    osd_layout_place(blocks.data(), static_cast<int>(blocks.size()), cells, starts.data());
    if (grid)
        grid->assign(cells, cells + kGridCells);
    return starts;
}

std::vector<OsdBlock> ones(int n) {
    return std::vector<OsdBlock>(static_cast<size_t>(n), OsdBlock{OSD_WIDGET_TOGGLE, 1, 1});
}

TEST(Placement, FirstFitInReadingOrder) {
    struct Case {
        const char* what;
        std::vector<OsdBlock> blocks;
        std::vector<int> starts;
    };
    const OsdBlock t11{OSD_WIDGET_TOGGLE, 1, 1}, s41{OSD_WIDGET_SLIDER, 4, 1}, a22{OSD_WIDGET_APP, 2, 2},
        a42{OSD_WIDGET_APP, 4, 2}, t12{OSD_WIDGET_STATIC, 1, 2};
    std::vector<OsdBlock> fullButOne = ones(31);
    fullButOne.push_back(t11);
    std::vector<OsdBlock> thirtyTwoAndAnother = ones(32);
    thirtyTwoAndAnother.push_back(t11);
    std::vector<int> upTo31;
    for (int i = 0; i < 32; ++i) upTo31.push_back(i);
    std::vector<int> upTo31AndNone = upTo31;
    upTo31AndNone.push_back(-1);
    std::vector<OsdBlock> sixOnesThenTall = ones(24);
    sixOnesThenTall.push_back(t12);
    std::vector<int> sixOnesThenTallStarts(upTo31.begin(), upTo31.begin() + 24);
    sixOnesThenTallStarts.push_back(-1);

    const Case cases[] = {
        {"2x2, 1x1, 1x1, 4x1", {a22, t11, t11, s41}, {0, 2, 3, 4}},
        {"a small block fills the hole left of a large one", {t11, a42, t11, t11}, {0, 1, 5, 6}},
        {"a later block fills cells above-left of an earlier one", {s41, s41, a42, t11}, {0, 4, 8, 12}},
        {"cell 31 when all others are full", fullButOne, upTo31},
        {"nothing past 32 cells", thirtyTwoAndAnother, upTo31AndNone},
        {"a 1x2 never in the bottom row", sixOnesThenTall, sixOnesThenTallStarts},
        {"gridwidth 5, gridheight 3 and 0 skipped",
         {{OSD_WIDGET_TOGGLE, 5, 1}, {OSD_WIDGET_TOGGLE, 1, 3}, {OSD_WIDGET_TOGGLE, 0, 1}, t11},
         {-1, -1, -1, 0}},
        {"types outside 1..4 skipped", {{OSD_WIDGET_NONE, 1, 1}, {5, 1, 1}, t11}, {-1, -1, 0}},
        {"a 4x1 never across a row's end",
         {{OSD_WIDGET_TOGGLE, 3, 1}, {OSD_WIDGET_TOGGLE, 3, 1}, s41},
         {0, 3, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(place(c.blocks), c.starts);
    }
}

TEST(Placement, TheGridHoldsShowIndicesAndRectanglesFollowTheCells) {
    std::vector<int> grid;
    place({{OSD_WIDGET_APP, 2, 2},
           {OSD_WIDGET_TOGGLE, 1, 1},
           {OSD_WIDGET_TOGGLE, 1, 1},
           {OSD_WIDGET_SLIDER, 4, 1}},
          &grid);
    const std::vector<int> want = {0,  0,  1,  2,  3,  3,  3,  3,   //
                                   0,  0,  -1, -1, -1, -1, -1, -1,  //
                                   -1, -1, -1, -1, -1, -1, -1, -1,  //
                                   -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(grid, want);

    struct Case {
        int start, gw, gh;
        SDL_Rect rect;
    };
    for (const Case& c : {Case{0, 1, 1, {80, 90, 120, 120}}, Case{9, 2, 2, {220, 230, 260, 260}},
                          Case{31, 1, 1, {1060, 510, 120, 120}}, Case{4, 4, 2, {640, 90, 540, 260}}}) {
        const SDL_Rect r = osd_cell_rect(c.start, c.gw, c.gh);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}),
                  std::vector<int>({c.rect.x, c.rect.y, c.rect.w, c.rect.h}))
            << "start " << c.start;
    }
}

TEST(Placement, TheOffsetSearchServesAnyBlockShape) {
    int grid[kGridCells];
    std::fill(grid, grid + kGridCells, -1);
    grid[0] = 9;
    // An L of three cells, two columns wide.
    const int shape[] = {0, 8, 9};
    EXPECT_EQ(osd_layout_find_slot_by_size(4, grid, kGridCells, shape, 3, 2), 1);
    EXPECT_EQ(grid[1], 4);
    EXPECT_EQ(grid[9], 4);
    EXPECT_EQ(grid[10], 4);
    // Not across a row's end, not below the grid.
    const int wide[] = {0, 1};
    std::fill(grid, grid + kGridCells, 0);
    grid[7] = grid[8] = -1;
    EXPECT_EQ(osd_layout_find_slot_by_size(1, grid, kGridCells, wide, 2, 2), -1);
    const int tall[] = {0, 8};
    grid[31] = -1;
    EXPECT_EQ(osd_layout_find_slot_by_size(1, grid, kGridCells, tall, 2, 1), -1);
}

TEST(Focus, TheCellLookedAtWrapsRoundTheGrid) {
    struct Case {
        const char* what;
        int start, gw, gh, direction, cell;
    };
    const Case cases[] = {
        {"right of a row's last block: column 0 of the same row", 6, 2, 1, OSD_RIGHT, 0},
        {"right of a 4x1 at 4", 4, 4, 1, OSD_RIGHT, 0},
        {"right within the row", 2, 1, 1, OSD_RIGHT, 3},
        {"left of column 0: column 7", 8, 1, 1, OSD_LEFT, 15},
        {"up from row 0: row 3", 2, 1, 1, OSD_UP, 26},
        {"down from row 3: row 0", 27, 1, 1, OSD_DOWN, 3},
        {"down from a 1x2 in rows 0 and 1: row 2 below its start", 5, 1, 2, OSD_DOWN, 21},
        {"down from a 1x2 in rows 2 and 3: row 0", 21, 1, 2, OSD_DOWN, 5},
        {"up from a 2x2 in rows 1 and 2", 9, 2, 2, OSD_UP, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(osd_layout_target_cell(c.start, c.gw, c.gh, c.direction), c.cell);
    }
}

// The same through packages made at test time.
class Layout : public osdtest::PanelTest {};

TEST_F(Layout, FocusMovesBetweenPlacedWidgetsAndStaysBeforeAnEmptyCell) {
    // Row 0: a 2x2 at 0, toggles at 2 and 3, a 4x1 slider at 4; row 1 has
    // the 2x2's lower half only.
    osdtest::makePackage("big", osdtest::widgetConfig("app", "big", 2, 2));
    osdtest::makePackage("t1", osdtest::widgetConfig("toggle", "t1", 1, 1));
    osdtest::makePackage("t2", osdtest::widgetConfig("toggle", "t2", 1, 1));
    osdtest::makePackage("bar", osdtest::widgetConfig("slider", "bar", 4, 1));
    osdtest::writeLayout({"big", "t1", "t2", "bar"});
    startPanel();
    ASSERT_EQ(osd_widgets_shown(), 4);
    auto focused = [] { return std::string(osd_layout_get_focus_wg()->package); };
    EXPECT_EQ(focused(), "big");
    EXPECT_EQ(osd_layout_focus_cell(), 0);

    struct Step {
        int direction, result;
        const char* package;
        int cell;
    };
    const Step steps[] = {
        {OSD_RIGHT, 0, "t1", 2},  {OSD_RIGHT, 0, "t2", 3},
        {OSD_RIGHT, 0, "bar", 4}, {OSD_RIGHT, 0, "big", 0},  // wraps to column 0 of the row
        {OSD_DOWN, -1, "big", 0},                            // row 2 is empty: stays
        {OSD_LEFT, 0, "bar", 4},                             // column 7 of row 0
        {OSD_DOWN, -1, "bar", 4}, {OSD_UP, -1, "bar", 4},    // rows 1 and 3 below and above it: empty
        {OSD_LEFT, 0, "t2", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("towards ") + std::to_string(s.direction) + " to " + s.package);
        EXPECT_EQ(osd_layout_move(s.direction), s.result);
        EXPECT_EQ(focused(), s.package);
        EXPECT_EQ(osd_layout_focus_cell(), s.cell);
    }
}

TEST_F(Layout, APackageNamedTwiceIsShownTwiceAndKeepsItsSecondPlace) {
    osdtest::makePackage("a", osdtest::widgetConfig("toggle", "a", 1, 1));
    osdtest::makePackage("b", osdtest::widgetConfig("static", "b", 2, 1));
    osdtest::writeLayout({"a", "b", "missing", "a"});
    startPanel();
    ASSERT_EQ(osd_widgets_shown(), 3);
    EXPECT_EQ(osd_widget_shown(0), osd_widget_shown(2));
    const OsdWidget* a = osd_widget_shown(0);
    EXPECT_EQ(a->start, 3);
    EXPECT_EQ(a->x, 3 * 140 + 80);
    const int* grid = osd_layout_grid();
    EXPECT_EQ(std::vector<int>(grid, grid + 4), (std::vector<int>{0, 1, 1, 2}));
    // The focus is on the widget, which now starts at cell 3; cell 0 still
    // holds its first place, and reaching it focuses the widget at cell 3.
    EXPECT_EQ(osd_layout_get_focus_wg(), a);
    EXPECT_EQ(osd_layout_move(OSD_RIGHT), -1) << "cell 4 is empty";
    EXPECT_EQ(osd_layout_move(OSD_LEFT), 0);
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "b");
    EXPECT_EQ(osd_layout_focus_cell(), 1);
    EXPECT_EQ(osd_layout_move(OSD_LEFT), 0);
    EXPECT_EQ(osd_layout_get_focus_wg(), a);
    EXPECT_EQ(osd_layout_focus_cell(), 3);
}

TEST_F(Layout, TheFocusStartsOnTheFirstPlacedWidget) {
    osdtest::makePackage("huge", osdtest::widgetConfig("toggle", "huge", 5, 1));
    osdtest::makePackage("small", osdtest::widgetConfig("toggle", "small", 1, 1));
    osdtest::writeLayout({"huge", "small"});
    startPanel();
    EXPECT_EQ(osd_widget_shown(0)->placed, 0);
    EXPECT_EQ(osd_widget_shown(0)->start, -1);
    ASSERT_NE(osd_layout_get_focus_wg(), nullptr);
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "small") << "never a widget that is not drawn";

    // Nothing placed at all: no focus, and moving changes nothing.
    osdtest::writeLayout({"huge"});
    startPanel();
    EXPECT_EQ(osd_layout_get_focus_wg(), nullptr);
    EXPECT_EQ(osd_layout_move(OSD_RIGHT), 0);
    EXPECT_EQ(osd_layout_get_focus_wg(), nullptr);
}

}  // namespace
}  // namespace veilpane
