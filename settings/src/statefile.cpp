#include "statora/statefile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>

namespace statora {
namespace {

bool readAll(int fd, std::string* text) {
    text->clear();
    char chunk[8192];
    for (;;) {
        ssize_t n = pread(fd, chunk, sizeof chunk, static_cast<off_t>(text->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text->append(chunk, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

int lockFile(int fd, int operation) {
    int rc;
    while ((rc = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return rc;
}

}  // namespace

bool readStateFile(const std::string& path, std::string* text) {
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    bool ok = lockFile(fd, LOCK_SH) == 0 && readAll(fd, text);
    close(fd);
    return ok;
}

bool editStateFile(const std::string& path, const std::function<bool(std::string& text)>& edit) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::string text;
    bool ok = lockFile(fd, LOCK_EX) == 0 && readAll(fd, &text) && edit(text) && writeAll(fd, text);
    close(fd);
    return ok;
}

bool parseStateLines(const std::string& text,
                     const std::function<bool(const std::string& word, std::istream& rest)>& line) {
    std::istringstream in(text);
    for (std::string content; std::getline(in, content);) {
        std::istringstream words(content);
        std::string word;
        if ((words >> word) && !line(word, words))
            return false;
    }
    return true;
}

}  // namespace statora
