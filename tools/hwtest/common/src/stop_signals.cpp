#include "hwtest/stop_signals.h"

#include <stdio.h>
#include <unistd.h>

namespace hwtest {

volatile sig_atomic_t gLoopRun = 1;

namespace {

// Only async-signal-safe calls: the line is formatted by hand.
void onStopSignal(int signo, siginfo_t*, void*) {
    static const char kText[] = "received signal ";
    char line[sizeof kText + 16];
    size_t n = sizeof kText - 1;
    for (size_t i = 0; i < n; ++i) line[i] = kText[i];
    char digits[12];
    size_t count = 0;
    unsigned value = signo < 0 ? 0u : static_cast<unsigned>(signo);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && count < sizeof digits);
    while (count) line[n++] = digits[--count];
    line[n++] = '\n';
    ssize_t written = write(STDOUT_FILENO, line, n);
    (void)written;
    gLoopRun = 0;
    if (signo == SIGSEGV)
        _exit(1);
}

}  // namespace

StopSignals::StopSignals() {
    gLoopRun = 1;
    struct sigaction action {};
    action.sa_sigaction = onStopSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < 5; ++i) {
        installed_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
        if (!installed_[i])
            perror("sigaction");
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < 5; ++i)
        if (installed_[i])
            sigaction(kSignals[i], &previous_[i], nullptr);
}

}  // namespace hwtest
