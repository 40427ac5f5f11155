// The app store as the shell meets it: its records, the store index, the
// cache update jobs and the store's pages. gStoreUrl, the store server, is
// the settings library's (statora/system_state.h).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <panora/action.h>
#include <panora/surface.h>

#include "portico/lists.h"
#include "portico/window.h"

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

// ---- The store index --------------------------------------------------------
// The store cache of a server, unpacked from its cache.zip into the cache
// folder kStoreRoot + "/" + kStoreCacheName: "index.json" lists the
// categories, "<category>.json" the packages of one, "icons/<package>.png"
// the icons.

// One package of a category. Texts are cut to their size less one byte.
struct DB_STORE_ITEM {
    char package[32];  // an identifier (isStoreIdentifier), or empty
    char label[128];
    char description[256];
    int32_t size;  // bytes
    char version[32];
    char date[16];
    char category[128];
};

inline constexpr int kStoreCategories = 16;
inline constexpr int kStoreCategoryItems = 256;
// The longest document read, in bytes.
inline constexpr size_t kStoreDocumentMax = 65535;

struct DB_STORE_CATEGORY {
    char package[32];
    char label[128];
    char description[256];
    DB_STORE_ITEM packages[kStoreCategoryItems];
    int32_t count;  // the category document's "count"
    char version[32];
    char date[16];
    char category[32];
};

// The parsed store index: one instance that every parse refills; the pages
// keep pointers into it, so it is never freed.
struct DB_STORE_SERVER {
    char package[32];
    DB_STORE_CATEGORY categories[kStoreCategories];
    int32_t count;  // index.json's "count"
    char cache[1024];
    char label[128];
    char description[256];
    char version[32];
    char date[16];
};

// The built-in store server, row "Default" of the server chooser.
const char* storeDefaultHost();
// The cache folder, and one of its files ("index.json", "icons/x.png").
std::string storeCacheDir();
std::string storeCachePath(const std::string& name);
// The icon of a category or package at size x size, the theme's default
// app icon when it is missing. Null when neither loads.
KavlonSurface* loadStoreIcon(const char* package, int size);

// Refills the store index from the cache folder and returns it.
DB_STORE_SERVER* storeParse();
// Parses the store cache; when it holds no category and download is true,
// downloads the server's cache, waits for it (at most
// kStoreCacheWaitS seconds) and parses again; then reloads the
// application list. Never null.
DB_STORE_SERVER* MarketCacheUpdate(bool download);
inline constexpr int kStoreCacheWaitS = 300;
// The store window's worker: MarketCacheUpdate(true), then clears
// sScanning. 0.
int market_update_cache(void* data);
// The "Refresh" job: a new cache from the server, then
// EVENT_MARKET_REFRESH. 60.
int updatemarket(void* data);
// Empties gAppList and reads it again from the built-in and the installed
// applications' folders.
void reloadStoreAppList();
// The categories of index in order (none for a null index), and a
// category's name (at most 32 characters).
std::vector<void*> storeCategories(DB_STORE_SERVER* index);
const char* storeCategoryName(const void* category);
// The category list (window type 30) over index; its window owns it.
ListMenu* newMarketMenu(DB_STORE_SERVER* index);

// The category list (window type 30): one two-line row per category with
// its icon; a row opens the category's package list.
class MarketMenu : public portico::TextMenu {
public:
    explicit MarketMenu(DB_STORE_SERVER* server);
    ~MarketMenu() override;
    const char* getImgByIndex(int) override { return nullptr; }

private:
    std::vector<KavlonSurface*> mIcons;
};

// The package list of one category (window type 31).
class StoreListMenu : public portico::TextMenu {
public:
    explicit StoreListMenu(DB_STORE_CATEGORY* category);
    ~StoreListMenu() override;
    const char* getImgByIndex(int) override { return nullptr; }

private:
    std::vector<KavlonSurface*> mIcons;
};

// A category row: opens the package list, a menu window of type 31 titled
// "Store" over the category. -1.
class MarketAction : public Action {
public:
    explicit MarketAction(DB_STORE_CATEGORY* category) : Action(31), mCategory(category) {}
    int dowork(void* row) override;
    DB_STORE_CATEGORY* mCategory;
};

// A package row: opens the package page. -1.
class StoreAction : public Action {
public:
    StoreAction(DB_STORE_ITEM* item, std::string listPackage)
        : Action(31), mItem(item), mListPackage(std::move(listPackage)) {}
    int dowork(void* row) override;
    DB_STORE_ITEM* mItem;
    std::string mListPackage;
};

// The server chooser (window type 35): "Default", then the servers of
// gStoreUrls; the server in use is ticked. Choosing one makes it the store
// address and removes the cache folder. 60, or -1 without a row.
class StoreUrlMenu : public portico::TextMenu {
public:
    StoreUrlMenu();
    ~StoreUrlMenu() override;
    int select() override;
    void draw() override;
    // The ticked row, or -1.
    int tickedRow() const;

private:
    KavlonSurface* mFocusTick = nullptr;
    KavlonSurface* mTick = nullptr;
};

// New lists for their menu windows, which own them: the package list of one
// category of the store index (type 31; empty without a category) and the
// server chooser (type 35).
ListMenu* newStoreListMenu(void* category);
ListMenu* newStoreUrlMenu();

// ---- Downloads --------------------------------------------------------------
// The store fetches its cache and its packages as zip archives over HTTP, one
// download at a time: a worker thread runs "wget-ssl" (logging to
// kWgetLogFile), checks the archive and unpacks it; a monitor thread reads
// the transfer log for progress. Starting a download stops the one before.

