// Where xqv prints: results on standard output, system errors on standard
// error, and a diagnostic channel for the notes nobody reads at run time
// (it prints nothing; tests can record it).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace xqv {

struct Console {
    FILE* out = stdout;
    FILE* err = stderr;
    // Receives each note of the diagnostic channel; none: notes are dropped.
    // Called from the receive thread as well.
    std::function<void(const std::string&)> diagnostic;
};

// The console in use. It changes only through ConsoleScope, which a run (or
// a test) creates before any of its threads start and ends after they ended.
const Console& console();

class ConsoleScope {
public:
    explicit ConsoleScope(Console use);
    ~ConsoleScope();
    ConsoleScope(const ConsoleScope&) = delete;
    ConsoleScope& operator=(const ConsoleScope&) = delete;

private:
    Console previous_;
};

void printOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A note on the diagnostic channel.
void note(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace xqv
