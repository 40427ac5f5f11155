#include "statora/logger.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <syslog.h>
#include <unistd.h>

char procname[64];

namespace {

int sLogging = 0;

void closeLog() {
    closelog();
}

void readProcName() {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/comm", static_cast<int>(getpid()));
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    char line[64];
    if (fgets(line, 63, f)) {
        size_t n = strlen(line);
        if (n > 0 && line[n - 1] == '\n')
            line[n - 1] = '\0';
        memcpy(procname, line, strlen(line) + 1);
    }
    fclose(f);
}

}  // namespace

void initLogger(int enable) {
    sLogging = enable;
    if (!enable)
        return;
    readProcName();
    // No name read: the system log's own default identity.
    openlog(procname[0] ? procname : nullptr, LOG_PID, LOG_USER);
    static bool registered = false;
    if (!registered) {
        registered = true;
        atexit(closeLog);
    }
}

void tprintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    if (sLogging) {
        // The caller's format is applied once, here; the result is never
        // read as a format again.
        vsyslog(LOG_DEBUG, format, ap);
    } else {
        vprintf(format, ap);
        fflush(stdout);
    }
    va_end(ap);
}
