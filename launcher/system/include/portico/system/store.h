// The app store as the shell meets it: its records, the store index, the
// cache update jobs and the store's pages. gStoreUrl, the store server, is
// the settings library's (statora/system_state.h).
#pragma once

#include <string>
#include <vector>

// Where the store downloads packages to.
inline constexpr const char* kStoreDownloadDir = "/mnt/UDISK/Store/Apps";

// One app store server of "/mnt/SDCARD/System/storeurls.json".
struct StoreUrl {
    std::string name;
    std::string url;
};
// The servers read at start-up, in file order.
extern std::vector<StoreUrl> gStoreUrls;

// The start-up's step for the store: its item tables cleared, its download
// folder set.
void initStoreRecords(const char* downloadDir);

// The parsed store index: the categories in order, each with its packages
// (name, label, icon file). One instance that every parse refills; the pages
// keep pointers into it, so it is never freed.
struct DB_STORE_SERVER;

// Parses the store cache; when it holds no category and refresh is true,
// asks the server for a new cache, waits for it and parses again; then
// reloads the application list. Never null.
DB_STORE_SERVER* MarketCacheUpdate(bool refresh);
// The store window's worker: MarketCacheUpdate(true), then clears
// sScanning. 0.
int market_update_cache(void* data);
// The "Refresh" job: a new cache from the server, then launcher event 43.
// 60.
int updatemarket(void* data);
// The categories of index in order (none for a null index), and a
// category's name (at most 32 characters).
std::vector<void*> storeCategories(DB_STORE_SERVER* index);
const char* storeCategoryName(const void* category);
// The category list (window type 30) over index; its window owns it.
class ListMenu;
ListMenu* newMarketMenu(DB_STORE_SERVER* index);

// The category list (window type 30), the action of a category row (opens
// the package list, window type 31), the package list of one category, the
// action of a package row, the package page (window type 32, restored from
// the window state file) and the server chooser (window type 35).
class MarketMenu;
class MarketAction;
class StoreListMenu;
class StoreAction;
class StoreItemDetailWindow;
class StoreUrlMenu;
