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

// Search: no window is queued.
int PopupSearchIME::dowork(void*) {
    return -1;
}

int PopupGlobalSearchIME::dowork(void*) {
    return -1;
}
