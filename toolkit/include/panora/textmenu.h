// Lists drawn as rows of text: TextMenuDrawer draws a ListMenu as rows over
// two row-background images, with an optional marker icon, row icons or
// four-digit row numbers, sub-labels, the search keyword highlighted (also
// where it matches the pinyin of a label or the row's file name) and a
// counter in the status bar. TextMenu is a drawer that owns its rows,
// TextMenuItem the ordinary row.
#ifndef PANORA_TEXTMENU_H
#define PANORA_TEXTMENU_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "panora/action.h"
#include "panora/export.h"
#include "panora/listmenu.h"
#include "panora/lrucache.h"
#include "panora/surface.h"

// What a list asks of a row.
class PANORA_API TextMenuItemProvider {
public:
    virtual ~TextMenuItemProvider();
    virtual Action* getAction() = 0;
    virtual std::string getFileName() = 0;
    // The label's transliteration (see panora/pinyin.h), or "".
    virtual std::string getPinyin() = 0;
    // The file name's transliteration, or "".
    virtual std::string getOriginalPinyin() = 0;
    virtual std::string getLabel() = 0;
    // The second line, "" for none.
    virtual std::string getSubLabel() = 0;
    // Drawn left of the label when the list shows no row numbers; null for
    // none.
    virtual KavlonSurface* getLabelIcon() = 0;
    // The part of the icon to draw (null: all of it).
    virtual SDL_Rect* getLabelIconDisplayRect() = 0;
    virtual bool isFavourite() = 0;
    // The row's image path, or "".
    virtual std::string getThemePath() = 0;
};

// The ordinary row. Its fields are the program's to set.
class PANORA_API TextMenuItem : public TextMenuItemProvider {
public:
    // A null label leaves the label empty (the label index then names it).
    // With ownsAction the row deletes its action; the icon stays the
    // caller's.
    TextMenuItem(const char* label, KavlonSurface* icon, Action* action, bool ownsAction,
                 const ListFamily& family = listFamily());
    ~TextMenuItem() override;
    TextMenuItem(const TextMenuItem&) = delete;
    TextMenuItem& operator=(const TextMenuItem&) = delete;

    Action* getAction() override { return mAction; }
    std::string getFileName() override { return mFileName; }
    std::string getPinyin() override { return mPinyin; }
    std::string getOriginalPinyin() override { return mOriginalPinyin; }
    // The label, or the language string of the label index when it is empty.
    std::string getLabel() override;
    // "" without a sub-label; else the sub-label, or the string of its index.
    std::string getSubLabel() override;
    KavlonSurface* getLabelIcon() override { return mLabelIcon; }
    SDL_Rect* getLabelIconDisplayRect() override { return nullptr; }
    bool isFavourite() override { return mFavourite; }
    // The action's picture; "" without an action.
    std::string getThemePath() override { return mAction ? mAction->imagePath() : ""; }

    std::string mLabel;
    int mLabelIndex = -1;
    Action* mAction;
    bool mOwnsAction;
    bool mFavourite = false;
    KavlonSurface* mLabelIcon;
    bool mHasSubLabel = false;
    std::string mSubLabel;
    int mSubLabelIndex = -1;
    std::string mPinyin;
    std::string mFileName;
    std::string mOriginalPinyin;

private:
    const char* (*mText)(int);
};

// Draws a list whose getItemByIndex gives TextMenuItemProvider pointers.
class PANORA_API TextMenuDrawer : public ListMenu {
public:
    // Loads the row backgrounds (theme folder, then the family's folder); a
    // null name leaves that background out. The list area is x 0, y 80,
    // 1280 x 580, divided into rows rows ySpace apart.
    TextMenuDrawer(const char* focusBg, const char* normalBg, int rows, int ySpace,
                   const ListFamily& family = listFamily());
    ~TextMenuDrawer() override;

    // The focused row's action, dowork with the row; -1 without a row or an
    // action, and for any negative result.
    int select() override;
    void draw() override;
    // The same with dowork2.
    int xselect() override;
    // After a theme change, reloads the backgrounds it holds from the new
    // theme, under the names it was built with (or the family's).
    void refresh() override;
    // Row number ("%04d", at most 9999) centred in rect.
    virtual int drawListNum(int number, SDL_Rect& rect, TTF_Font* font);
    // Called for every visible row after its background, number and text
    // box are laid out, before its texts: a variant draws its own parts of
    // the row here and may move or narrow the text box. item may be null (a
    // row still loading). Nothing by default.
    virtual void drawRowExtra(int index, TextMenuItemProvider* item, int rowY, SDL_Rect& textBox);
    // Called after the rows, before the counter. Nothing by default.
    virtual void drawAfterRows();

