#include <fcntl.h>
#include <stdio.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/statfs.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/sandbox.h"

namespace {

constexpr long kTmpfsMagic = 0x01021994;
constexpr long kOverlayMagic = 0x794c7630;

long fsType(const char* path) {
    struct statfs s {};
    return statfs(path, &s) == 0 ? static_cast<long>(s.f_type) : -1;
}

TEST(Sandbox, DevicePathsArePrivateFilesystems) {
    for (const char* p : {"/tmp", "/mnt", "/sys", "/dev"}) EXPECT_EQ(fsType(p), kTmpfsMagic) << p;
    for (const char* p : {"/etc", "/var", "/usr"}) EXPECT_EQ(fsType(p), kOverlayMagic) << p;
    EXPECT_TRUE(sandbox::exists("/mnt/UDISK"));
    EXPECT_TRUE(sandbox::exists("/mnt/SDCARD"));
    // The overlays still show the host's files and take new ones.
    EXPECT_TRUE(sandbox::exists("/usr/bin/env"));
    sandbox::writeFile("/usr/kavlon/app_killer.sh", "#!/bin/sh\n", 0755);
    sandbox::writeFile("/sys/class/motor/voltage", "0\n");
    EXPECT_EQ(sandbox::readFile("/sys/class/motor/voltage"), "0\n");
}

TEST(Sandbox, PrivateSystemVIpc) {
    // A fresh IPC namespace holds no segment under the settings key.
    EXPECT_LT(shmget(0x4E4F4D4B, 0, 0), 0);
}

TEST(Sandbox, FakeToolsRecordArgumentVectors) {
    sandbox::fakeTool("amixer", "echo fake; exit 3");
    auto r = sandbox::run({"amixer", "--", "-x", "a b", "", "line\nbreak"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "fake\n");
    sandbox::run({"amixer"});
    auto calls = sandbox::toolCalls("amixer");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"--", "-x", "a b", "", "line\nbreak"}));
    EXPECT_TRUE(calls[1].empty());
}

TEST(Sandbox, MachineChangingToolsAreStubs) {
    for (const char* tool : {"reboot", "poweroff", "killall", "mount", "date"}) {
        auto r = sandbox::run({"sh", "-c", std::string("command -v ") + tool});
        EXPECT_EQ(r.out, sandbox::fakeBinDir() + "/" + tool + "\n");
    }
    // As the machine's root, a tool called by absolute path does not reach
    // the host's program either.
    unsigned inside = 1, outside = 1;
    sscanf(sandbox::readFile("/proc/self/uid_map").c_str(), "%u %u", &inside, &outside);
    if (inside != 0 || outside != 0)
        GTEST_SKIP() << "in a user namespace the host's tools cannot change the machine";
    sandbox::fakeTool("reboot", "echo stub");
    for (const char* path : {"/sbin/reboot", "/usr/sbin/reboot"}) {
        if (!sandbox::exists(path))
            continue;
        EXPECT_EQ(sandbox::run({path, "-f"}).out, "stub\n") << path;
    }
    EXPECT_EQ(sandbox::run({"/bin/date", "-s", "2001-01-01"}).status, 0);
    EXPECT_EQ(sandbox::toolCalls("date"), (std::vector<std::vector<std::string>>{{"-s", "2001-01-01"}}));
}

TEST(Sandbox, RunFeedsInputAndSeparatesStreams) {
    std::string big(200000, 'x');
    auto r = sandbox::run({"sh", "-c", "cat; echo err >&2; exit 4"}, big);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, big);
    EXPECT_EQ(r.err, "err\n");
    EXPECT_EQ(sandbox::run({"/nonexistent/tool"}).status, 127);
}

TEST(Sandbox, PtyBoundAsSerialPort) {
    sandbox::Pty pty;
    sandbox::bindOnto(pty.slavePath, "/dev/ttyS3");
    int fd = open("/dev/ttyS3", O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    ASSERT_EQ(write(pty.master, "\xa5\x01", 2), 2);
    char buf[2];
    ASSERT_EQ(read(fd, buf, 2), 2);
    EXPECT_EQ(buf[0], '\xa5');
    close(fd);
}

// Where namespaces cannot be made, no test runs and each is reported skipped
// with the reason (these two would fail on the host).
TEST(Sandbox, WithoutNamespacesTestsAreSkipped) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    auto r =
        sandbox::run({NO_NAMESPACES_BIN, self,
                      "--gtest_filter=Sandbox.DevicePathsArePrivateFilesystems:Sandbox.PrivateSystemVIpc"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.err.find("tests are skipped"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("no private namespaces: unshare"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[  SKIPPED ] 2 tests"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 0 tests."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[  FAILED  ]"), std::string::npos) << r.out;
}

TEST(Sandbox, SyslogCaptureReceivesDatagrams) {
    sandbox::SyslogCapture log;
    auto r = sandbox::run({"logger", "-u", "/dev/log", "-t", "probe", "hello"});
    if (r.status == 127)
        GTEST_SKIP() << "logger not installed";
    EXPECT_NE(log.next().find("probe: hello"), std::string::npos);
}

}  // namespace
