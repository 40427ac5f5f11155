// Finding another program's process by the name in its command line.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <statora/logger.h>

#include "panora/devstatus.h"

namespace {

constexpr size_t kCommandLineLimit = 511;

// Up to the limit of the process's command line, NUL-terminated: the count,
// or -1 when it cannot be read.
long readCommandLine(const char* pid, char (&text)[kCommandLineLimit + 1]) {
    std::string path = std::string("/proc/") + pid + "/cmdline";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t n = read(fd, text, kCommandLineLimit);
    close(fd);
    if (n < 0)
        return -1;
    text[n] = '\0';
    return n;
}

}  // namespace

int check_process_exist(const char* name, int verbose) {
    DIR* proc = opendir("/proc");
    if (!proc) {
        tprintf("can not open /proc\n");
        return -1;
    }
    size_t length = name ? strlen(name) : 0;
    int found = -1;
    while (length > 0 && found < 0) {
        const dirent* entry = readdir(proc);
        if (!entry)
            break;
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char text[kCommandLineLimit + 1];
        // The program path: the command line's first string.
        if (readCommandLine(entry->d_name, text) <= 0 || strlen(text) < length)
            continue;
        const char* p = strstr(text, name);
        if (!p)
            continue;
        if (verbose) {
            tprintf("[check: %s] p=%s in %s, pnlen=%d, cmp %d, p[%d]=%d\n", name, p, text,
                    static_cast<int>(length), 0, static_cast<int>(length), p[length]);
        }
        if (p[length] == '\0' || p[length] == ' ')
            found = atoi(entry->d_name);
    }
    closedir(proc);
    if (verbose) {
        if (found >= 0)
            tprintf("[check: %s] pid %d\n", name, found);
        else
            tprintf("[check: %s] fail\n", name);
    }
    return found;
}
