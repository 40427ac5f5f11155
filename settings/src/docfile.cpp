// Reading and replacing whole documents.
#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>

#include "statora/json.h"
#include "statora/logger.h"
#include "statora/regularfile.h"
#include "statora/system_state.h"

namespace {

constexpr int kMaxReads = 10;
constexpr const char* kAsideSuffix = ".bad";

std::atomic<unsigned> sTempCounter{0};

bool writeAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// A name beside path that no other writer of this process or another uses.
std::string tempNameBeside(const std::string& path) {
    return path + "." + std::to_string(getpid()) + "." + std::to_string(sTempCounter++) + ".tmp";
}

// A new file beside path that no other writer uses.
int openTempBeside(const std::string& path, std::string* tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = tempNameBeside(path);
        int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolderOf(const std::string& path) {
    std::string copy = path;
    int fd = open(dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Writes a new file beside path with `fill`, flushes it to storage and
// renames it over path. mode -1 leaves the new file's permissions as created.
int replaceWith(const char* path, int mode, const std::function<bool(int)>& fill) {
    std::string target = path;
    std::string temp;
    int fd = openTempBeside(target, &temp);
    if (fd < 0)
        return -1;
    bool ok = (mode < 0 || fchmod(fd, static_cast<mode_t>(mode)) == 0) && fill(fd) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), path) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = err;
        return -1;
    }
    syncFolderOf(target);
    return 0;
}

int replaceWithBytes(const char* path, int mode, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    return replaceWith(path, mode, [bytes, size](int fd) { return writeAll(fd, bytes, size); });
}

int replaceWithText(const char* path, int mode, const char* text) {
    return replaceWithBytes(path, mode, text, strlen(text));
}

// The permissions of the file at path, kept by its replacement; -1 (as
// created) when there is none.
int keptMode(const char* path) {
    struct stat old;
    return stat(path, &old) == 0 ? static_cast<int>(old.st_mode & 07777) : -1;
}

bool copyAll(int from, int to) {
    char block[16384];
    for (;;) {
        ssize_t n = read(from, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, block, static_cast<size_t>(n)))
            return false;
    }
}

// A second name for path's file at `aside`, replacing what was there.
int linkAside(const char* path, const std::string& aside) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = tempNameBeside(aside);
        if (link(path, temp.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        int result = rename(temp.c_str(), aside.c_str());
        int err = errno;
        if (result != 0)
            unlink(temp.c_str());
        errno = err;
        return result;
    }
    return -1;
}

}  // namespace

int loadContent(const char* name, FILE* file, char** text) {
    *text = nullptr;
    long end = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        end = ftell(file);
    rewind(file);
    // Checked before narrowing: a huge file must not wrap into a small size.
    if (end < 1 || end > statora::kMaxDocumentSize) {
        tprintf("%s invalid size %d\n", name, static_cast<int>(end));
        return -1;
    }
    int size = static_cast<int>(end);
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
    if (!buffer) {
        tprintf("%s no memory for %d bytes\n", name, size);
        return -1;
    }
    *text = buffer;
    size_t got = 0;
    for (int reads = 0; got < static_cast<size_t>(size) && reads < kMaxReads; ++reads) {
        size_t n = fread(buffer + got, 1, static_cast<size_t>(size) - got, file);
        got += n;
        if (n == 0 && (feof(file) || ferror(file)))
            break;
    }
    if (got != static_cast<size_t>(size)) {
        int err = errno;
        tprintf("read %s (%d vs %d)error : %d:%s\n", name, static_cast<int>(got), size, err, strerror(err));
        return -1;
    }
    buffer[size] = '\0';
    return 0;
}

namespace statora {

cJSON* parseFile(const char* name, FILE* file) {
    char* text = nullptr;
    cJSON* root = loadContent(name, file, &text) == 0 ? cJSON_Parse(text) : nullptr;
    free(text);
    return root;
}

FILE* openDocument(const char* path) {
    int fd = openRegularFile(path);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "r");
    if (!file) {
        int err = errno;
        close(fd);
        errno = err;
    }
    return file;
}

int replaceFile(const char* path, const char* text) {
    return replaceWithText(path, keptMode(path), text);
}

int replaceFile(const char* path, const char* text, mode_t mode) {
    return replaceWithText(path, static_cast<int>(mode & 07777), text);
}

int replaceFileBytes(const char* path, const void* data, size_t size) {
    return replaceWithBytes(path, keptMode(path), data, size);
}

int replaceDocument(const char* path, const char* text) {
    size_t length = strlen(text);
    if (length < 1 || length > static_cast<size_t>(kMaxDocumentSize)) {
        tprintf("%s not written: %zu bytes, a document holds 1 to %ld\n", path, length, kMaxDocumentSize);
        errno = EFBIG;
        return -1;
    }
    return replaceFile(path, text);
}

void keepAside(const char* path, FILE* file) {
    std::string aside = std::string(path) + kAsideSuffix;
    struct stat st;
    int kept = -1;
    if (file && fstat(fileno(file), &st) == 0) {
        int fd = fileno(file);
        kept = replaceWith(aside.c_str(), static_cast<int>(st.st_mode & 07777),
                           [fd](int out) { return lseek(fd, 0, SEEK_SET) == 0 && copyAll(fd, out); });
    }
    if (kept != 0) {
        // A FIFO or a device in its place holds no document.
        if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
            return;
        // What cannot be read is kept under a second name instead.
        kept = linkAside(path, aside);
    }
    if (kept == 0) {
        tprintf("%s is not usable, kept as %s\n", path, aside.c_str());
    } else {
        tprintf("%s is not usable and cannot be kept as %s: %s\n", path, aside.c_str(), strerror(errno));
    }
}

}  // namespace statora
