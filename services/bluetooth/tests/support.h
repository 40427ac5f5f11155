// What the manager's tests share: tool output as a stream and a sink that
// keeps the answers.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "answers.h"
#include "device.h"

namespace pairtest {

struct FileCloser {
    void operator()(FILE* file) const {
        if (file)
            fclose(file);
    }
};
using Stream = std::unique_ptr<FILE, FileCloser>;

// The text as a tool's output: a pipe holding it, its writing end closed.
// Fixtures stay below the pipe's 64 KiB.
inline Stream output(const std::string& text) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return Stream(nullptr);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fds[1]);
    return Stream(fdopen(fds[0], "r"));
}

// Addresses and the paired-device file of the tests.
namespace addresses {
inline constexpr char kA1[] = "AA:BB:CC:DD:EE:01";
inline constexpr char kA2[] = "AA:BB:CC:DD:EE:02";
inline constexpr char kA3[] = "AA:BB:CC:DD:EE:03";
inline constexpr char kFile[] = "/usr/kavlon/bluetooth_devices";
}  // namespace addresses

inline pairwell::device_info_t device(const char* addr, const char* icon, const char* name) {
    pairwell::device_info_t d;
    pairwell::device_info_t::set(d.addr, addr);
    pairwell::device_info_t::set(d.icon, icon);
    pairwell::device_info_t::set(d.name, name);
    return d;
}

inline std::vector<std::string> addrs(const pairwell::DeviceList& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d.addr);
    return out;
}

class RecordedAnswers final : public pairwell::AnswerSink {
public:
    void write(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

}  // namespace pairtest
