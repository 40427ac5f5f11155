#include "fifo.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "statora/logger.h"

namespace pairwell {

void makeFifo(const char* path) {
    if (mkfifo(path, 0666) == 0) {
        chmod(path, 0666);
    } else if (errno != EEXIST) {
        tprintf("mkfifo %s: %s\n", path, strerror(errno));
    }
}

int openFifo(const char* path) {
    int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace pairwell
