// The scene switch, the rumble motor and the device's scene script.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "keyslate.h"

extern char** environ;

namespace keyslate {

int s_dip_value = -1;

int file2int(const char* path, int fallback) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printf("Cannot open file: %s\n", path);
        return -1;
    }
    char text[5] = {};
    ssize_t n;
    do {
        n = read(fd, text, 4);
    } while (n < 0 && errno == EINTR);
    close(fd);
    if (n < 0) {
        printf("Cannot read file: %s\n", path);
        return -1;
    }
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    return end == text ? fallback : static_cast<int>(value);
}

int write2File(const char* path, const char* text) {
    // Kernel attributes: a missing node is never created.
    int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        printf("Cannot open file: %s\n", path);
        return -1;
    }
    size_t length = strlen(text);
    ssize_t n;
    do {
        n = write(fd, text, length);
    } while (n < 0 && errno == EINTR);
    int closed = close(fd);
    return n == static_cast<ssize_t>(length) && closed == 0 ? 0 : -1;
}

void kavlon_do_rumble_gpio(int strength) {
    write2File(kRumbleGpio, strength > 128 ? "1" : "0");
}

void kavlon_rumble_short() {
    kavlon_do_rumble_gpio(255);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kavlon_do_rumble_gpio(0);
}

int runSceneScript(const char* argument) {
    char* argv[] = {const_cast<char*>(kSceneScript), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    fflush(stdout);  // our lines before the script's
    int rc = posix_spawn(&pid, kSceneScript, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        printf("cannot run %s: %s\n", kSceneScript, strerror(rc));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            printf("cannot wait for %s: %s\n", kSceneScript, strerror(errno));
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void scene_disable_all() {
    runSceneScript("0");
}

void kavlon_check_dip() {
    int value = file2int(kDipGpio, 0);
    if (value == s_dip_value)
        return;
    printf("dip change: %d\n", value);
    runSceneScript(value != 0 ? "1" : "0");
    kavlon_rumble_short();
    s_dip_value = value;
}

}  // namespace keyslate
