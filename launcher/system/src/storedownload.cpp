// The store's download slot: one download at a time, fetched by "wget-ssl",
// checked and unpacked by a worker thread, its progress read from the
// transfer log by a monitor thread.
//
// Each start makes a new job with its own copy of what the download needs and
// a generation number; a worker whose job is no longer the current one (a
// newer start came while its transfer was being stopped) neither unpacks nor
// reports. The stop step kills the worker's own transfer by its process id.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cjson/cJSON.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portico/events.h"
#include "portico/system/store.h"
#include "statora/logger.h"

extern char** environ;

namespace {

struct DownloadJob {
    uint64_t generation = 0;
    std::string url;
    std::string archiveDir;  // kStoreArchiveDir
    std::string extractDir;  // where the unpacked folder goes
    std::string top;         // the one folder the archive holds
    bool package = false;    // a package: its config.json must name it
    DownloadStatusCb callback = nullptr;
    std::atomic<bool> stopped{false};
    std::mutex childMutex;
    pid_t child = -1;  // the running program, until it is reaped
};

std::mutex gReportMutex;  // a report and a start never overlap
std::mutex gSlotMutex;
std::shared_ptr<DownloadJob> gCurrent;
uint64_t gGeneration = 0;
bool gStarted = false;  // s_download_started

std::atomic<DownloadMonitorCb> gMonitorCb{nullptr};
std::atomic<bool> gMonitorStarted{false};
std::atomic<uint64_t> gMonitorGeneration{0};

std::atomic<int32_t> gCacheStatus{0};

std::mutex gProgressMutex;
WGET_MSG gProgress = {};  // sDownProcess

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isCurrent(const DownloadJob& job) {
    std::lock_guard<std::mutex> lock(gSlotMutex);
    return gCurrent && gCurrent->generation == job.generation;
}

void report(const DownloadJob& job, int32_t state) {
    std::lock_guard<std::mutex> lock(gReportMutex);
    if (!isCurrent(job) || !job.callback)
        return;
    DOWNLOAD_MSG msg;
    msg.state = state;
    job.callback(msg);
}

std::string joinWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += word;
    }
    return line;
}

// Runs words as the job's child (standard output to /dev/null when quiet)
// and waits for it; the stop step may kill it meanwhile. Its exit status, or
// -1 when it could not be started or was ended by a signal.
int runChild(DownloadJob& job, const std::vector<std::string>& words, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned;
    {
        std::lock_guard<std::mutex> lock(job.childMutex);
        spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        if (spawned == 0) {
            job.child = pid;
            if (job.stopped)
                kill(pid, SIGKILL);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        tprintf("cannot run %s: %s\n", argv[0], strerror(spawned));
        return -1;
    }
    // Waited for without reaping, so that the stop step never signals a
    // process id that has been given to another process.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(job.childMutex);
        job.child = -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void removeTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// Whether the unpacked tree below staging is the one folder top with no
// symbolic link or special file anywhere in it.
std::string checkUnpacked(const std::string& staging, const std::string& top) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(staging, error)) {
        if (entry.path().filename() != top)
            return "unexpected " + entry.path().filename().string();
    }
    if (!isDirectory(staging + "/" + top))
        return "no folder " + top;
    for (auto it = std::filesystem::recursive_directory_iterator(staging + "/" + top, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto status = it->symlink_status();
        if (!std::filesystem::is_directory(status) && !std::filesystem::is_regular_file(status))
            return "not a plain file: " + it->path().string();
    }
    return error ? "cannot read " + staging : "";
}

// The "package" of folder's config.json, or an empty text.
std::string configPackage(const std::string& folder) {
    FILE* file = fopen((folder + "/config.json").c_str(), "rb");
    if (!file)
        return "";
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < 65536) text.append(chunk, n);
    fclose(file);
    cJSON* json = cJSON_Parse(text.c_str());
    std::string package;
    if (const cJSON* value = cJSON_GetObjectItemCaseSensitive(json, "package"); cJSON_IsString(value))
        package = value->valuestring;
    cJSON_Delete(json);
    return package;
}

