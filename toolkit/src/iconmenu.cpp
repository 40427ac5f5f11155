#include "panora/iconmenu.h"

#include <algorithm>

#include <statora/keycodes.h>
#include <statora/logger.h>

#include "panora/inputcore.h"
#include "panora/surface.h"

namespace {

constexpr int kIconCacheSize = 100;

struct Grid {
    int rows, cols, page, count;
};

Grid gridOf(const IconShape& shape) {
    int rows = std::max(shape.rows, 1), cols = std::max(shape.cols, 1);
    return {rows, cols, rows * cols, shape.count};
}

// Keeps the cursor on the visible page.
void clampToPage(IconCursor& at) {
    if (at.cursor < at.first)
        at.cursor = at.first;
    if (at.cursor > at.last)
        at.cursor = at.last;
}

IconMove moveUp(IconCursor& at, const Grid& g, bool wrap) {
    if (g.cols < 2)
        return wrap ? IconMove::Moved : IconMove::TopStop;
    int p = at.cursor - at.first;
    if (p >= g.cols) {
        at.cursor -= g.cols;
    } else if (wrap) {
        at.cursor = at.first + (g.rows - 1) * g.cols + p % g.cols;  // the page's bottom row
    } else {
        return IconMove::TopStop;
    }
    clampToPage(at);
    return IconMove::Moved;
}

void moveDown(IconCursor& at, const Grid& g) {
    if (g.cols < 2)
        return;
    int p = at.cursor - at.first;
    if (p >= (g.rows - 1) * g.cols)
        at.cursor = at.first + p % g.cols;  // back to the page's top row
    else
        at.cursor += g.cols;
    clampToPage(at);
}

void moveLeft(IconCursor& at, const Grid& g) {
    int n = g.count;
    int target;
    if (g.rows == 1) {
        if (at.cursor >= 2 && at.focus > 1)
            --at.focus;
        else if (at.cursor == 1)
            at.focus = 0;
        target = at.cursor - 1;
    } else if (at.cursor % g.cols == 0) {
        target = at.cursor - (g.cols * (g.rows - 1) + 1);  // the same row's last cell, a page before
    } else {
        target = at.cursor - 1;
    }
    if (target >= 0) {
        at.cursor = target;
        return;
    }
    // From the first item to the last.
    at.cursor = n - 1;
    if (g.rows == 1) {
        at.focus = n <= g.cols ? n - 1 : g.cols - 1;
    } else {
        // The drawing moves a page starting past the cursor back by one.
        at.last = n - 1;
        at.first = ((n - 1 + g.page - 1) / g.page) * g.page;
    }
}

void moveRight(IconCursor& at, const Grid& g) {
    int n = g.count;
    if (g.rows == 1) {
        if (at.cursor < n - 2 && at.focus < g.cols - 2)
            ++at.focus;
        else if (at.cursor == n - 2)
            at.focus = std::min(n, g.cols) - 1;
        if (at.cursor + 1 < n) {
            ++at.cursor;
        } else {
            at.cursor = 0;
            at.focus = 0;
        }
        return;
    }
    int target = at.cursor % g.cols == g.cols - 1 ? at.cursor + g.cols * (g.rows - 1) + 1  // next page
                                                  : at.cursor + 1;
    if (target < n) {
        at.cursor = target;
        return;
    }
    int next = ((at.cursor + g.page - 1) / g.page) * g.page;
    int row = (at.cursor % g.page + g.cols - 1) / g.cols;
    if (n <= next) {
        // No further page: the first page.
        at.cursor = (row - 1) * g.cols;
        at.first = 0;
        at.last = g.page - 1;
        return;
    }
    int rowsNext = (g.cols - 1 + n - next) / g.cols;
    if (rowsNext >= row) {
        at.cursor = 0;
        at.first = 0;
        at.last = g.page - 1;
    } else {
        at.cursor = next + (rowsNext - 1) * g.cols;
        at.first = next;
        at.last = n - 1;
    }
}

void deleteNothing(void*) {}

}  // namespace

IconMove moveIconCursor(IconCursor& at, const IconShape& shape, int key) {
    Grid g = gridOf(shape);
    switch (key) {
        case KEY_UP:
            return moveUp(at, g, shape.wrap);
        case KEY_DOWN:
            moveDown(at, g);
            break;
        case KEY_LEFT:
            moveLeft(at, g);
            break;
        case KEY_RIGHT:
            moveRight(at, g);
            break;
        default:
            break;
    }
    return IconMove::Moved;
}

void fitIconGrid(IconCursor& at, const IconShape& shape) {
    Grid g = gridOf(shape);
    int n = g.count;
    if (n > 0 && (at.cursor < 0 || at.cursor >= n || at.first >= n)) {
        // The items changed under the cursor: the page of the nearest item.
        at.cursor = std::clamp(at.cursor, 0, n - 1);
        at.first = at.cursor / g.page * g.page;
        at.last = at.first + g.page - 1;
    }
    if (at.first == 0 && at.last == 0) {
        at.last = g.page - 1;
        at.cursor = 0;
    }
    if (at.cursor < at.first) {
        at.first = std::max(at.first - g.page, 0);
        at.last = at.first + g.page - 1;
    }
    if (at.cursor > at.last) {
        at.first = at.last + 1;
        at.last = at.first + g.page - 1;
    }
    at.first = std::min(at.first, n - 1);
    at.last = std::min(at.last, n - 1);
}

