#include "blit/exit_signals.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace blit {

namespace {

volatile sig_atomic_t gDevice = -1;

void writeText(const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDOUT_FILENO, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

// Only async-signal-safe calls: the number is formatted by hand.
void onSignal(int number) {
    char line[48] = "Got signal ";
    size_t at = strlen(line);
    char digits[12];
    size_t count = 0;
    unsigned value = static_cast<unsigned>(number);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof digits);
    while (count > 0) line[at++] = digits[--count];
    static const char kTail[] = ", exiting ...\n";
    memcpy(line + at, kTail, sizeof kTail - 1);
    at += sizeof kTail - 1;
    writeText(line, at);
    int device = gDevice;
    if (device >= 0)
        ::close(device);
    static const char kExit[] = "EXIT:\n";
    writeText(kExit, sizeof kExit - 1);
    _exit(1);
}

}  // namespace

void installExitSignals() {
    static const int kSignals[] = {SIGBUS,  SIGFPE,  SIGHUP, SIGILL,  SIGINT,  SIGABRT, SIGPIPE,
                                   SIGQUIT, SIGSEGV, SIGSYS, SIGTERM, SIGTRAP, SIGUSR1, SIGUSR2};
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);  // one signal at a time
    for (int number : kSignals) sigaction(number, &action, nullptr);
}

void watchDevice(int fd) {
    gDevice = fd;
}

}  // namespace blit
