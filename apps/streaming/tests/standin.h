// The outside client's stand-in in a test's sandbox: put on the search path
// as "moonlight", with its answers scripted by the test and every run
// recorded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace standin {

// Puts it on the search path, with no scripts and no runs.
void install();
// The answer to one command ("pair", "list", "unpair", "stream"): lines
// printed, or "@sleep MS", "@waitfile PATH", "@wait", "@exit N".
void script(const std::string& command, const std::vector<std::string>& lines);

struct Run {
    pid_t pid = -1;
    std::vector<std::string> argv;  // after the program's name
    bool terminal = false;          // standard output a terminal
    bool nullInput = false;         // standard input /dev/null
};
// Every run so far, oldest first.
std::vector<Run> runs();
// Waits until at least `count` runs were recorded.
bool waitForRuns(size_t count, int timeoutMs = 10000);
// Whether the process is gone (not even a zombie).
bool gone(pid_t pid);

}  // namespace standin
