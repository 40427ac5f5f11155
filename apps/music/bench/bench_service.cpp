#include "bench_service.h"

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "music/client.h"

namespace tunebench {

BenchSandbox::BenchSandbox(const char* program) {
    std::string why;
    if (!sandbox::enter(&why)) {
        fprintf(stderr, "%s: no sandbox: %s\n", program, why.c_str());
        return;
    }
    ok_ = true;
    capture_ = std::make_unique<sandbox::SyslogCapture>();
    drain_ = std::thread([this] {
        while (!stop_) capture_->next(50);
    });
}

BenchSandbox::~BenchSandbox() {
    stop_ = true;
    if (drain_.joinable())
        drain_.join();
}

std::unique_ptr<sandbox::Background> startTunewell(const char* program) {
    auto service =
        std::make_unique<sandbox::Background>(std::vector<std::string>{TUNEWELL_BIN}, "/tmp/tunewell.out");
    if (!sandbox::waitUntil([] {
            int fd = music::connectToService();
            if (fd >= 0)
                close(fd);
            return fd >= 0;
        })) {
        fprintf(stderr, "%s: tunewell does not listen\n", program);
        return nullptr;
    }
    return service;
}

}  // namespace tunebench
