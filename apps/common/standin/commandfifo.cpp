#include "standin/commandfifo.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace standin {

CommandFifo::~CommandFifo() {
    close();
}

bool CommandFifo::open(const char* path, bool replace) {
    close();
    struct stat st;
    if (replace && lstat(path, &st) == 0 && !S_ISFIFO(st.st_mode) && unlink(path) != 0)
        fprintf(stderr, "cannot remove %s: %s\n", path, strerror(errno));
    if (mkfifo(path, 0666) != 0 && errno != EEXIST)
        fprintf(stderr, "cannot create %s: %s\n", path, strerror(errno));
    fd_ = ::open(path, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        fprintf(stderr, "%s is not a FIFO: no commands\n", path);
        close();
    }
    return fd_ >= 0;
}

bool CommandFifo::wait(int ms) {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, fd_ >= 0 ? 1 : 0, ms) > 0;
}

bool CommandFifo::readLines(const std::function<void(const std::string&)>& onLine) {
    if (fd_ < 0)
        return false;
    bool any = false;
    char block[512];
    ssize_t n;
    while ((n = read(fd_, block, sizeof block)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (block[i] != '\n') {
                if (pending_.size() < kMaxCommandLine)
                    pending_ += block[i];
                continue;
            }
            onLine(pending_);
            pending_.clear();
            any = true;
        }
    }
    return any;
}

void CommandFifo::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

namespace {

volatile sig_atomic_t sStopSignal = 0;

void onStopSignal(int) {
    sStopSignal = 1;
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() {
    return sStopSignal != 0;
}

bool wholeNumber(const char* text, long* value) {
    char* end = nullptr;
    errno = 0;
    *value = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

long long nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace standin
