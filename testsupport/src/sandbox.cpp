#include "testsupport/sandbox.h"

#include "init.h"
#include "process.h"
#include "testsupport/background.h"

#include <fcntl.h>
#include <limits.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace sandbox {
namespace {

bool gActive = false;
std::string gReason;

const char* const kFakeBin = "/tmp/.fakebin";

// Fresh, empty folders; /mnt gets the two storage folders.
const char* const kTmpfsDirs[] = {"/tmp", "/mnt", "/sys"};
// Copy-on-write views of the host's folders.
const char* const kOverlayDirs[] = {"/etc", "/var", "/usr"};

// Tools that change the machine: never reach the real ones from a test.
const char* const kDangerousTools[] = {
    "poweroff", "reboot", "halt",     "shutdown", "killall",   "pkill",  "mount",          "umount",
    "hwclock",  "date",   "swapon",   "swapoff",  "tune2fs",   "mkfs",   "ifconfig",       "ip",
    "udhcpc",   "udhcpd", "hostapd",  "wpa_cli",  "hciconfig", "rfkill", "wpa_supplicant", "bluetoothctl",
    "bluealsa", "l2ping", "hciattach"};

// Every call of every fake tool, in order (see allToolCalls()).
const char* const kJournal = "/tmp/.fakebin/.journal";

// Folders of the /usr overlay where the real tools live (/bin and /sbin lead
// there on a merged /usr), so that a call by absolute path meets the stub too.
const char* const kToolDirs[] = {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin"};

std::string errText(const std::string& what) {
    return what + ": " + strerror(errno);
}

bool writeProcFile(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

bool mountTmpfs(const char* target, std::string* why) {
    if (::mount("kavlon-test", target, "tmpfs", MS_NOSUID, "mode=0755") != 0) {
        *why = errText(std::string("tmpfs on ") + target);
        return false;
    }
    return true;
}

bool bindNode(const std::string& from, const std::string& to, std::string* why) {
    int fd = ::open(to.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        *why = errText("bind " + from);
        return false;
    }
    return true;
}

// A private /dev: the harmless character devices of the host, a fresh devpts
// instance for pseudo-terminals, and room for fake nodes (/dev/log, serial
// ports bound to ptys, ...).
bool makeDev(std::string* why) {
    const std::string stage = "/tmp/.hostdev";
    ::mkdir(stage.c_str(), 0700);
    if (::mount("/dev", stage.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        *why = errText("bind /dev");
        return false;
    }
    if (!mountTmpfs("/dev", why))
        return false;
    for (const char* node : {"null", "zero", "full", "random", "urandom", "tty"}) {
        if (!bindNode(stage + "/" + node, std::string("/dev/") + node, why))
            return false;
    }
    ::umount2(stage.c_str(), MNT_DETACH);
    ::rmdir(stage.c_str());
    ::mkdir("/dev/pts", 0755);
    if (::mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC,
                "newinstance,ptmxmode=0666,mode=0620") != 0) {
        *why = errText("devpts");
        return false;
    }
    if (::symlink("pts/ptmx", "/dev/ptmx") != 0) {
        *why = errText("/dev/ptmx");
        return false;
    }
    ::mkdir("/dev/shm", 01777);
    if (!mountTmpfs("/dev/shm", why))
        return false;
    ::symlink("/proc/self/fd", "/dev/fd");
    ::symlink("/proc/self/fd/0", "/dev/stdin");
    ::symlink("/proc/self/fd/1", "/dev/stdout");
    ::symlink("/proc/self/fd/2", "/dev/stderr");
    ::mkdir("/dev/input", 0755);
    return true;
}

// A writable copy-on-write view of a host folder; changes live in memory.
bool overlay(const char* dir, std::string* why) {
    const std::string stage = "/tmp/.ovl";
    ::mkdir(stage.c_str(), 0700);
    if (!mountTmpfs(stage.c_str(), why))
        return false;
    const std::string upper = stage + "/upper", work = stage + "/work";
    ::mkdir(upper.c_str(), 0755);
    ::mkdir(work.c_str(), 0755);
    const std::string opts = std::string("lowerdir=") + dir + ",upperdir=" + upper + ",workdir=" + work;
    bool ok = ::mount("overlay", dir, "overlay", 0, opts.c_str()) == 0;
    if (!ok)
        *why = errText(std::string("overlay on ") + dir);
    // The overlay keeps its own reference to the upper layer.
    ::umount2(stage.c_str(), MNT_DETACH);
    ::rmdir(stage.c_str());
    return ok;
}

// Sets or clears the read-only flag of the mount at `path` (and of every
// mount below it when `recursive`).
bool setReadOnly(const char* path, bool readOnly, bool recursive) {
    mount_attr attr{};
    (readOnly ? attr.attr_set : attr.attr_clr) = MOUNT_ATTR_RDONLY;
    return ::mount_setattr(AT_FDCWD, path, recursive ? AT_RECURSIVE : 0, &attr, sizeof attr) == 0;
}

// Host paths that stay in view at their own place once the private folders
// cover them: the project's own trees (sources and build), writable, so that
// tests still run its programs and write beside them wherever they lie; and
// the ones a caller asks for, read-only.
struct KeptTree {
    std::string path;
    int fd;
    bool writable;
};

std::vector<KeptTree> openKeptTrees(const std::vector<std::string>& readOnlyPaths) {
    std::vector<KeptTree> kept;
    auto keep = [&](const std::string& tree, bool writable) {
        const std::string path = fs::path(tree).lexically_normal().string();
        int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd >= 0)
            kept.push_back({path, fd, writable});
    };
    for (const char* tree : {KAVLON_SOURCE_DIR, KAVLON_BINARY_DIR}) keep(tree, true);
    for (const std::string& path : readOnlyPaths) keep(path, false);
    return kept;
}

// Binds each kept tree back at its own path, over the private folders.
bool restoreKeptTrees(const std::vector<KeptTree>& kept, std::string* why) {
    for (const KeptTree& tree : kept) {
        const std::string source = "/proc/self/fd/" + std::to_string(tree.fd);
        std::error_code ec;
        if (fs::is_directory(source, ec)) {
            fs::create_directories(tree.path, ec);
        } else if (!exists(tree.path)) {
            writeFile(tree.path, "");
        }
        if (::mount(source.c_str(), tree.path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
            *why = errText("bind " + tree.path);
            return false;
        }
        // The bind is read-only like the root it comes from. A mount the
        // host itself holds read-only stays so.
        if (tree.writable && !setReadOnly(tree.path.c_str(), false, true))
            setReadOnly(tree.path.c_str(), false, false);
    }
    return true;
}

// A fresh /proc for the PID namespace; the kernel's settings under it stay
// read-only.
bool mountProc(std::string* why) {
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        *why = errText("proc");
        return false;
    }
    for (const char* path : {"/proc/sys", "/proc/sysrq-trigger"}) {
        if (!exists(path))
            continue;
        if (::mount(path, path, nullptr, MS_BIND | MS_REC, nullptr) != 0 || !setReadOnly(path, true, true)) {
            *why = errText(std::string("read-only ") + path);
            return false;
        }
    }
    return true;
}

// The network namespace holds only the loopback interface, down at first.
bool loopbackUp(std::string* why) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = errText("socket");
        return false;
    }
    ifreq ifr{};
    strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    if (!ok)
        *why = errText("loopback up");
    ::close(fd);
    return ok;
}

