// Small files other programs leave for the services: request values, the
// command lines of /proc.
#pragma once

#include <stddef.h>
#include <sys/types.h>

namespace services {

// At most n bytes of the file, NUL-terminated (buf holds n + 1): the count,
// or -1 (errno set) with an empty text when it cannot be opened or is not a
// regular file. A FIFO is never waited on, a link never followed.
ssize_t read_to_buf(const char* path, char* buf, size_t n);

}  // namespace services
