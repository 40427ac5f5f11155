#ifndef STATORA_LOGGER_H
#define STATORA_LOGGER_H

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

/* The identity the process logs under (its command name after initLogger). */
STATORA_API extern char procname[64];

/* Non-zero: lines go to the system log under the process name, else to
 * standard output. */
STATORA_API void initLogger(int enable);
/* printf-style; adds no newline, time stamp or prefix. */
STATORA_API void tprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

STATORA_EXTERN_C_END

#endif
