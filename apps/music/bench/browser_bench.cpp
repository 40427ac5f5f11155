// The browser opening a folder of 5,000 tracks while one of them plays:
// from the album window's init() until the UI thread holds every row with
// the playing row focused, the window drawing frames all along. The floor,
// measured in the same run: a bare readdir and stat of the same folder.
// Also the frames drawn while the folder loads, against an idle frame of
// the window with its rows. Headless, on the software renderer, in the
// tests' sandbox with the player's own program folder.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "bench_service.h"
#include "browser.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "player_screen.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

namespace fs = std::filesystem;
using tunebench::median;
using tunebench::nowMs;

constexpr int kTracks = 5000;
constexpr int kRounds = 7;
constexpr int kIdleFrames = 60;
const std::string kFolder = "/mnt/SDCARD/Music/Big";

std::string trackName(int i) {
    char name[32];
    snprintf(name, sizeof name, "track %05d.mp3", i);
    return name;
}

bool makeFolder() {
    std::error_code ec;
    fs::create_directories(kFolder, ec);
    for (int i = 0; i < kTracks; ++i) {
        // Names in no order, as a card holds them.
        int fd = open((kFolder + "/" + trackName((i * 7919) % kTracks)).c_str(),
                      O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        close(fd);
    }
    return !ec;
}

// What any listing of the folder costs.
double floorMs() {
    const double t0 = nowMs();
    DIR* d = opendir(kFolder.c_str());
    int files = 0;
    while (dirent* entry = d ? readdir(d) : nullptr) {
        struct stat st;
        if (fstatat(dirfd(d), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            ++files;
    }
    if (d)
        closedir(d);
    const double ms = nowMs() - t0;
    return files == kTracks ? ms : -1;
}

void frame(KavlonWindow& window) {
    window.refresh();
    window.draw();
    ScreenUpdateAndFlip();
}

bool focusedOn(MusicAlbumWindow& window, const std::string& path) {
    FileBrowserMenu& menu = window.menu();
    if (menu.getListNum() != kTracks + 1)
        return false;
    auto* row = dynamic_cast<MusicTextMenuItem*>(
        static_cast<TextMenuItemProvider*>(menu.getItemByIndex(menu.getCurrentPos())));
    return row && row->mPath == path;
}

struct Opening {
    double ms = -1;
    double slowestFrame = 0;
};

// One opening: frames drawn until the rows are in with the playing row
// focused.
Opening open(const std::string& playing) {
    Opening result;
    MusicAlbumWindow window(kFolder.c_str());
    std::vector<double> frames;
    const double t0 = nowMs();
    window.init();
    while (!focusedOn(window, playing)) {
        const double f0 = nowMs();
        frame(window);
        frames.push_back(nowMs() - f0);
        if (nowMs() - t0 > 60000)
            return result;
    }
    result.ms = nowMs() - t0;
    for (double f : frames) result.slowestFrame = std::max(result.slowestFrame, f);
    return result;
}

// The median frame of the window with its rows shown.
double idleFrameMs(const std::string& playing) {
    MusicAlbumWindow window(kFolder.c_str());
    window.init();
    window.waitForLoader();
    if (!focusedOn(window, playing))
        return -1;
    std::vector<double> frames;
    for (int i = 0; i < kIdleFrames; ++i) {
        const double f0 = nowMs();
        frame(window);
        frames.push_back(nowMs() - f0);
    }
    return median(frames);
}

}  // namespace

int main() {
    tunebench::BenchSandbox box("browser_bench");
    if (!box.ok())
        return 1;
    if (!makeFolder()) {
        fprintf(stderr, "browser_bench: the folder of %d tracks could not be made\n", kTracks);
        return 1;
    }
    tunebench::PlayerScreen screen("browser_bench");
    if (!screen.ok())
        return 1;
    gUserPath = "/mnt/SDCARD/Music";
    const std::string playing = kFolder + "/" + trackName(3999);
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.filename = playing;
        sMusicPlayingStatus.status = "playing";
    }

    // Rounds interleaved, so that a change of the machine's load hits the
    // opening and its floor alike; the frames of an opening are set against
    // the idle frames of the same round.
    double floorBest = 1e30, openBest = 1e30;
    std::vector<double> slowest, idle, frameRatios;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        const double f = floorMs();
        const Opening o = open(playing);
        const double i = idleFrameMs(playing);
        ok = f >= 0 && o.ms >= 0 && i > 0;
        floorBest = std::min(floorBest, f);
        openBest = std::min(openBest, o.ms);
        slowest.push_back(o.slowestFrame);
        idle.push_back(i);
        frameRatios.push_back(o.slowestFrame / i);
    }
    if (!ok) {
        fprintf(stderr, "browser_bench: the folder was not listed with the playing row focused\n");
        return 1;
    }
    printf("browser opening %d tracks, init() to every row with the playing row focused: %.2f ms\n", kTracks,
           openBest);
    printf("floor, readdir and stat of the folder: %.2f ms\n", floorBest);
    printf("ratio %.2f (target at most 3)\n", openBest / floorBest);
    printf(
        "slowest frame while loading %.3f ms, idle frame of the window %.3f ms (medians of %d rounds): "
        "%.2f times the idle frame (target at most 1.5)\n",
        median(slowest), median(idle), kRounds, median(frameRatios));
    return 0;
}
