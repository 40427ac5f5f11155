#include "util.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "services/files.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/regularfile.h"

namespace veilpane {
namespace {

bool isFolderEntry(int dirFd, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat st;
    return fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const void* data, size_t n) {
    const auto* at = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, at, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        at += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    return remove(path);
}

}  // namespace

size_t fileToMem(const char* path, char* buf, size_t size) {
    if (size == 0)
        return 0;
    ssize_t n = services::read_to_buf(path, buf, size - 1);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

void get_file_str_default(const char* path, char* dst, const char* def) {
    if (!get_file_str(path, dst))
        snprintf(dst, 512, "%s", def ? def : "");
}

char* get_file_str(const char* path, char* dst) {
    return services::read_to_buf(path, dst, 511) < 0 ? nullptr : dst;
}

bool fileExist(const char* path) {
    return statora::flagExists(path);
}

int listDirDirs(const char* dir, char (*names)[260], int max) {
    char folder[256];
    snprintf(folder, sizeof folder, "%s", dir);
    folder[strcspn(folder, "\t\n\r")] = '\0';
    DIR* d = opendir(folder);
    if (!d)
        return 0;
    int count = 0;
    while (count < max) {
        const dirent* entry = readdir(d);
        if (!entry)
            break;
        if (entry->d_name[0] == '.' || !isFolderEntry(dirfd(d), entry))
            continue;
        snprintf(names[count++], 260, "%s", entry->d_name);
    }
    closedir(d);
    return count;
}

uint64_t getSysUpTime() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

size_t fileLen(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) {
        tprintf("can not open %s\n", path);
        return 0;
    }
    return static_cast<size_t>(st.st_size);
}

size_t fileDump(const char* path, char* buf) {
    char text[4097];
    ssize_t n = services::read_to_buf(path, text, 4096);
    if (n <= 0)
        return 0;
    memcpy(buf, text, static_cast<size_t>(n));
    return static_cast<size_t>(n);
}

int dumpToFile(const char* path, const void* buf, size_t n) {
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return -1;
    bool ok = writeAll(fd, buf, n) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path) != 0) {
        unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

int fileWriteInt(const char* path, int v) {
    char text[16];
    int n = snprintf(text, sizeof text, "%d", v);
    return dumpToFile(path, text, static_cast<size_t>(n));
}

int fileWriteString(const char* path, const char* s) {
    return s ? dumpToFile(path, s, strlen(s)) : 0;
}

int removeDir(const char* path) {
    return nftw(path, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

int copyFile(const char* dst, const char* src) {
    int in = statora::openRegularFile(src);
    if (in < 0)
        return -1;
    int out = open(dst, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return -1;
    }
    char block[1024];
    bool ok = true;
    for (;;) {
        ssize_t r = read(in, block, sizeof block);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            ok = false;
        if (r <= 0)
            break;
        if (!writeAll(out, block, static_cast<size_t>(r))) {
            ok = false;
            break;
        }
    }
    close(in);
    ok = close(out) == 0 && ok;
    return ok ? 0 : -1;
}

const char* getFolderName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : "";
}

char* strrpc(const char* str, char* dst, const char* from, const char* to) {
    std::string out;
    const size_t fromLength = strlen(from);
    for (const char* at = str; *at && out.size() < 511;) {
        if (fromLength > 0 && strncmp(at, from, fromLength) == 0) {
            out += to;
            at += fromLength;
        } else {
            out += *at++;
        }
    }
    snprintf(dst, 512, "%s", out.c_str());
    return dst;
}

char* strsepW(char** str, const char* delims) {
    return strsep(str, delims);
}

int listDirFilesFilterNames(const char* dir, std::vector<std::string>* names, const char* const* suffixes,
                            bool full) {
    DIR* d = opendir(dir);
    if (!d)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(d)) {
        if (entry->d_name[0] == '.' || isFolderEntry(dirfd(d), entry))
            continue;
        bool kept = !suffixes;
        for (const char* const* s = suffixes; s && *s && (*s)[0] == '.' && !kept; ++s)
            kept = strstr(entry->d_name, *s);
        if (!kept)
            continue;
        names->push_back(full ? std::string(dir) + "/" + entry->d_name : std::string(entry->d_name));
        ++count;
    }
    closedir(d);
    return count;
}

int listDirFiles(const char* dir, std::vector<std::string>* names) {
    return listDirFilesFilterNames(dir, names, nullptr, true);
}

int listDirFilesFilter(const char* dir, std::vector<std::string>* names, const char* const* suffixes) {
    return listDirFilesFilterNames(dir, names, suffixes, true);
}

int32_t jsonInt(const cJSON* doc, const char* key, int32_t fallback) {
    const cJSON* item = cJSON_GetObjectItem(doc, key);
    if (!cJSON_IsNumber(item))
        return fallback;
    double v = item->valuedouble;
    if (isnan(v))
        return fallback;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

const char* jsonText(const cJSON* doc, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(doc, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

uint32_t parseHex32(const char* text) {
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    for (; *text; ++text) {
        int digit = *text >= '0' && *text <= '9'   ? *text - '0'
                    : *text >= 'a' && *text <= 'f' ? *text - 'a' + 10
                    : *text >= 'A' && *text <= 'F' ? *text - 'A' + 10
                                                   : -1;
        if (digit < 0)
            break;
        value = value << 4 | static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

void print_fps() {
    static int calls = 0;
    static uint64_t since = 0;
    const uint64_t now = getSysUpTime();
    if (calls == 0)
        since = now;
    if (++calls <= 60)
        return;
    const double seconds = static_cast<double>(now - since) / 1e6;
    tprintf("fps = %.1f\n", seconds > 0 ? 60 / seconds : 0.0);
    calls = 1;
    since = now;
}

}  // namespace veilpane
