#include "statora/sysfs.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace statora {
namespace {

constexpr size_t kMaxNumberBytes = 31;

ssize_t readOnce(int fd, char* text, size_t size) {
    ssize_t n;
    while ((n = read(fd, text, size - 1)) < 0 && errno == EINTR) {
    }
    text[n > 0 ? n : 0] = '\0';
    return n;
}

}  // namespace

ssize_t readAttrText(const char* path, char* text, size_t size) {
    if (size == 0) {
        errno = EINVAL;
        return -1;
    }
    text[0] = '\0';
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n = readOnce(fd, text, size);
    int err = errno;
    close(fd);
    errno = err;
    return n;
}

AttrNumber readAttrInt(const char* path, int* value, size_t maxBytes) {
    char text[kMaxNumberBytes + 1];
    if (maxBytes > kMaxNumberBytes)
        maxBytes = kMaxNumberBytes;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kAttrMissing;
    ssize_t n = readOnce(fd, text, maxBytes + 1);
    close(fd);
    if (n <= 0)
        return kAttrNoNumber;
    char* end = nullptr;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (end == text)
        return kAttrNoNumber;
    *value = number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : static_cast<int>(number));
    return kAttrNumber;
}

AttrWrite writeAttrText(const char* path, const char* text) {
    int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return kAttrNotOpened;
    size_t length = strlen(text);
    ssize_t n;
    while ((n = write(fd, text, length)) < 0 && errno == EINTR) {
    }
    int err = n < 0 ? errno : EIO;
    bool written = n == static_cast<ssize_t>(length);
    if (close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        errno = err;
        return kAttrNotWritten;
    }
    return kAttrWritten;
}

}  // namespace statora
