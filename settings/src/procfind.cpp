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

}  // namespace

int check_process_exist(const char* name, bool log, bool nulAsBlank, const char* procDir) {
    DIR* dir = opendir(procDir);
    if (!dir) {
        tprintf("can not open %s\n", procDir);
        return -1;
    }
    const size_t nameLength = name ? strlen(name) : 0;
    int found = -1;
    while (nameLength > 0 && found < 0) {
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
        if (match)
            found = atoi(entry->d_name);
    }
    closedir(dir);
    if (log) {
        if (found >= 0)
            tprintf("[check: %s] pid %d\n", name, found);
        else
            tprintf("[check: %s] fail\n", name);
    }
    return found;
}

}  // namespace statora
