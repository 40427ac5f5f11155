// The outside player's process: started in the background with an argument
// vector (no shell ever reads the file name), kept as our child by its id,
// collected when it ends and stopped by that id.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

namespace reelwright {

class PlayerProcess {
public:
    PlayerProcess() = default;
    // Stops a child still running.
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    // Starts argv (argv[0] looked up in PATH) with standard input from
    // /dev/null, not waiting for it; a child still running is stopped
    // first. Its pid, or -1 (logged) when it cannot be started.
    pid_t start(const std::vector<std::string>& argv);
    // Collects the child when it has ended; true while it still runs.
    bool reap();
    // SIGTERM, then SIGKILL when it has not ended within stopWaitMs; the
    // child is collected either way. Nothing when none runs.
    void stop();
    // The running child's pid, or -1.
    pid_t pid();

    // How long stop() waits before SIGKILL.
    int stopWaitMs = 1000;

private:
    bool reapLocked(int options);

    std::mutex mLock;
    pid_t mPid = -1;
};

}  // namespace reelwright
