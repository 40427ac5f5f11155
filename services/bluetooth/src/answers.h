// The manager's answers: one JSON object each, printed without formatting,
// keys in a fixed order, written whole or not at all.
#pragma once

#include <mutex>
#include <string>

#include "device.h"

namespace pairwell {

// Where answers go: the result FIFO in the daemon, a list in tests.
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    // One printed answer, without terminator.
    virtual void write(const std::string& text) = 0;
};

// {"func":"scan","addr","icon","name","path":"","theclass","connected":0}
void reportScanDevice(AnswerSink& sink, const device_info_t& device);
// {"func":"scan","error":ERROR}: the adapter refused the scan.
void reportScanError(AnswerSink& sink, const char* error);
// {"func":FUNC,"addr","icon","name","connected"}: "info", "connect" and "check".
void reportDevice(AnswerSink& sink, const char* func, const char* addr, const char* icon, const char* name,
                  int connected);
// {"func":"connect","addr","connected":0}: the connect tool could not run.
void reportConnectFailed(AnswerSink& sink, const char* addr);
// {"func":"ping","addr","ping"}
void reportPing(AnswerSink& sink, const char* addr, int ping);
// {"func":"remove","addr","result"}
void reportRemove(AnswerSink& sink, const char* addr, int result);
// {"func":"getdevs"} with "devices" when the list is not empty.
void reportDeviceList(AnswerSink& sink, const DeviceList& devices);

// The result FIFO: pairwell is its only writer. An answer is written with
// one write that never blocks and never leaves a part: one that does not fit
// into the FIFO's free room is dropped with a log line. Safe to use from
// several threads.
class FifoAnswers final : public AnswerSink {
public:
    explicit FifoAnswers(int fd) : fd_(fd) {}
    void write(const std::string& text) override;

private:
    std::mutex mutex_;
    int fd_;
};

}  // namespace pairwell
