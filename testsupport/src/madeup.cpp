// madeup NAME [ARGS...]: starts a process whose command line is exactly
// NAME ARGS... and whose name is NAME's last part, idle until it is killed,
// and returns once it shows (printing its pid), as a daemon's start does.
// Tests make up the processes that programs look for in /proc with it (see
// sandbox::MadeUpProcess and sandbox::madeUpCommand).
//
// Started with KAVLON_MADEUP_READY=FD in its environment it is that process:
// it writes one byte to FD once its name is set, then waits.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>

namespace {

constexpr const char* kReadyVar = "KAVLON_MADEUP_READY";

[[noreturn]] void beTheProcess(int readyFd, const char* name) {
    unsetenv(kReadyVar);
    // Holds none of its starter's pipes open.
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2)
        close(null);
    const char* base = strrchr(name, '/');
    prctl(PR_SET_NAME, base && base[1] ? base + 1 : name, 0, 0, 0);
    char byte = '1';
    if (write(readyFd, &byte, 1) != 1)
        _exit(1);
    close(readyFd);
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* ready = getenv(kReadyVar))
        beTheProcess(atoi(ready), argv[0]);
    if (argc < 2) {
        fprintf(stderr, "usage: madeup NAME [ARGS...]\n");
        return 2;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        perror("madeup: pipe");
        return 1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        perror("madeup: fork");
        return 1;
    }
    if (pid == 0) {
        fcntl(fds[1], F_SETFD, 0);
        setenv(kReadyVar, std::to_string(fds[1]).c_str(), 1);
        execv("/proc/self/exe", argv + 1);
        _exit(127);
    }
    close(fds[1]);
    char byte = 0;
    ssize_t n;
    while ((n = read(fds[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) {
        fprintf(stderr, "madeup: %s did not start\n", argv[1]);
        return 1;
    }
    printf("%d\n", static_cast<int>(pid));
    return 0;
}