// Unpacks the checked archive into a staging folder beside its place and
// moves the folder into place, replacing what was there. An empty text when
// done, else the reason (nothing in place changed then).
std::string unpackArchive(DownloadJob& job, const std::string& archive) {
    if (std::string refused = checkStoreArchive(archive, job.top); !refused.empty())
        return refused;
    std::error_code error;
    std::filesystem::create_directories(job.extractDir, error);
    std::string staging = job.extractDir + "/.unpack-XXXXXX";
    if (!mkdtemp(staging.data()))
        return "cannot make " + staging + ": " + strerror(errno);
    const std::vector<std::string> words = {"unzip", "-o", "-q", archive, "-d", staging};
    tprintf("cmd:%s\n", joinWords(words).c_str());
    const int status = runChild(job, words, true);
    tprintf("unzip done.\n");
    std::string refused;
    if (status != 0)
        refused = "unzip failed " + std::to_string(status);
    else if (job.stopped || !isCurrent(job))
        refused = "stopped";
    if (refused.empty())
        refused = checkUnpacked(staging, job.top);
    if (refused.empty() && job.package && configPackage(staging + "/" + job.top) != job.top)
        refused = "config.json does not name " + job.top;
    const std::string place = job.extractDir + "/" + job.top;
    std::string old;
    if (refused.empty() &&
        std::filesystem::symlink_status(place, error).type() != std::filesystem::file_type::not_found) {
        old = staging + "/.replaced";
        if (rename(place.c_str(), old.c_str()) != 0)
            refused = "cannot move " + place + ": " + strerror(errno);
    }
    if (refused.empty() && rename((staging + "/" + job.top).c_str(), place.c_str()) != 0) {
        refused = "cannot move into " + place + ": " + strerror(errno);
        if (!old.empty())
            rename(old.c_str(), place.c_str());
    }
    removeTree(staging);
    return refused;
}

void thread_download(std::shared_ptr<DownloadJob> job) {
    tprintf("%s pid %u tid %u (0x%x)\n", "new thread_download:", static_cast<unsigned>(getpid()),
            static_cast<unsigned>(syscall(SYS_gettid)), static_cast<unsigned>(syscall(SYS_gettid)));
    {
        std::lock_guard<std::mutex> lock(gSlotMutex);
        if (gCurrent == job)
            gStarted = true;
    }
    const size_t slash = job->url.rfind('/');
    const std::string file = slash == std::string::npos ? job->url : job->url.substr(slash + 1);
    report(*job, DOWNLOAD_STARTED);

    std::vector<std::string> words = {"wget-ssl", "-c",
                                      "-T",       std::to_string(kStoreWgetTimeoutS),
                                      "-t",       std::to_string(kStoreWgetTries),
                                      "-o",       kWgetLogFile};
    if (!job->archiveDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(job->archiveDir, error);
        words.push_back("-P");
        words.push_back(job->archiveDir);
    }
    words.push_back(job->url);
    tprintf("cmd:%s\n", joinWords(words).c_str());
    const int status = runChild(*job, words, false);
    if (job->stopped) {
        report(*job, DOWNLOAD_CANCELLED);
        tprintf("thread download canceled.\n");
        return;
    }
    if (status != 0) {
        report(*job, DOWNLOAD_FAILED);
        tprintf("thread download failed %d\n", status);
        return;
    }
    tprintf("download done %d.\n", access(job->archiveDir.c_str(), F_OK) == 0 ? 0 : -1);
    report(*job, DOWNLOAD_FETCHED);
    tprintf("unzip start.\n");
    if (job->stopped) {
        report(*job, DOWNLOAD_CANCELLED);
        tprintf("thread download canceled.\n");
        return;
    }
    if (!isCurrent(*job)) {
        tprintf("thread download term.\n");
        return;
    }
    report(*job, DOWNLOAD_UNPACKING);
    const std::string archive = job->archiveDir.empty() ? file : job->archiveDir + "/" + file;
    const std::string refused =
        file.empty() || file == "." || file == ".." ? "no archive name" : unpackArchive(*job, archive);
    if (job->stopped || !isCurrent(*job)) {
        // A newer download may be fetching the same archive: it stays.
        report(*job, DOWNLOAD_CANCELLED);
        tprintf("thread download canceled.\n");
        return;
    }
    // A refused archive goes too: continuing it or finding it complete
    // would only bring the same refusal back.
    unlink(archive.c_str());
    tprintf("remove %s zip done.\n", archive.c_str());
    if (!refused.empty()) {
        tprintf("archive %s refused: %s\n", archive.c_str(), refused.c_str());
        report(*job, DOWNLOAD_FAILED);
    } else {
        report(*job, DOWNLOAD_DONE);
    }
    tprintf("thread download term.\n");
}

