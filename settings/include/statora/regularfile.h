// Opening a file that outside input may have replaced: settings documents,
// language files, calibration files. Without care, a FIFO planted at such a
// name blocks its reader for ever (in the open, or in the first read), and a
// device node is read without end.
#pragma once

#include <stddef.h>
#include <sys/types.h>

namespace statora {

// path opened for reading (close-on-exec, blocking mode for the reads),
// without waiting on it: anything but a regular file is refused with a log
// line naming path, errno EINVAL. -1 with errno set otherwise too; a missing
// file (ENOENT) is not logged.
int openRegularFile(const char* path);

// At most n bytes of a small file (a request value, a command line of
// /proc), NUL-terminated (buf holds n + 1): the count, or -1 (errno set)
// with an empty text when it cannot be opened or is not a regular file. A
// FIFO is never waited on, a link never followed; nothing is logged.
ssize_t readSmallFile(const char* path, char* buf, size_t n);

}  // namespace statora