inline constexpr const char* kWgetLogFile = "/tmp/wget.txt";
inline constexpr const char* kStoreArchiveDir = "/mnt/UDISK/Downloads";
inline constexpr const char* kStoreRoot = "/mnt/UDISK/Store/";
inline constexpr const char* kStoreCacheName = ".cache";
inline constexpr const char* kStoreAppsDir = "/mnt/UDISK/Apps";
// wget's connect and read time-out (seconds) and its tries.
inline constexpr int kStoreWgetTimeoutS = 30;
inline constexpr int kStoreWgetTries = 3;

// The states of a download.
enum DownloadState : int32_t {
    DOWNLOAD_STARTED = 2,    // the transfer is about to run
    DOWNLOAD_FETCHED = 3,    // the transfer ended well
    DOWNLOAD_FAILED = 4,     // the transfer failed, or the archive was refused
    DOWNLOAD_CANCELLED = 5,  // stopped; nothing unpacked
    DOWNLOAD_UNPACKING = 6,
    DOWNLOAD_DONE = 7,  // unpacked into place, the archive deleted
};

struct DOWNLOAD_MSG {
    int32_t state = 0;
    int32_t unused[3] = {0, 0, 0};
};

// The progress of the running transfer, read from its log.
struct WGET_MSG {
    char name[256];  // the file being saved, as the log names it
    int32_t size;    // bytes (0 while the log does not give it)
    int32_t percent;
    int32_t done;  // kilobytes received
};

using DownloadStatusCb = void (*)(DOWNLOAD_MSG);
using DownloadMonitorCb = void (*)(WGET_MSG*);

// Starts the download of server's store cache into the cache folder (the old
// one removed first); returns at once. s_cacheDownStatus follows it.
void storeUpdateCache(const char* server);
// Starts the download of a package archive (url, a C string) into
// kStoreAppsDir; the page's callbacks post EVENT_DOWNLOAD_OK or
// EVENT_DOWNLOAD_FAIL and copy the progress into sDownProcess. 0 at once.
int download_thread(void* url);
// What both starters share: a download of url into extractDir, whose
// archive must hold the one folder top (a package's also a config.json
// naming it), reported to status and monitor. The download before is
// stopped first; its worker reports nothing more.
void startStoreDownload(const std::string& url, const std::string& extractDir, const std::string& top,
                        bool package, DownloadStatusCb status, DownloadMonitorCb monitor);
// Stops the running download (its transfer is killed; it reports
// DOWNLOAD_CANCELLED and unpacks nothing).
void storeStopDownload();
// Stops the progress monitor after its current cycle.
void storeStopMonitor();
// The last state of a store cache download (0 before the first).
int32_t storeCacheDownStatus();

// One reading of the transfer log kWgetLogFile (with its log line and pause).
void rx_get_wget_msg(WGET_MSG* out);
// The reading itself, of the log at path: all zeros when it cannot be opened.
WGET_MSG parseWgetLog(const char* path);

// The last progress of a package download, as one consistent copy.
WGET_MSG storeDownloadProgress();
void storeClearDownloadProgress();

// What an archive must hold to be unpacked: every entry below "<top>/"
// (nothing else, no absolute path, no "." or ".." component, no symbolic
// link). An empty text when it passes, else the reason.
std::string checkStoreArchive(const std::string& archive, const std::string& top);
// A package identifier that may name a file: letters, digits, ".", "_" and
// "-", not "." or "..", at most maxLength bytes.
bool isStoreIdentifier(const char* text, size_t maxLength = 31);

// ---- The package page ---------------------------------------------------------
// One package of the store (window type 32, "GAME INFO"): its icon, label,
// identifier and size, its description on a second page, and its buttons:
// Install (then Cancel while it downloads), or Open and Uninstall.

struct SDL_Thread;

// Cuts UTF-8 text into lines of 30 characters.
void split(const char* text, std::vector<std::string>& lines);
// Removes the installed package's folder (package: a C string naming one
// folder of kStoreAppsDir; anything else is left alone), then reloads the
// application list. 60.
int removePackage(void* package);

class StoreItemDetailWindow : public KavlosWindow {
public:
    StoreItemDetailWindow(int titleId, int type, DB_STORE_ITEM* item, std::string listPackage);
    ~StoreItemDetailWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override {}
    void init() override {}
    void refresh() override {}
    void enterAnim() override {}
    void exitAnim() override {}
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;

    // The confirm key: -1, or 62 when the package is opened.
    int handleInstallation();

    DB_STORE_ITEM* mItem = nullptr;  // into the store index, not owned
    KavlonSurface* mIcon = nullptr;
    KavlonSurface* mButtonFocused = nullptr;
    KavlonSurface* mButtonNormal = nullptr;
    KavlonSurface* mProgressBack = nullptr;
    KavlonSurface* mProgressFull = nullptr;
    std::string mUrl;
    int mPage = 0;   // 0 info, 1 description
    int mFocus = 0;  // 0 Open, 1 Uninstall
    bool mInstalled = false;
    bool mDownloading = false;
    bool mStartedDownload = false;  // at any time: closing stops it
    SDL_Thread* mThread = nullptr;
    std::string mListPackage;
    std::vector<std::string> mLines;

private:
    void takeItem(DB_STORE_ITEM* item, bool logged);
    int pageCount() const { return mLines.empty() ? 1 : 2; }
};

// The window factory's builder of type 32: a page without an item, which
// restoreState fills.
KavlosWindow* makeStoreItemDetailWindow(int title, int type);