void fitIconRow(IconCursor& at, const IconShape& shape) {
    Grid g = gridOf(shape);
    int n = g.count;
    if (at.first == 0 && at.last == 0) {
        at.cursor = at.focus;
        at.first = at.cursor - (g.cols / 2 - 1);
        at.last = at.cursor + (g.cols / 2 + 1);
        return;
    }
    if (n > 0 && (at.cursor < 0 || at.cursor >= n)) {
        // The items changed under the cursor: back onto them.
        at.cursor = std::clamp(at.cursor, 0, n - 1);
        at.focus = std::clamp(at.focus, 0, at.cursor);
    }
    at.first = at.cursor - at.focus;
    if (at.first < 0)
        at.first += n;
    else if (at.first >= n)
        at.first -= n;
    at.last = at.first + g.cols - 1;
}

IconPage iconMenuPage(const IconCursor& at, const IconShape& shape) {
    Grid g = gridOf(shape);
    return {at.cursor / g.page + 1, (g.count + g.page - 1) / g.page};
}

int iconFocusAfterInsert(int count, int cols, int focus) {
    if (count >= cols && focus == 0)
        return std::max(cols / 2 - 1, 0);
    return focus;
}

std::string iconCacheKey(const std::string& label, int w, int h) {
    return label + "_" + std::to_string(w) + "x" + std::to_string(h);
}

IconMenuCore::IconMenuCore(int rows, int cols, const IconMenuCodes& codes, void (*deleteItem)(void*),
                           const ListFamily& family)
    : ListMenu(true, family),
      mColNr(std::max(cols, 1)),
      mRowNr(std::max(rows, 1)),
      mIconCache(release_surface, kIconCacheSize),
      mCodes(codes),
      mDeleteItem(deleteItem ? deleteItem : deleteNothing) {}

IconMenuCore::~IconMenuCore() {
    freeListItem();
}

int IconMenuCore::eventHandling() {
    return handleKey(mFamily->readKey ? mFamily->readKey() : 0);
}

int IconMenuCore::handleKey(int key) {
    bool bConfirm = bConfirms();
    int confirm = bConfirm ? KEY_B : KEY_A;
    int back = bConfirm ? KEY_A : KEY_B;
    if (key == confirm || key == KEY_Y)
        return onSelected(key);
    if (key == back || key == KEY_X)
        return mCodes.back;
    if (key >= KEY_UP && key <= KEY_RIGHT) {
        IconCursor at = cursorState();
        IconMove move = moveIconCursor(at, shape(), key);
        setCursorState(at);
        return move == IconMove::TopStop ? mCodes.topStop : 0;
    }
    return mCodes.other ? mCodes.other(key) : key;
}

int IconMenuCore::onSelected(int) {
    return select();
}

void* IconMenuCore::getItemByIndex(int index) {
    if (index >= mListNum)
        return nullptr;
    return list_get_item_by_index(mItemList, index);
}

void IconMenuCore::insertItem(void* item) {
    LIST* head = list_append(mItemList, item);
    if (head == mItemList && list_nb_item(head) == mListNum) {
        // No node for it: the menu does not take the item.
        tprintf("IconMenu::insertItem: no memory\n");
        mDeleteItem(item);
        return;
    }
    mItemList = head;
    ++mListNum;
    mFocusIdx = iconFocusAfterInsert(mListNum, mColNr, mFocusIdx);
}

void IconMenuCore::freeListItem() {
    tprintf("IconMenu::freeListItem\n");
    list_erase_all(mItemList, mDeleteItem);
    mItemList = nullptr;
    mListNum = 0;
}

void IconMenuCore::dumpList() {
    if (!mItemList) {
        tprintf("IconMenu %p : empty list\n", static_cast<void*>(this));
        return;
    }
    tprintf("IconMenu %p listhead %p : ", static_cast<void*>(this), static_cast<void*>(mItemList));
    LIST* node = mItemList;
    do {
        tprintf("(data=%p,next=%p)=>", node->data, static_cast<void*>(node->next));
        node = node->next;
    } while (node != mItemList);
    tprintf("\n");
}

void IconMenuCore::setCursorState(const IconCursor& at) {
    mCursor = at.cursor;
    mFirst = at.first;
    mLast = at.last;
    mFocusIdx = at.focus;
}

void IconMenuCore::fitGridPage() {
    IconCursor at = cursorState();
    fitIconGrid(at, shape());
    setCursorState(at);
}

void IconMenuCore::fitRowPage() {
    IconCursor at = cursorState();
    fitIconRow(at, shape());
    setCursorState(at);
}
