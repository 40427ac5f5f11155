// What the two program runners (run() and Background) share: starting the
// argument vector in a forked child and turning a wait status into a number.
#pragma once

#include <string>
#include <vector>

namespace sandbox::detail {

// In a forked child: execs argv (searching PATH); on failure reports
// "exec NAME: reason" on standard error and ends the child with 127.
[[noreturn]] void execArgv(const std::vector<std::string>& argv);

// The exit status, or 128 + the signal number for a program a signal ended.
int exitCode(int status);

// Milliseconds of the monotonic clock.
long long monotonicMs();

}  // namespace sandbox::detail
