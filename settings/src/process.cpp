#include "statora/process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "statora/logger.h"

extern char** environ;

namespace statora {

namespace {

// Starts argv with its standard output on `outFd` (or inherited when -1).
pid_t spawn(const std::vector<std::string>& argv, int outFd) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        tprintf("cannot run %s: %s\n", args[0], strerror(rc));
        return -1;
    }
    return pid;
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

}  // namespace

int runProgram(const std::vector<std::string>& argv) {
    pid_t pid = spawn(argv, -1);
    return pid < 0 ? -1 : waitFor(pid, argv[0]);
}

int runProgramReadLines(const std::vector<std::string>& argv,
                        const std::function<void(const std::string&)>& onLine) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        tprintf("cannot run %s: %s\n", argv[0].c_str(), strerror(errno));
        return -1;
    }
    pid_t pid = spawn(argv, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    FILE* out = fdopen(fds[0], "r");
    if (!out) {
        close(fds[0]);
    } else {
        char* line = nullptr;
        size_t cap = 0;
        ssize_t n;
        while ((n = getline(&line, &cap, out)) >= 0) {
            if (n > 0 && line[n - 1] == '\n')
                line[--n] = '\0';
            onLine(std::string(line, static_cast<size_t>(n)));
        }
        free(line);
        fclose(out);
    }
    return waitFor(pid, argv[0]);
}

}  // namespace statora