// The host's whole tree read-only, then the private folders over it and the
// kept trees over those.
bool makeFolders(const std::vector<KeptTree>& kept, std::string* why) {
    if (!setReadOnly("/", true, true)) {
        *why = errText("read-only /");
        return false;
    }
    for (const char* dir : kTmpfsDirs) {
        if (!mountTmpfs(dir, why))
            return false;
    }
    if (::chmod("/tmp", 01777) != 0) {
        *why = errText("chmod /tmp");
        return false;
    }
    ::mkdir("/mnt/UDISK", 0755);
    ::mkdir("/mnt/SDCARD", 0755);
    if (!makeDev(why))
        return false;
    for (const char* dir : kOverlayDirs) {
        if (!overlay(dir, why))
            return false;
    }
    return restoreKeptTrees(kept, why);
}

void installStubs() {
    fs::create_directories(kFakeBin);
    for (const char* tool : kDangerousTools) {
        fakeTool(tool, "exit 0");
        // The copy in the overlay hands over to the stub, which a test may
        // replace with fakeTool(). In a user namespace the host's folders of
        // /usr stay read-only, and the host's tools have no power over the
        // machine there anyway.
        const std::string redirect = std::string("#!/bin/sh\nexec ") + kFakeBin + "/" + tool + " \"$@\"\n";
        for (const char* dir : kToolDirs) {
            const std::string real = std::string(dir) + "/" + tool;
            if (exists(real) && ::unlink(real.c_str()) == 0)
                writeFile(real, redirect, 0755);
        }
    }
    std::string path = kFakeBin;
    if (const char* old = getenv("PATH"))
        path += std::string(":") + old;
    setenv("PATH", path.c_str(), 1);
}

}  // namespace

