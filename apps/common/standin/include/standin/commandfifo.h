// What the stand-ins of the outside players share: the command FIFO they
// read their command lines from, and the small parsing and timing helpers
// their loops use (stop signals, numbers, the clock). Messages go to
// standard error.
#pragma once

#include <functional>
#include <string>

namespace standin {

// The longest command line kept; the rest of a longer line is dropped.
inline constexpr size_t kMaxCommandLine = 256;

class CommandFifo {
public:
    CommandFifo() = default;
    ~CommandFifo();
    CommandFifo(const CommandFifo&) = delete;
    CommandFifo& operator=(const CommandFifo&) = delete;

    // Makes path a FIFO when nothing is there and opens it read-write
    // without waiting, so that the end of one writer is no end of file.
    // With replace, anything else standing at path is removed first; without
    // it, something that is not a FIFO leaves the stand-in without commands.
    // False (with a message) when no FIFO is open.
    bool open(const char* path, bool replace = false);
    bool isOpen() const { return fd_ >= 0; }
    // Waits up to ms for input (just sleeps when not open); true when some
    // is there.
    bool wait(int ms);
    // Hands every whole line that has come since to onLine, without its line
    // end. True when one came.
    bool readLines(const std::function<void(const std::string&)>& onLine);
    void close();

private:
    int fd_ = -1;
    std::string pending_;
};

// SIGTERM and SIGINT ask a stand-in to end: catchStopSignals installs their
// handler, stopRequested tells whether one came.
void catchStopSignals();
bool stopRequested();

// A whole decimal number, or false.
bool wholeNumber(const char* text, long* value);

// Milliseconds of the monotonic clock.
long long nowMs();

}  // namespace standin
