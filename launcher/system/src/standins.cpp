// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"

// The store: nothing to clear.
void initStoreRecords(const char*) {}

// The store: no index, no categories, no list.
DB_STORE_SERVER* MarketCacheUpdate(bool) {
    return nullptr;
}

int updatemarket(void*) {
    return 60;
}

std::vector<void*> storeCategories(DB_STORE_SERVER*) {
    return {};
}

const char* storeCategoryName(const void*) {
    return "";
}

ListMenu* newMarketMenu(DB_STORE_SERVER*) {
    return nullptr;
}
