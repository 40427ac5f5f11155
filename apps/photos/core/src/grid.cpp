#include "mediaview/grid.h"

#include <statora/keycodes.h>

#include <algorithm>

GridLayoutManager::GridLayoutManager(SDL_Rect rect, int row, int col, int xSpace, int ySpace,
                                     CellFormula formula)
    : mRow(row), mCol(col), mNumPerPage(row * col), mXSpace(xSpace), mYSpace(ySpace), mDispayRect(rect) {
    int gapsX = formula == CellFormula::OuterGaps ? col + 1 : col - 1;
    int gapsY = formula == CellFormula::OuterGaps ? row + 1 : row - 1;
    mGridItemW = col > 0 ? (rect.w - gapsX * xSpace) / col : 0;
    mGridItemH = row > 0 ? (rect.h - gapsY * ySpace) / row : 0;
}

GridLayoutManager::GridLayoutManager(const GridGeometry& g)
    : GridLayoutManager(g.area, g.rows, g.cols, g.xSpace, g.ySpace, g.formula) {}

void GridLayoutManager::setLayoutParams(int total, int pageStart, int cur) {
    mTotalNum = total;
    mPageStartPos = pageStart;
    mCurrentPos = cur;
}

void GridLayoutManager::getLayouParams(int& total, int& pageStart, int& cur, int& numPerPage) const {
    total = mTotalNum;
    pageStart = mPageStartPos;
    cur = mCurrentPos;
    numPerPage = mNumPerPage;
}

int GridLayoutManager::getGridRect(int index, SDL_Rect& rect) const {
    if (index < mPageStartPos || index > mPageStartPos + mNumPerPage - 1 || index >= mTotalNum || mCol <= 0)
        return -1;
    int onPage = index - mPageStartPos;
    rect.x = mDispayRect.x + (mGridItemW + mXSpace) * (onPage % mCol);
    rect.y = mDispayRect.y + (mGridItemH + mYSpace) * (onPage / mCol);
    rect.w = mGridItemW;
    rect.h = mGridItemH;
    return 0;
}

void GridLayoutManager::pageBack() {
    mPageStartPos = std::max(0, mPageStartPos - mNumPerPage);
}

void GridLayoutManager::pageForward() {
    mPageStartPos += mNumPerPage;
}

int GridLayoutManager::handleEvent(int key) {
    if (mTotalNum <= 0)
        return key;
    switch (key) {
        case KEY_UP:
            if (mCurrentPos <= mCol - 1)
                break;
            mCurrentPos -= mCol;
            if (mCurrentPos < mPageStartPos)
                pageBack();
            break;
        case KEY_DOWN:
            if (mCurrentPos >= mTotalNum - mCol)
                break;
            mCurrentPos += mCol;
            if (mCurrentPos >= mPageStartPos + mNumPerPage)
                pageForward();
            break;
        case KEY_LEFT:
            if (mCurrentPos == 0)
                break;
            --mCurrentPos;
            if (mCurrentPos < mPageStartPos)
                pageBack();
            break;
        case KEY_RIGHT:
            if (mCurrentPos >= mTotalNum - 1)
                break;
            ++mCurrentPos;
            if (mCurrentPos >= mPageStartPos + mNumPerPage)
                pageForward();
            break;
        case KEY_HOTKEY1:
            if (mPageStartPos == 0)
                break;
            if (mPageStartPos < mNumPerPage) {
                mCurrentPos -= mPageStartPos;
                mPageStartPos = 0;
            } else {
                mPageStartPos -= mNumPerPage;
                mCurrentPos -= mNumPerPage;
            }
            break;
        case KEY_HOTKEY2:
            if (mPageStartPos >= mTotalNum - mNumPerPage)
                break;
            mPageStartPos += mNumPerPage;
            mCurrentPos = std::min(mCurrentPos + mNumPerPage, mTotalNum - 1);
            break;
        default:
            break;
    }
    return key;
}
