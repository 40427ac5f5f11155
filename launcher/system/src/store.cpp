// The app store's index, read from the store cache, its category and
// package lists, the cache update jobs and the server chooser.
#include <cjson/cJSON.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <panora/surface.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/scanning.h"
#include "portico/showconf.h"
#include "portico/system/store.h"
#include "portico/theme.h"

#ifndef PORTICO_DEFAULT_STORE_HOST
#define PORTICO_DEFAULT_STORE_HOST "store.kavlon.example"
#endif

namespace {

constexpr const char* kDefaultIcon = "skin/icon-app-default.png";
constexpr int kListIconSize = 40;

DB_STORE_SERVER gStore;

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Copies at most size - 1 bytes of text, never cutting a character in two.
void copyText(char* out, size_t size, const char* text) {
    size_t length = strnlen(text, size);
    if (length >= size) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    memcpy(out, text, length);
    out[length] = '\0';
}

template <size_t N>
void takeText(char (&out)[N], const cJSON* object, const char* key) {
    const cJSON* value = cJSON_GetObjectItemCaseSensitive(object, key);
    if (cJSON_IsString(value))
        copyText(out, N, value->valuestring);
}

int takeNumber(const cJSON* object, const char* key) {
    int value = 0;
    statora::numberItemValue(cJSON_GetObjectItemCaseSensitive(object, key), &value);
    return value;
}

// The identifier of an entry when it may name files and URLs; else empty,
// with a log line.
std::string identifierOf(const cJSON* entry) {
    const cJSON* value = cJSON_GetObjectItemCaseSensitive(entry, "package");
    if (!cJSON_IsString(value))
        return "";
    if (!isStoreIdentifier(value->valuestring)) {
        tprintf("store: skipped package \"%.64s\": not a plain name\n", value->valuestring);
        return "";
    }
    return value->valuestring;
}

// A document of the cache, parsed; null when it is missing or broken.
cJSON* readDocument(const std::string& path, bool logged) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        if (logged)
            tprintf("can not open %s\n", path.c_str());
        return nullptr;
    }
    std::string text(kStoreDocumentMax, '\0');
    text.resize(fread(text.data(), 1, text.size(), file));
    fclose(file);
    if (logged)
        tprintf("file %s len=%d\n", path.c_str(), static_cast<int>(text.size()));
    cJSON* json = cJSON_Parse(text.c_str());
    if (logged) {
        if (!json)
            tprintf("storeParse json fail:\n%s\n", text.c_str());
        else
            tprintf("storeParse:\n%s\n", text.c_str());
    }
    return json;
}

void takeCategoryTexts(DB_STORE_CATEGORY& category, const cJSON* object) {
    takeText(category.label, object, "label");
    takeText(category.description, object, "description");
    takeText(category.version, object, "version");
    takeText(category.date, object, "date");
    takeText(category.category, object, "category");
}

void fillCategory(DB_STORE_CATEGORY& category, const cJSON* entry) {
    const std::string package = identifierOf(entry);
    if (package.empty())
        return;
    copyText(category.package, sizeof category.package, package.c_str());
    takeCategoryTexts(category, entry);
    cJSON* document = readDocument(storeCachePath(package + ".json"), false);
    if (!document)
        return;
    takeCategoryTexts(category, document);
    category.count = std::max(0, takeNumber(document, "count"));
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(document, "list");
    int i = 0;
    const cJSON* row;
    cJSON_ArrayForEach(row, list) {
        if (i >= kStoreCategoryItems)
            break;
        DB_STORE_ITEM& item = category.packages[i++];
        const std::string id = identifierOf(row);
        if (id.empty())
            continue;
        copyText(item.package, sizeof item.package, id.c_str());
        takeText(item.label, row, "label");
        takeText(item.description, row, "description");
        takeText(item.version, row, "version");
        takeText(item.date, row, "date");
        takeText(item.category, row, "category");
        item.size = takeNumber(row, "size");
    }
    cJSON_Delete(document);
}

// Waits for the cache download to end (4, 5 or 7), at most
// kStoreCacheWaitS; a download still running then is stopped and counts as
// failed.
int32_t waitForCache() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStoreCacheWaitS);
    for (;;) {
        const int32_t state = storeCacheDownStatus();
        if (state == DOWNLOAD_FAILED || state == DOWNLOAD_CANCELLED || state == DOWNLOAD_DONE)
            return state;
        if (std::chrono::steady_clock::now() > deadline) {
            tprintf("store cache download timed out\n");
            storeStopDownload();
            storeStopMonitor();
            return DOWNLOAD_FAILED;
        }
        sleepMs(300);
    }
}

