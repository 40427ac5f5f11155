// The scene list "./scripts.json" and the scene folder: which scripts are
// installed, and installing and removing them.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keyslate.h"
#include "statora/json.h"
#include "statora/system_state.h"

namespace keyslate {

namespace {

// Copies everything of `in` to `out` inside the kernel.
bool copyContent(int in, int out) {
    for (;;) {
        ssize_t n = sendfile(out, in, nullptr, 1 << 20);
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

bool isRegularFile(DIR* dir, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_REG;
    struct stat st;
    return fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

std::string inSceneDir(const std::string& name) {
    return std::string(kSceneDir) + "/" + name;
}

void syncFolder(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

std::vector<MenuItem> itemsOf(const cJSON* root) {
    std::vector<MenuItem> items;
    if (!cJSON_IsArray(root))
        return items;
    int count = cJSON_GetArraySize(root);
    for (int i = 0; i < count; ++i) {
        const cJSON* entry = cJSON_GetArrayItem(root, i);
        const cJSON* name = cJSON_GetObjectItem(entry, "name");
        const cJSON* launch = cJSON_GetObjectItem(entry, "launch");
        if (!cJSON_IsString(name) || !cJSON_IsString(launch))
            continue;
        // The scripts are copied and removed as root: a launch that leaves
        // the folders it is joined to is never used.
        if (!isPlainFileName(launch->valuestring)) {
            printf("skip entry %d: launch \"%s\" is not a plain file name\n", i, launch->valuestring);
            continue;
        }
        items.push_back(MenuItem{name->valuestring, launch->valuestring, false});
    }
    return items;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::vector<MenuItem> loadItems() {
    FILE* file = fopen(kScriptList, "r");
    if (!file) {
        printf("open %s fail\n", kScriptList);
        return {};
    }
    cJSON* root = statora::parseFile(kScriptList, file);
    fclose(file);
    std::vector<MenuItem> items = itemsOf(root);
    cJSON_Delete(root);
    return items;
}

void checkScriptsInSystem(MenuData& menu) {
    DIR* dir = opendir(kSceneDir);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || !isRegularFile(dir, entry))
            continue;
        size_t length = strlen(entry->d_name);
        for (MenuItem& item : menu.items) {
            // An installed name that begins the launch name checks the row.
            if (strncmp(entry->d_name, item.launch.c_str(), length) == 0)
                item.selected = true;
        }
    }
    closedir(dir);
}

int installFile(const std::string& source, const std::string& target) {
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    struct stat st;
    if (fstat(in, &st) != 0) {
        int err = errno;
        close(in);
        errno = err;
        return -1;
    }
    // Hidden, so an interrupted copy is never taken for an installed script.
    size_t slash = target.rfind('/');
    std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        int err = errno;
        close(in);
        errno = err;
        return -1;
    }
    bool ok = fchmod(out, st.st_mode & 0777) == 0 && copyContent(in, out) && fsync(out) == 0;
    int err = errno;
    close(in);
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = err;
        return -1;
    }
    syncFolder(target.substr(0, slash + 1).c_str());
    return 0;
}

void copyScriptsToSystem(const MenuData& menu) {
    for (const MenuItem& item : menu.items) {
        const std::string target = inSceneDir(item.launch);
        if (item.selected) {
            if (installFile(item.launch, target) == 0)
                printf("install %s\n", target.c_str());
            else
                printf("install %s fail: %s\n", target.c_str(), strerror(errno));
            continue;
        }
        struct stat st;
        if (lstat(target.c_str(), &st) != 0)
            continue;
        if (unlink(target.c_str()) == 0)
            printf("remove %s\n", target.c_str());
        else
            printf("remove %s fail: %s\n", target.c_str(), strerror(errno));
    }
}

}  // namespace keyslate
