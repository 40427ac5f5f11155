// Opening a file that outside input may have replaced: settings documents,
// language files, calibration files. Without care, a FIFO planted at such a
// name blocks its reader for ever (in the open, or in the first read), and a
// device node is read without end.
#pragma once

namespace statora {

// path opened for reading (close-on-exec, blocking mode for the reads),
// without waiting on it: anything but a regular file is refused with a log
// line naming path, errno EINVAL. -1 with errno set otherwise too; a missing
// file (ENOENT) is not logged.
int openRegularFile(const char* path);

}  // namespace statora