void thread_download_monitor(uint64_t generation) {
    tprintf("%s pid %u tid %u (0x%x)\n", "new thread_download_monitor:", static_cast<unsigned>(getpid()),
            static_cast<unsigned>(syscall(SYS_gettid)), static_cast<unsigned>(syscall(SYS_gettid)));
    while (gMonitorStarted && gMonitorGeneration == generation) {
        WGET_MSG msg;
        rx_get_wget_msg(&msg);
        if (DownloadMonitorCb callback = gMonitorCb.load()) {
            WGET_MSG copy = msg;
            callback(&copy);
        }
        sleepMs(300);
    }
}

}  // namespace

void startStoreDownload(const std::string& url, const std::string& extractDir, const std::string& top,
                        bool package, DownloadStatusCb status, DownloadMonitorCb monitor) {
    auto job = std::make_shared<DownloadJob>();
    job->url = url;
    job->extractDir = extractDir;
    job->top = top;
    job->package = package;
    job->callback = status;
    {
        std::lock_guard<std::mutex> report(gReportMutex);
        bool running;
        {
            std::lock_guard<std::mutex> lock(gSlotMutex);
            running = gStarted || gCurrent;
        }
        if (running) {
            tprintf("download_kill in download_start\n");
            storeStopDownload();
        }
        std::lock_guard<std::mutex> lock(gSlotMutex);
        job->generation = ++gGeneration;
        job->archiveDir = kStoreArchiveDir;
        gCurrent = job;
    }
    tprintf("download start...\n");
    std::thread(thread_download, job).detach();

    gMonitorCb = monitor;
    if (gMonitorStarted) {
        tprintf("download monitor already started.\n");
        return;
    }
    gMonitorStarted = true;
    tprintf("download monitor start...\n");
    std::thread(thread_download_monitor, ++gMonitorGeneration).detach();
}

namespace {

// Reads up to size bytes at offset (from the end when fromEnd).
std::string readPart(FILE* file, long size, bool fromEnd) {
    std::string text(static_cast<size_t>(size), '\0');
    if (fseek(file, fromEnd ? -size : 0, fromEnd ? SEEK_END : SEEK_SET) != 0)
        return "";
    text.resize(fread(text.data(), 1, text.size(), file));
    return text;
}

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string checkEntryName(const std::string& name, const std::string& top) {
    if (name.empty() || name[0] == '/')
        return "absolute or empty name";
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return "backslash in name";
    size_t start = 0;
    bool first = true;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        const bool last = end == std::string::npos;
        if (last)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "." || part == "..")
            return "dot component";
        if (first && (part != top || last))
            return "outside " + top + "/";
        if (part.empty() && !last)
            return "empty component";
        first = false;
        start = end + 1;
    }
    return "";
}

}  // namespace

// ---- The slot's operations ---------------------------------------------------

void storeStopDownload() {
    tprintf("kill download...\n");
    std::shared_ptr<DownloadJob> job;
    {
        std::lock_guard<std::mutex> lock(gSlotMutex);
        gStarted = false;
        job = gCurrent;
    }
    if (job) {
        job->stopped = true;
        std::lock_guard<std::mutex> lock(job->childMutex);
        if (job->child > 0)
            kill(job->child, SIGKILL);
    }
    tprintf("kill download done.\n");
}

void storeStopMonitor() {
    gMonitorStarted = false;
    gMonitorCb = nullptr;
}

int32_t storeCacheDownStatus() {
    return gCacheStatus;
}

WGET_MSG storeDownloadProgress() {
    std::lock_guard<std::mutex> lock(gProgressMutex);
    return gProgress;
}

void storeClearDownloadProgress() {
    std::lock_guard<std::mutex> lock(gProgressMutex);
    gProgress = {};
}

// ---- The store cache's callbacks ----------------------------------------------

