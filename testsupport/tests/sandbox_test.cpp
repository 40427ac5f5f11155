#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace std::string_literals;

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

TEST(Sandbox, FakeToolsAtPathsAndTheOrderOfAllCalls) {
    sandbox::fakeTool("/etc/init.d/hciattach", "echo started");
    sandbox::fakeTool("lister");
    sandbox::clearAllToolCalls();
    EXPECT_EQ(sandbox::run({"/etc/init.d/hciattach", "start"}).out, "started\n");
    sandbox::run({"lister", "it's"});
    sandbox::run({"killall", "-9", "pairwell"});  // a stub is recorded alike
    sandbox::run({"/etc/init.d/hciattach", "stop"});
    using Calls = std::vector<std::vector<std::string>>;
    EXPECT_EQ(sandbox::toolCalls("/etc/init.d/hciattach"), (Calls{{"start"}, {"stop"}}));
    EXPECT_EQ(sandbox::allToolCalls(), (Calls{{"/etc/init.d/hciattach", "start"},
                                              {"lister", "it's"},
                                              {"killall", "-9", "pairwell"},
                                              {"/etc/init.d/hciattach", "stop"}}));
    sandbox::clearAllToolCalls();
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_TRUE(sandbox::toolCalls("/etc/init.d/hciattach").empty());
    EXPECT_TRUE(sandbox::toolCalls("lister").empty());
    // The radio's tools are stubs too.
    for (const char* tool : {"wpa_supplicant", "bluetoothctl", "bluealsa", "hciconfig", "udhcpc"})
        EXPECT_EQ(sandbox::run({"sh", "-c", std::string("command -v ") + tool}).out,
                  sandbox::fakeBinDir() + "/" + tool + "\n");
}

