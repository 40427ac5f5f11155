// Stand-ins for the game library's operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (nothing loaded, nothing written, no list) and goes when the real
// one comes.
#include <chrono>
#include <string>
#include <thread>

#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/games/search.h"
#include "portico/scanning.h"

// The ROM list: nothing prepared.
int prepare_rom_browser_menu_thread(void*) {
    sScanning.store(0);
    return 0;
}

// Favourites and the home lists: no lists, nothing written.
TextMenu* create_favourite_menu() {
    return nullptr;
}

TextMenu* create_recentlist_menu() {
    return nullptr;
}

int AddFavoriteAction::dowork(void*) {
    return 60;
}

int RemoveFavoriteAction::dowork(void*) {
    return 60;
}

int ClearFavoriteAction::dowork(void*) {
    return 60;
}

int ClearRecentAction::dowork(void*) {
    return 60;
}

// Search: no window is queued.
int PopupSearchIME::dowork(void*) {
    return -1;
}

int PopupGlobalSearchIME::dowork(void*) {
    return -1;
}
