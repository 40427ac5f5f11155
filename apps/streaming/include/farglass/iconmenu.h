// The app grid: IconMenu shows IconMenuItems as big icons with labels, as
// pages of a grid or as one row that scrolls around its focused item, and
// runs the chosen item's action. Its cursor, paging, keys and ring of items
// are the toolkit's icon menu (panora/iconmenu.h); the items and the drawing
// are this program's.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

#include <panora/action.h>
#include <panora/iconmenu.h>
#include <panora/surface.h>

// One icon of the menu, owned by it.
class IconMenuItem {
public:
    // The sub-label of an item, made from its arg.
    using SubLabel = std::string (*)(void* arg);

    // Loads both icons (theme folder, then "./"); a null name loads
    // nothing. The backgrounds stay the caller's; the action and, with
    // freeArg, arg (malloc'ed) are the item's.
    IconMenuItem(int labelstridx, SubLabel getsublabel, const char* focusIcon, const char* noFocusIcon,
                 KavlonSurface* focusbg, KavlonSurface* nofocusbg, KavlonSurface* focusbg2, int argInt,
                 Action* action, void* arg, bool freeArg);
    IconMenuItem(const char* label, SubLabel getsublabel, const char* focusIcon, const char* noFocusIcon,
                 KavlonSurface* focusbg, KavlonSurface* nofocusbg, KavlonSurface* focusbg2, int argInt,
                 Action* action, void* arg, bool freeArg);
    ~IconMenuItem();
    IconMenuItem(const IconMenuItem&) = delete;
    IconMenuItem& operator=(const IconMenuItem&) = delete;

    // label, or the language string of labelstridx when label is empty.
    std::string labelText(const char* (*text)(int)) const;
    // getsublabel(arg), "" without the function.
    std::string subLabel() const;

    KavlonSurface* focusicon;
    KavlonSurface* focusbg;
    KavlonSurface* focusbg2;  // focused while the menu is not active (one-row layouts)
    KavlonSurface* nofocusicon;
    KavlonSurface* nofocusbg;
    std::string label;
    int labelstridx;
    int argInt;
    Action* action;
    void* arg;
    bool freeArg;
    SubLabel getsublabel;
};

class IconMenu : public IconMenuCore {
public:
    // An empty menu of pages of rows x cols (one row: the one-row layouts).
    IconMenu(int rows, int cols);

    // The action of the item under the cursor (dowork with null): its
    // result, 0 without an action, -1 without an item.
    int select() override;
    // Nothing for an empty menu; else the grid, the row of three or the
    // wider row.
    void draw() override;
    IconMenuItem* item(int index) { return static_cast<IconMenuItem*>(getItemByIndex(index)); }

    // text split at blanks, the lines centred one under the other, one box
    // height apart, the block raised by (lines - 1) x (box height - 2).
    void drawSplitString(TTF_Font* font, SDL_Rect box, const char* text, SDL_Color colour);

private:
    void drawGrid();
    void drawRowOfThree();
    void drawRow();
};

// The grid's cells: 295 x 270, 20 apart, from (20, 90).
inline constexpr int kIconCellW = 295;
inline constexpr int kIconCellH = 270;
inline constexpr int kIconCellGap = 20;
inline constexpr int kIconGridX = 20;
inline constexpr int kIconGridY = 90;
