#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "statora/logger.h"
#include "testsupport/sandbox.h"

namespace {

int runChild(void (*body)()) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(Logger, WritesToStandardOutputUntilEnabled) {
    testing::internal::CaptureStdout();
    tprintf("volume %d%%\n", 14);
    tprintf("no newline");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "volume 14%\nno newline");
}

TEST(Logger, SendsToSyslogUnderProcessName) {
    sandbox::SyslogCapture log;
    runChild([] {
        prctl(PR_SET_NAME, "padrelay");
        initLogger(1);
        tprintf("stick %s\n", "ready");
        // Formatted text is never read as a format a second time.
        tprintf("%s", "100%s%n%x");
        if (!freopen("/tmp/logger_stdout", "w", stdout))
            _exit(1);
        initLogger(0);
        tprintf("back on stdout\n");
    });
    EXPECT_EQ(sandbox::readFile("/tmp/logger_stdout"), "back on stdout\n");
    std::string first = log.next();
    // Debug priority of the user facility, tagged with name and pid.
    EXPECT_EQ(first.rfind("<15>", 0), 0u) << first;
    EXPECT_NE(first.find(" padrelay["), std::string::npos) << first;
    EXPECT_NE(first.find("]: stick ready"), std::string::npos) << first;
    std::string second = log.next();
    EXPECT_NE(second.find("]: 100%s%n%x"), std::string::npos) << second;
    EXPECT_EQ(log.next(200), "");
}

TEST(Logger, ProcessNameComesFromComm) {
    sandbox::SyslogCapture log;
    int status = runChild([] {
        prctl(PR_SET_NAME, "a-very-long-daemon-name");  // the kernel keeps 15 characters
        initLogger(1);
        tprintf("x");
        if (std::string(procname) != "a-very-long-dae")
            _exit(1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.next().find("a-very-long-dae["), std::string::npos);
}

TEST(Logger, UnreadableProcLogsUnderTheDefaultIdentity) {
    sandbox::SyslogCapture log;
    int status = runChild([] {
        // A /proc without the process's comm file.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            _exit(2);
        initLogger(1);
        tprintf("no comm");
        if (procname[0] != '\0')
            _exit(1);
    });
    EXPECT_EQ(status, 0);
    std::string line = log.next();
    EXPECT_NE(line.find(std::string(" ") + program_invocation_short_name + "["), std::string::npos) << line;
    EXPECT_NE(line.find("]: no comm"), std::string::npos) << line;
}

}  // namespace
