#include "statora/procfind.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

// Programs under the given paths, each a link to sleep (or another
// program); their command lines begin with the path. The sandbox shows only
// its own processes.
class ProcFind : public testing::Test {
protected:
    pid_t start(const std::string& path, std::vector<std::string> args = {"30"},
                const char* program = "/bin/sleep") {
        sandbox::makeDirs(path.substr(0, path.rfind('/')));
        if (!sandbox::exists(path)) {
            EXPECT_EQ(symlink(program, path.c_str()), 0) << path;
        }
        args.insert(args.begin(), path);
        running_.push_back(std::make_unique<sandbox::Background>(args, "/dev/null"));
        const pid_t pid = running_.back()->pid();
        // Until the child has left the test's own program for the new one.
        EXPECT_TRUE(sandbox::waitUntil([&] {
            return sandbox::readFile("/proc/" + std::to_string(pid) + "/cmdline").rfind(path, 0) == 0;
        }));
        return pid;
    }
    std::vector<std::unique_ptr<sandbox::Background>> running_;
};

TEST_F(ProcFind, FirstWordHoldsTheNameAtItsEndOrBeforeABlank) {
    struct Case {
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        {"/tmp/procs/a/hostapd", true},
        {"/tmp/procs/b/hostapd_cli", false},
        {"/tmp/procs/c/hostapd two/sleep", true},  // the name followed by a blank
        {"/tmp/procs/d/myhostapd", true},          // the name may begin anywhere
        {"/tmp/procs/e/hosta", false},             // shorter than the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const pid_t pid = start(c.path);
        EXPECT_EQ(check_process_exist("hostapd", 0), c.matches ? pid : -1);
        running_.back()->stop();
        running_.clear();
    }
    // Only the program path counts, not the arguments.
    start("/tmp/procs/f/shell", {"-c", "sleep 30; :", "hostapd"}, "/bin/sh");
    EXPECT_EQ(check_process_exist("hostapd", 1), -1);
}

TEST_F(ProcFind, EveryMatchingProcessInProcOrder) {
    EXPECT_TRUE(statora::processesNamed("mplayer").empty());
    const pid_t first = start("/tmp/procs/bin/mplayer");
    start("/tmp/procs/bin/mplayer_helper");
    const pid_t second = start("/tmp/procs/other/mplayer");
    EXPECT_EQ(statora::processesNamed("mplayer"), (std::vector<pid_t>{first, second}));
    EXPECT_EQ(check_process_exist("mplayer", 0), first);
}

}  // namespace
