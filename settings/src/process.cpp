#include "statora/process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "statora/logger.h"

extern char** environ;

namespace statora {

namespace {

// What posix_spawnp needs, made before any fork: the argument vector, the
// connections of ProgramOptions and clean signal state (an empty mask, every
// signal at its default, whatever the caller ignores or blocks).
class SpawnPlan {
public:
    // terminal: the path of a pseudo-terminal's slave that becomes the
    // program's standard output and controlling terminal, in a new session.
    SpawnPlan(const std::vector<std::string>& argv, const ProgramOptions& options, int outFd,
              const char* terminal = nullptr)
        : name_(argv.empty() ? "(nothing)" : argv[0]) {
        for (const auto& a : argv) args_.push_back(const_cast<char*>(a.c_str()));
        args_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        if (options.nullInput)
            posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (terminal)
            // Opened after setsid(), without O_NOCTTY: it becomes the
            // session's controlling terminal.
            posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, terminal, O_RDWR, 0);
        else if (outFd >= 0)
            posix_spawn_file_actions_adddup2(&actions_, outFd, STDOUT_FILENO);
        if (options.joinErrors)
            posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (terminal) {
            // A session leader leads its own group already (setpgid would fail).
            flags |= POSIX_SPAWN_SETSID;
        } else if (options.ownGroup) {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attr_, 0);
        }
        posix_spawnattr_setflags(&attr_, flags);
    }
    ~SpawnPlan() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    // posix_spawnp's result (0 or an error number); ENOENT for an empty
    // argument vector. Logs nothing, so a forked helper may call it.
    int spawn(pid_t* pid) {
        if (!args_[0])
            return ENOENT;
        return posix_spawnp(pid, args_[0], &actions_, &attr_, args_.data(), environ);
    }
    const char* name() const { return name_.c_str(); }

private:
    std::string name_;
    std::vector<char*> args_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

void cannotRun(const char* name, int err) {
    tprintf("cannot run %s: %s\n", name, strerror(err));
}

int waitFor(pid_t pid, const std::string& name) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            tprintf("cannot wait for %s: %s\n", name.c_str(), strerror(errno));
            return -1;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    tprintf("%s ended by signal %d\n", name.c_str(), WTERMSIG(status));
    return -1;
}

bool readFull(int fd, void* into, size_t size) {
    char* p = static_cast<char*>(into);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv) {
    return runProgram(argv, ProgramOptions{});
}

int runProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
    SpawnPlan plan(argv, options, -1);
    pid_t pid = -1;
    if (int rc = plan.spawn(&pid); rc != 0) {
        cannotRun(plan.name(), rc);
        return -1;
    }
    return waitFor(pid, plan.name());
}

int runProgramReadLines(const std::vector<std::string>& argv,
                        const std::function<void(const std::string&)>& onLine) {
    return runProgramReadLines(argv, ProgramOptions{}, onLine);
}

int runProgramReadLines(const std::vector<std::string>& argv, const ProgramOptions& options,
                        const std::function<void(const std::string&)>& onLine) {
    ProgramStream stream;
    if (!stream.start(argv, options))
        return -1;
    std::string line;
    while (stream.readLine(&line)) onLine(line);
    return stream.close();
}

pid_t startProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramOptions detached = options;
    detached.nullInput = true;
    detached.ownGroup = true;
    SpawnPlan plan(argv, detached, -1);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        cannotRun(plan.name(), errno);
        return -1;
    }
    // The helper starts the program, reports its pid and the start's result,
    // and ends; the program is left to the system's reaper.
    pid_t helper = fork();
    if (helper < 0) {
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        cannotRun(plan.name(), err);
        return -1;
    }
    if (helper == 0) {
        int message[2] = {-1, 0};
        pid_t pid = -1;
        message[1] = plan.spawn(&pid);
        message[0] = pid;
        ssize_t n = write(report[1], message, sizeof message);
        _exit(n == static_cast<ssize_t>(sizeof message) ? 0 : 1);
    }
    ::close(report[1]);
    int message[2] = {-1, EIO};
    if (!readFull(report[0], message, sizeof message))
        message[1] = EIO;
    ::close(report[0]);
    waitFor(helper, plan.name());
    if (message[1] != 0) {
        cannotRun(plan.name(), message[1]);
        return -1;
    }
    return message[0];
}

int stopProcessGroup(pid_t group, int signal) {
    if (group <= 1) {
        errno = EINVAL;
        return -1;
    }
    return kill(-group, signal);
}

ProgramStream::~ProgramStream() {
    if (out_)
        close();
}

bool ProgramStream::start(const std::vector<std::string>& argv, const ProgramOptions& options) {
    if (out_)
        return false;
    name_ = argv.empty() ? "(nothing)" : argv[0];
    if (options.terminal)
        return startOnTerminal(argv, options);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        cannotRun(name_.c_str(), errno);
        return false;
    }
    SpawnPlan plan(argv, options, fds[1]);
    pid_t pid = -1;
    int rc = plan.spawn(&pid);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        cannotRun(name_.c_str(), rc);
        return false;
    }
    return adopt(fds[0], pid, options.ownGroup);
}

// The slave side is opened only by the program, so the master reads the end
// of the output (EIO) once the program and whatever it left holding the
// terminal have closed it.
bool ProgramStream::startOnTerminal(const std::vector<std::string>& argv, const ProgramOptions& options) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char slave[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, slave, sizeof slave) != 0) {
        int err = errno;
        if (master >= 0)
            ::close(master);
        tprintf("cannot make a terminal for %s: %s\n", name_.c_str(), strerror(err));
        return false;
    }
    SpawnPlan plan(argv, options, -1, slave);
    pid_t pid = -1;
    if (int rc = plan.spawn(&pid); rc != 0) {
        ::close(master);
        cannotRun(name_.c_str(), rc);
        return false;
    }
    return adopt(master, pid, true);
}

bool ProgramStream::adopt(int fd, pid_t pid, bool group) {
    out_ = fdopen(fd, "r");
    if (!out_) {
        int err = errno;
        ::close(fd);
        tprintf("cannot read %s: %s\n", name_.c_str(), strerror(err));
        waitFor(pid, name_);
        return false;
    }
    pid_ = pid;
    group_ = group;
    return true;
}

bool ProgramStream::readLine(std::string* line) {
    if (!out_)
        return false;
    char* text = nullptr;
    size_t cap = 0;
    ssize_t n = getline(&text, &cap, out_);
    if (n >= 0) {
        if (n > 0 && text[n - 1] == '\n')
            --n;
        line->assign(text, static_cast<size_t>(n));
    }
    free(text);
    return n >= 0;
}

std::string ProgramStream::readUpTo(size_t max) {
    std::string text;
    if (!out_)
        return text;
    char block[4096];
    while (text.size() < max) {
        size_t want = std::min(sizeof block, max - text.size());
        size_t n = fread(block, 1, want, out_);
        text.append(block, n);
        if (n < want)
            break;
    }
    return text;
}

int ProgramStream::stop(int signal) {
    if (!out_) {
        errno = EINVAL;
        return -1;
    }
    return group_ ? stopProcessGroup(pid_, signal) : kill(pid_, signal);
}

int ProgramStream::close() {
    if (!out_)
        return -1;
    fclose(out_);
    out_ = nullptr;
    int status = waitFor(pid_, name_);
    pid_ = -1;
    return status;
}

}  // namespace statora
