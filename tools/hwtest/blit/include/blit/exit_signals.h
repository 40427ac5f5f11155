// The 2D engine tests end on a fatal or stopping signal with "Got signal N,
// exiting ..." and "EXIT:", closing the engine first, and exit status 1.
#pragma once

namespace blit {

// Installs the handler for SIGBUS, SIGFPE, SIGHUP, SIGILL, SIGINT, SIGABRT,
// SIGPIPE, SIGQUIT, SIGSEGV, SIGSYS, SIGTERM, SIGTRAP, SIGUSR1 and SIGUSR2.
void installExitSignals();

// The engine descriptor the handler closes; -1 for none.
void watchDevice(int fd);

}  // namespace blit
