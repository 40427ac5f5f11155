#include "playerprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <statora/logger.h>

extern char** environ;

namespace reelwright {

PlayerProcess::~PlayerProcess() {
    stop();
}

pid_t PlayerProcess::start(const std::vector<std::string>& argv) {
    stop();
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with no signal blocked and the usual ends for the
    // signals that stop it, whatever this process set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int err = posix_spawnp(&pid, args[0], &files, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) {
        tprintf("cannot run %s: %s\n", argv[0].c_str(), strerror(err));
        return -1;
    }
    std::lock_guard<std::mutex> lock(mLock);
    mPid = pid;
    return pid;
}

bool PlayerProcess::reapLocked(int options) {
    if (mPid <= 0)
        return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(mPid, &status, options);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return true;
    // Ended and collected (or, with ECHILD, collected elsewhere): the id is
    // no longer ours.
    mPid = -1;
    return false;
}

bool PlayerProcess::reap() {
    std::lock_guard<std::mutex> lock(mLock);
    return reapLocked(WNOHANG);
}

void PlayerProcess::stop() {
    std::lock_guard<std::mutex> lock(mLock);
    // Until collected the id cannot name another process, ended or not.
    if (!reapLocked(WNOHANG))
        return;
    kill(mPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stopWaitMs);
    while (reapLocked(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(mPid, SIGKILL);
            reapLocked(0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

pid_t PlayerProcess::pid() {
    std::lock_guard<std::mutex> lock(mLock);
    return mPid;
}

}  // namespace reelwright
