// Entering a folder of 20,000 game files in the launcher's file browser on
// tmpfs, in the built-in theme: the folder event taken, the listing read
// through the launcher's row maker and filter, ordered, and the first frame
// drawn and presented (a fresh browser each round, so nothing is cached).
// The floor, measured in the same run: a bare readdir of the folder with a
// stat of each entry. Wall time, the best of a few rounds taken in turns.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <panora/inputcore.h>
#include <statora/keyshm.h>

#include "benchscreen.h"
#include "portico/filebrowser.h"
#include "portico/theme.h"
#include "quiet.h"
#include "testsupport/sandbox.h"

namespace {

constexpr int kFiles = 20000;
constexpr int kRounds = 5;
const std::string kBase = "/tmp/fbbench";
const std::string kFolder = kBase + "/games";

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool makeFolder() {
    sandbox::makeDirs(kFolder);
    char name[40];
    for (int i = 0; i < kFiles; ++i) {
        // Names in no order, as a card holds them.
        snprintf(name, sizeof name, "/Game %05d.gba", (i * 7919) % kFiles);
        int fd = open((kFolder + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        close(fd);
    }
    return true;
}

double bareListing() {
    double t0 = nowMs();
    DIR* dir = opendir(kFolder.c_str());
    int seen = 0;
    std::string path;
    struct stat st;
    while (dirent* entry = readdir(dir)) {
        path.assign(kFolder).append("/").append(entry->d_name);
        if (stat(path.c_str(), &st) == 0)
            ++seen;
    }
    closedir(dir);
    double ms = nowMs() - t0;
    if (seen < kFiles)
        fprintf(stderr, "filebrowser_bench: only %d entries\n", seen);
    return ms;
}

double enterFolder() {
    portico::FileBrowserMenu browser(kBase.c_str());
    SDL_Rect area = {100, 80, 1080, 580};
    browser.setRect(area);
    browser.LoadDir();
    double t0 = nowMs();
    postDirChange(kFolder.c_str());
    browser.eventHandling();
    SDL_RenderClear(gRenderer);
    background->render(nullptr, nullptr);
    browser.draw();
    ScreenUpdateAndFlip();
    double ms = nowMs() - t0;
    if (browser.getListNum() != kFiles)
        fprintf(stderr, "filebrowser_bench: %d rows listed\n", browser.getListNum());
    return ms;
}

}  // namespace

int main() {
    if (!openBenchScreen("filebrowser_bench"))
        return 1;
    // The launcher runs from bin/ beside its "../res/": the built-in theme.
    sandbox::makeDirs("/tmp/portico/bin");
    if (symlink(PORTICO_RES_DIR, "/tmp/portico/res") != 0 || chdir("/tmp/portico/bin") != 0) {
        perror("filebrowser_bench: the launcher's folders");
        return 1;
    }
    if (!makeFolder()) {
        perror("filebrowser_bench: the folder");
        return 1;
    }
    InitKeyShm(&gShmInfo);
    double floorMs = 1e30, browserMs = 1e30;
    bool loaded = false;
    {
        QuietOutput quiet;
        init_def_skin(gDefaultTheme);
        loaded = init_skin(gDefaultTheme) && background;
        if (loaded) {
            enterFolder();  // warms the fonts and images
            for (int round = 0; round < kRounds; ++round) {
                floorMs = std::min(floorMs, bareListing());
                browserMs = std::min(browserMs, enterFolder());
            }
        }
        uninit_skin();
    }
    UninitKeyShm(&gShmInfo);
    if (!loaded) {
        fprintf(stderr, "filebrowser_bench: the built-in theme did not load from %s\n", PORTICO_RES_DIR);
        return 1;
    }
    printf("readdir and stat of %d files (floor): %.3f ms\n", kFiles, floorMs);
    printf(
        "file browser entering the folder (listing, order, first frame): %.3f ms, ratio %.2f (target at most "
        "3.0)\n",
        browserMs, floorMs > 0 ? browserMs / floorMs : 0.0);
    return 0;
}
