// Outside commands of the services: argument vectors through the settings
// store's runner (statora/process.h), never a shell, each with standard
// input from /dev/null.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace services {

// Runs the command and waits for it: its exit status, or -1 (logged by the
// runner) when it could not be started or ended by a signal.
int runCommand(const std::vector<std::string>& argv);

// Starts the command without waiting (a shell's "&"), in a process group of
// its own, never left behind as a zombie: its pid, or -1.
pid_t startCommand(const std::vector<std::string>& argv);

// Runs the command, handing each line of its output (standard error joined
// to it) to `onLine`: the exit status, or -1.
int readCommandLines(const std::vector<std::string>& argv,
                     const std::function<void(const std::string&)>& onLine);

// "killall -SIGNAL NAME": stops daemons that other programs started.
int killAll(int signal, const char* name);

// Writes `text` and a newline to an existing file, as the shell's
// "echo TEXT > PATH" into a kernel attribute does (the file is never
// created). False, with a log line, when it cannot.
bool echoTo(const char* path, const char* text);

}  // namespace services
