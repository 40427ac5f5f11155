#include "scripts.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "services/command.h"
#include "statora/logger.h"
#include "util.h"
#include "widgets.h"

namespace veilpane {
namespace {

std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

}  // namespace

bool osd_script_path(const char* folder, const char* name, std::string* path) {
    if (!name[0] || strchr(name, '/') || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
        tprintf("script [%s] of %s is not a file name, not run\n", name, folder);
        return false;
    }
    const std::string home = resolved(folder);
    const std::string script = resolved(std::string(folder) + "/" + name);
    struct stat st;
    if (home.empty() || script.empty() || script.compare(0, home.size() + 1, home + "/") != 0) {
        tprintf("script [%s] of %s is not in its package, not run\n", name, folder);
        return false;
    }
    if (stat(script.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        tprintf("script [%s] of %s is not a file, not run\n", name, folder);
        return false;
    }
    *path = script;
    return true;
}

int osd_run_script(const OsdWidget& w, const char* name, const char* arg) {
    std::string path;
    if (!osd_script_path(w.folder, name, &path))
        return -1;
    std::vector<std::string> argv{path};
    if (arg)
        argv.emplace_back(arg);
    tprintf("launch:%s%s%s\n", path.c_str(), arg ? " " : "", arg ? arg : "");
    return services::runCommand(argv);
}

void osd_read_status(OsdWidget* w) {
    if (w->status[0])
        fileToMem(w->status, w->value, sizeof w->value);
}

}  // namespace veilpane
