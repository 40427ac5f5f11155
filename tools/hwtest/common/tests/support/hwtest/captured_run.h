// Test help for the hardware test tools: a program's main, or a tool's run
// that prints to a stream it is given, run in the test's own process with
// what it prints captured.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/captured.h"

namespace hwtest {

struct CapturedRun {
    int status = -1;
    std::string out, err;
};

// Runs `main` with the program name and `args`, capturing what it writes to
// the standard streams (through stdio and write() alike).
inline CapturedRun captureRun(const std::string& program, const std::vector<std::string>& args,
                              const std::function<int(int, char**)>& main) {
    sandbox::Argv argv(program, args);
    CapturedRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = main(argv.argc(), argv.argv());
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

// What a tool's run printed to the stream it was given, and its exit status.
struct ToolRun {
    int status;
    std::string out;
};

// Calls `run(argc, argv, out)` on `program args...`, catching what it prints.
template <class Run>
ToolRun runTool(const std::string& program, const std::vector<std::string>& args, Run run) {
    sandbox::MemoryOutput out;
    sandbox::Argv argv(program, args);
    int status = run(argv.argc(), argv.argv(), out.file());
    return {status, out.text()};
}

// The line a tool that echoes its command line prints first: each word
// followed by a space, then the line's end.
inline std::string commandEcho(const std::string& program, const std::vector<std::string>& args) {
    std::string echo = program + " ";
    for (const std::string& arg : args) echo += arg + " ";
    return echo + "\n";
}

// The lines of `text` (without their ends) that start with `prefix`.
inline std::vector<std::string> linesOf(const std::string& text, const std::string& prefix = "") {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace hwtest
