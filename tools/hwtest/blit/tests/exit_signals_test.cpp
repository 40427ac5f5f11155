#include "blit/exit_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace blit {
namespace {

// Raises `number` in a child that has the handler; what the child printed
// and its exit status.
std::pair<std::string, int> raiseInChild(int number) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {"pipe failed", -1};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        installExitSignals();
        watchDevice(open("/dev/null", O_RDWR));
        raise(number);
        _exit(99);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

TEST(ExitSignals, ReportAndEndWithStatusOne) {
    for (int number : {SIGTERM, SIGINT, SIGPIPE, SIGSEGV, SIGUSR2, SIGABRT}) {
        SCOPED_TRACE(number);
        auto [text, status] = raiseInChild(number);
        EXPECT_EQ(text, "Got signal " + std::to_string(number) + ", exiting ...\nEXIT:\n");
        EXPECT_EQ(status, 1);
    }
}

}  // namespace
}  // namespace blit
