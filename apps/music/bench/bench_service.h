// What the service's benchmarks share: the tests' sandbox with the system
// log read and dropped (as on the device, where it goes somewhere), and
// tunewell started in it.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace tunebench {

class BenchSandbox {
public:
    // Enters the sandbox; ok() is false (with a message naming `program`)
    // when this machine cannot make it.
    explicit BenchSandbox(const char* program);
    ~BenchSandbox();
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    std::unique_ptr<sandbox::SyslogCapture> capture_;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

// tunewell started in the background, once it listens; null (with a
// message) when it does not.
std::unique_ptr<sandbox::Background> startTunewell(const char* program);

}  // namespace tunebench