namespace cachedownload {

void storeCacheDownloadCb(DOWNLOAD_MSG msg) {
    switch (msg.state) {
        case DOWNLOAD_FAILED:
            tprintf("rx_download_term in storeCacheDownloadCb cache\n");
            tprintf("download_kill in rx_download_term\n");
            storeStopDownload();
            storeStopMonitor();
            sleepMs(500);
            gCacheStatus = DOWNLOAD_FAILED;
            break;
        case DOWNLOAD_CANCELLED:
        case DOWNLOAD_DONE:
            storeStopMonitor();
            sleepMs(500);
            gCacheStatus = msg.state;
            break;
        default:
            gCacheStatus = msg.state;
            break;
    }
}

void storeCacheDownloadMonitorCb(WGET_MSG*) {}

}  // namespace cachedownload

// ---- The package page's callbacks ---------------------------------------------

namespace packagedownload {

void storeCacheDownloadCb(DOWNLOAD_MSG msg) {
    switch (msg.state) {
        case DOWNLOAD_FAILED:
            tprintf("rx_download_term in storeCacheDownloadCb detail\n");
            tprintf("download_kill in rx_download_term\n");
            storeStopDownload();
            storeStopMonitor();
            sleepMs(500);
            portico::postEvent(portico::EVENT_DOWNLOAD_FAIL);
            break;
        case DOWNLOAD_CANCELLED:
        case DOWNLOAD_DONE:
            storeStopMonitor();
            sleepMs(500);
            portico::postEvent(msg.state == DOWNLOAD_DONE ? portico::EVENT_DOWNLOAD_OK
                                                          : portico::EVENT_DOWNLOAD_FAIL);
            break;
        default:
            break;
    }
}

void storeCacheDownloadMonitorCb(WGET_MSG* msg) {
    {
        std::lock_guard<std::mutex> lock(gProgressMutex);
        gProgress = *msg;
    }
    portico::postEvent(portico::EVENT_REFRESH);
}

}  // namespace packagedownload

// ---- The starters --------------------------------------------------------------

void storeUpdateCache(const char* server) {
    const std::string cache = std::string(kStoreRoot) + "/" + kStoreCacheName;
    if (isDirectory(cache))
        removeTree(cache);
    gCacheStatus = DOWNLOAD_STARTED;
    startStoreDownload(std::string(server ? server : "") + "/store/cache.zip", kStoreRoot, kStoreCacheName,
                       false, cachedownload::storeCacheDownloadCb,
                       cachedownload::storeCacheDownloadMonitorCb);
}

int download_thread(void* url) {
    const std::string address = static_cast<const char*>(url);
    // The archive of package P is "P.zip" and holds the folder P.
    const size_t slash = address.rfind('/');
    std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".zip") == 0)
        file.resize(file.size() - 4);
    startStoreDownload(address, kStoreAppsDir, isStoreIdentifier(file.c_str()) ? file : "", true,
                       packagedownload::storeCacheDownloadCb, packagedownload::storeCacheDownloadMonitorCb);
    return 0;
}

// ---- The archive check -----------------------------------------------------------

