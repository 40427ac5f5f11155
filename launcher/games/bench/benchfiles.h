// The generated cards of the game library's benchmarks: the common start,
// empty files, and removing a generated tree.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include <panora/pinyin.h>

#include "portico/games/romdb.h"

namespace benchfiles {

// What every benchmark of the game library does first: the library's log
// lines go nowhere (the figures go to stderr), SDL's events without a
// window, the pinyin table, no flush of the card after a database build, and
// the temporary folder root (a mkdtemp template) made. False, said on
// stderr with the benchmark's name, when one of them fails.
inline bool start(const char* name, char* root) {
    if (!freopen("/dev/null", "w", stdout))
        return false;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "%s: %s\n", name, SDL_GetError());
        return false;
    }
    InitPinYinMap();
    gRomDatabaseFlush = [](const std::string&) {};
    if (!mkdtemp(root)) {
        fprintf(stderr, "%s: no temporary folder\n", name);
        return false;
    }
    return true;
}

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
