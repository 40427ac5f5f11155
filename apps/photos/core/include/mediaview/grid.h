// The geometry and the cursor of the browser's grid: cells of one size laid
// out in rows from the top left of an area, one page of rows x cols cells
// shown from a page start that is any multiple of the row length.
#ifndef MEDIAVIEW_GRID_H
#define MEDIAVIEW_GRID_H

#include <SDL2/SDL.h>

#include "mediaview/profile.h"

class GridLayoutManager {
public:
    GridLayoutManager(SDL_Rect rect, int row, int col, int xSpace, int ySpace,
                      CellFormula formula = CellFormula::OuterGaps);
    explicit GridLayoutManager(const GridGeometry& geometry);
    virtual ~GridLayoutManager() = default;

    void setLayoutParams(int total, int pageStart, int cur);
    void getLayouParams(int& total, int& pageStart, int& cur, int& numPerPage) const;
    // The cell of index: 0 with its rectangle, -1 when it is not on the page
    // or not in the list.
    int getGridRect(int index, SDL_Rect& rect) const;
    // Moves the cursor: up and down a row, left and right a cell, the
    // shoulder keys a page; the page follows the cursor. Returns key.
    int handleEvent(int key);

    int mTotalNum = 0;
    int mCurrentPos = 0;
    int mPageStartPos = 0;
    int mRow;
    int mCol;
    int mNumPerPage;
    int mXSpace;
    int mYSpace;
    int mGridItemW;
    int mGridItemH;
    SDL_Rect mDispayRect;

private:
    void pageBack();
    void pageForward();
};

#endif
