#include "init.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace sandbox::detail {
namespace {

// The process that termination signals are handed to (none before it exists).
volatile sig_atomic_t gForwardTo = -1;

const int kForwarded[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void forward(int sig) {
    if (gForwardTo > 0)
        ::kill(static_cast<pid_t>(gForwardTo), sig);
}

void setForwarding(bool on) {
    struct sigaction action {};
    action.sa_handler = on ? forward : SIG_DFL;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : kForwarded) ::sigaction(sig, &action, nullptr);
}

pid_t waitFor(pid_t pid, int* status) {
    pid_t done;
    while ((done = ::waitpid(pid, status, 0)) < 0 && errno == EINTR) {
    }
    return done;
}

// The first process: forwards termination signals to the child (the
// namespace's first process ignores those it has no handler for), reaps
// whatever ends, and reports the child's wait status on `report` when it has.
// Returns only in the child.
void runInit(int report) {
    // Ends with the outside process, taking the whole namespace with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    setForwarding(true);
    const pid_t child = ::fork();
    if (child < 0) {
        dprintf(2, "sandbox: fork: %s\n", strerror(errno));
        _exit(1);
    }
    if (child == 0)
        return;
    gForwardTo = child;
    for (;;) {
        int status = 0;
        const pid_t done = waitFor(-1, &status);
        if (done == child) {
            (void)!::write(report, &status, sizeof status);
            _exit(0);
        }
        if (done < 0)
            _exit(1);
    }
}

// Ends this process the way the child ended.
[[noreturn]] void endLike(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(sig);
        _exit(128 + sig);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

bool startInit(std::string* why) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *why = std::string("pipe: ") + strerror(errno);
        return false;
    }
    const pid_t init = ::fork();
    if (init < 0) {
        *why = std::string("fork: ") + strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (init == 0) {
        ::close(report[0]);
        runInit(report[1]);
        setForwarding(false);
        gForwardTo = -1;
        ::close(report[1]);
        return true;
    }
    ::close(report[1]);
    gForwardTo = init;
    setForwarding(true);
    int initStatus = 0;
    waitFor(init, &initStatus);
    int status = 0;
    ssize_t got;
    while ((got = ::read(report[0], &status, sizeof status)) < 0 && errno == EINTR) {
    }
    endLike(got == static_cast<ssize_t>(sizeof status) ? status : initStatus);
}

}  // namespace sandbox::detail
