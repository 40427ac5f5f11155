#include "filewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "statora/logger.h"

namespace statora {

namespace {

bool writeAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int replaceFile(const std::string& path, const std::string& content) {
    // A name of its own, so that two writers never share a temporary file.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        tprintf("cannot write %s: %s\n", path.c_str(), strerror(errno));
        return -1;
    }
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, content) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.data(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok) {
        return 0;
    }
    tprintf("cannot write %s: %s\n", path.c_str(), strerror(err));
    unlink(tmp.data());
    return -1;
}

}  // namespace statora
