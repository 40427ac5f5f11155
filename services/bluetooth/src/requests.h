// Requests as the launcher writes them into the request FIFO: their
// recognition, their splitting out of the FIFO's reads, and the queue
// between the receiver and the executor.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pairwell {

// Command codes of queued requests (3 is not used).
enum Code : int {
    kPowerOn = 1,
    kScanOn = 2,
    kInfo = 4,
    kConnect = 5,
    kRemove = 6,
    kCheck = 7,
    kClear = 8,
    kGetDevs = 9,
    kSwitchOn = 10,
    kSwitchOff = 11,
    kPing = 12,
};

// Whether the request's argument is a device address.
bool takesAddress(int code);

struct Request {
    enum Kind { Ignored, Queued, StopScan };
    Kind kind = Ignored;
    int code = 0;       // Queued: the command code
    std::string arg;    // Queued: the address, the scan's option or empty
    bool stop = false;  // StopScan: "stop" rather than "scan off"
};

// Recognises one request text (without its NUL) by its first words.
Request recognise(const std::string& text);

// Cuts what is read from the request FIFO into request texts: each ends at a
// NUL; a piece cut off by a full read is joined to the next read; a last
// piece without a NUL loses its last byte in the NUL's place (so a line
// written by echo counts without its line feed). Texts are cut to
// kReadSize - 1 bytes; empty ones are left out.
class RequestSplitter {
public:
    static constexpr size_t kReadSize = 1024;
    void feed(const char* data, size_t n, const std::function<void(const std::string&)>& request);

private:
    void emit(std::string text, const std::function<void(const std::string&)>& request);
    std::string pending_;
};

// One queued request. Serials count the queued requests from 1.
struct ReqCmd {
    int cmd = 0;
    std::string addr;
    uint64_t serial = 0;
};

// The first-in first-out queue of requests, shared by the receiver (which
// appends) and the executor (which takes).
class CommandQueue {
public:
    // Appends the request unless the last queued one is the same (code and
    // argument) and still waits. The code becomes the last requested code
    // either way. Whether it was appended.
    bool push(int code, const std::string& arg);
    // Takes the first request; when there is none, waits until a request
    // arrives and gives false (the caller looks at its other conditions and
    // asks again).
    bool takeOrWait(ReqCmd* cmd);
    // The code of the last request handed to push (0 at start).
    int lastRequested() const;
    // The serial of the last request appended (0 at start).
    uint64_t lastSerial() const;
    // Logs the waiting requests.
    void dump() const;
    std::vector<ReqCmd> waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<ReqCmd> queue_;
    int lastRequested_ = 0;
    uint64_t lastSerial_ = 0;
};

}  // namespace pairwell
