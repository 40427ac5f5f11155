// Game search: over one emulator's database (window type 46) and over all
// of them (window type 34), each with the on-screen keyboard on the left and
// the results on the right. LEFT and RIGHT move the focus between the two,
// A launches the focused game, MENU offers "Open" and "Add To Favorites";
// every typed character searches again on the UI thread. The typed text is
// never logged, only its length.
#pragma once

#include <string>

#include <panora/action.h>
#include <panora/imewidget.h>
#include <panora/surface.h>
#include <panora/windowcore.h>

#include "portico/games/catalogue.h"
#include "portico/games/romdb.h"
#include "portico/window.h"

class ListMenu;

namespace portico {

inline constexpr int kSingleSearchType = 46;
inline constexpr int kGlobalSearchType = 34;
inline constexpr int kSingleSearchTitle = 134;  // "Search"
inline constexpr int kGlobalSearchTitle = 212;  // "Search All"
inline constexpr const char* kSearchKeyboardBackground = "skin/search-keyboard-bg.png";
inline constexpr const char* kSearchRowFocusBg = "skin/list-item-2line-short-bg-f.png";
inline constexpr const char* kSearchRowNormalBg = "skin/list-item-2line-short-bg-n.png";
// Where the results go, five rows of them.
inline constexpr SDL_Rect kSearchListArea = {580, 80, 700, 582};
inline constexpr int kSearchListRows = 5;

// The start-up's builders of the restored windows (restoreState and init
// follow): a single search with no emulator and no text, and the global
// search.
KavlosWindow* makeSingleSearchWindow(int title, int type);
KavlosWindow* makeGlobalSearchWindow(int title, int type);

}  // namespace portico

// What both search windows share: the keyboard and its background, the
// focus, the key handling and the game popup. list is the window's own.
class GameSearchWindow : public KavlosWindow {
public:
    GameSearchWindow(int title, int type, Action* refresh, portico::TextMenuDrawer& list);
    ~GameSearchWindow() override;

    // The keyboard's key, or the list's, as their codes; 64 and 65 move the
    // focus across, MENU on a game row opens the game popup.
    int eventHandling() override;
    void quit() override {}
    void init() override {}
    void refresh() override {}

    // The popup of the focused game row: "Open" (the row's own action) and
    // "Add To Favorites" (of the window type favouriteType(row)), pushed on
    // the window stack. False when the row is not a cached game row.
    bool openGamePopup();
    // Gives the focus to the keyboard (true) or to the list.
    void focusKeyboard(bool on);

    ImeWidget mImeWidget;
    bool mKeyboardFocused = true;
    KavlonSurface* mKeyboardBG;

protected:
    // The window type an added favourite of this row carries.
    virtual int favouriteType(Action* rowAction) const = 0;
    // The keyboard background, the list and the keyboard.
    void drawContent();

private:
    portico::TextMenuDrawer& mList;
};

// Title 134, type 46.
class SingleDBSearchWindow : public GameSearchWindow {
public:
    // With an emulator its database is opened for the list (as the
    // emulator's ROM list does) and its background taken.
    SingleDBSearchWindow(int title, int type, const char* label, EmuItem* emu, std::string search);
    ~SingleDBSearchWindow() override;
    void draw() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;

    DBCachedTextMenu mMenu;
    std::string mBackground;
    std::string mThemeColor;
    std::string mEffectSh;
    EmuItem* mEmu;  // not owned; null when there is none
    std::string mLabel;

protected:
    int favouriteType(Action*) const override { return 23; }
};

// Title 212, type 34.
class MultipleDBSearchWindow : public GameSearchWindow {
public:
    MultipleDBSearchWindow();
    ~MultipleDBSearchWindow() override;
    void draw() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;

    MultiDBCachedTextMenu mMenu;

protected:
    int favouriteType(Action* rowAction) const override;
};

// The keyboard's actions, run on every change of the text: the single
// search's list searches again, the global list searches all databases.
// -1.
class SingleDBSearchRefreshAction : public Action {
public:
    SingleDBSearchRefreshAction(int winType, DBCachedTextMenu* list) : Action(winType), mList(list) {}
    int dowork(void* text) override;
    DBCachedTextMenu* mList;
};

class MultiDBSearchRefreshAction : public Action {
public:
    MultiDBSearchRefreshAction(int winType, MultiDBCachedTextMenu* list) : Action(winType), mList(list) {}
    int dowork(void* text) override;
    MultiDBCachedTextMenu* mList;
};

// Queues a SingleDBSearchWindow for the emulator in place of any queued
// popup. 63.
class PopupSearchIME : public Action {
public:
    PopupSearchIME(ListMenu* list, int winType, EmuItem* emu) : Action(winType), mList(list), mEmu(emu) {}
    int dowork(void* arg) override;
    ListMenu* mList;
    EmuItem* mEmu;
};

// Runs the database check with the wait screen, then queues the global
// search. 63.
class PopupGlobalSearchIME : public Action {
public:
    explicit PopupGlobalSearchIME(int winType) : Action(winType) {}
    int dowork(void* arg) override;
};
