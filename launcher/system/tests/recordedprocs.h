// The radio mode switches' process look-up for tests (gWifiProcessOps):
// made-up pids of the daemons that "run", and every signal sent, so that no
// process of the host is ever signalled.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace {

using Signals = std::vector<std::pair<int, int>>;

std::vector<std::pair<std::string, int>> sRunning;
Signals sSignals;

int findRecorded(const char* name) {
    for (const auto& [running, pid] : sRunning)
        if (running == name)
            return pid;
    return -1;
}

int signalRecorded(int pid, int sig) {
    sSignals.emplace_back(pid, sig);
    return 0;
}

}  // namespace