std::string checkStoreArchive(const std::string& archive, const std::string& top) {
    if (top.empty())
        return "no folder to unpack";
    FILE* file = fopen(archive.c_str(), "rb");
    if (!file)
        return "cannot open " + archive;
    // The end record lies in the last 22 bytes plus a comment of up to 64 KiB.
    std::string tail = readPart(file, 22 + 65535, true);
    if (tail.empty()) {
        fseek(file, 0, SEEK_END);
        tail = readPart(file, ftell(file), true);
    }
    const long fileSize = (fseek(file, 0, SEEK_END) == 0) ? ftell(file) : -1;
    size_t end = std::string::npos;
    for (size_t i = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; i-- > 0;) {
        if (le32(reinterpret_cast<const unsigned char*>(tail.data()) + i) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) {
        fclose(file);
        return "no end of central directory (truncated?)";
    }
    const auto* record = reinterpret_cast<const unsigned char*>(tail.data()) + end;
    const uint16_t disk = le16(record + 4), entries = le16(record + 10);
    const uint32_t dirSize = le32(record + 12), dirOffset = le32(record + 16);
    if (disk != 0 || le16(record + 6) != 0 || entries != le16(record + 8) || entries == 0xffff ||
        dirOffset == 0xffffffff || static_cast<long>(dirOffset) + static_cast<long>(dirSize) > fileSize) {
        fclose(file);
        return "unsupported or damaged central directory";
    }
    std::string directory(dirSize, '\0');
    const bool read = fseek(file, static_cast<long>(dirOffset), SEEK_SET) == 0 &&
                      fread(directory.data(), 1, dirSize, file) == dirSize;
    fclose(file);
    if (!read)
        return "cannot read the central directory";
    const auto* p = reinterpret_cast<const unsigned char*>(directory.data());
    size_t at = 0;
    for (unsigned i = 0; i < entries; ++i) {
        if (at + 46 > directory.size() || le32(p + at) != 0x02014b50)
            return "damaged central directory";
        const unsigned madeBy = p[at + 5];
        const uint32_t external = le32(p + at + 38);
        const size_t nameLength = le16(p + at + 28), extra = le16(p + at + 30), comment = le16(p + at + 32);
        if (at + 46 + nameLength + extra + comment > directory.size())
            return "damaged central directory";
        const std::string name(directory.data() + at + 46, nameLength);
        if (std::string bad = checkEntryName(name, top); !bad.empty())
            return name + ": " + bad;
        const unsigned mode = external >> 16;
        // Unix (3) keeps the file type in the high half of the attributes.
        if (madeBy == 3 && (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode))
            return name + ": not a plain file or folder";
        at += 46 + nameLength + extra + comment;
    }
    return "";
}

bool isStoreIdentifier(const char* text, size_t maxLength) {
    if (!text || !text[0] || strlen(text) > maxLength || !strcmp(text, ".") || !strcmp(text, ".."))
        return false;
    for (const char* c = text; *c; ++c) {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                        *c == '.' || *c == '_' || *c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// ---- The transfer log -------------------------------------------------------------

WGET_MSG parseWgetLog(const char* path) {
    WGET_MSG msg = {};
    FILE* file = fopen(path, "rb");
    if (!file)
        return msg;
    fseek(file, 0, SEEK_END);
    const long length = ftell(file);
    const std::string tail = length >= 200 ? readPart(file, 200, true) : "";
    size_t start = 0;
    while (start < tail.size()) {
        size_t end = tail.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = tail.size();
        const std::string piece = tail.substr(start, end - start);
        int done = 0, percent = 0;
        if (!piece.empty() &&
            sscanf(piece.c_str(), "%dK .......... .......... .......... .......... .......... %d", &done,
                   &percent) == 2) {
            msg.done = done;
            msg.percent = percent;
        }
        start = end + 1;
    }
    if (msg.done == 0 && msg.percent == 0) {
        int bytes = 0;
        if (const size_t saved = tail.find("' saved [");
            saved != std::string::npos && sscanf(tail.c_str() + saved, "' saved [%d", &bytes) == 1) {
            msg.percent = 100;
            msg.done = bytes / 1024;
        } else if (tail.find("already fully") != std::string::npos) {
            msg.percent = 100;
            msg.done = 0;
        }
    }
    const std::string head = readPart(file, 1024, false);
    fclose(file);
    if (const size_t at = head.find("Length: "); at != std::string::npos)
        sscanf(head.c_str() + at, "Length: %d", &msg.size);
    if (size_t at = head.find("Saving to"); at != std::string::npos) {
        at += strlen("Saving to");
        for (int skipped = 0; skipped < 4 && at < head.size() && strchr(": `'", head[at]) && head[at];
             ++skipped)
            ++at;
        size_t stop = at;
        while (stop < head.size() && stop - at < sizeof msg.name - 1 &&
               !isspace(static_cast<unsigned char>(head[stop])))
            ++stop;
        std::string name = head.substr(at, stop - at);
        const size_t quote = name.rfind('\'');
        name = quote == std::string::npos ? "" : name.substr(0, quote);
        memcpy(msg.name, name.c_str(), name.size() + 1);
    }
    return msg;
}

void rx_get_wget_msg(WGET_MSG* out) {
    *out = parseWgetLog(kWgetLogFile);
    tprintf("download [%s]: size:%d   done: %dKB  %d%%\n", out->name, out->size, out->done, out->percent);
    sleepMs(300);
}
