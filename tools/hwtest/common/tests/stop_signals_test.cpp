#include "hwtest/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "testsupport/captured.h"

namespace {

bool isDefault(int signo) {
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
}

TEST(StopSignals, EachSignalClearsTheLoopFlag) {
    for (int signo : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(signo);
        auto [status, out] = sandbox::runInChild([signo] {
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
    auto [status, out] = sandbox::runInChild([] {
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