const std::vector<std::string>& privateFolders() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> all(std::begin(kTmpfsDirs), std::end(kTmpfsDirs));
        all.push_back("/dev");
        all.insert(all.end(), std::begin(kOverlayDirs), std::end(kOverlayDirs));
        return all;
    }();
    return folders;
}

bool enter(std::string* why, const std::vector<std::string>& readOnlyPaths) {
    std::string reason;
    uid_t uid = getuid();
    gid_t gid = getgid();
    const int namespaces = CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWUTS;
    if (::unshare(namespaces) != 0) {
        if (errno != EPERM) {
            reason = errText("unshare");
        } else if (::unshare(CLONE_NEWUSER | namespaces) != 0) {
            reason = errText("unshare with a user namespace");
        } else {
            writeProcFile("/proc/self/setgroups", "deny");
            if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
                !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
                reason = errText("user namespace id maps");
            }
        }
    }
    auto fail = [&](const std::string& r) {
        gReason = r;
        if (why)
            *why = r;
        return false;
    };
    if (!reason.empty())
        return fail(reason);
    // Only the first process's child comes back from here; the rest of the
    // set-up runs inside the PID namespace, which a fresh /proc must show.
    if (!detail::startInit(&reason))
        return fail(reason);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        cwd[0] = '\0';
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail(errText("private /"));
    const std::vector<KeptTree> kept = openKeptTrees(readOnlyPaths);
    const bool made = makeFolders(kept, &reason);
    for (const KeptTree& tree : kept) ::close(tree.fd);
    if (!made || !mountProc(&reason) || !loopbackUp(&reason))
        return fail(reason);
    // Seen again through the mounts just made (a kept tree is writable).
    if (cwd[0] == '\0' || ::chdir(cwd) != 0)
        (void)!::chdir("/");
    installStubs();
    gActive = true;
    return true;
}

bool active() {
    return gActive;
}
const std::string& failureReason() {
    return gReason;
}

void makeDirs(const std::string& path) {
    fs::create_directories(path);
}

void writeFile(const std::string& path, const std::string& content, unsigned mode) {
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + path);
    f << content;
    f.close();
    ::chmod(path.c_str(), mode);
}

