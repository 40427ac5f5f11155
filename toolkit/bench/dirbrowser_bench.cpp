// DirBrowser::LoadDir of a 20,000-file folder on tmpfs, rows made by a
// program's file_handler (a row and its FileAction per entry). The floor,
// measured in the same run: reading the folder, a stat of each entry and one
// handler call each, the rows kept unsorted. Then a cached revisit: entering
// the folder again after going up. Wall time, the best of a few rounds.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "panora/dirbrowser.h"
#include "panora/textmenu.h"
#include "quiet.h"

namespace {

constexpr int kFiles = 20000;
constexpr int kRounds = 7;
constexpr int kRevisits = 200;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A row as the programs make them: the name, no icon, a FileAction owned.
TextMenuItem* makeRow(const char* name, const char* path, int kind) {
    return new TextMenuItem(name, nullptr, new FileAction(path, kind == DIR_ENTRY_FOLDER ? 102 : 98), true);
}

bool makeFolder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0755) != 0)
        return false;
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
        // Names in no order, as a card holds them.
        snprintf(name, sizeof name, "/track %05d.mp3", (i * 7919) % kFiles);
        int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        close(fd);
    }
    return true;
}

void removeFolder(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (entry->d_name[0] != '.')
                unlink((dir + "/" + entry->d_name).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

// The floor: what any listing of the folder costs.
double floorMs(const std::string& dir) {
    double t0 = nowMs();
    std::vector<TextMenuItem*> rows;
    DIR* d = opendir(dir.c_str());
    std::string path;
    while (dirent* entry = readdir(d)) {
        struct stat st;
        if (fstatat(dirfd(d), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        path.assign(dir).append("/").append(entry->d_name);
        if (TextMenuItem* row = makeRow(entry->d_name, path.c_str(), DIR_ENTRY_FILE))
            rows.push_back(row);
    }
    closedir(d);
    double ms = nowMs() - t0;
    for (TextMenuItem* row : rows) delete row;
    return ms;
}

double loadMs(const std::string& dir) {
    DirBrowser browser(nullptr, makeRow);
    double t0 = nowMs();
    std::vector<void*>* rows = browser.LoadDir(dir.c_str(), nullptr);
    double ms = nowMs() - t0;
    if (!rows || rows->size() != static_cast<size_t>(kFiles))
        return -1;
    return ms;
}

// The slowest of kRevisits cached revisits (going up, then entering the
// folder again: the entering is timed).
double revisitMs(const std::string& root, const std::string& dir) {
    DirBrowser browser(nullptr, makeRow);
    browser.LoadDir(root.c_str(), nullptr);
    browser.ChildDir(dir.c_str());
    double worst = 0;
    for (int i = 0; i < kRevisits; ++i) {
        browser.ParentDir();
        double t0 = nowMs();
        std::vector<void*>* rows = browser.ChildDir(dir.c_str());
        worst = std::max(worst, nowMs() - t0);
        if (!rows || rows->size() != static_cast<size_t>(kFiles))
            return -1;
    }
    return worst;
}

}  // namespace

int main() {
    char root[] = "/dev/shm/panora-dirbench-XXXXXX";
    if (!mkdtemp(root)) {
        fprintf(stderr, "dirbrowser_bench: no folder on tmpfs (/dev/shm)\n");
        return 1;
    }
    const std::string dir = std::string(root) + "/Music";
    bool made = makeFolder(dir);
    double floorBest = 1e30, loadBest = 1e30, revisit = -1;
    if (made) {
        QuietOutput quiet;
        for (int round = 0; round < kRounds; ++round) {
            floorBest = std::min(floorBest, floorMs(dir));
            loadBest = std::min(loadBest, loadMs(dir));
        }
        revisit = revisitMs(root, dir);
    }
    removeFolder(dir);
    rmdir(root);
    if (!made || loadBest < 0 || revisit < 0) {
        fprintf(stderr, "dirbrowser_bench: the folder of %d files could not be made or listed\n", kFiles);
        return 1;
    }
    printf("LoadDir of %d files on tmpfs: %.2f ms\n", kFiles, loadBest);
    printf("floor, reading them with a stat and a row each: %.2f ms\n", floorBest);
    printf("ratio %.2f (target at most 2)\n", floorBest > 0 ? loadBest / floorBest : 0.0);
    printf("cached revisit of the folder: %.4f ms at most in %d (target under 1 ms)\n", revisit, kRevisits);
    return 0;
}
