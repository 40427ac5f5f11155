// Times a play request to tunewell until the player's first status, against
// a floor measured in the same run: ffprobe, ffmpeg and the player (the
// stand-in) started by hand one after the other on the same file, until the
// same first status. The service adds its request handling and the play
// thread's start to what the three programs need; it waits on nothing of its
// own.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_service.h"
#include "music/client.h"
#include "music/frame.h"
#include "statora/procfind.h"

extern char** environ;

namespace {

constexpr int kRuns = 9;
constexpr char kFolder[] = "/tmp/kavlon_music";
constexpr char kStatus[] = "/tmp/kavlon_music/status";
constexpr char kTrack[] = "/mnt/SDCARD/Music/bench track.mp3";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for the player's first status: the status file renamed into place.
class StatusWatch {
public:
    StatusWatch() {
        fd_ = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(fd_, kFolder, IN_MOVED_TO);
    }
    ~StatusWatch() { close(fd_); }
    void drain() {
        char buffer[4096];
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && read(fd_, buffer, sizeof buffer) > 0) {
        }
    }
    bool waitForStatus(int timeoutMs = 20000) {
        alignas(inotify_event) char buffer[4096];
        const Clock::time_point start = Clock::now();
        while (msSince(start) < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && strcmp(event->name, "status") == 0)
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int fd_ = -1;
};

pid_t spawn(const std::vector<std::string>& argv, const char* output) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void reap(pid_t pid) {
    int status;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The three programs by hand, as the play thread runs them.
double floorRun(StatusWatch& watch) {
    unlink("/tmp/kavlon_music/music_cover.png");
    unlink(kStatus);
    watch.drain();
    const Clock::time_point start = Clock::now();
    reap(spawn({"/usr/bin/ffprobe", "-i", kTrack}, "/tmp/kavlon_music/music_info.txt"));
    reap(spawn(
        {"/usr/bin/ffmpeg", "-i", kTrack, "-an", "-vcodec", "copy", "/tmp/kavlon_music/music_cover.png"},
        "/dev/null"));
    const pid_t player = spawn({"/usr/kavlon/bin/mplayer", "-ao", "alsa", "-format", "s16le", "-novideo",
                                "-softvol", "-softvol-max", "100", "-volume", "100", kTrack},
                               "/dev/null");
    const bool seen = watch.waitForStatus();
    const double ms = msSince(start);
    kill(player, SIGTERM);
    reap(player);
    return seen ? ms : -1;
}

void send(const std::string& body) {
    const int fd = music::connectToService();
    if (fd < 0)
        return;
    music::writeBuffer(fd, body.data(), body.size());
    close(fd);
}

double serviceRun(StatusWatch& watch) {
    unlink(kStatus);
    watch.drain();
    const Clock::time_point start = Clock::now();
    send(std::string("{\"cmd\":\"play_file_in_dir\",\"path\":\"") + kTrack + "\"}");
    const bool seen = watch.waitForStatus();
    const double ms = msSince(start);
    send("{\"cmd\":\"stop\"}");
    sandbox::waitUntil([] { return statora::processesNamed("mplayer").empty(); }, 10000);
    return seen ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    tunebench::BenchSandbox box("tunewell_play_bench");
    if (!box.ok())
        return 1;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sandbox::makeDirs("/usr/kavlon/bin");
    sandbox::makeDirs(kFolder);
    sandbox::makeDirs("/mnt/SDCARD/Music");
    if (symlink(STANDIN_BIN, "/usr/kavlon/bin/mplayer") != 0) {
        fprintf(stderr, "tunewell_play_bench: cannot install the player: %s\n", strerror(errno));
        return 1;
    }
    const sandbox::RunResult made = sandbox::run({"/usr/bin/ffmpeg",
                                                  "-v",
                                                  "error",
                                                  "-f",
                                                  "lavfi",
                                                  "-i",
                                                  "sine=frequency=440:sample_rate=48000:duration=5",
                                                  "-f",
                                                  "lavfi",
                                                  "-i",
                                                  "testsrc=size=120x120:rate=1:duration=1",
                                                  "-frames:v",
                                                  "1",
                                                  "-map",
                                                  "0",
                                                  "-map",
                                                  "1",
                                                  "-c:v",
                                                  "png",
                                                  "-disposition:v",
                                                  "attached_pic",
                                                  "-metadata",
                                                  "title=Bench",
                                                  kTrack});
    if (made.status != 0) {
        fprintf(stderr, "tunewell_play_bench: ffmpeg cannot make the track: %s\n", made.err.c_str());
        return 1;
    }

    std::unique_ptr<sandbox::Background> service = tunebench::startTunewell("tunewell_play_bench");
    if (!service)
        return 1;
    send("{\"cmd\":\"set_play_dir\",\"path\":\"/mnt/SDCARD/Music\"}");

    StatusWatch watch;
    std::vector<double> floors, requests;
    // Alternating, so that both see the same state of the machine.
    for (int i = 0; i < kRuns; ++i) {
        floors.push_back(floorRun(watch));
        requests.push_back(serviceRun(watch));
    }
    if (std::count(floors.begin(), floors.end(), -1.0) + std::count(requests.begin(), requests.end(), -1.0) >
        0) {
        fprintf(stderr, "tunewell_play_bench: a run saw no player status\n");
        return 1;
    }
    const double floorMs = median(floors), requestMs = median(requests);
    printf(
        "play request to the player's first status: %.2f ms; floor (ffprobe, ffmpeg and the player by hand) "
        "%.2f "
        "ms; ratio %.2f (target at most 1.2)\n",
        requestMs, floorMs, requestMs / floorMs);

    service->stop();
    return 0;
}
