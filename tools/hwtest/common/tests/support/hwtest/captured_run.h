// Test help for the hardware test tools: a program's main run in the test's
// own process with its standard output and error captured.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hwtest {

struct CapturedRun {
    int status = -1;
    std::string out, err;
};

// Runs `main` with the program name and `args`, capturing what it writes to
// the standard streams (through stdio and write() alike).
inline CapturedRun captureRun(const std::string& program, std::vector<std::string> args,
                              const std::function<int(int, char**)>& main) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    CapturedRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = main(static_cast<int>(argv.size()), argv.data());
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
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
