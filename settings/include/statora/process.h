// Running outside programs with an argument vector: no shell ever reads
// the arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "statora/export.h"

namespace statora {

// Runs `argv` (argv[0] looked up in PATH) and waits for it. Returns its exit
// status, or -1 (with a log line) when it could not be started or waited for,
// or ended by a signal.
STATORA_API int runProgram(const std::vector<std::string>& argv);

// As runProgram, handing every line of the program's standard output to
// `onLine` (without its newline) while it runs.
STATORA_API int runProgramReadLines(const std::vector<std::string>& argv,
                                    const std::function<void(const std::string&)>& onLine);

}  // namespace statora
