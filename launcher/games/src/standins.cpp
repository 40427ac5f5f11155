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

// The ROM lists: they stay empty.
DBCachedTextMenu::DBCachedTextMenu(const char*, EmuItem*, int, std::string, const char* focusBg,
                                   const char* normalBg)
    : portico::TextMenuDrawer(focusBg, normalBg, 6, 0) {}

DBCachedTextMenu::~DBCachedTextMenu() = default;

void* DBCachedTextMenu::getItemByIndex(int) {
    return nullptr;
}

int DBCachedTextMenu::getListNum() {
    return 0;
}

void DBCachedTextMenu::restorePos(int cursor, int first, int last) {
    portico::TextMenuDrawer::restorePos(cursor, first, last);
}

int DBCachedTextMenu::onUnhandledEvent(int) {
    return -1;
}

MultiDBCachedTextMenu::MultiDBCachedTextMenu(std::string) : TextMenuDrawer(nullptr, nullptr, 6, 0) {}

MultiDBCachedTextMenu::~MultiDBCachedTextMenu() = default;

void* MultiDBCachedTextMenu::getItemByIndex(int) {
    return nullptr;
}

int MultiDBCachedTextMenu::getListNum() {
    return 0;
}

void MultiDBCachedTextMenu::restorePos(int cursor, int first, int last) {
    TextMenuDrawer::restorePos(cursor, first, last);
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
