#include "statora/procfind.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "statora/logger.h"
#include "statora/regularfile.h"

namespace statora {
namespace {

constexpr size_t kMaxCommandLine = 511;

bool isPid(const char* entry) {
    if (!*entry)
        return false;
    for (const char* p = entry; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

// Hands each matching pid to `found` until it returns false. False when the
// folder cannot be read.
template <typename Found>
bool scanProcesses(const char* name, bool log, bool nulAsBlank, const char* procDir, Found found) {
    DIR* dir = opendir(procDir);
    if (!dir) {
        tprintf("can not open %s\n", procDir);
        return false;
    }
    const size_t nameLength = name ? strlen(name) : 0;
    while (nameLength > 0) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        if (!isPid(entry->d_name))
            continue;
        char text[kMaxCommandLine + 1];
        ssize_t n = readSmallFile((std::string(procDir) + "/" + entry->d_name + "/cmdline").c_str(), text,
                                  kMaxCommandLine);
        if (n <= 0)
            continue;
        if (nulAsBlank) {
            for (ssize_t i = 0; i < n; ++i) {
                if (text[i] == '\0')
                    text[i] = ' ';
            }
        }
        const char* p = strstr(text, name);
        if (!p)
            continue;
        const char after = p[nameLength];
        const bool match = after == '\0' || after == ' ';
        if (log) {
            tprintf("[check: %s] p=%s in %s, pnlen=%d, cmp %d, p[%d]=%d\n", name, p, text,
                    static_cast<int>(nameLength), match ? 1 : 0, static_cast<int>(nameLength), after);
        }
        if (match && !found(static_cast<pid_t>(atoi(entry->d_name))))
            break;
    }
    closedir(dir);
    return true;
}

}  // namespace

int check_process_exist(const char* name, bool log, bool nulAsBlank, const char* procDir) {
    int first = -1;
    scanProcesses(name, log, nulAsBlank, procDir, [&](pid_t pid) {
        first = pid;
        return false;
    });
    if (log) {
        if (first >= 0)
            tprintf("[check: %s] pid %d\n", name, first);
        else
            tprintf("[check: %s] fail\n", name);
    }
    return first;
}

std::vector<pid_t> processesNamed(const char* name, const char* procDir) {
    std::vector<pid_t> pids;
    scanProcesses(name, false, false, procDir, [&](pid_t pid) {
        pids.push_back(pid);
        return true;
    });
    return pids;
}

}  // namespace statora
