// Running outside programs with an argument vector: no shell ever reads the
// arguments. argv[0] is looked up in PATH unless it holds a slash. A program
// that cannot be started is logged ("cannot run NAME: reason").
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace statora {

// Runs `argv` and waits for it. Returns its exit status, or -1 (with a log
// line) when it could not be started or waited for, or ended by a signal.
int runProgram(const std::vector<std::string>& argv);

// As runProgram, handing every line of the program's standard output to
// `onLine` (without its newline) while it runs.
int runProgramReadLines(const std::vector<std::string>& argv,
                        const std::function<void(const std::string&)>& onLine);

// How a started program is connected. By default it inherits the caller's
// standard input, output and error and its process group.
struct ProgramOptions {
    bool nullInput = false;   // standard input from /dev/null
    bool joinErrors = false;  // standard error goes where standard output goes
    bool ownGroup = false;    // a process group of its own, whose id is the pid
    // ProgramStream only: standard output (and standard error with
    // joinErrors) is a new pseudo-terminal, the program's controlling
    // terminal in a session of its own (so also a group of its own); the
    // stream reads what the program writes to it (line ends as the terminal
    // gives them, "\r\n"). For programs that behave otherwise without one.
    bool terminal = false;
};

int runProgram(const std::vector<std::string>& argv, const ProgramOptions& options);
int runProgramReadLines(const std::vector<std::string>& argv, const ProgramOptions& options,
                        const std::function<void(const std::string&)>& onLine);

// Starts `argv` and returns without waiting for it (a shell's "&"): it is
// started by a helper process that ends at once, so it is not the caller's
// child and never stays behind as its zombie. Its standard input is
// /dev/null and it has a process group of its own; its outputs are the
// caller's (standard error joined when asked). The program's pid, which is
// also its group id, or -1 when it could not be started.
pid_t startProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// Sends `signal` to every process of `group` (a pid given by startProgram or
// by a program started with ownGroup). 0, or -1 with errno set; a group id
// of 1 or less (which would reach every process, or the caller's own group)
// is refused with EINVAL.
int stopProcessGroup(pid_t group, int signal = SIGTERM);

// A running program whose standard output the caller reads as it comes.
class ProgramStream {
public:
    ProgramStream() = default;
    ~ProgramStream();
    ProgramStream(const ProgramStream&) = delete;
    ProgramStream& operator=(const ProgramStream&) = delete;

    // Starts argv with its standard output into this stream (standard error
    // too with joinErrors). False (logged) when it could not be started, or
    // when a program is already open here.
    bool start(const std::vector<std::string>& argv, const ProgramOptions& options = {});
    bool isOpen() const { return out_ != nullptr; }
    pid_t pid() const { return pid_; }
    // The output as a stdio stream, for readers of their own; null when not open.
    FILE* file() const { return out_; }
    // The next line without its newline; false at the end of the output.
    bool readLine(std::string* line);
    // Up to `max` bytes of what remains of the output (less at its end).
    std::string readUpTo(size_t max);
    // Signals the program's process group (started with ownGroup) or else
    // the program alone; -1 (EINVAL) when no program is open.
    int stop(int signal = SIGTERM);
    // Closes the stream and waits for the program: its exit status, or -1
    // as runProgram gives it (also when nothing was open).
    int close();

private:
    bool startOnTerminal(const std::vector<std::string>& argv, const ProgramOptions& options);
    // Reads the program's output from fd from now on.
    bool adopt(int fd, pid_t pid, bool group);

    FILE* out_ = nullptr;
    pid_t pid_ = -1;
    bool group_ = false;
    std::string name_;
};

}  // namespace statora
