// The generated cards of the game library's benchmarks: empty files, and
// removing a generated tree.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace benchfiles {

inline bool touch(const std::string& path) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

inline void removeTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.' || entry->d_name[1] > '.')
                names.push_back(entry->d_name);
        closedir(d);
        for (const std::string& name : names) {
            std::string path = dir + "/" + name;
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                removeTree(path);
            else
                unlink(path.c_str());
        }
    }
    rmdir(dir.c_str());
}

}  // namespace benchfiles