// The rows' icons, kept by the list that shows them.
KavlonSurface* keepIcon(std::vector<KavlonSurface*>& icons, const char* package) {
    KavlonSurface* icon = loadStoreIcon(package, kListIconSize);
    if (icon)
        icons.push_back(icon);
    return icon;
}

void freeIcons(std::vector<KavlonSurface*>& icons) {
    for (KavlonSurface* icon : icons) release_surface(icon);
    icons.clear();
}

TextMenuItem* twoLineRow(const char* label, const char* second, KavlonSurface* icon, Action* action) {
    auto* row = new TextMenuItem(label, icon, action, true);
    row->mHasSubLabel = true;
    row->mSubLabel = second;
    return row;
}

}  // namespace

const char* storeDefaultHost() {
    return PORTICO_DEFAULT_STORE_HOST;
}

std::string storeCacheDir() {
    return std::string(kStoreRoot) + "/" + kStoreCacheName;
}

std::string storeCachePath(const std::string& name) {
    return storeCacheDir() + "/" + name;
}

KavlonSurface* loadStoreIcon(const char* package, int size) {
    const std::string path = storeCachePath(std::string("icons/") + package + ".png");
    return LoadKavlonSurfaceSpecSized(path.c_str(), size, size, kDefaultIcon, true);
}

void initStoreRecords(const char* downloadDir) {
    memset(&gStore, 0, sizeof gStore);
    tprintf("store records cleared, downloads in %s\n", downloadDir ? downloadDir : "");
}

DB_STORE_SERVER* storeParse() {
    tprintf("store mem size=%d, item size:%d\n", static_cast<int>(sizeof gStore),
            static_cast<int>(sizeof(DB_STORE_ITEM)));
    memset(&gStore, 0, sizeof gStore);
    const std::string path = storeCachePath("index.json");
    tprintf("cachejson:%s\n", path.c_str());
    cJSON* index = readDocument(path, true);
    if (!index)
        return &gStore;
    gStore.count = std::max(0, takeNumber(index, "count"));
    takeText(gStore.package, index, "package");
    takeText(gStore.cache, index, "cache");
    takeText(gStore.label, index, "label");
    takeText(gStore.description, index, "description");
    takeText(gStore.version, index, "version");
    takeText(gStore.date, index, "date");
    int i = 0;
    const cJSON* entry;
    cJSON_ArrayForEach(entry, cJSON_GetObjectItemCaseSensitive(index, "list")) {
        if (i >= kStoreCategories)
            break;
        fillCategory(gStore.categories[i++], entry);
    }
    cJSON_Delete(index);
    return &gStore;
}

void reloadStoreAppList() {
    gAppList.clear();
    loadAppListFromDir(gAppList, "/usr/kavlon/apps");
    loadAppListFromDir(gAppList, kStoreAppsDir);
    tprintf("loaded %d apps from %s\n", static_cast<int>(gAppList.size()), kStoreAppsDir);
}

DB_STORE_SERVER* MarketCacheUpdate(bool download) {
    DB_STORE_SERVER* store = storeParse();
    tprintf("MarketCacheUpdate %d, %d\n", store->count, download ? 1 : 0);
    if (store->count == 0 && download) {
        storeUpdateCache(gStoreUrl);
        waitForCache();
        sleepMs(600);
        tprintf("parse downloaded json\n");
        store = storeParse();
    }
    reloadStoreAppList();
    return store;
}

int market_update_cache(void*) {
    MarketCacheUpdate(true);
    sScanning = 0;
    return 0;
}

int updatemarket(void*) {
    storeUpdateCache(gStoreUrl);
    waitForCache();
    sleepMs(300);
    sleepMs(500);
    portico::postEvent(portico::EVENT_MARKET_REFRESH);
    return 60;
}

// ---- The lists -------------------------------------------------------------------

MarketMenu::MarketMenu(DB_STORE_SERVER* server)
    : portico::TextMenu("skin/list-item-2line-long-bg-f.png", "skin/list-item-2line-long-bg-n.png", 4, 0) {
    tprintf("MarketMenu %p\n", static_cast<void*>(this));
    const int count = server ? std::min(server->count, kStoreCategories) : 0;
    for (int i = 0; i < count; ++i) {
        DB_STORE_CATEGORY& category = server->categories[i];
        insertItem(twoLineRow(category.label, category.description, keepIcon(mIcons, category.package),
                              new MarketAction(&category)));
        tprintf("MarketMenu %d %s\n", i, category.label);
    }
}

