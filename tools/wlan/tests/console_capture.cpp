#include "console_capture.h"

#include <chrono>
#include <regex>
#include <thread>

namespace xqvtest {

xqv::Console ConsoleCapture::console() {
    xqv::Console use;
    use.out = out_.file();
    use.err = err_.file();
    use.diagnostic = [this](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(text);
    };
    return use;
}

xqv::RunOptions ConsoleCapture::runOptions(const std::string& settingsPath) {
    xqv::Console use = console();
    xqv::RunOptions options;
    options.settingsPath = settingsPath;
    options.out = use.out;
    options.err = use.err;
    options.diagnostic = use.diagnostic;
    return options;
}

std::string ConsoleCapture::out() const {
    return out_.text();
}

std::string ConsoleCapture::err() const {
    return err_.text();
}

std::vector<std::string> ConsoleCapture::notes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return notes_;
}

bool ConsoleCapture::hasNote(const std::string& text) const {
    for (const std::string& note : notes())
        if (note == text)
            return true;
    return false;
}

bool ConsoleCapture::waitForOut(const std::string& text, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

RunOutcome runTool(const std::vector<std::string>& args, const std::string& settingsPath,
                   const std::function<void(xqv::RunOptions&)>& adjust) {
    sandbox::Argv argv("xqv", args);
    ConsoleCapture capture;
    RunOutcome outcome;
    xqv::RunOptions options =
        capture.runOptions(settingsPath.empty() ? "/tmp/xqv-no-settings.ini" : settingsPath);
    if (adjust)
        adjust(options);
    outcome.status = xqv::runXqv(argv.argc(), argv.argv(), options);
    outcome.out = capture.out();
    outcome.err = capture.err();
    return outcome;
}

const char* const kOldDriverBanner =
    "*************************************************************************\n"
    "*                                                                       *\n"
    "*    Your Adapter version is too low, 1.1.2 or above is recommended.    *\n"
    "*                                                                       *\n"
    "*************************************************************************\n";

std::string withoutBuildTime(const std::string& text) {
    static const std::regex versionLine("XQV version: 2\\.0\\.7  [^\\n]*\\n");
    return std::regex_replace(text, versionLine, "XQV version: 2.0.7\n");
}

}  // namespace xqvtest
