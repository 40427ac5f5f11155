#include "statora/process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Lines = std::vector<std::string>;

// The parent pid of a process, from /proc (-1 when it is gone).
int parentOf(pid_t pid) {
    const std::string stat = sandbox::readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // "pid (comm) state ppid ..."
    return std::stoi(stat.substr(close + 4));
}

bool gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Waits for a pid that a fake tool wrote into `file`.
pid_t pidIn(const std::string& file) {
    pid_t pid = -1;
    sandbox::waitUntil([&] {
        const std::string text = sandbox::readFile(file);
        if (text.empty() || text.back() != '\n')
            return false;
        pid = std::stoi(text);
        return true;
    });
    return pid;
}

TEST(Process, RunGivesTheExitStatusAndReadsLines) {
    sandbox::fakeTool("lister", "printf 'one\\n\\ntwo words\\nlast'; echo oops >&2; exit 3");
    Lines lines;
    auto collect = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_EQ(statora::runProgramReadLines({"lister", "a b"}, collect), 3);
    EXPECT_EQ(lines, (Lines{"one", "", "two words", "last"}));
    EXPECT_EQ(sandbox::toolCalls("lister"), (std::vector<Lines>{{"a b"}}));

    // Standard error joined to the stream.
    lines.clear();
    statora::ProgramOptions joined;
    joined.joinErrors = true;
    EXPECT_EQ(statora::runProgramReadLines({"lister"}, joined, collect), 3);
    EXPECT_EQ(lines, (Lines{"one", "", "two words", "lastoops"}));

    EXPECT_EQ(statora::runProgram({"lister"}), 3);
    sandbox::fakeTool("killed", "kill -9 $$");
    EXPECT_EQ(statora::runProgram({"killed"}), -1);
}

TEST(Process, ProgramsThatCannotStartAreLogged) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(statora::runProgram({"/nonexistent/tool", "x"}), -1);
    EXPECT_EQ(statora::runProgramReadLines({"no-such-tool-here"}, [](const std::string&) {}), -1);
    EXPECT_EQ(statora::startProgram({"/nonexistent/daemon"}), -1);
    EXPECT_EQ(statora::runProgram({}), -1);
    statora::ProgramStream stream;
    EXPECT_FALSE(stream.start({"/nonexistent/reader"}));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.close(), -1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot run /nonexistent/tool: No such file or directory\n"), std::string::npos)
        << log;
    // The reason depends on the folders of PATH.
    EXPECT_NE(log.find("cannot run no-such-tool-here: "), std::string::npos) << log;
    EXPECT_NE(log.find("cannot run /nonexistent/daemon: No such file or directory\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("cannot run /nonexistent/reader"), std::string::npos) << log;
}

TEST(Process, NullInputReadsNothingOfTheCallersInput) {
    // The caller's standard input holds text a program could swallow.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "typed\n", 6), 6);
    close(fds[1]);
    int saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    sandbox::fakeTool("reader", "cat > /tmp/seen");
    statora::ProgramOptions quiet;
    quiet.nullInput = true;
    EXPECT_EQ(statora::runProgram({"reader"}, quiet), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/seen"), "");
    EXPECT_EQ(statora::runProgram({"reader"}), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/seen"), "typed\n");
    dup2(saved, 0);
    close(saved);
}

TEST(Process, StartedProgramIsNoChildAndHasItsOwnGroup) {
    sandbox::fakeTool("daemon", "echo $$ > /tmp/daemon.pid; cat > /tmp/daemon.in; sleep 1000");
    const pid_t pid = statora::startProgram({"daemon", "-B"});
    ASSERT_GT(pid, 1);
    EXPECT_EQ(pidIn("/tmp/daemon.pid"), pid);
    // Not ours to wait for: no zombie can stay behind; the sandbox's first
    // process is its parent.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(parentOf(pid), 1);
    EXPECT_EQ(getpgid(pid), pid);
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::exists("/tmp/daemon.in"); }));
    EXPECT_EQ(sandbox::toolCalls("daemon"), (std::vector<Lines>{{"-B"}}));
    EXPECT_EQ(statora::stopProcessGroup(pid), 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return gone(pid); }));
    EXPECT_EQ(sandbox::readFile("/tmp/daemon.in"), "");  // /dev/null: at its end at once
}