TEST(Sandbox, MadeUpProcessesShowTheirCommandLines) {
    const std::string cmdline = "/usr/sbin/wpa_supplicant\0-B\0-c\0a b\0"s;
    std::string found;
    {
        sandbox::MadeUpProcess wpa({"/usr/sbin/wpa_supplicant", "-B", "-c", "a b"});
        const std::string proc = "/proc/" + std::to_string(wpa.pid());
        EXPECT_EQ(sandbox::readFile(proc + "/cmdline"), cmdline);
        EXPECT_EQ(sandbox::readFile(proc + "/comm"), "wpa_supplicant\n");
        wpa.stop();
        EXPECT_FALSE(sandbox::exists(proc));
    }
    // From a fake tool: it returns once the process shows, as a daemon does.
    sandbox::fakeTool(
        "/usr/sbin/wpa_supplicant",
        sandbox::madeUpCommand({"/usr/sbin/wpa_supplicant", "-B", "-c", "a b"}) + " > /tmp/wpa.pid");
    EXPECT_EQ(sandbox::run({"/usr/sbin/wpa_supplicant"}).status, 0);
    const std::string pid = sandbox::readFile("/tmp/wpa.pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(sandbox::readFile("/proc/" + pid.substr(0, pid.size() - 1) + "/cmdline"), cmdline);
    EXPECT_THROW(sandbox::MadeUpProcess({}), std::runtime_error);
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

TEST(Sandbox, SyslogReaderKeepsUpWithALoudProgram) {
    sandbox::SyslogReader log;
    // Far more datagrams than the socket queues: the logger would wait on a
    // capture that nobody reads before the program ends.
    pid_t pid = fork();
    if (pid == 0) {
        openlog("loud", LOG_PID, LOG_USER);
        for (int i = 0; i < 500; ++i) syslog(LOG_DEBUG, "line %d", i);
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> messages = log.settled();
    ASSERT_EQ(messages.size(), 500u);
    EXPECT_EQ(messages.front(), "line 0");
    EXPECT_EQ(messages.back(), "line 499");
    EXPECT_TRUE(log.waitFor("line 250", 0));
    EXPECT_FALSE(log.waitFor("line 500", 100));
}

// Lines logged at once after a long quiet spell: the quiet is over only
// once the reader has every one of them, however slow it is to wake.
TEST(Sandbox, SyslogReaderSettlesOnlyOnceWhatWasLoggedIsRead) {
    sandbox::SyslogReader log;
    EXPECT_TRUE(log.settled().empty());
    openlog("burst", LOG_PID | LOG_NDELAY, LOG_USER);
    for (int i = 0; i < 40; ++i) syslog(LOG_DEBUG, "line %d", i);
    const std::vector<std::string> messages = log.settled();
    closelog();
    ASSERT_EQ(messages.size(), 40u);
    EXPECT_EQ(messages.back(), "line 39");
}

// Whether a new file can be made in `dir` (it is removed again).
bool canCreateIn(const std::string& dir) {
    std::string name = dir + "/.sandbox-probe-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(name.c_str());
    return true;
}

TEST(Sandbox, HostTreeIsReadOnly) {
    for (const char* dir : {"/", "/root", "/home", "/opt", "/srv", "/proc/sys"}) {
        if (!sandbox::exists(dir)) {
            EXPECT_NE(mkdir(dir, 0755), 0) << dir;
            continue;
        }
        struct statvfs st {};
        ASSERT_EQ(statvfs(dir, &st), 0) << dir;
        EXPECT_TRUE(st.f_flag & ST_RDONLY) << dir;
        EXPECT_FALSE(canCreateIn(dir)) << dir;
    }
    EXPECT_NE(mkdir("/kavlon-probe", 0755), 0);
    EXPECT_EQ(errno, EROFS);
}

TEST(Sandbox, PrivateFoldersAndProjectTreesAreWritable) {
    for (const std::string& dir : sandbox::privateFolders()) EXPECT_TRUE(canCreateIn(dir)) << dir;
    EXPECT_TRUE(canCreateIn(SOURCE_DIR));
    EXPECT_TRUE(canCreateIn(BINARY_DIR));
    // Run from the build tree (as CTest does), a relative path reaches it too.
    char cwd[4096] = {};
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    if (std::string(cwd).rfind(BINARY_DIR, 0) == 0) {
        EXPECT_TRUE(canCreateIn("."));
    }
}

std::set<int> procPids() {
    std::set<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos)
            pids.insert(std::stoi(name));
    }
    return pids;
}

int parentOf(int pid) {
    const std::string stat = sandbox::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    int ppid = -1;
    if (end != std::string::npos)
        sscanf(stat.c_str() + end + 1, " %*c %d", &ppid);
    return ppid;
}

// The test is the only child of the namespace's first process; every other
// process of the sandbox is one it starts.
TEST(Sandbox, ProcShowsOnlyTheSandbox) {
    EXPECT_EQ(getppid(), 1);
    EXPECT_EQ(procPids(), (std::set<int>{1, getpid()}));
    sandbox::Background sleeper({"sleep", "60"}, "/tmp/sleeper.out");
    EXPECT_EQ(procPids(), (std::set<int>{1, getpid(), sleeper.pid()}));
    EXPECT_EQ(parentOf(sleeper.pid()), getpid());
}

TEST(Sandbox, FirstProcessReapsOrphans) {
    auto r = sandbox::run({"sh", "-c", "sleep 60 >/dev/null 2>&1 & echo $!"});
    ASSERT_EQ(r.status, 0);
    const int orphan = std::stoi(r.out);
    EXPECT_EQ(parentOf(orphan), 1);
    ASSERT_EQ(kill(orphan, SIGKILL), 0);
    // Unreaped, it would stay listed as a zombie.
    EXPECT_TRUE(sandbox::waitUntil([&] { return !sandbox::exists("/proc/" + std::to_string(orphan)); }));
}

// A socket of `family` and `type` bound at `addr`, or -1 with errno set.
template <typename Address>
int boundSocket(int family, int type, const Address& addr, socklen_t len = sizeof(Address)) {
    const int fd = socket(family, type | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0)
        return fd;
    const int err = errno;
    if (fd >= 0)
        close(fd);
    errno = err;
    return -1;
}

int bindAbstract(const std::string& name) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path + 1, name.data(), name.size());
    return boundSocket(AF_UNIX, SOCK_STREAM, addr,
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
}

int bindUdp(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return boundSocket(AF_INET, SOCK_DGRAM, addr);
}

