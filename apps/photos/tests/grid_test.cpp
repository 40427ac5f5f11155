#include "mediaview/grid.h"

#include <gtest/gtest.h>
#include <statora/keycodes.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "glimlens.h"

namespace {

TEST(GridGeometry, CellsFollowEachProfilesFormula) {
    GridLayoutManager photos(photoProfile().grid);
    EXPECT_EQ(photos.mGridItemW, 155);
    EXPECT_EQ(photos.mGridItemH, 145);
    EXPECT_EQ(photos.mNumPerPage, 32);
    GridLayoutManager pages(fixture::pagesProfile().grid);
    EXPECT_EQ(pages.mGridItemW, 200);
    EXPECT_EQ(pages.mGridItemH, 285);
    EXPECT_EQ(pages.mNumPerPage, 12);

    struct Cell {
        GridLayoutManager* grid;
        int index;
        SDL_Rect rect;
    } cells[] = {
        {&photos, 0, {6, 70, 155, 145}},      {&photos, 7, {6 + 7 * 159, 70, 155, 145}},
        {&photos, 31, {1119, 517, 155, 145}}, {&photos, 40, {6, 70, 155, 145}},
        {&pages, 0, {20, 80, 200, 285}},      {&pages, 5, {1060, 80, 200, 285}},
        {&pages, 11, {1060, 375, 200, 285}},
    };
    for (const Cell& c : cells) {
        c.grid->setLayoutParams(c.index == 40 ? 41 : 40, c.index == 40 ? 40 : 0, 0);
        SDL_Rect rect{};
        ASSERT_EQ(c.grid->getGridRect(c.index, rect), 0) << c.index;
        EXPECT_EQ(rect.x, c.rect.x) << c.index;
        EXPECT_EQ(rect.y, c.rect.y) << c.index;
        EXPECT_EQ(rect.w, c.rect.w);
        EXPECT_EQ(rect.h, c.rect.h);
    }
    EXPECT_EQ(1119 + 155, 1274);  // the last column ends there
    EXPECT_EQ(1060 + 200, 1260);
    SDL_Rect rect{};
    photos.setLayoutParams(40, 8, 8);
    EXPECT_EQ(photos.getGridRect(7, rect), -1);   // before the page
    EXPECT_EQ(photos.getGridRect(40, rect), -1);  // past the list
    EXPECT_EQ(photos.getGridRect(39, rect), 0);
    photos.setLayoutParams(100, 8, 8);
    EXPECT_EQ(photos.getGridRect(40, rect), -1);  // past the page
}

struct MoveCase {
    const char* name;
    int total, pageStart, cursor;
    std::vector<int> keys;
    int wantPageStart, wantCursor;
};

void runMoves(GridLayoutManager& grid, const std::vector<MoveCase>& cases) {
    for (const MoveCase& c : cases) {
        grid.setLayoutParams(c.total, c.pageStart, c.cursor);
        for (int key : c.keys) EXPECT_EQ(grid.handleEvent(key), key);
        int total, pageStart, cursor, perPage;
        grid.getLayouParams(total, pageStart, cursor, perPage);
        EXPECT_EQ(cursor, c.wantCursor) << c.name;
        EXPECT_EQ(pageStart, c.wantPageStart) << c.name;
        EXPECT_EQ(total, c.total);
    }
}

TEST(GridCursor, MovesAndPagesOfThePhotoGrid) {
    GridLayoutManager grid(photoProfile().grid);
    runMoves(grid, {
                       {"down onto the next page", 40, 0, 30, {KEY_DOWN}, 32, 38},
                       {"and up again", 40, 32, 38, {KEY_UP}, 0, 30},
                       {"down in the last row", 40, 0, 33, {KEY_DOWN}, 0, 33},
                       {"up in the first row", 40, 0, 5, {KEY_UP}, 0, 5},
                       {"right from the last cell", 40, 32, 39, {KEY_RIGHT}, 32, 39},
                       {"left from the first", 40, 0, 0, {KEY_LEFT}, 0, 0},
                       {"right off the page", 40, 0, 31, {KEY_RIGHT}, 32, 32},
                       {"left off the page", 40, 32, 32, {KEY_LEFT}, 0, 31},
                       {"page forward", 40, 0, 13, {KEY_HOTKEY2}, 32, 39},
                       {"page forward to the last cell", 40, 0, 2, {KEY_HOTKEY2}, 32, 34},
                       {"no page past the last", 40, 32, 34, {KEY_HOTKEY2}, 32, 34},
                       {"no page forward on a short list", 20, 0, 3, {KEY_HOTKEY2}, 0, 3},
                       {"page back", 100, 64, 70, {KEY_HOTKEY1}, 32, 38},
                       {"page back inside the first span", 100, 8, 13, {KEY_HOTKEY1}, 0, 5},
                       {"no page back at the start", 100, 0, 13, {KEY_HOTKEY1}, 0, 13},
                       {"a page that starts at a row", 100, 8, 39, {KEY_DOWN}, 40, 47},
                       {"other keys", 40, 0, 3, {KEY_A, KEY_MENU_KEY, KEY_SELECT_COIN}, 0, 3},
                       {"an empty folder", 0, 0, 0, {KEY_RIGHT, KEY_DOWN, KEY_HOTKEY2}, 0, 0},
                       {"a single cell", 1, 0, 0, {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP}, 0, 0},
                   });
}

TEST(GridCursor, MovesAndPagesOfThePageGrid) {
    GridLayoutManager grid(fixture::pagesProfile().grid);
    runMoves(grid, {
                       {"down onto the next page", 20, 0, 10, {KEY_DOWN}, 12, 16},
                       {"and up again", 20, 12, 16, {KEY_UP}, 0, 10},
                       {"down in the last row", 20, 12, 14, {KEY_DOWN}, 12, 14},
                       {"page forward", 20, 0, 3, {KEY_HOTKEY2}, 12, 15},
                       {"page forward to the last cell", 20, 0, 10, {KEY_HOTKEY2}, 12, 19},
                   });
}

}  // namespace