MarketMenu::~MarketMenu() {
    freeIcons(mIcons);
}

StoreListMenu::StoreListMenu(DB_STORE_CATEGORY* category)
    : portico::TextMenu("skin/list-item-2line-long-bg-f.png", "skin/list-item-2line-long-bg-n.png", 4, 0) {
    tprintf("StoreListMenu %p\n", static_cast<void*>(this));
    const int count = category ? std::min(category->count, kStoreCategoryItems) : 0;
    for (int i = 0; i < count; ++i) {
        DB_STORE_ITEM& item = category->packages[i];
        insertItem(twoLineRow(item.label, item.package, keepIcon(mIcons, item.package),
                              new StoreAction(&item, category->package)));
        tprintf("StoreListMenu %d %s\n", i, item.label);
    }
}

StoreListMenu::~StoreListMenu() {
    freeIcons(mIcons);
}

int MarketAction::dowork(void*) {
    auto* window = new MenuWindow(136, 31, mCategory);
    window->init();
    portico::pushWindow(window);
    return -1;
}

std::vector<void*> storeCategories(DB_STORE_SERVER* index) {
    std::vector<void*> categories;
    const int count = index ? std::min(index->count, kStoreCategories) : 0;
    for (int i = 0; i < count; ++i) categories.push_back(&index->categories[i]);
    return categories;
}

const char* storeCategoryName(const void* category) {
    return category ? static_cast<const DB_STORE_CATEGORY*>(category)->package : "";
}

ListMenu* newMarketMenu(DB_STORE_SERVER* index) {
    return new MarketMenu(index);
}

ListMenu* newStoreListMenu(void* category) {
    return new StoreListMenu(static_cast<DB_STORE_CATEGORY*>(category));
}

ListMenu* newStoreUrlMenu() {
    return new StoreUrlMenu();
}

// ---- The server chooser -------------------------------------------------------------

StoreUrlMenu::StoreUrlMenu()
    : portico::TextMenu("skin/list-item-1line-sort-bg-f.png", "skin/list-item-1line-sort-bg-n.png", 6, 0) {
    auto* fallback = new TextMenuItem(nullptr, nullptr, nullptr, false);
    fallback->mLabelIndex = 109;
    insertItem(fallback);
    for (const StoreUrl& server : gStoreUrls)
        insertItem(new TextMenuItem(server.name.c_str(), nullptr, nullptr, false));
    const char* theme = gThemePath ? gThemePath : "";
    mFocusTick = LoadKavlonSurface(theme, "skin/tick-focused.png");
    mTick = LoadKavlonSurface(theme, "skin/wifi-locked.png");
}

StoreUrlMenu::~StoreUrlMenu() {
    release_surface(mFocusTick);
    release_surface(mTick);
}

int StoreUrlMenu::tickedRow() const {
    const std::string current = gStoreUrl ? gStoreUrl : "";
    for (size_t i = gStoreUrls.size(); i-- > 0;) {
        const std::string& url = gStoreUrls[i].url;
        if (!url.empty() && current.compare(0, url.size(), url) == 0)
            return static_cast<int>(i) + 1;
    }
    const std::string fallback = storeDefaultHost();
    return current.compare(0, fallback.size(), fallback) == 0 ? 0 : -1;
}

void StoreUrlMenu::draw() {
    portico::TextMenu::draw();
    const int ticked = tickedRow();
    if (ticked < mFirst || ticked < 0 || ticked >= mFirst + mRows || ticked >= getListNum())
        return;
    KavlonSurface* mark = ticked == mCursor ? mFocusTick : mTick;
    if (!mark)
        return;
    SDL_Rect at{mRect.x + mRect.w - mark->getWidth() - 10, mRect.y + (ticked - mFirst) * mItemHeight,
                mark->getWidth(), mark->getHeight()};
    if (mark->getHeight() < mItemHeight)
        at.y += (mItemHeight - mark->getHeight()) / 2;
    mark->render(nullptr, &at);
}

int StoreUrlMenu::select() {
    if (mCursor < 0 || mCursor >= getListNum())
        return -1;
    const std::string url = mCursor == 0 ? storeDefaultHost() : gStoreUrls[mCursor - 1].url;
    free(gStoreUrl);
    gStoreUrl = strdup(url.c_str());
    std::error_code error;
    std::filesystem::remove_all(storeCacheDir(), error);
    return 60;
}
