// The model of a scrolling list: a cursor, the range of visible rows,
// wrap-around, long-press paging and the mapping of key codes to cursor
// moves and to the focused row's action. A window embeds a list and hands it
// its eventHandling and draw.
//
// What differs between the program families that use these lists (the
// toolkit's programs, the launcher) is one ListFamily: how a key is read and
// the frame rate raised, the table of keys with the codes they give, where
// texts and images come from and the fonts and colours of the moment. Each
// program layer defines listFamily(), the family its lists get by default.
#ifndef PANORA_LISTMENU_H
#define PANORA_LISTMENU_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "panora/export.h"

// What a key does to a list.
enum class ListStep {
    Up,                // long press: pageUp(), the row's result; else moveBackward()'s code when
                       // positive (its first row without wrap-around), else the row's result
    Down,              // long press: pageDown(); else moveForward(); the row's result
    Confirm,           // select(); while B confirms, the row's result instead
    Back,              // the row's result; while B confirms, select() instead
    XSelect,           // logs "key_x", xselect()
    Select,            // select(), whichever button confirms
    SidePageUp,        // side paging on: pageUp(), -1; off: the row's result
    SidePageDown,      // side paging on: pageDown(), -1; off: the row's result
    ShoulderPageUp,    // shoulder paging on: pageUp(), -1; off: the key, never boosted
    ShoulderPageDown,  // shoulder paging on: pageDown(), -1; off: the key, never boosted
    Pass,              // the key itself
    Unhandled,         // onUnhandledEvent(key)
};

struct ListKeyRow {
    int key;
    ListStep step;
    bool boost;  // raise the frame rate for 3 s first
    int result;
};

// The fonts and colours a list draws with, read anew for every frame.
struct ListSkin {
    TTF_Font* font;          // labels
    TTF_Font* subFont;       // sub-labels and row numbers
    TTF_Font* statFont;      // the counter in the status bar
    SDL_Color subColour;     // sub-labels
    SDL_Color numberColour;  // row numbers
    SDL_Color highlight;     // the search hit in a label
    SDL_Color statColour;    // the counter
    SDL_Color textColour;    // what a new drawer takes as its label colour
    int counterY;            // top of the counter's box
};

struct ListFamily {
    int (*readKey)();        // one code of the program's input, 0 for none
    void (*boost)(int ms);   // raise the frame rate for ms (keeps a longer boost)
    const ListKeyRow* keys;  // the keys a list knows
    size_t keyCount;
    ListStep otherKeys;        // what any other code does (Pass or Unhandled)
    int firstRowStop;          // UP on the first row without wrap-around
    const char* (*text)(int);  // a language string by index
    ListSkin (*skin)();        // the fonts and colours of the moment
    const char* imageDir;      // the program's own folder, tried after the theme's
    int loadingText;           // drawn for a row that is not there yet
    int emptyText;             // drawn for an empty list; negative: nothing
    // The row backgrounds a theme change reloads; null: the names the list
    // was built with.
    const char* reloadFocusBg;
    const char* reloadNormalBg;
};

// The family of the program's lists; each program layer defines its own.
PANORA_API const ListFamily& listFamily();

class PANORA_API ListMenu {
public:
    // Wrap-around is on whatever the argument (every caller passes true).
    explicit ListMenu(bool wrap, const ListFamily& family = listFamily());
    virtual ~ListMenu();
    ListMenu(const ListMenu&) = delete;
    ListMenu& operator=(const ListMenu&) = delete;

    // Sets the cursor when it is a row of the list, and the visible range
    // when both bounds are rows of the list.
    virtual void restorePos(int cursor, int first, int last);
    // One code of the family's input through handleEvent.
    virtual int eventHandling();
    virtual int select() = 0;
    // Row index, or null (outside the list, or not there yet).
    virtual void* getItemByIndex(int index) = 0;
    // A row's image path; null.
    virtual const char* getImgByIndex(int index);
    virtual void draw() = 0;
    virtual int getListNum() = 0;
    // The next row, the first after the last; 0.
    virtual int moveForward();
    // The row before: -1; on the first row the last (wrap-around, -1) or the
    // family's firstRowStop with the cursor kept.
    virtual int moveBackward();
    // 0.
    virtual int xselect();
    virtual void refresh();
    virtual void removeItem(int index);
    virtual void clearItemList();
    virtual void activate(bool on);
    // A code the family's table leaves to the list (ListStep::Unhandled); -1.
    virtual int onUnhandledEvent(int code);
    virtual void search(const char* keyword);
    // 6 rows up or down, held at the ends; 0.
    virtual int pageUp();
    virtual int pageDown();
    // What key does: the family's row for it (or its otherKeys), after the
    // long-press run has seen it.
    virtual int handleEvent(int key);

    void setRect(SDL_Rect& rect) { mRect = rect; }
    const SDL_Rect& getRect() const { return mRect; }
    void setFocus(bool focused) { mFocused = focused; }
    void setWrap(bool wrap) { mWrap = wrap; }
    void setShoulderPaging(bool on) { mShoulderPaging = on; }
    void setSidePaging(bool on) { mSidePaging = on; }
    void checkRepeatKey() {}
    // The long-press run: direction keys (UP to RIGHT) of one kind that came
    // less than 200 ms apart.
    void addToPressedKeys(int key);
    // True when the run holds more than 10 keys (logs its length).
    bool pressedForAWhile();
    int getCurrentPos() const { return mCursor; }
    int getFirst() const { return mFirst; }
    int getLast() const { return mLast; }
    // The keyword the list was last searched for ("" for none).
    const std::string& getSearchKeyword() const { return mSearchKeyword; }
    // Brings the cursor into the visible range of rows rows (what draw does
    // first): an unset range starts at the top, and the range moves as
    // little as it must.
    void fitVisibleRange(int rows);
    const ListFamily& family() const { return *mFamily; }

protected:
    const ListFamily* mFamily;
    bool mShoulderPaging = true;  // L and R page (a family's table may use it)
    bool mWrap = true;
    bool mSidePaging = false;  // LEFT and RIGHT page (a family's table may use it)
    int mCursor = 0;
    int mFirst = 0;
    int mLast = 0;
    std::string mSearchKeyword;
    SDL_Rect mRect = {0, 80, 1280, 580};
    uint64_t mLastKeyTime = 0;
    std::vector<int> mPressedKeys;
    bool mFocused = true;

private:
    const ListKeyRow* keyRow(int key) const;
    bool heldFor(int key);
};

// Rows a page moves, whatever the number of visible rows.
inline constexpr int kListPageRows = 6;
// How long the frame rate is raised after a list key.
inline constexpr int kListBoostMs = 3000;

#endif
