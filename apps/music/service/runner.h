// The outside programs of the play thread (ffprobe, ffmpeg, the player), run
// one at a time with an argument vector, and stopped by their process id
// from other threads.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tunewell {

class ProgramRunner {
public:
    enum class End {
        Finished,     // ended by itself
        Stopped,      // ended after interrupt() signalled it
        NotStarted,   // could not be started
        Interrupted,  // not started: interrupt() came first
    };
    struct Result {
        End end;
        long long ms;  // from start to end
    };

    // Runs argv[0] (an absolute path) with the arguments, standard input
    // from /dev/null and standard output and error on `outFd` (/dev/null when
    // -1), and waits for its end. Refused after interrupt() until rearm().
    Result run(const std::vector<std::string>& argv, int outFd = -1);

    // Ends the running program (termination signal, then a kill signal when
    // it is still there after a while) and refuses further runs until
    // rearm(). Wakes waitFor().
    void interrupt();
    void rearm();
    // Waits up to ms for interrupt(); true when interrupted.
    bool waitFor(int ms);
    // The running program's process id, or -1.
    pid_t runningPid();

private:
    std::mutex lock_;
    std::condition_variable wake_;
    pid_t pid_ = -1;            // started, not yet collected
    unsigned long serial_ = 0;  // of the last program started
    bool signalled_ = false;    // the running program was interrupted
    bool interrupted_ = false;
};

// A readable form of an argument vector for log lines.
std::string commandText(const std::vector<std::string>& argv);

}  // namespace tunewell
