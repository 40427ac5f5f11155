// The launcher's lists: the toolkit's list model, rows and drawer
// (panora/listmenu.h, panora/textmenu.h) in the launcher's family, and what
// the launcher's lists draw beyond the toolkit's rows: a star at the right
// end of favourite rows, a 90 x 90 game image at the start of each row, and
// the preview pane of the focused row on the right of the screen.
//
// The launcher's family (listFamily(), defined here) gives the lists its
// input and key table: A and B with the confirm swap, back 60, UP on the
// first row without wrap-around 66, LEFT and RIGHT as 64 and 65 unless the
// list pages sideways, L and R paging while shoulder paging is on, a few
// codes passed to the window and every other code to onUnhandledEvent. Its
// strings, fonts and colours are the launcher's (portico/lang.h,
// portico/theme.h); an empty list shows "None", a row not there yet
// "Loading". UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include <panora/action.h>
#include <panora/hooks.h>
#include <panora/listmenu.h>
#include <panora/lrucache.h>
#include <panora/surface.h>
#include <panora/textmenu.h>

namespace portico {

// The images of the launcher's rows, under the theme folder (then "../res/").
inline constexpr const char* kStarImage = "skin/icon-star.png";
inline constexpr const char* kFocusRowBg = "skin/list-item-1line-sort-bg-f.png";
inline constexpr const char* kNormalRowBg = "skin/list-item-1line-sort-bg-n.png";
inline constexpr const char* kDefaultGameImage = "skin/ic-game-530.png";
inline constexpr const char* kFolderPreviewFrame = "skin/ic-folder-580.png";
inline constexpr const char* kGamePreviewFrame = "skin/ic-game-580.png";

// A row's game image is scaled to this square once and kept in the list's
// icon cache.
inline constexpr int kGameImageSize = 90;
// The preview frame's top-left corner, and the box its picture is fitted
// into and centred in.
inline constexpr SDL_Point kPreviewFrameAt = {868, 80};
inline constexpr SDL_Rect kPreviewBox = {873, 85, 390, 570};
// The star's gap to the right end of the row background.
inline constexpr int kStarGap = 20;

// The favourite marks: one image for the focused row, one for the others
// (two slots of the same file), reloaded with the theme.
class ListStars {
public:
    ListStars();
    ~ListStars();
    ListStars(const ListStars&) = delete;
    ListStars& operator=(const ListStars&) = delete;

    // Both marks from the current theme.
    void reload();
    // The mark of the row, its right end gap px left of right, centred in
    // the row; nothing when that image is missing.
    void draw(bool focusedRow, int right, int rowY, int rowHeight);
    KavlonSurface* star() const { return mStar; }
    KavlonSurface* focusStar() const { return mFocusStar; }

private:
    KavlonSurface* mStar = nullptr;
    KavlonSurface* mFocusStar = nullptr;
};

// Draws the game image of row index (the list's image path for it, else the
// theme's default game image) at the start of the text box, centred in the
// row, and moves the text box past it. Images come from icons, which keeps
// each under its path.
void drawGameImage(::TextMenuDrawer& list, LRUCache& icons, int index, TextMenuItemProvider* item, int rowY,
                   SDL_Rect& textBox);
// The preview pane of the focused row: the folder or game frame, and the
// row's picture fitted into kPreviewBox (a picture that does not load, or
// fits into no pixel, is left out). Both kept in previews.
void drawPreview(::TextMenuDrawer& list, LRUCache& previews);

// A toolkit list (TextMenuDrawer or a class derived from it, such as
// TextMenu) as the launcher draws it: the launcher's family, the stars, the
// game images (setDrawThumb, shown only without row numbers) and the preview
// pane (setDrawPreview).
template <class Base>
class LauncherList : public Base {
public:
    LauncherList(const char* focusBg, const char* normalBg, int rows, int ySpace)
        : Base(focusBg, normalBg, rows, ySpace, listFamily()) {}

    // A theme change reloads the row backgrounds it has (as kFocusRowBg and
    // kNormalRowBg) and both stars.
    void refresh() override {
        const bool changed = this->mThemePath != (gThemePath ? gThemePath : "");
        Base::refresh();
        if (changed)
            mStars.reload();
    }
    void drawRowExtra(int index, TextMenuItemProvider* item, int rowY, SDL_Rect& textBox) override {
        Base::drawRowExtra(index, item, rowY, textBox);
        if (this->mDrawThumb && !this->mDrawNum)
            drawGameImage(*this, this->mIconCache, index, item, rowY, textBox);
        if (item && item->isFavourite()) {
            const bool current = index == this->mCursor;
            KavlonSurface* background = current ? this->mFocusBg : this->mNormalBg;
            // Measured from the list's edge; without a background from the
            // list's right end.
            int right = this->mRect.x + (background ? background->getWidth() : this->mRect.w);
            mStars.draw(current, right, rowY, this->mItemHeight);
        }
    }
    void drawAfterRows() override {
        Base::drawAfterRows();
        if (mDrawPreview)
            drawPreview(*this, this->mThumbCache);
    }

    void setDrawPreview(bool on) { mDrawPreview = on; }
    const ListStars& stars() const { return mStars; }

protected:
    bool mDrawPreview = false;
    ListStars mStars;
};

extern template class LauncherList<::TextMenuDrawer>;
extern template class LauncherList<::TextMenu>;

// The launcher's drawer, and its list that owns TextMenuItem rows.
using TextMenuDrawer = LauncherList<::TextMenuDrawer>;
using TextMenu = LauncherList<::TextMenu>;

}  // namespace portico

// Removes one row of a list (a ROM whose file was deleted). 60.
class DeleteRomAction : public Action {
public:
    DeleteRomAction(int winType, ListMenu* menu, int pos) : Action(winType), mMenu(menu), mPos(pos) {}

    // removeItem(pos) on the list; logs "removerom_action menu %p, pos %d".
    int dowork(void* row) override;

    ListMenu* mMenu;  // not owned
    int mPos;
};
