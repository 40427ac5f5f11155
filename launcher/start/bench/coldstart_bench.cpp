// portico's cold start: from exec to the first frame its frame loop
// presents, on a card of 50,000 ROMs over ten emulators, installed as on
// the device, on SDL's dummy video driver (which saves every presented frame
// as a BMP file in the current folder: a new file is a presented frame). The
// frame loop's first frame is the first one after the start-up has logged
// its window stack. The floor is a bare SDL program opening the same window
// and renderer and presenting one frame, measured in the same run, the two
// taking turns; the median of five starts each, and their ratio.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

constexpr int kStarts = 5;
constexpr int kEmulators = 10;
constexpr int kRomsPerEmulator = 5000;
constexpr const char* kBin = "/usr/kavlon/bin";

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

int frameCount() {
    int count = 0;
    if (DIR* dir = opendir(kBin)) {
        while (dirent* entry = readdir(dir)) count += strncmp(entry->d_name, "SDL_window", 10) == 0;
        closedir(dir);
    }
    return count;
}

void removeFrames() {
    if (DIR* dir = opendir(kBin)) {
        while (dirent* entry = readdir(dir))
            if (strncmp(entry->d_name, "SDL_window", 10) == 0)
                unlink((std::string(kBin) + "/" + entry->d_name).c_str());
        closedir(dir);
    }
}

// Starts program in kBin; ms from exec to its first frame after the log
// line (any frame when marker is null), or -1 when none came within 60 s.
double startToFrame(const char* program, const char* marker) {
    removeFrames();
    int out[2];
    if (pipe(out) != 0)
        return -1;
    double t0 = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (chdir(kBin) != 0)
            _exit(127);
        execl(program, program, "-d", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string log;
    int framesBefore = marker ? -1 : 0;
    double result = -1;
    while (nowMs() - t0 < 60000) {
        pollfd p{out[0], POLLIN, 0};
        poll(&p, 1, 1);
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            // COLDSTART_TRACE=1: each piece of the program's log with its time.
            if (getenv("COLDSTART_TRACE"))
                fprintf(stderr, "%8.1f ms %.*s", nowMs() - t0, static_cast<int>(n), buffer);
            log.append(buffer, static_cast<size_t>(n));
        }
        if (framesBefore < 0 && (log.find("nothing to restore") != std::string::npos ||
                                 log.find("windows restored") != std::string::npos))
            framesBefore = frameCount();
        if (framesBefore >= 0 && frameCount() > framesBefore) {
            result = nowMs() - t0;
            break;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out[0]);
    removeFrames();
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool install() {
    const std::string res = PORTICO_RES_DIR;
    sandbox::makeDirs(kBin);
    sandbox::makeDirs("/usr/kavlon/res/skin");
    for (const char* entry : {"regular.ttf", "full.ttf", "sound", "skin"}) {
        std::string target = std::string("/usr/kavlon/res/") + entry;
        rmdir(target.c_str());
        if (symlink((res + "/" + entry).c_str(), target.c_str()) != 0)
            return false;
    }
    sandbox::writeFile("/etc/asound.conf", "pcm.!default {\n\ttype null\n}\n");
    for (int e = 0; e < kEmulators; ++e) {
        std::string name = "EMU" + std::to_string(e);
        std::string roms = "/mnt/SDCARD/Roms/" + name;
        sandbox::makeDirs(roms);
        sandbox::writeFile("/mnt/SDCARD/Emus/" + name + "/config.json",
                           "{\"label\": \"" + name +
                               "\", \"launch\": \"launch.sh\", \"rompath\": \"../../Roms/" + name +
                               "\", \"imgpath\": \"../../Imgs/" + name + "\", \"extlist\": \"rom\"}");
        for (int r = 0; r < kRomsPerEmulator; ++r) {
            int fd = open((roms + "/Game " + std::to_string(r) + ".rom").c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                return false;
            close(fd);
        }
    }
    return true;
}

}  // namespace

int main() {
    std::string why;
    if (!sandbox::enter(&why)) {
        fprintf(stderr, "coldstart_bench: no sandbox: %s\n", why.c_str());
        return 1;
    }
    if (!install()) {
        fprintf(stderr, "coldstart_bench: the card or /usr/kavlon cannot be made\n");
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    std::vector<double> launcher, floor;
    for (int i = 0; i < kStarts; ++i) {
        floor.push_back(startToFrame(FLOOR_BIN, nullptr));
        launcher.push_back(startToFrame(PORTICO_BIN, "restored"));
        if (floor.back() < 0 || launcher.back() < 0) {
            fprintf(stderr, "coldstart_bench: no frame within 60 s\n");
            return 1;
        }
    }
    double l = median(launcher), f = median(floor);
    printf(
        "cold start to the frame loop's first frame, %d ROMs over %d emulators (the game library's database "
        "builder has not come: the card is measured unindexed)\n",
        kEmulators * kRomsPerEmulator, kEmulators);
    printf(
        "portico %.1f ms, bare SDL window and renderer %.1f ms (median of %d), ratio %.2f (target at most "
        "3)\n",
        l, f, kStarts, l / f);
    return 0;
}
