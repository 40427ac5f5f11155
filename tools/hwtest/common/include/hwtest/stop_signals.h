// The signals that end a display test's frame loop: SIGSEGV, SIGINT,
// SIGTERM, SIGUSR1 and SIGUSR2. The handler only writes "received signal N"
// to standard output and clears gLoopRun; on SIGSEGV it then leaves the
// process at once (status 1), since returning would repeat the fault.
#pragma once

#include <signal.h>

namespace hwtest {

// The frame loop runs while it is non-zero.
extern volatile sig_atomic_t gLoopRun;

// Installs the handler for the five signals (with extended signal
// information) and sets gLoopRun; a failing installation prints the system
// error after "sigaction". The previous handlers come back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static constexpr int kSignals[5] = {SIGSEGV, SIGINT, SIGTERM, SIGUSR1, SIGUSR2};

private:
    struct sigaction previous_[5];
    bool installed_[5] = {};
};

}  // namespace hwtest
