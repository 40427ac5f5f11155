#include "playback.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>

#include "music/client.h"
#include "server.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/procfind.h"

namespace tunewell {
namespace {

constexpr int kFifoWaitMs = 50;
constexpr int kIdlePassMs = 100;
constexpr int kPauseCheckMs = 100;
// A player run shorter than this that ended by itself failed at once: the
// next pass waits as long before it starts anything.
constexpr int kFailedRunMs = 1000;

}  // namespace

int write_to_fifo(const std::string& line) {
    // Never created here, and never waited on: without a reader the open fails.
    int fd = open(kPlayerCmdFifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        tprintf("open fifo failed\n");
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&p, 1, kFifoWaitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        tprintf(ready < 0 ? "poll failed\n" : "poll timeout\n");
        close(fd);
        return -1;
    }
    if (!(p.revents & POLLOUT)) {
        close(fd);
        return 0;
    }
    // A reader that has gone makes this fail (EPIPE; the service ignores SIGPIPE).
    const ssize_t n = write(fd, line.data(), line.size());
    close(fd);
    if (n < 0) {
        tprintf("write failed\n");
        return -1;
    }
    tprintf("write %s to fifo return %d\n", line.c_str(), static_cast<int>(n));
    return 0;
}

int Playback::playFileLocked(const std::string& path) {
    // Whatever the play thread runs (tags, cover or the player) ends now, and
    // it starts nothing more for the file it was on.
    runner_.interrupt();
    endOtherPlayers();
    newFiles_.assign(1, path);
    tprintf("add %s to new play list , newfilelist size %d\n", path.c_str(),
            static_cast<int>(newFiles_.size()));
    running_ = true;
    if (!threadExists_) {
        try {
            std::thread([this] { playThread(); }).detach();
            threadExists_ = true;
        } catch (const std::system_error& e) {
            tprintf("no play thread: %s\n", e.what());
        }
    }
    return 0;
}

void Playback::endOtherPlayers() {
    // The play thread's own player is signalled through the runner, by the id
    // it still holds; these are players left from elsewhere.
    const pid_t own = runner_.runningPid();
    for (pid_t pid : statora::processesNamed(kPlayerName)) {
        if (pid != own && pid != getpid())
            kill(pid, SIGTERM);
    }
}

void Playback::playThread() {
    std::set<std::string> failed;
    for (;;) {
        std::string file;
        std::optional<music::MusicItem> entry;
        int listType;
        {
            std::lock_guard<std::mutex> guard(lists_.playLock());
            if (!running_) {
                threadExists_ = false;
                tprintf("play thread ends\n");
                return;
            }
            listType = lists_.playListTypeLocked();
            tprintf("play thread list size %d\n", static_cast<int>(newFiles_.size()));
            if (!newFiles_.empty()) {
                file = newFiles_.front();
                newFiles_.clear();
                tprintf("new play file %s\n", file.c_str());
            } else if (!lists_.playingListLocked().empty()) {
                if ((entry = lists_.neighbourLocked(+1, false))) {
                    lists_.currentPathLocked() = entry->path;
                    file = entry->path;
                    tprintf("play next file %s\n", file.c_str());
                }
            } else if (lists_.playModeLocked() == music::PLAY_MODE_REPEAT_ONE) {
                file = lists_.currentPathLocked();
                tprintf("play single file %s\n", file.c_str());
            }
            // Requests and "stop" after this point interrupt this pass.
            runner_.rearm();
        }
        if (file.empty()) {
            runner_.waitFor(kIdlePassMs);
            continue;
        }
        if (entry && listType != music::PLAY_LIST_RECENT && !entry->path.empty())
            lists_.add_to_recent_list(*entry);

        if (playOne(file) != Outcome::FailedAtOnce) {
            failed.clear();
            continue;
        }
        failed.insert(file);
        {
            std::lock_guard<std::mutex> guard(lists_.playLock());
            if (newFiles_.empty() && allFailedLocked(failed)) {
                tprintf("no file of the playing list plays: playback stopped\n");
                running_ = false;
                continue;
            }
        }
        runner_.waitFor(kFailedRunMs);
    }
}

bool Playback::allFailedLocked(const std::set<std::string>& failed) {
    const music::MusicList& playing = lists_.playingListLocked();
    if (playing.empty()) {
        return lists_.playModeLocked() == music::PLAY_MODE_REPEAT_ONE &&
               failed.count(lists_.currentPathLocked()) > 0;
    }
    return std::all_of(playing.begin(), playing.end(),
                       [&](const music::MusicItem& item) { return failed.count(item.path) > 0; });
}

Playback::Outcome Playback::playOne(const std::string& path) {
    using End = ProgramRunner::End;
    const auto stopped = [](End end) { return end == End::Stopped || end == End::Interrupted; };
    unlink(kMusicInfoFile);
    unlink(kMusicCoverFile);
    // ffprobe's report, written where a planted link cannot redirect it.
    int info = open(kMusicInfoFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (info < 0) {
        tprintf("cannot write %s: %s\n", kMusicInfoFile, strerror(errno));
    } else {
        const End end = runner_.run({kFfprobe, "-i", path}, info).end;
        close(info);
        if (stopped(end))
            return Outcome::Stopped;
    }
    if (stopped(runner_.run({kFfmpeg, "-i", path, "-an", "-vcodec", "copy", kMusicCoverFile}).end))
        return Outcome::Stopped;

    const std::vector<std::string> player = {kPlayerProgram,
                                             "-ao",
                                             "alsa",
                                             "-format",
                                             "s16le",
                                             "-novideo",
                                             "-softvol",
                                             "-softvol-max",
                                             "100",
                                             "-volume",
                                             std::to_string(volume_),
                                             path};
    const std::string text = commandText(player);
    tprintf("cmd begin: %s\n", text.c_str());
    const ProgramRunner::Result result = runner_.run(player);
    tprintf("cmd end: %s\n", text.c_str());
    if (stopped(result.end))
        return Outcome::Stopped;
    if (result.end == End::NotStarted || result.ms < kFailedRunMs)
        return Outcome::FailedAtOnce;
    return Outcome::Played;
}

void Playback::stop() {
    {
        std::lock_guard<std::mutex> guard(lists_.playLock());
        running_ = false;
        runner_.interrupt();
    }
    endOtherPlayers();
}

void Playback::sendRemembered(const char* line) {
    const bool delivered = write_to_fifo(line) == 0;
    std::lock_guard<std::mutex> guard(lastCmdLock_);
    if (delivered) {
        lastCmd_.clear();
    } else {
        lastCmd_ = line;
    }
}

void Playback::pause() {
    tprintf("handle cmd pause\n");
    sendRemembered("pause\n");
}

void Playback::resume() {
    tprintf("handle cmd resume\n");
    sendRemembered("play\n");
}

void Playback::seek(int ms) {
    write_to_fifo("seek " + std::to_string(ms) + "\n");
}

void Playback::setVolume(int volume) {
    volume_ = volume;
    if (statora::check_process_exist(kPlayerName) > 0) {
        tprintf("echo volume %d in tunewell\n", volume);
        write_to_fifo("volume " + std::to_string(volume) + "\n");
    }
}

void Playback::idle() {
    std::string line;
    {
        std::lock_guard<std::mutex> guard(lastCmdLock_);
        line.swap(lastCmd_);
    }
    if (line.empty())
        return;
    tprintf("handle timeout %s\n", line.c_str());
    write_to_fifo(line);
}

void Playback::startPauseCheck() {
    try {
        std::thread([this] { pauseCheck(); }).detach();
    } catch (const std::system_error& e) {
        tprintf("no pause check thread: %s\n", e.what());
    }
}

void Playback::pauseCheck() {
    while (!quitRequested()) {
        if (statora::flagExists(kSuspendFlag) && !statora::flagExists(kStayAliveFlag)) {
            // With a Bluetooth audio device connected playback stops instead.
            if (!statora::flagExists(kBtAudioFlag)) {
                write_to_fifo("pause\n");
            } else {
                music::noarg_cmd("stop");
            }
        }
        usleep(kPauseCheckMs * 1000);
    }
}

}  // namespace tunewell
