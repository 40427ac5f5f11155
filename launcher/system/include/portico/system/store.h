// The app store as the shell meets it: its records, the store index, the
// cache update jobs and the store's pages. gStoreUrl, the store server, is
// the settings library's (statora/system_state.h).
#pragma once

#include <stdint.h>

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
