#include "statora/flagfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace statora {

bool flagExists(const char* path) {
    struct stat st;
    return fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int createFlag(const char* path) {
    // Non-blocking: a FIFO planted under the name must not hang the caller.
    int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    close(fd);
    return 0;
}

int removeFlag(const char* path) {
    return unlink(path) == 0 || errno == ENOENT ? 0 : -1;
}

}  // namespace statora
