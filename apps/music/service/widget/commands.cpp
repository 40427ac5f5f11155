#include "commands.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "music/client.h"
#include "statora/logger.h"
#include "status.h"

namespace tunewell {
namespace {

constexpr int kWaitMs = 100;
// The FIFO buffer asked for.
constexpr int kPipeSize = 2048;
constexpr int kSeekStepSeconds = 5;

// The FIFO opened read-write and non-blocking: the open waits for no
// writer, and since this end writes too, a writer that closes never makes
// the FIFO read as ended. -1 when it is not a FIFO or does not open.
int openFifo(const char* path) {
    int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    return fd;
}

void askForPipeSize(int fd) {
    long size = fcntl(fd, F_GETPIPE_SZ);
    if (size < 0) {
        tprintf("get pipe size failed. %s\n", strerror(errno));
        return;
    }
    tprintf("default pipe size: %ld\n", size);
    if (fcntl(fd, F_SETPIPE_SZ, kPipeSize) < 0)
        tprintf("set pipe size failed. %s\n", strerror(errno));
    size = fcntl(fd, F_GETPIPE_SZ);
    if (size < 0) {
        tprintf("get pipe size 2 failed. %s\n", strerror(errno));
        return;
    }
    tprintf("new pipe size: %ld\n", size);
}

}  // namespace

void LineSplitter::feed(const char* data, size_t length,
                        const std::function<void(const std::string&)>& line) {
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (dropping_) {
            dropping_ = c != '\n';
            continue;
        }
        partial_ += c;
        if (c == '\n') {
            std::string whole;
            whole.swap(partial_);
            line(whole);
        } else if (partial_.size() >= maxLine_) {
            // Longer than any read: not a command; its end is skipped too.
            partial_.clear();
            dropping_ = true;
        }
    }
}

bool loadplaystatus(music::PlaybackStatus* status) {
    music::JsonPtr document;
    if (readPlayerStatus(&document) != StatusFile::Read)
        return false;
    const auto text = [&](const char* key, std::string* out) {
        const cJSON* item = cJSON_GetObjectItem(document.get(), key);
        *out = cJSON_IsString(item) ? item->valuestring : "";
    };
    const auto number = [&](const char* key, int* out) {
        const cJSON* item = cJSON_GetObjectItem(document.get(), key);
        if (cJSON_IsNumber(item))
            *out = item->valueint;
    };
    text("filename", &status->filename);
    text("status", &status->status);
    number("position", &status->position);
    number("duration", &status->duration);
    return true;
}

int seekTarget(const music::PlaybackStatus& status, int deltaSeconds) {
    long long target = (static_cast<long long>(status.position) + deltaSeconds) * 1000;
    if (status.duration > 0)
        target = std::min(target, static_cast<long long>(status.duration) * 1000);
    return static_cast<int>(std::clamp(target, 0LL, static_cast<long long>(INT_MAX)));
}

void WidgetCommands::moveSideways(int direction) {
    // Previous, play and next in a ring.
    static const int kRing[] = {FOCUS_PREVIOUS, FOCUS_PLAY, FOCUS_NEXT};
    static const char* const kNames[] = {"prev", "play", "next"};
    const int focus = focus_.get();
    if (focus == FOCUS_PROGRESS) {
        music::PlaybackStatus status;
        if (loadplaystatus(&status))
            music::seek(seekTarget(status, direction * kSeekStepSeconds));
        return;
    }
    if (focus < FOCUS_PREVIOUS || focus > FOCUS_NEXT)
        return;
    const int from = focus - FOCUS_PREVIOUS;
    const int to = (from + direction + 3) % 3;
    focus_.set(kRing[to]);
    tprintf("%s -> %s\n", kNames[from], kNames[to]);
}

void WidgetCommands::confirm() {
    switch (focus_.get()) {
        case FOCUS_PLAY_MODE:
            music::setPlayMode((lists_.playMode() + 1) % music::kPlayModeCount);
            break;
        case FOCUS_PREVIOUS:
            music::noarg_cmd("previous");
            break;
        case FOCUS_PLAY: {
            music::PlaybackStatus status;
            loadplaystatus(&status);
            tprintf("filename: %s, status: %s\n", status.filename.c_str(), status.status.c_str());
            if (status.status == "playing")
                music::noarg_cmd("pause");
            else if (!status.filename.empty())
                music::noarg_cmd("resume");
            break;
        }
        case FOCUS_NEXT:
            music::noarg_cmd("next");
            break;
        default:
            break;
    }
}

void WidgetCommands::handle(const std::string& line) {
    tprintf("kavlon_player_on_cmd: [%s]\n", line.c_str());
    if (line == "enable\n") {
        tprintf("enable\n");
        focus_.set(FOCUS_PLAY);
    } else if (line == "disable\n") {
        tprintf("disable\n");
        focus_.set(FOCUS_NONE);
    } else if (line == "left\n" || line == "right\n") {
        tprintf("%s", line.c_str());
        moveSideways(line == "left\n" ? -1 : 1);
    } else if (line == "up\n" || line == "down\n") {
        tprintf("%s", line.c_str());
        const int focus = focus_.get();
        if (focus == FOCUS_PROGRESS) {
            focus_.set(FOCUS_PLAY_MODE);
            tprintf("progress -> play mode\n");
        } else if (focus >= FOCUS_PLAY_MODE && focus <= FOCUS_NEXT) {
            focus_.set(FOCUS_PROGRESS);
            tprintf("btns -> progress\n");
        }
    } else if (line == "key_a\n") {
        tprintf("key_a\n");
        confirm();
    }
}

void WidgetCommands::run(const std::string& path, const std::atomic<bool>& running) {
    tprintf("cmd_thread start %s\n", path.c_str());
    const int fd = openFifo(path.c_str());
    if (fd < 0) {
        tprintf("param error!\n");
        while (running) usleep(kWaitMs * 1000);
        return;
    }
    askForPipeSize(fd);
    tprintf("open %s return %d\n", path.c_str(), fd);
    LineSplitter splitter(kCommandReadSize);
    char buffer[kCommandReadSize];
    while (running) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        splitter.feed(buffer, static_cast<size_t>(n), [this](const std::string& line) { handle(line); });
    }
    close(fd);
}

}  // namespace tunewell
