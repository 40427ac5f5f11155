// The request receiver: reads the request FIFO, recognises each request and
// queues it for the executor, or stops the scan.
#pragma once

#include <stdint.h>

#include <string>

#include "answers.h"
#include "requests.h"

namespace pairwell {

// Stops the scans: the running one and those queued up to a serial that
// have not started yet.
class ScanStopper {
public:
    virtual ~ScanStopper() = default;
    virtual void stopScans(uint64_t upToSerial) = 0;
};

class Receiver {
public:
    // `answers` takes the refusals of requests whose address is not one.
    Receiver(CommandQueue& queue, ScanStopper& scans, AnswerSink& answers)
        : queue_(queue), scans_(scans), answers_(answers) {}

    // The thread's body: runs until the FIFO cannot be opened.
    void run(const char* path);

    // What one read of the FIFO brought.
    void feed(const char* data, size_t n);
    // One request text.
    void handle(const std::string& text);

private:
    void refuse(const Request& request);

    CommandQueue& queue_;
    ScanStopper& scans_;
    AnswerSink& answers_;
    RequestSplitter splitter_;
};

}  // namespace pairwell
