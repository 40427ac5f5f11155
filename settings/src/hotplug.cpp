#include "statora/hotplug.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "statora/logger.h"

namespace {

constexpr const char* kHeadphoneDevice = "/dev/dsp1";
constexpr auto kPollPeriod = std::chrono::milliseconds(100);

// Live as long as the process, so that a terminate racing with the end of a
// run (or coming before any run) never meets a destroyed lock.
std::mutex sLock;
std::condition_variable sWake;
bool sRun = false;
bool sActive = false;   // a checker runs; only one at a time
bool sPending = false;  // a terminate came while none ran: the next run ends at once

// Reports one change of `kind` against the plugged list.
void check(int kind, HotPlugCallback callback, std::vector<int>* plugged) {
    bool present = IsDevicePlugin(kind) != 0;
    bool listed = std::find(plugged->begin(), plugged->end(), kind) != plugged->end();
    if (present && !listed) {
        callback(kind, 1);
        plugged->push_back(kind);
        tprintf("headphone found\n");
    } else if (!present && listed) {
        callback(kind, 0);
        std::erase(*plugged, kind);
        tprintf("headphone removed\n");
    }
}

}  // namespace

int RunHotPlugChecker(HotPlugCallback callback) {
    if (!callback) {
        tprintf("RunHotPlugChecker: no callback\n");
        return -1;
    }
    std::unique_lock<std::mutex> lock(sLock);
    if (sActive) {
        tprintf("RunHotPlugChecker: a checker already runs\n");
        return -1;
    }
    // "Start a thread, terminate, join": the terminate may come before the
    // thread gets here, and must not be lost.
    if (sPending) {
        sPending = false;
        return -1;
    }
    sActive = true;
    sRun = true;
    // Starts empty, so headphones plugged in before the start are reported.
    std::vector<int> plugged;
    while (sRun) {
        sWake.wait_for(lock, kPollPeriod);
        if (!sRun)
            break;
        // The callback may take time or terminate the checker itself.
        lock.unlock();
        check(HOTPLUG_DEVICE_HEADPHONE, callback, &plugged);
        lock.lock();
    }
    sActive = false;
    return -1;
}

int TerminateHotPlugChecker(void) {
    std::lock_guard<std::mutex> lock(sLock);
    sRun = false;
    if (!sActive)
        sPending = true;
    sWake.notify_all();
    return 1;
}

int IsDevicePlugin(int kind) {
    return kind == HOTPLUG_DEVICE_HEADPHONE && access(kHeadphoneDevice, R_OK) == 0;
}
