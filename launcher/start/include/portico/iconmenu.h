// The launcher's icon menus: emulators, applications, home-screen tabs and
// settings groups shown as a grid of pages or as one row (a carousel whose
// focused cell is larger, a three-cell carousel or a plain row). The ring,
// the cursor, the moves and the visible ranges are the toolkit's
// IconMenuCore; this adds the launcher's items, its drawing and what
// choosing an item opens.
#pragma once

#include <memory>
#include <string>

#include <panora/iconmenu.h>
#include <panora/surface.h>

#include "portico/window.h"

// One icon of a menu, owned by it. The three backgrounds are shared; the
// pictures are loaded from the theme, one decoded picture shared by the
// items that show the same file.
class IconMenuItem {
public:
    using SubLabel = std::string (*)(void* arg);

    // overlay (null: none) is kept in iconoverlay and its name in iconpath.
    IconMenuItem(const char* label, SubLabel getsublabel, const char* focusIcon, const char* noFocusIcon,
                 const char* overlay, KavlonSurface* focusbg, KavlonSurface* nofocusbg,
                 KavlonSurface* focusbg2, int argInt, void* arg, std::string bgimage = "",
                 std::string themecolor = "", std::string effectsh = "");
    // The label given by its string id (the label text stays empty).
    IconMenuItem(int labelstridx, SubLabel getsublabel, const char* focusIcon, const char* noFocusIcon,
                 const char* overlay, KavlonSurface* focusbg, KavlonSurface* nofocusbg,
                 KavlonSurface* focusbg2, int argInt, void* arg, std::string bgimage = "",
                 std::string themecolor = "", std::string effectsh = "");
    ~IconMenuItem();
    IconMenuItem(const IconMenuItem&) = delete;
    IconMenuItem& operator=(const IconMenuItem&) = delete;

    // label, or the text of labelstridx when label is empty.
    std::string labelText() const;
    // getsublabel(arg); "" without the function.
    std::string subLabel() const;

    KavlonSurface* focusicon = nullptr;
    KavlonSurface* focusbg;
    KavlonSurface* focusbg2;  // the focus slot's background while the list is not focused
    KavlonSurface* nofocusicon = nullptr;
    KavlonSurface* nofocusbg;
    KavlonSurface* iconoverlay = nullptr;
    std::string label;
    int labelstridx;
    void* arg;
    int argInt;  // 0 the tab window, 3 and 47 an application, else a menu window's type
    std::string bgimage;
    std::string themecolor;
    std::string effectsh;
    std::string iconpath;
    SubLabel getsublabel;

private:
    void loadPictures(const char* focusIcon, const char* noFocusIcon, const char* overlay);

    // What focusicon, nofocusicon and iconoverlay point at.
    std::shared_ptr<KavlonSurface> mPictures[3];
};

// The check boxes of an icon menu while its items are edited.
class EditorProvider {
public:
    virtual ~EditorProvider() = default;
    virtual void switchItemCheckState(IconMenuItem* item) = 0;
    virtual bool isItemChecked(IconMenuItem* item) = 0;
    // Called when the menu goes.
    virtual void save() = 0;
    // Undoes the check marks' changes, so that save() writes nothing;
    // nothing by default.
    virtual void discard() {}
};

// IconTargetWindow (portico/window.h): what a window opened from an icon
// takes from the item.

namespace portico {
// The tab window's choice of its tab by a label id; b: B chose it. Null
// until the tab window comes.
extern void (*gInitTabIdxByContentStr)(KavlosWindow* tab, int labelstridx, bool b);
}  // namespace portico

class IconMenu : public IconMenuCore {
public:
    // Wrap-around on, cursor and visible range 0, focused; the layout at
    // its start values (a builder then sets it).
    IconMenu(int rows, int cols);
    ~IconMenu() override;

    int select() override { return -1; }
    void draw() override;
    void refresh() override {}
    // The chosen item's work (key chose it): the editor's check box, an
    // application's launch, the tab window or a window of the item's type.
    int onSelected(int key) override;
    IconMenuItem* itemAt(int index) { return static_cast<IconMenuItem*>(getItemByIndex(index)); }
    // Takes the editor (the old one is saved and deleted).
    void setEditorProvider(EditorProvider* editor);
    EditorProvider* editorProvider() const { return mEditorProvider; }
    LRUCache& iconCache() { return mIconCache; }

    int mItemYOff = -1;
    int mIconW = -1;
    int mIconH = -1;
    bool mPlainRow = false;
    int mOriginX = 42;
    int mOriginY = 84;
    int mCellW = 300;
    int mCellH = 300;
    int mGapX = 20;
    int mGapY = 20;
    bool mShowLabels = true;
    bool mAlwaysOverlay = true;

private:
    void drawGrid();
    void drawCarousel();
    void drawThree();
    void drawPlainRow();
    KavlonSurface* scaledPicture(KavlonSurface* picture, const std::string& label, int w, int h);

    EditorProvider* mEditorProvider = nullptr;
    KavlonSurface* mCheckedIcon;
    KavlonSurface* mUncheckedIcon;
};

// The emulator grid's layout: pages of 2 x 4 cells of 295 x 270 from
// 20, 90 (gaps 20), icons fitted into 180 x 180 boxes 20 below the cell's
// top, labels under every icon, overlays only for items without an icon.
void layoutEmulatorGrid(IconMenu& menu);

// The emulator grid of menu window type 1: every emulator of gEmuList (its
// icon, its poster as overlay), choosing one opens its ROM list (type 23).
// The style slot MONITOR_MENULIST_STYLE_L1 not 0 gives the grid's pages,
// 0 the carousel of one row of five.
ListMenu* makeEmulatorGrid();
// Gives the shell's menu windows the emulator grid, the mount table and the
// battery temperature switch (portico/menutypes.h).
void installMenuTypeHooks();

// The codes of the launcher's icon menus: what a key other than the
// confirm, back and direction keys gives (9 to 13, 25 and 44 to 49 pass,
// anything else 0).
int iconMenuOtherCode(int code);