void writeFileAtOnce(const std::string& path, const std::string& content, unsigned mode) {
    // A hidden name, which the programs' folder scans pass over.
    const fs::path p(path);
    const std::string part =
        (p.parent_path() / ("." + p.filename().string() + ".part" + std::to_string(::getpid()))).string();
    writeFile(part, content, mode);
    if (::rename(part.c_str(), path.c_str()) != 0) {
        const std::string why = errText("rename " + part);
        ::unlink(part.c_str());
        throw std::runtime_error(why);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void removeAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool returnsWithFifoAt(const std::string& path, const std::function<void()>& call, int timeoutMs) {
    removeAll(path);
    makeDirs(fs::path(path).parent_path());
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make FIFO " + path);
    std::atomic<bool> done{false};
    std::thread caller([&] {
        call();
        done = true;
    });
    bool returned = waitUntil([&] { return done.load(); }, timeoutMs);
    // A reader waiting in open or read gets an end of file.
    while (!done) {
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        ::usleep(10000);
    }
    caller.join();
    return returned;
}

std::string fakeBinDir() {
    return kFakeBin;
}

namespace {

// The record of a tool's calls; a tool given by its path has its slashes
// turned into '%' (a name looked up in PATH holds none).
std::string callLog(const std::string& name) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '%');
    return std::string(kFakeBin) + "/" + file + ".calls";
}

// The text as one shell word.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::vector<std::string> nulFields(const std::string& data) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\0') {
            fields.push_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// Records of calls: the argument count, then every argument (after the tool's
// name in the journal).
std::vector<std::vector<std::string>> parseCalls(const std::string& data, bool named) {
    const std::vector<std::string> fields = nulFields(data);
    std::vector<std::vector<std::string>> calls;
    for (size_t i = 0; i < fields.size();) {
        std::vector<std::string> call;
        if (named)
            call.push_back(fields[i++]);
        if (i >= fields.size())
            break;
        size_t n = std::stoul(fields[i++]);
        for (size_t k = 0; k < n && i < fields.size(); ++k) call.push_back(fields[i++]);
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace

void fakeTool(const std::string& name, const std::string& body) {
    // Each call: the argument count, then every argument, each ended by NUL;
    // the journal has the tool's name first. One printf each, so a record is
    // written at once.
    std::string script = "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> " + shellWord(callLog(name)) +
                         "\nprintf '%s\\0' " + shellWord(name) + " \"$#\" \"$@\" >> " + shellWord(kJournal) +
                         "\n" + body + "\n";
    if (!name.starts_with('/')) {
        writeFile(std::string(kFakeBin) + "/" + name, script, 0755);
        return;
    }
    // Never written through a link that stands at the path.
    removeAll(name);
    try {
        writeFile(name, script, 0755);
    } catch (const std::runtime_error&) {
        // In a user namespace a host folder such as /usr/sbin belongs to an
        // unmapped owner and cannot be copied up: a copy-on-write view of
        // that folder alone takes the tool.
        std::string why;
        const std::string folder = fs::path(name).parent_path().string();
        if (!overlay(folder.c_str(), &why))
            throw std::runtime_error("cannot write " + name + ": " + why);
        removeAll(name);
        writeFile(name, script, 0755);
    }
}

std::vector<std::vector<std::string>> toolCalls(const std::string& name) {
    return parseCalls(readFile(callLog(name)), false);
}

void clearToolCalls(const std::string& name) {
    ::unlink(callLog(name).c_str());
}

std::vector<std::vector<std::string>> allToolCalls() {
    return parseCalls(readFile(kJournal), true);
}

void clearAllToolCalls() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kFakeBin, ec)) {
        if (entry.path().extension() == ".calls")
            fs::remove(entry.path(), ec);
    }
    ::unlink(kJournal);
}

MadeUpProcess::MadeUpProcess(const std::vector<std::string>& argv) {
    if (argv.empty())
        throw std::runtime_error("a made-up process needs a command line");
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error(errText("pipe"));
    // Made before the fork: the child only execs.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string readyVar = "KAVLON_MADEUP_READY=" + std::to_string(ready[1]);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(readyVar.c_str()));
    env.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error(errText("fork"));
    if (pid_ == 0) {
        ::fcntl(ready[1], F_SETFD, 0);
        ::execve(KAVLON_MADEUP_BIN, args.data(), env.data());
        _exit(127);
    }
    ::close(ready[1]);
    char byte = 0;
    ssize_t n;
    while ((n = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (n != 1) {
        stop();
        throw std::runtime_error("made-up process " + argv[0] + " did not start");
    }
}

MadeUpProcess::~MadeUpProcess() {
    stop();
}

void MadeUpProcess::stop() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string madeUpCommand(const std::vector<std::string>& argv) {
    std::string line = shellWord(KAVLON_MADEUP_BIN);
    for (const auto& a : argv) line += " " + shellWord(a);
    return line;
}

void bindOnto(const std::string& source, const std::string& target) {
    if (!exists(target)) {
        if (fs::is_directory(source)) {
            fs::create_directories(target);
        } else {
            writeFile(target, "");
        }
    }
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        throw std::runtime_error(errText("bind " + source + " onto " + target));
    }
}

Pty::Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        throw std::runtime_error(errText("pty"));
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0)
        throw std::runtime_error(errText("ptsname"));
    slavePath = name;
}

