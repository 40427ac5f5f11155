#include "statora/procfind.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "statora/logger.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace std::string_literals;

constexpr const char* kFakeProc = "/tmp/fakeproc";

// A made-up /proc: entry name and command line bytes.
struct Entry {
    std::string name;
    std::string cmdline;
};

void makeProc(const std::vector<Entry>& entries) {
    sandbox::removeAll(kFakeProc);
    sandbox::makeDirs(kFakeProc);
    for (const Entry& e : entries)
        sandbox::writeFile(std::string(kFakeProc) + "/" + e.name + "/cmdline", e.cmdline);
}

struct Case {
    const char* what;
    std::vector<Entry> entries;
    const char* name;
    bool nulAsBlank;
    int expected;
};

TEST(CheckProcessExist, FindsByProgramPathOrWholeCommandLine) {
    const std::string longDir = "/" + std::string(499, 'a');  // 500 bytes
    const Case cases[] = {
        {"program path", {{"10", "/usr/kavlon/bin/veilpane\0-d\0"s}}, "veilpane", false, 10},
        {"bare name", {{"11", "veilpane\0"s}}, "veilpane", false, 11},
        {"a longer name ending in it matches", {{"12", "xveilpane\0"s}}, "veilpane", false, 12},
        {"a name going on does not", {{"13", "veilpane2\0"s}}, "veilpane", false, -1},
        {"argument without nulAsBlank", {{"14", "sh\0/tmp/cmd_to_run.sh\0"s}}, "cmd_to_run.sh", false, -1},
        {"argument with nulAsBlank", {{"14", "sh\0/tmp/cmd_to_run.sh\0"s}}, "cmd_to_run.sh", true, 14},
        {"argument inside a -c text",
         {{"15", "sh\0-c\0/tmp/cmd_to_run.sh;exit\0"s}},
         "cmd_to_run.sh",
         true,
         -1},
        {"a blank ends the name", {{"16", "mplayer -slave -quiet\0"s}}, "mplayer", false, 16},
        {"only the first occurrence counts", {{"17", "veilpane2\0veilpane\0"s}}, "veilpane", true, -1},
        {"not a process entry", {{"self", "veilpane\0"s}, {"1x", "veilpane\0"s}}, "veilpane", false, -1},
        {"kernel thread and entries that are no pid",
         {{"2", ""}, {"3", "sleep\0"s}, {"4x", "veilpane\0"s}},
         "veilpane",
         false,
         -1},
        {"509 bytes then NUL", {{"20", longDir + "/veilpane\0"s}}, "veilpane", false, 20},
        {"511 bytes read whole", {{"21", longDir + "ab/veilpane\0"s}}, "veilpane", false, 21},
        {"name cut at 511 bytes", {{"22", longDir + "abc/veilpane\0"s}}, "veilpane", false, -1},
        {"argument past 511 bytes",
         {{"23", "sh\0"s + std::string(600, 'x') + " cmd_to_run.sh\0"s}},
         "cmd_to_run.sh",
         true,
         -1},
        {"empty name matches nothing", {{"24", "veilpane\0"s}}, "", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeProc(c.entries);
        EXPECT_EQ(statora::check_process_exist(c.name, false, c.nulAsBlank, kFakeProc), c.expected);
    }
}

TEST(CheckProcessExist, LogsWhatItFound) {
    sandbox::SyslogCapture log;
    initLogger(1);
    makeProc({{"30", "veilpane2\0"s}});
    EXPECT_EQ(statora::check_process_exist("veilpane", true, false, kFakeProc), -1);
    EXPECT_NE(log.next().find("[check: veilpane] p=veilpane2 in veilpane2, pnlen=8, cmp 0, p[8]=50"),
              std::string::npos);
    EXPECT_NE(log.next().find("[check: veilpane] fail"), std::string::npos);
    makeProc({{"31", "/usr/kavlon/bin/veilpane\0"s}});
    EXPECT_EQ(statora::check_process_exist("veilpane", true, false, kFakeProc), 31);
    EXPECT_NE(
        log.next().find("[check: veilpane] p=veilpane in /usr/kavlon/bin/veilpane, pnlen=8, cmp 1, p[8]=0"),
        std::string::npos);
    EXPECT_NE(log.next().find("[check: veilpane] pid 31"), std::string::npos);
    // Without log nothing is logged; an unreadable folder always is.
    EXPECT_EQ(statora::check_process_exist("veilpane", false, false, kFakeProc), 31);
    EXPECT_EQ(statora::check_process_exist("veilpane", false, false, "/tmp/no-proc"), -1);
    EXPECT_NE(log.next().find("can not open /tmp/no-proc"), std::string::npos);
    EXPECT_EQ(log.next(200), "");
}

TEST(CheckProcessExist, SeesMadeUpProcessesOfTheRealProc) {
    EXPECT_EQ(statora::check_process_exist("veilpane"), -1);
    {
        sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane", "-x"});
        sandbox::MadeUpProcess game({"/bin/sh", "/tmp/cmd_to_run.sh"});
        EXPECT_EQ(sandbox::readFile("/proc/" + std::to_string(veilpane.pid()) + "/comm"), "veilpane\n");
        EXPECT_EQ(statora::check_process_exist("veilpane"), veilpane.pid());
        EXPECT_EQ(statora::check_process_exist("cmd_to_run.sh"), -1);
        EXPECT_EQ(statora::check_process_exist("cmd_to_run.sh", false, true), game.pid());
    }
    EXPECT_EQ(statora::check_process_exist("veilpane"), -1);
}

// Programs under the given paths, each a link to sleep (or another
// program); their command lines begin with the path. The sandbox shows only
// its own processes.
class ProcFindRunning : public testing::Test {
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

TEST_F(ProcFindRunning, FirstWordHoldsTheNameAtItsEndOrBeforeABlank) {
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
        EXPECT_EQ(statora::check_process_exist("hostapd"), c.matches ? pid : -1);
        running_.back()->stop();
        running_.clear();
    }
    // Only the program path counts, not the arguments.
    start("/tmp/procs/f/shell", {"-c", "sleep 30; :", "hostapd"}, "/bin/sh");
    EXPECT_EQ(statora::check_process_exist("hostapd", true), -1);
}

TEST_F(ProcFindRunning, EveryMatchingProcessInProcOrder) {
    EXPECT_TRUE(statora::processesNamed("mplayer").empty());
    const pid_t first = start("/tmp/procs/bin/mplayer");
    start("/tmp/procs/bin/mplayer_helper");
    const pid_t second = start("/tmp/procs/other/mplayer");
    EXPECT_EQ(statora::processesNamed("mplayer"), (std::vector<pid_t>{first, second}));
    EXPECT_EQ(statora::check_process_exist("mplayer"), first);
}

}  // namespace