// Abstract socket names and ports are per sandbox: two parallel tests (or a
// test and the host) binding the same ones do not collide.
TEST(Sandbox, SocketNamesAndPortsArePerSandbox) {
    const std::string name = "musicservice";
    const uint16_t port = 13588;
    const int socket = bindAbstract(name);
    ASSERT_GE(socket, 0) << strerror(errno);
    const int udp = bindUdp(port);
    ASSERT_GE(udp, 0) << strerror(errno);
    // Within one sandbox both are taken...
    EXPECT_LT(bindAbstract(name), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    EXPECT_LT(bindUdp(port), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    // ... while another sandbox binds them beside this one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string why;
        if (!sandbox::enter(&why))
            _exit(2);
        _exit(bindAbstract(name) >= 0 && bindUdp(port) >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(socket);
    close(udp);
}

TEST(Sandbox, OnlyLoopbackIsThereAndUp) {
    std::vector<std::string> names;
    struct if_nameindex* list = if_nameindex();
    ASSERT_NE(list, nullptr);
    for (struct if_nameindex* i = list; i->if_index != 0; ++i) names.emplace_back(i->if_name);
    if_freenameindex(list);
    EXPECT_EQ(names, std::vector<std::string>{"lo"});
    // A round trip on 127.0.0.1.
    const int server = bindUdp(0), client = bindUdp(0);
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ASSERT_EQ(sendto(client, "ping", 4, 0, reinterpret_cast<sockaddr*>(&addr), len), 4);
    pollfd p{server, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    char buf[8] = {};
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ASSERT_EQ(recvfrom(server, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen), 4);
    ASSERT_EQ(sendto(server, "pong", 4, 0, reinterpret_cast<sockaddr*>(&from), fromLen), 4);
    p = {client, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(recv(client, buf, sizeof buf, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "pong");
    close(server);
    close(client);
}

// The sandbox tool, run inside this sandbox, makes one of its own.
struct ToolCase {
    const char* name;
    const char* script;
    int status;
    const char* out;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

class SandboxTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(SandboxTool, PassesTheProgramsEndThrough) {
    auto r = sandbox::run({SANDBOX_BIN, "--", "sh", "-c", GetParam().script});
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Ends, SandboxTool,
                         ::testing::Values(ToolCase{"Exit", "exit 7", 7, ""},
                                           ToolCase{"Signal", "kill -TERM $$", 128 + SIGTERM, ""},
                                           // The program is the first process's only child.
                                           ToolCase{"FirstChild", "echo $$ $PPID", 0, "2 1\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SeedCase {
    const char* name;
    std::vector<std::string> files;
    const char* refused;  // the top-level entry refused, or null
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << c.name;
}

class SandboxSeed : public ::testing::TestWithParam<SeedCase> {};

// A seed only fills private folders; one that would write elsewhere is
// refused whole, with the reason, and the program does not run.
TEST_P(SandboxSeed, FillsOnlyPrivateFolders) {
    sandbox::removeAll("/tmp/seed");
    std::string show;
    for (const std::string& file : GetParam().files) {
        sandbox::writeFile("/tmp/seed/" + file, file + "\n");
        show += "cat /" + file + "; ";
    }
    auto r = sandbox::run({SANDBOX_BIN, "--seed", "/tmp/seed", "--", "sh", "-c", show});
    if (!GetParam().refused) {
        std::string expected;
        for (const std::string& file : GetParam().files) expected += file + "\n";
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
        return;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string("sandbox: seed /tmp/seed: ") + GetParam().refused +
                         " is not one of the sandbox's private folders"),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Trees, SandboxSeed,
                         ::testing::Values(SeedCase{"PrivateFolders",
                                                    {"mnt/SDCARD/Roms/GBA/a.gba", "mnt/UDISK/system.json",
                                                     "sys/class/power_supply/battery/capacity"},
                                                    nullptr},
                                           SeedCase{"Opt", {"opt/x"}, "/opt"},
                                           SeedCase{"PrivateAndSrv", {"mnt/UDISK/a", "srv/b"}, "/srv"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a display, its X11 socket folder stays in view (read-only), so that
// SDL can open a window from the simulated device.
TEST(SandboxToolDisplay, KeepsTheX11SocketsInView) {
    sandbox::makeDirs("/tmp/.X11-unix");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, "/tmp/.X11-unix/X0");
    unlink(addr.sun_path);
    const int server = boundSocket(AF_UNIX, SOCK_STREAM, addr);
    ASSERT_GE(server, 0) << strerror(errno);
    ASSERT_EQ(listen(server, 1), 0);
    const char* probe =
        "test -S /tmp/.X11-unix/X0 && echo shown; touch /tmp/.X11-unix/new 2>/dev/null && echo writable";
    EXPECT_EQ(sandbox::run({"env", "DISPLAY=:0", SANDBOX_BIN, "--", "sh", "-c", probe}).out, "shown\n");
    EXPECT_EQ(sandbox::run({"env", "-u", "DISPLAY", SANDBOX_BIN, "--", "sh", "-c", probe}).out, "");
    close(server);
    sandbox::removeAll("/tmp/.X11-unix");
}

}  // namespace
