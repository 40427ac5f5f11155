#include "services/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

ssize_t read_to_buf(const char* path, char* buf, size_t n) {
    buf[0] = '\0';
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    close(fd);
    buf[got] = '\0';
    return static_cast<ssize_t>(got);
}

bool makeSharedFolder(const char* path) {
    if (mkdir(path, 0777) != 0)
        return errno == EEXIST;
    return chmod(path, 0777) == 0;
}

}  // namespace services
