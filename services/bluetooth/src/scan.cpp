#include "scan.h"

#include <signal.h>

#include <chrono>

#include "statora/logger.h"
#include "statora/process.h"

namespace pairwell {

pid_t ScanControl::begin(uint64_t serial, const std::function<pid_t()>& start) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (serial <= stoppedUpTo_) {
        tprintf("scan stopped before it started\n");
        return -1;
    }
    group_ = start();
    return group_;
}

void ScanControl::ended() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        group_ = -1;
    }
    ended_.notify_all();
}

void ScanControl::stopScans(uint64_t upToSerial) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (upToSerial > stoppedUpTo_)
        stoppedUpTo_ = upToSerial;
    pid_t group = group_;
    if (group <= 0)
        return;
    // The group stays ours until the executor has waited for its leader.
    statora::stopProcessGroup(group, SIGTERM);
    if (!ended_.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return group_ != group; })) {
        tprintf("scan %d did not end, killed\n", static_cast<int>(group));
        statora::stopProcessGroup(group, SIGKILL);
    }
}

}  // namespace pairwell
