// Small files other programs leave for the services: request values, the
// command lines of /proc. The settings store's reader (statora/regularfile.h).
#pragma once

#include "statora/regularfile.h"

namespace services {

// At most n bytes of the file, NUL-terminated (buf holds n + 1): the count,
// or -1 (errno set) with an empty text when it cannot be opened or is not a
// regular file. A FIFO is never waited on, a link never followed.
inline ssize_t read_to_buf(const char* path, char* buf, size_t n) {
    return statora::readSmallFile(path, buf, n);
}

// A folder where every program leaves its files, whatever user it runs as:
// made with mode 0777 whatever the umask when it is missing. True when it
// is there (made now or before).
bool makeSharedFolder(const char* path);

}  // namespace services