    void updateRectAndNum(SDL_Rect& rect, int rows);
    // true deletes the focus background for good.
    void ignoreSelBG(bool ignore);
    void setDrawNum(bool on) { mDrawNum = on; }
    void setDrawThumb(bool on) { mDrawThumb = on; }
    void setDrawStatNum(bool on) { mDrawStatNum = on; }
    void setXOffset(int x) { mXOffset = x; }
    void setDrawTextInCenter(bool on) { mDrawTextInCenter = on; }
    void setShadowFocused(bool on) { mShadowFocused = on; }
    void setTextColour(SDL_Color colour) { mTextColour = colour; }
    // Where the empty-list text goes (when the family has one): the whole
    // screen, or the list area.
    void setEmptyTextInListArea(bool on) { mEmptyTextInListArea = on; }
    // The icon drawn left of the focused row's text (owned; null for none).
    void setMarkerIcon(KavlonSurface* icon);
    // getImgByIndex(index) when it gives one; else item's own; else "".
    std::string getThemePath(TextMenuItemProvider* item, int index);
    int getRows() const { return mRows; }

    int mItemHeight = 0;
    int mYSpaceInList;

protected:
    KavlonSurface* mFocusBg = nullptr;
    KavlonSurface* mNormalBg = nullptr;
    KavlonSurface* mMarkerIcon = nullptr;
    bool mDrawNum = true;
    bool mDrawThumb = false;  // for variants that draw thumbnails
    bool mDrawStatNum = true;
    SDL_Color mTextColour;
    bool mShadowFocused = false;
    int mRows;
    std::string mThemePath;
    // Surfaces for variants (icons, thumbnails); each deletes what it drops.
    LRUCache mIconCache;
    LRUCache mThumbCache;
    int mXOffset = 10;
    bool mDrawTextInCenter = false;
    bool mEmptyTextInListArea = false;
    ListSkin mSkin = {};  // the family's skin of the frame being drawn

private:
    int chosenRow(bool second);
    void drawRow(int index, int rowY);
    std::string mFocusBgName;
    std::string mNormalBgName;
};

// A drawer that owns its rows (TextMenuItem, deleted with the list).
class PANORA_API TextMenu : public TextMenuDrawer {
public:
    TextMenu(const char* focusBg, const char* normalBg, int rows, int ySpace,
             const ListFamily& family = listFamily());
    ~TextMenu() override;

    // Row index as a TextMenuItemProvider pointer; null outside the list.
    void* getItemByIndex(int index) override;
    int getListNum() override;
    // Deletes row index (nothing outside the list); the cursor stays on a
    // row.
    void removeItem(int index) override;
    void clearItemList() override;
    virtual void freeListItem();

    // Appends a TextMenuItem and takes it.
    void insertItem(void* item);
    // Appends and takes item, 1; 0 when a row with the same label is there
    // (the item stays the caller's).
    int insertItemUnique(TextMenuItem* item);
    // Before the first row r with cmp(item, r) <= 0, else last.
    void insertItemSorted(void* item, int (*cmp)(void*, void*));

protected:
    std::vector<TextMenuItem*> mItems;
};

// Draws text in rect; with a keyword found in the text (through pinyin, its
// transliteration) or else in "text(fileName)" (through
// "pinyin(originalPinyin)"), the text is drawn in pieces with the hit in
// highlight. Alignments as DrawString's; 1 centres the whole text.
PANORA_API void drawHighlightedText(SDL_Color highlight, TTF_Font* font, SDL_Rect rect, const char* text,
                                    SDL_Color colour, int align, bool shadow, const char* keyword,
                                    const char* pinyin, const char* originalPinyin, const char* fileName);
// "current/total" right-aligned to x 1256 in the skin's counter box. 0.
PANORA_API int drawListCounter(const ListSkin& skin, int current, int total);

// The program layer's forms, in its skin.
PANORA_API void drawListText(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int align,
                             bool shadow, const char* keyword, const char* pinyin, const char* originalPinyin,
                             const char* fileName);
PANORA_API int drawListNumAtStatBar(int current, int total);
// The top of the toolkit's counter box: 671, where the status bar's texts
// stand; a program whose bar sits lower sets its own (679).
PANORA_API extern int gListNumOfStatBarOffsetY;

#endif
