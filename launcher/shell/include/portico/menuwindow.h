// The launcher's menu windows: every second-level screen (a ROM list, the
// lists of the built-in systems, the emulator grid, the file browser, the
// store, the lobby, the settings pages) is a MenuWindow holding one list of
// its type. It draws the themed background with its title behind the list,
// hands the list its keys, opens the popup menu of its type on the menu key
// and keeps a ROM folder's list position across launches. Beside it: the
// list positions themselves, the waiting animation shown while a worker
// prepares a list, the file browser's first-listing worker and the release
// callbacks of the game library's caches. UI thread, apart from the worker.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include <panora/listmenu.h>

#include "portico/lists.h"
#include "portico/window.h"

struct DB_STORE_SERVER;

// The launcher's scratch text (shell commands, formatted messages); UI
// thread. Writers bound themselves to its size.
extern char cmdbuf[2048];

// Gives every entry of list whose rompath is rompath (whole text) the
// position; appends one when none has it. The list is never shortened.
void add2SubWinIdx(std::vector<RomWinIdx>& list, std::string rompath, int pos, int start, int end);

// The waiting animation: frames of the background, text and the four
// progress dots (with showCount the scan counter "done/total" under them),
// 100 ms each, until sScanning is cleared; nothing when it is clear already.
void drawprogress(const char* text, SDL_Rect rect, bool showCount);

// Thread body: the first listing of a launcher file browser
// (portico::FileBrowserMenu*), then sScanning cleared. 0.
int prepare_file_browser_thread(void* menu);

// Release callbacks of the game library's caches: a character buffer from
// malloc; a TextMenuItem (null does nothing).
void release_imgpath(void* p);
void release_textmenuitem(void* p);

namespace portico {

// Where a popup of rows entries stands (x 338, centred on y 360, 604 wide,
// 60 px a row) and its panel ("skin/bg-menu-02.png" for one row to
// "skin/bg-menu-06.png" for five).
struct PopupLayout {
    SDL_Rect rect;
    const char* background;
};
PopupLayout popupLayout(int rows);

// A window's popup menu as built: its title id, its list (rows and area set;
// the caller owns it) and its panel. No popup: menu null.
struct MenuPopup {
    int title = -1;
    TextMenu* menu = nullptr;
    const char* background = nullptr;
};

// What the menu windows use of the app store, replaceable for tests: the
// store index (MarketCacheUpdate), its categories in order and a category's
// name, and a new category list over the index.
struct StoreHooks {
    DB_STORE_SERVER* (*index)(bool refresh);
    std::vector<void*> (*categories)(DB_STORE_SERVER* index);
    const char* (*categoryName)(const void* category);
    ListMenu* (*marketMenu)(DB_STORE_SERVER* index);
};
StoreHooks& storeHooks();

// The window title when nothing else names the window.
inline constexpr const char* kDefaultTitle = "KAVLON";

}  // namespace portico

class MenuWindow : public KavlosWindow, public IconTargetWindow {
public:
    // Title id -1 and the text as the title; arg is what the window shows
    // (the EmuItem of a ROM list, type 23; the store category, type 31).
    MenuWindow(const char* title, int type, void* arg);
    MenuWindow(int title, int type, void* arg);
    // Deletes a list quit() has not.
    ~MenuWindow() override;

    // Without a list: 60 for the back key (B, A while B confirms), else -1.
    // With one: the list's code, after opening the popup menu for 11,
    // replacing the store list for 43 (type 30) and, for 65 in a window
    // that shows details, the focused row's details (its action's
    // showdetail result).
    int eventHandling() override;
    // The background with the title and bars, then the list.
    void draw() override;
    // Records a ROM list's position (type 23 without a search) and deletes
    // the list.
    void quit() override;
    // Builds the list of the window's type and restores its position.
    void init() override;
    // "currpos", "pagestart", "pageend", then "emulaunch", "ppath",
    // "searchstr", "listpkg" as they apply; a ROM list's position is
    // recorded as quit() records it.
    void saveState(cJSON* obj) override;
    // Takes those keys back before init(). 0.
    int restoreState(cJSON* obj) override;
    void refresh() override;

    // From the icon that opens the window: the title text (in place of the
    // title id), the argument (the EmuItem of a ROM list) and the look.
    void setTitleText(const std::string& text) override;
    void setArg(void* arg) override { mArg = arg; }
    void setLook(const std::string& bgimage, const std::string& themecolor,
                 const std::string& effectsh) override;

    // What draw shows as the title.
    std::string titleText() const;
    // The popup menu of the window's type for the focused row.
    portico::MenuPopup buildPopup();
    // Whether RIGHT at the end of the list (65) opens the focused game's
    // details: the game lists (types 5 to 14, 23, 34).
    bool showsDetails() const;
    // The list's search keyword, "" without a list.
    std::string searchKeyword() const;

    ListMenu* mMenu = nullptr;  // owned
    int mCurrPos = 0;
    int mPageStart = 0;
    int mPageEnd = 0;
    void* mArg;  // not owned
    std::string mPPath;
    std::string mTitleText;
    std::string mSearchStr;
    std::string mBackground;
    std::string mThemeColor;
    std::string mEffectSh;

private:
    // A ROM list's position (type 23 without a search) into gRomIdxs.
    void recordListPosition();
    void openPopup();
    void refreshStore();
};

// A restored window of a type without a class of its own: a MenuWindow of
// the title and type, showing nothing given.
KavlosWindow* makeMenuWindow(int title, int type);
