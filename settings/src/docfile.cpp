// Reading and replacing whole documents.
#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "statora/json.h"
#include "statora/logger.h"
#include "statora/system_state.h"

namespace {

constexpr int kMaxContentSize = STATORA_MAX_CONTENT_SIZE;
constexpr int kMaxReads = 10;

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

// A new file beside path that no other writer uses.
int openTempBeside(const std::string& path, std::string* tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = path + "." + std::to_string(getpid()) + "." + std::to_string(sTempCounter++) + ".tmp";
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

}  // namespace

int loadContent(const char* name, FILE* file, char** text) {
    *text = nullptr;
    long end = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        end = ftell(file);
    rewind(file);
    // Checked before narrowing: a huge file must not wrap into a small size.
    if (end < 1 || end > kMaxContentSize) {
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

int replaceFile(const char* path, const char* text) {
    std::string target = path;
    std::string temp;
    int fd = openTempBeside(target, &temp);
    if (fd < 0)
        return -1;
    struct stat old;
    bool ok = (stat(path, &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
              writeAll(fd, text, strlen(text)) && fsync(fd) == 0;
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

}  // namespace statora
