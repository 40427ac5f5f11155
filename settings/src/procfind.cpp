#include "statora/procfind.h"

#include <ctype.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "statora/logger.h"

namespace {

constexpr size_t kCmdlineBytes = 511;

// Calls `found` with each matching pid until it returns false. False when
// /proc cannot be read.
template <typename Found>
bool scanProcesses(const char* name, bool verbose, Found found) {
    DIR* proc = opendir("/proc");
    if (!proc) {
        tprintf("can not open /proc\n");
        return false;
    }
    const size_t nameLength = strlen(name);
    while (const dirent* entry = readdir(proc)) {
        if (!isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        char path[300];
        snprintf(path, sizeof path, "/proc/%s/cmdline", entry->d_name);
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char command[kCmdlineBytes + 1];
        ssize_t n = read(fd, command, kCmdlineBytes);
        close(fd);
        if (n <= 0)
            continue;
        command[n] = '\0';
        // The first NUL-terminated string: the program path.
        if (strlen(command) < nameLength)
            continue;
        const char* at = strstr(command, name);
        if (!at)
            continue;
        const char after = at[nameLength];
        if (verbose) {
            tprintf("[check: %s] p=%s in %s, pnlen=%d, cmp %d, p[%d]=%d\n", name, at, command,
                    static_cast<int>(nameLength), 0, static_cast<int>(nameLength), after);
        }
        if (after != '\0' && after != ' ')
            continue;
        const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        if (verbose)
            tprintf("[check: %s] pid %d\n", name, static_cast<int>(pid));
        if (!found(pid))
            break;
    }
    closedir(proc);
    return true;
}

}  // namespace

int check_process_exist(const char* name, int verbose) {
    pid_t first = -1;
    const bool scanned = scanProcesses(name, verbose != 0, [&](pid_t pid) {
        first = pid;
        return false;
    });
    if (scanned && first < 0 && verbose)
        tprintf("[check: %s] fail\n", name);
    return first;
}

namespace statora {

std::vector<pid_t> processesNamed(const char* name) {
    std::vector<pid_t> pids;
    scanProcesses(name, false, [&](pid_t pid) {
        pids.push_back(pid);
        return true;
    });
    return pids;
}

}  // namespace statora
