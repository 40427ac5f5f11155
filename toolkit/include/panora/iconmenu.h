// Menus of big icons: a list of items shown as pages of a grid (several
// rows) or as one row that scrolls around its focused cell, a cursor moved
// with the direction keys, and the chosen item's work.
//
// What every program's icon menu shares is here: the ring of items, the
// cursor and page rules (pure functions over an IconCursor, so they can be
// checked without a screen) and the mapping of keys to them. What differs
// between programs is given to IconMenuCore: the codes its keys return
// (IconMenuCodes), how an item is deleted, and, in the program's own
// subclass, the items, what choosing does and the drawing.
#ifndef PANORA_ICONMENU_H
#define PANORA_ICONMENU_H

#include <string>

#include "panora/circlist.h"
#include "panora/export.h"
#include "panora/listmenu.h"
#include "panora/lrucache.h"

// Where the cursor of an icon menu stands: the item under it, the first and
// last item of the visible page (both 0 before the first drawing) and, in
// the one-row layouts, the screen column of the focused cell.
struct IconCursor {
    int cursor = 0;
    int first = 0;
    int last = 0;
    int focus = 0;
};

// The menu's shape: rows and columns of one page (one row: the one-row
// layouts), the number of items and wrap-around (UP from the top row).
struct IconShape {
    int rows;
    int cols;
    int count;
    bool wrap;
};

enum class IconMove {
    Moved,    // done (the cursor may have stayed)
    TopStop,  // UP on the top row without wrap-around: nothing moved
};

// One direction key (KEY_UP, KEY_DOWN, KEY_LEFT or KEY_RIGHT; any other key
// does nothing). UP and DOWN move within the page, wrapping at its top and
// bottom rows; LEFT and RIGHT step through the items, a grid's first and last
// columns stepping into the same row of the page before and after, the ends
// wrapping to the other end.
PANORA_API IconMove moveIconCursor(IconCursor& at, const IconShape& shape, int key);
// What a grid's drawing does first: the first drawing shows the first page
// with the cursor on the first item, a cursor before or after the page
// moves the page by one, and the page is cut at the last item. A cursor or
// page outside the items (the list was refilled with fewer) comes back to
// the last item's page.
PANORA_API void fitIconGrid(IconCursor& at, const IconShape& shape);
// The same for the one-row layouts: the first drawing puts the cursor on
// the focused column, later ones start the row focus columns before the
// cursor (wrapping around the items). A cursor past the items comes back to
// the last one, with the focused column not right of it.
PANORA_API void fitIconRow(IconCursor& at, const IconShape& shape);
// The grid's position for the status bar: the cursor's page and the number
// of pages, from 1.
struct IconPage {
    int page;
    int pages;
};
PANORA_API IconPage iconMenuPage(const IconCursor& at, const IconShape& shape);
// The focused column after an insertion made the menu hold count items: the
// column left of the middle once the items fill a row and the column is
// still 0.
PANORA_API int iconFocusAfterInsert(int count, int cols, int focus);

// The codes a program's icon menu gives.
struct IconMenuCodes {
    int back;     // the back key and X
    int topStop;  // UP on the top row without wrap-around
    // What any other code gives (null: the code itself).
    int (*other)(int code);
};

// An icon menu: the ring of items (taken and deleted by the menu), its
// cursor and keys. A program's subclass draws it and says what choosing an
// item does.
class PANORA_API IconMenuCore : public ListMenu {
public:
    // rows and cols below 1 count as 1. deleteItem deletes one item (the
    // menu owns them).
    IconMenuCore(int rows, int cols, const IconMenuCodes& codes, void (*deleteItem)(void* item),
                 const ListFamily& family = listFamily());
    ~IconMenuCore() override;

    // One code of the family's input through handleKey.
    int eventHandling() override;
    // The confirm key and Y: onSelected(key); the back key and X: the back
    // code (A and B trade places while B confirms); a direction: the move,
    // 0 or the top-stop code; any other code: the codes' other.
    int handleKey(int key);
    // Chooses the item under the cursor; select() unless a program says
    // otherwise.
    virtual int onSelected(int key);
    // The item at index; null outside 0 .. count - 1.
    void* getItemByIndex(int index) override;
    int getListNum() override { return mListNum; }
    // Appends an item and takes it.
    void insertItem(void* item);
    // Deletes every item (logs "IconMenu::freeListItem").
    virtual void freeListItem();
    // Logs the ring node by node.
    void dumpList();

    IconCursor cursorState() const { return {mCursor, mFirst, mLast, mFocusIdx}; }
    void setCursorState(const IconCursor& at);
    IconShape shape() const { return {mRowNr, mColNr, mListNum, mWrap}; }
    int getFocusIdx() const { return mFocusIdx; }
    int getRows() const { return mRowNr; }
    int getCols() const { return mColNr; }

protected:
    // The drawing's first step (fitIconGrid or fitIconRow on the menu).
    void fitGridPage();
    void fitRowPage();

    int mFocusIdx = 0;
    LIST* mItemList = nullptr;
    int mListNum = 0;
    int mColNr;
    int mRowNr;
    // Scaled icons, 100 of them, deleted when dropped.
    LRUCache mIconCache;

private:
    IconMenuCodes mCodes;
    void (*mDeleteItem)(void*);
};

// The key of a scaled icon in an icon cache: "label_WxH".
PANORA_API std::string iconCacheKey(const std::string& label, int w, int h);

#endif
