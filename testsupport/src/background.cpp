#include "testsupport/background.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "testsupport/sandbox.h"

#include "process.h"

namespace sandbox {
Background::Background(const std::vector<std::string>& argv, const std::string& outputPath)
    : outputPath_(outputPath) {
    int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        throw std::runtime_error("cannot open " + outputPath + ": " + strerror(errno));
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(out);
        throw std::runtime_error(std::string("fork: ") + strerror(errno));
    }
    if (pid_ == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        detail::execArgv(argv);
    }
    ::close(out);
}

Background::~Background() {
    stop();
}

bool Background::reap(int options) {
    if (pid_ < 0 || ended_)
        return true;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (done == 0)
        return false;
    ended_ = true;
    status_ = done > 0 ? detail::exitCode(status) : -1;
    return true;
}

bool Background::running() {
    return !reap(WNOHANG);
}

int Background::stop() {
    if (pid_ < 0)
        return -1;
    if (!reap(WNOHANG)) {
        ::kill(pid_, SIGTERM);
        const long long end = detail::monotonicMs() + 1000;
        while (!reap(WNOHANG) && detail::monotonicMs() < end) ::usleep(5000);
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            reap(0);
        }
    }
    pid_ = -1;
    ended_ = false;
    return status_;
}

std::string Background::output() const {
    return readFile(outputPath_);
}

bool Background::waitForOutput(const std::string& text, int timeoutMs) const {
    return waitUntil([&] { return output().find(text) != std::string::npos; }, timeoutMs);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int stepMs) {
    const long long end = detail::monotonicMs() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (detail::monotonicMs() >= end)
            return false;
        ::usleep(static_cast<useconds_t>(stepMs) * 1000);
    }
}

}  // namespace sandbox
