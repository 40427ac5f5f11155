#include "blit/exit_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "testsupport/captured.h"

namespace blit {
namespace {

// Raises `number` in a child that has the handler; what the child printed
// and its exit status.
std::pair<std::string, int> raiseInChild(int number) {
    const sandbox::ChildRun run = sandbox::runInChild([number] {
        installExitSignals();
        watchDevice(open("/dev/null", O_RDWR));
        raise(number);
        _exit(99);
    });
    return {run.out, run.status};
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
