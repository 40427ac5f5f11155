// Collects what xqv prints: standard output, standard error and the notes of
// the diagnostic channel, from every thread of a run.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli.h"
#include "console.h"
#include "testsupport/captured.h"

namespace xqvtest {

class ConsoleCapture {
public:
    xqv::Console console();
    xqv::RunOptions runOptions(const std::string& settingsPath = "/tmp/xqv-no-settings.ini");

    std::string out() const;
    std::string err() const;
    std::vector<std::string> notes() const;
    bool hasNote(const std::string& text) const;
    // Waits until standard output holds `text`.
    bool waitForOut(const std::string& text, int timeoutMs = 5000) const;

private:
    sandbox::MemoryOutput out_;
    sandbox::MemoryOutput err_;
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
};

// Runs xqv with `args` after the program name; its status and output.
struct RunOutcome {
    int status;
    std::string out;
    std::string err;
};
// `adjust` may change the run's options (dump file, boot wait...).
RunOutcome runTool(const std::vector<std::string>& args, const std::string& settingsPath = "",
                   const std::function<void(xqv::RunOptions&)>& adjust = {});

// What xqv prints when the driver is older than 1.1.2.
extern const char* const kOldDriverBanner;

// Standard output with the build date and time of the version line taken
// out: "XQV version: 2.0.7\n".
std::string withoutBuildTime(const std::string& text);

}  // namespace xqvtest
