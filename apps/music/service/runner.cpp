#include "runner.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "statora/logger.h"

extern char** environ;

namespace tunewell {
namespace {

// How long a program may take to end after the termination signal before
// it is killed.
constexpr auto kKillAfter = std::chrono::seconds(3);

long long nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Standard input from /dev/null (so no program waits on a question), output
// on outFd or discarded, signals as a fresh program has them.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    explicit SpawnSetup(int outFd) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (outFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init(&attr);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        // The service ignores SIGPIPE; its programs must not inherit that.
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

}  // namespace

std::string commandText(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        if (!text.empty())
            text += ' ';
        text += arg;
    }
    return text;
}

ProgramRunner::Result ProgramRunner::run(const std::vector<std::string>& argv, int outFd) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    SpawnSetup setup(outFd);
    const long long start = nowMs();
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (interrupted_)
            return {End::Interrupted, 0};
        const int rc = posix_spawn(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
        if (rc != 0) {
            tprintf("cannot run %s: %s\n", args[0], strerror(rc));
            return {End::NotStarted, nowMs() - start};
        }
        pid_ = pid;
        ++serial_;
        signalled_ = false;
    }
    // Waits for the end without collecting it: until the id is given up
    // below, interrupt() may signal it and never reaches another process.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    bool stopped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped = signalled_;
        pid_ = -1;
    }
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {stopped ? End::Stopped : End::Finished, nowMs() - start};
}

void ProgramRunner::interrupt() {
    std::lock_guard<std::mutex> guard(lock_);
    interrupted_ = true;
    wake_.notify_all();
    if (pid_ <= 0 || signalled_)
        return;
    kill(pid_, SIGTERM);
    signalled_ = true;
    const unsigned long serial = serial_;
    try {
        std::thread([this, serial] {
            std::this_thread::sleep_for(kKillAfter);
            std::lock_guard<std::mutex> later(lock_);
            if (pid_ > 0 && serial_ == serial) {
                tprintf("%d did not end, killed\n", static_cast<int>(pid_));
                kill(pid_, SIGKILL);
            }
        }).detach();
    } catch (const std::system_error& e) {
        tprintf("no thread to watch %d: %s\n", static_cast<int>(pid_), e.what());
    }
}

void ProgramRunner::rearm() {
    std::lock_guard<std::mutex> guard(lock_);
    interrupted_ = false;
}

bool ProgramRunner::waitFor(int ms) {
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return interrupted_; });
    return interrupted_;
}

pid_t ProgramRunner::runningPid() {
    std::lock_guard<std::mutex> guard(lock_);
    return pid_;
}

}  // namespace tunewell
