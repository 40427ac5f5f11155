// Favourites and the home window's Favorites and Recent lists. A favourites
// or recent row carries an EmuAction or AppAction (portico/games/launch.h).
#pragma once

#include <panora/action.h>
#include <panora/textmenu.h>

class ListMenu;

// One unformatted JSON object per line ("label", "launch", "sublabel",
// "rompath", "imgpath", "type", "order"); read in "order".
inline constexpr const char* kFavouritesFile = "/mnt/SDCARD/Roms/favourite2.json";
// The recent list, one JSON object per line, written back at shutdown.
inline constexpr const char* kRecentListFile = "/mnt/SDCARD/Roms/recentlist.json";

// Set to 1 by the favourites and recent-list actions; the tab window
// rebuilds its Favorites and Recent lists and clears them.
extern int gFavoriteChanged;
extern int gRecentListChanged;

// A row of the Favorites list. RemoveFavoriteAction sets its removed mark;
// the tab window's refresh deletes marked rows and rewrites the favourites
// file with the others.
class FavouriteItem : public TextMenuItem {
public:
    using TextMenuItem::TextMenuItem;
    bool mRemoved = false;
};

// The Favorites list, one row per line of the favourites file; null when the
// file does not open. The caller owns it.
TextMenu* create_favourite_menu();
// The Recent list from gRecentList; null when that is empty. The caller
// owns it.
TextMenu* create_recentlist_menu();

// The row menus' actions; each dowork returns 60, closing the popup that
// runs it.
// Appends the row (of an action of window type winType) to the favourites
// file and marks it as a favourite.
class AddFavoriteAction : public Action {
public:
    AddFavoriteAction(int winType, TextMenuItem* item) : Action(winType), mItem(item) {}
    int dowork(void* arg) override;
    TextMenuItem* mItem;
};

// Marks the row as removed; the tab window's refresh deletes it and
// rewrites the favourites file.
class RemoveFavoriteAction : public Action {
public:
    RemoveFavoriteAction(int winType, TextMenuItem* item) : Action(winType), mItem(item) {}
    int dowork(void* arg) override;
    TextMenuItem* mItem;
};

// Deletes the favourites file and, when that works, empties the list.
class ClearFavoriteAction : public Action {
public:
    ClearFavoriteAction(int winType, ListMenu* list, int value)
        : Action(winType), mList(list), mValue(value) {}
    int dowork(void* arg) override;
    ListMenu* mList;
    int mValue;
};

// Empties gRecentList, deletes the recent-list file and empties the list.
class ClearRecentAction : public Action {
public:
    ClearRecentAction(int winType, ListMenu* list, int value) : Action(winType), mList(list), mValue(value) {}
    int dowork(void* arg) override;
    ListMenu* mList;
    int mValue;
};