Pty::~Pty() {
    if (master >= 0)
        ::close(master);
}

namespace detail {

void execArgv(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    dprintf(2, "exec %s: %s\n", args[0], strerror(errno));
    _exit(127);
}

int exitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

}  // namespace detail

namespace {

void readAll(int fd, std::string* into) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) into->append(buf, static_cast<size_t>(n));
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const std::string& input,
              const std::vector<std::string>& extraEnv) {
    RunResult result;
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error(errText("pipe"));
    }
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(errText("fork"));
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (const auto& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
        detail::execArgv(argv);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Feed the input while draining both outputs, so a large output cannot
    // block the child.
    struct sigaction ign {
    }, old{};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ign, &old);
    size_t written = 0;
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        ::close(in[1]);
        in[1] = -1;
    }
    int openOut = 2;
    while (openOut > 0 || in[1] >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out[0] >= 0)
            fds[n++] = {out[0], POLLIN, 0};
        if (err[0] >= 0)
            fds[n++] = {err[0], POLLIN, 0};
        if (in[1] >= 0)
            fds[n++] = {in[1], POLLOUT, 0};
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in[1]) {
                ssize_t w = ::write(in[1], input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if ((w < 0 && errno != EAGAIN) || written == input.size()) {
                    ::close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            char buf[4096];
            ssize_t r = ::read(fds[i].fd, buf, sizeof buf);
            std::string* into = fds[i].fd == out[0] ? &result.out : &result.err;
            if (r > 0) {
                into->append(buf, static_cast<size_t>(r));
            } else {
                if (fds[i].fd == out[0])
                    out[0] = (::close(out[0]), -1);
                else
                    err[0] = (::close(err[0]), -1);
                --openOut;
            }
        }
    }
    if (out[0] >= 0)
        readAll(out[0], &result.out), ::close(out[0]);
    if (err[0] >= 0)
        readAll(err[0], &result.err), ::close(err[0]);
    ::sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = detail::exitCode(status);
    return result;
}

SyslogCapture::SyslogCapture() {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw std::runtime_error(errText("socket"));
    ::unlink("/dev/log");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, "/dev/log");
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error(errText("bind /dev/log"));
}

SyslogCapture::~SyslogCapture() {
    if (fd_ >= 0)
        ::close(fd_);
    ::unlink("/dev/log");
}

bool SyslogCapture::pending(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

std::string SyslogCapture::next(int timeoutMs) {
    if (!pending(timeoutMs))
        return {};
    char buf[8192];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

struct SyslogReader::State {
    SyslogCapture capture;
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::vector<std::string> messages;
    long long lastMs = 0;
    std::thread reader;
};

SyslogReader::SyslogReader() : state_(std::make_unique<State>()) {
    State* s = state_.get();
    s->lastMs = detail::monotonicMs();
    s->reader = std::thread([s] {
        while (!s->done) {
            if (!s->capture.pending(50))
                continue;
            // Read under the lock, so that a datagram out of the socket is
            // also in the messages for settled().
            std::lock_guard<std::mutex> lock(s->mutex);
            std::string datagram = s->capture.next(0);
            if (datagram.empty())
                continue;
            size_t start = datagram.find("]: ");
            s->messages.push_back(start == std::string::npos ? datagram : datagram.substr(start + 3));
            s->lastMs = detail::monotonicMs();
        }
    });
}

SyslogReader::~SyslogReader() {
    state_->done = true;
    state_->reader.join();
}

std::vector<std::string> SyslogReader::messages() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->messages;
}

bool SyslogReader::waitFor(const std::string& text, int timeoutMs) {
    return waitUntil(
        [&] {
            for (const std::string& m : messages()) {
                if (m.find(text) != std::string::npos)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

std::vector<std::string> SyslogReader::settled(int quietMs) {
    waitUntil(
        [&] {
            // A program that logged just before may have been quicker than
            // the reader: its datagrams still in the socket are not quiet.
            std::lock_guard<std::mutex> lock(state_->mutex);
            return detail::monotonicMs() - state_->lastMs >= quietMs && !state_->capture.pending(0);
        },
        60000);
    return messages();
}

}  // namespace sandbox
