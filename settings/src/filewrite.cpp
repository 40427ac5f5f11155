#include "filewrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "statora/logger.h"

namespace statora {

int replaceFile(const std::string& path, const std::string& content) {
    const std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        tprintf("cannot write %s: %s\n", tmp.c_str(), strerror(errno));
        return -1;
    }
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == content.size() && fsync(fd) == 0;
    int err = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0)
        return 0;
    if (!ok)
        errno = err;
    tprintf("cannot write %s: %s\n", path.c_str(), strerror(errno));
    unlink(tmp.c_str());
    return -1;
}

}  // namespace statora
