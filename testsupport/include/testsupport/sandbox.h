// Test isolation: every test process moves into private mount, IPC, PID,
// network and host-name namespaces before any test runs (user-namespaced when
// not started as root).
// - Files: the device paths the programs use are private: /tmp, /mnt (with
//   /mnt/UDISK and /mnt/SDCARD), /sys and /dev are fresh, /etc, /var and /usr
//   (with /usr/kavlon) are copy-on-write views of the host's folders. The rest
//   of the host's tree (/root, /home, /opt, /srv, ...) is in view read-only;
//   the project's source and build trees stay in view and writable wherever
//   they lie, even under /tmp or /mnt.
// - Processes: the test runs as the only child of the PID namespace's first
//   process, which reaps orphans and passes the test's exit status on; a
//   fresh /proc shows only the sandbox's processes (the kernel's settings
//   under /proc/sys stay read-only). Children the test starts end with it.
// - Network: only the loopback interface, up; abstract socket names and ports
//   are the sandbox's own, so parallel tests bind the same ones side by side.
// - The System V key of the settings record is private to the process and
//   its children.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sandbox {

// The folders that are the sandbox's own (fresh or copy-on-write).
const std::vector<std::string>& privateFolders();

// Sets up the namespaces and mounts. Once the namespaces are made, only the
// child of the PID namespace's first process returns from here; the calling
// process ends as that child ends. Host paths in `readOnlyPaths` stay in view
// at their place, read-only, where a private folder would hide them. Returns
// false with a reason when this machine cannot make the namespaces; nothing
// of the host is touched in that case.
bool enter(std::string* why, const std::vector<std::string>& readOnlyPaths = {});

// Whether enter() succeeded in this process (or an ancestor's set-up is
// inherited after fork).
bool active();
const std::string& failureReason();

// Files. Parent folders are created as needed; writes replace the file.
void writeFile(const std::string& path, const std::string& content, unsigned mode = 0644);
// Writes beside the file and renames it over, as the system's own writers
// do: a program polling for the file never reads it empty or half written.
void writeFileAtOnce(const std::string& path, const std::string& content, unsigned mode = 0644);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
void makeDirs(const std::string& path);
// Removes a file or a whole tree; a missing path is not an error.
void removeAll(const std::string& path);
// Puts a FIFO at `path` (replacing what is there) and runs `call`, which
// reads `path` as a file. True when the call returned without waiting on the
// FIFO; a call still waiting after `timeoutMs` is released by opening the
// FIFO's other end (so the test fails instead of hanging), and false.
bool returnsWithFifoAt(const std::string& path, const std::function<void()>& call, int timeoutMs = 5000);

// Outside tools. A fake tool is a script in a folder at the head of PATH that
// records every call; `body` is shell text run after recording (its exit
// status is the tool's), for example "echo 42" or "exit 1". A name that is
// an absolute path ("/etc/init.d/hciattach") puts the script at that path
// instead (the folders are the sandbox's own), for programs that call the
// tool by its path.
// The sandbox installs recording stubs for tools that would change the
// machine (poweroff, reboot, killall, mount, the network and Bluetooth
// tools...), so nothing real runs.
std::string fakeBinDir();
void fakeTool(const std::string& name, const std::string& body = "exit 0");
// Every recorded call of the tool (by the name or path given to fakeTool),
// oldest first, each as its argument vector (without the program name).
std::vector<std::vector<std::string>> toolCalls(const std::string& name);
void clearToolCalls(const std::string& name);
// Every recorded call of every fake tool and stub, oldest first: the tool's
// name or path as given to fakeTool, then the arguments.
std::vector<std::vector<std::string>> allToolCalls();
// Forgets the calls of every tool.
void clearAllToolCalls();

// Made-up processes: a process whose command line (/proc/PID/cmdline) is
// exactly `argv` and whose name (/proc/PID/comm) is the last part of
// argv[0], idle until it is stopped. A program under test that looks for
// "wpa_supplicant" or "veilpane" in /proc finds it; the test's own PID
// namespace shows it to that program alone.
class MadeUpProcess {
public:
    // Returns once the process shows its command line.
    explicit MadeUpProcess(const std::vector<std::string>& argv);
    ~MadeUpProcess();
    MadeUpProcess(const MadeUpProcess&) = delete;
    MadeUpProcess& operator=(const MadeUpProcess&) = delete;
    int pid() const { return pid_; }
    // Kills it and collects its end (also done by the destructor).
    void stop();

private:
    int pid_ = -1;
};
// Shell text for a fake tool's body that starts such a process and returns
// once it shows, as a daemon's start does; it then runs until the test's
// PID namespace ends, or is killed. The shell variable $! is not set.
std::string madeUpCommand(const std::vector<std::string>& argv);

// Binds `source` onto `target` (a file or folder; target is created when
// missing). Used to make a pseudo-terminal appear as a device node.
void bindOnto(const std::string& source, const std::string& target);

// A pseudo-terminal pair. The slave's path can be bound onto a device name.
struct Pty {
    int master = -1;
    std::string slavePath;
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

// Runs a program to its end with an argument vector, feeding `input` on its
// standard input and collecting both output streams.
struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};
RunResult run(const std::vector<std::string>& argv, const std::string& input = "",
              const std::vector<std::string>& extraEnv = {});

// A datagram socket bound at /dev/log: what the process logs through syslog.
class SyslogCapture {
public:
    SyslogCapture();
    ~SyslogCapture();
    SyslogCapture(const SyslogCapture&) = delete;
    SyslogCapture& operator=(const SyslogCapture&) = delete;
    // Next datagram, or empty after `timeoutMs` without one.
    std::string next(int timeoutMs = 2000);
    // Whether a datagram waits to be read (within `timeoutMs`), reading none.
    bool pending(int timeoutMs = 0);

private:
    int fd_ = -1;
};

// A SyslogCapture read by a thread of its own, so that a program logging a
// lot never waits on the socket's full queue while the test is busy.
class SyslogReader {
public:
    SyslogReader();
    ~SyslogReader();
    SyslogReader(const SyslogReader&) = delete;
    SyslogReader& operator=(const SyslogReader&) = delete;
    // The messages so far (the text after "TAG[PID]: "), oldest first.
    std::vector<std::string> messages();
    // Waits until a message contains `text`.
    bool waitFor(const std::string& text, int timeoutMs = 5000);
    // Waits until nothing more has come for `quietMs` and every datagram
    // sent before is read, then gives the messages.
    std::vector<std::string> settled(int quietMs = 300);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sandbox