TEST(Process, StoppingAGroupReachesItsChildren) {
    sandbox::fakeTool("spawner", "sleep 1000 & echo $! > /tmp/child.pid; wait");
    const pid_t pid = statora::startProgram({"spawner"});
    ASSERT_GT(pid, 1);
    const pid_t child = pidIn("/tmp/child.pid");
    ASSERT_GT(child, 1);
    EXPECT_EQ(getpgid(child), pid);
    EXPECT_EQ(statora::stopProcessGroup(pid, SIGTERM), 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return gone(pid) && gone(child); }));
    // The group is gone; a group id that would reach every process or the
    // caller's own group is refused.
    EXPECT_EQ(statora::stopProcessGroup(pid), -1);
    EXPECT_EQ(errno, ESRCH);
    for (pid_t group : {1, 0, -1, -pid}) {
        EXPECT_EQ(statora::stopProcessGroup(group), -1) << group;
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(Process, SignalsIgnoredOrBlockedByTheCallerAreNotInherited) {
    // A daemon that ignores SIGTERM and blocks SIGINT still starts programs
    // that a stop ends.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &old);
    sigset_t block, oldMask;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, &oldMask);
    sandbox::fakeTool("sleeper", "echo $$ > /tmp/sleeper.pid; exec sleep 1000");
    const pid_t term = statora::startProgram({"sleeper"});
    ASSERT_GT(term, 1);
    pidIn("/tmp/sleeper.pid");
    sandbox::removeAll("/tmp/sleeper.pid");
    const pid_t interrupt = statora::startProgram({"sleeper"});
    ASSERT_GT(interrupt, 1);
    pidIn("/tmp/sleeper.pid");
    sigaction(SIGTERM, &old, nullptr);
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    EXPECT_EQ(statora::stopProcessGroup(term, SIGTERM), 0);
    EXPECT_EQ(statora::stopProcessGroup(interrupt, SIGINT), 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return gone(term) && gone(interrupt); }));
}

TEST(Process, StreamReadsAsOutputComesAndStops) {
    sandbox::fakeTool("scanner", "echo first; echo second; exec sleep 1000");
    statora::ProgramStream stream;
    statora::ProgramOptions grouped;
    grouped.ownGroup = true;
    ASSERT_TRUE(stream.start({"scanner"}, grouped));
    EXPECT_FALSE(stream.start({"scanner"}));  // one program at a time
    EXPECT_EQ(getpgid(stream.pid()), stream.pid());
    std::string line;
    ASSERT_TRUE(stream.readLine(&line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(stream.readUpTo(3), "sec");
    EXPECT_EQ(stream.stop(SIGTERM), 0);
    EXPECT_EQ(stream.readUpTo(100), "ond\n");
    EXPECT_FALSE(stream.readLine(&line));
    EXPECT_EQ(stream.close(), -1);  // ended by the signal
    EXPECT_EQ(stream.stop(), -1);

    sandbox::fakeTool("talker", "head -c 10000 /dev/zero | tr '\\0' x; exit 4");
    ASSERT_TRUE(stream.start({"talker"}));
    EXPECT_EQ(stream.readUpTo(10000).size(), 10000u);
    EXPECT_EQ(stream.close(), 4);
}

TEST(Process, StreamOnATerminalInASessionOfItsOwn) {
    // What the program sees of its connections, and its own session.
    sandbox::fakeTool(
        "asker",
        "[ -t 1 ] && echo out-tty; [ -t 2 ] && echo err-tty >&2; [ -t 0 ] || echo no-input-tty; "
        "read -r typed && echo \"read $typed\"; "
        "[ \"$(ps -o sid= -p $$ | tr -d ' ')\" = $$ ] && echo leader; echo \"last $1\"; exit 5");
    statora::ProgramOptions options;
    options.terminal = true;
    options.joinErrors = true;
    options.nullInput = true;
    statora::ProgramStream stream;
    ASSERT_TRUE(stream.start({"asker", "a \"b\"; $(c)"}, options));
    Lines lines;
    std::string line;
    while (stream.readLine(&line)) lines.push_back(line);
    EXPECT_EQ(errno, EIO);  // the terminal's end, once the program is gone
    EXPECT_EQ(stream.close(), 5);
    EXPECT_EQ(lines, (Lines{"out-tty\r", "err-tty\r", "no-input-tty\r", "leader\r", "last a \"b\"; $(c)\r"}));
    EXPECT_EQ(sandbox::toolCalls("asker"), (std::vector<Lines>{{"a \"b\"; $(c)"}}));

    // Stopping reaches the session's group, and a program that cannot start
    // leaves nothing open.
    sandbox::fakeTool("waiter", "echo ready; exec sleep 1000");
    ASSERT_TRUE(stream.start({"waiter"}, options));
    ASSERT_TRUE(stream.readLine(&line));
    EXPECT_EQ(line, "ready\r");
    EXPECT_EQ(getpgid(stream.pid()), stream.pid());
    EXPECT_EQ(stream.stop(SIGKILL), 0);
    EXPECT_FALSE(stream.readLine(&line));
    EXPECT_EQ(stream.close(), -1);
    EXPECT_FALSE(stream.start({"/nonexistent/asker"}, options));
    EXPECT_FALSE(stream.isOpen());
}

}  // namespace
