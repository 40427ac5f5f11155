#include "hwtest/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

bool isDefault(int signo) {
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
}

// Runs `body` in a child with its standard output in a pipe; the child's
// status (128 + signal number when a signal ended it) and its output.
std::pair<int, std::string> inChild(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, ""};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        alarm(20);
        body();
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

TEST(StopSignals, EachSignalClearsTheLoopFlag) {
    for (int signo : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(signo);
        auto [status, out] = inChild([signo] {
            hwtest::StopSignals signals;
            if (!hwtest::gLoopRun)
                _exit(2);
            raise(signo);
            _exit(hwtest::gLoopRun ? 3 : 0);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "received signal " + std::to_string(signo) + "\n");
    }
}

TEST(StopSignals, PreviousHandlersComeBack) {
    ASSERT_TRUE(isDefault(SIGUSR1));
    {
        hwtest::StopSignals signals;
        EXPECT_FALSE(isDefault(SIGUSR1));
        EXPECT_FALSE(isDefault(SIGTERM));
    }
    EXPECT_TRUE(isDefault(SIGUSR1));
    EXPECT_TRUE(isDefault(SIGTERM));
}

// A real fault: returning from the handler would run the faulting store
// again for ever; the process leaves at once instead.
TEST(StopSignals, ASegmentationFaultEndsTheProcess) {
    auto [status, out] = inChild([] {
        hwtest::StopSignals signals;
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            _exit(4);
        *static_cast<volatile int*>(page) = 1;
        _exit(5);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "received signal 11\n");
}

}  // namespace
