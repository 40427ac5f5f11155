// The scan between the executor, which runs it, and the receiver, which
// stops it: the scan runs in a process group of its own, stopped by its id.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "receiver.h"

namespace pairwell {

class ScanControl final : public ScanStopper {
public:
    // How long a stopped scan has to end before its group is killed.
    static constexpr int kStopWaitMs = 1000;

    // Executor: runs `start` (which starts the scan and gives its process
    // group, or -1) for the request with `serial`, unless a stop came for it
    // first. The group, or -1 when nothing was started.
    pid_t begin(uint64_t serial, const std::function<pid_t()>& start);
    // Executor: the scan's group leader has been waited for.
    void ended();

    // Receiver: the running scan is sent SIGTERM, and SIGKILL when it has
    // not ended within kStopWaitMs; scans queued up to `upToSerial` do not start.
    void stopScans(uint64_t upToSerial) override;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    pid_t group_ = -1;
    uint64_t stoppedUpTo_ = 0;
};

}  // namespace pairwell
