// Programs that run until they are stopped (services), started in the
// background of a test and stopped by their process id.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace sandbox {

class Background {
public:
    // Starts argv (no shell) with standard output and error appended to
    // `outputPath` and standard input from /dev/null.
    Background(const std::vector<std::string>& argv, const std::string& outputPath);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // SIGTERM, then SIGKILL when it has not ended within a second. The exit
    // status (128 + signal number for a signal), or -1 when already stopped.
    int stop();
    std::string output() const;
    // Waits until the output contains `text`.
    bool waitForOutput(const std::string& text, int timeoutMs = 5000) const;

private:
    // Collects the program's end once; true when it has ended.
    bool reap(int options);

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string outputPath_;
};

// Polls `condition` every `stepMs` until it holds or `timeoutMs` passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int stepMs = 10);

}  // namespace sandbox
