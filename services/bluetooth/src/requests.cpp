#include "requests.h"

#include <string.h>

#include "statora/logger.h"

namespace pairwell {
namespace {

struct Word {
    const char* begins;  // what the request begins with
    const char* before;  // what its argument follows, or null: no argument
    Request::Kind kind;
    int code;
};

// In the order of recognition: the first match wins.
constexpr Word kWords[] = {
    {"info ", "info ", Request::Queued, kInfo},        {"ping ", "ping ", Request::Queued, kPing},
    {"scan on", "scan on ", Request::Queued, kScanOn}, {"scan off", nullptr, Request::StopScan, 0},
    {"stop", nullptr, Request::StopScan, 0},           {"connect ", "connect ", Request::Queued, kConnect},
    {"remove ", "remove ", Request::Queued, kRemove},  {"check", nullptr, Request::Queued, kCheck},
    {"clear", nullptr, Request::Queued, kClear},       {"getdevs", nullptr, Request::Queued, kGetDevs},
    {"switchon", nullptr, Request::Queued, kSwitchOn}, {"switchoff", nullptr, Request::Queued, kSwitchOff},
    {"power on", nullptr, Request::Queued, kPowerOn},
};

}  // namespace

bool takesAddress(int code) {
    return code == kInfo || code == kConnect || code == kRemove || code == kPing;
}

Request recognise(const std::string& text) {
    Request request;
    for (const Word& word : kWords) {
        if (text.compare(0, strlen(word.begins), word.begins) != 0)
            continue;
        request.kind = word.kind;
        request.code = word.code;
        request.stop = strcmp(word.begins, "stop") == 0;
        if (word.before) {
            size_t at = text.find(word.before);
            if (at != std::string::npos)
                request.arg = text.substr(at + strlen(word.before));
        }
        break;
    }
    return request;
}

void RequestSplitter::feed(const char* data, size_t n,
                           const std::function<void(const std::string&)>& request) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != '\0')
            continue;
        std::string text = std::move(pending_);
        pending_.clear();
        text.append(data + start, i - start);
        emit(std::move(text), request);
        start = i + 1;
    }
    if (start == n)
        return;
    if (n >= kReadSize) {
        // The read was cut by its size: the rest follows in the next one.
        pending_.append(data + start, n - start);
        if (pending_.size() > kReadSize)
            pending_.resize(kReadSize);
        return;
    }
    std::string text = std::move(pending_);
    pending_.clear();
    text.append(data + start, n - start - 1);
    emit(std::move(text), request);
}

void RequestSplitter::emit(std::string text, const std::function<void(const std::string&)>& request) {
    if (text.size() > kReadSize - 1)
        text.resize(kReadSize - 1);
    if (!text.empty())
        request(text);
}

bool CommandQueue::push(int code, const std::string& arg) {
    bool appended = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty() || queue_.back().cmd != code || queue_.back().addr != arg) {
            queue_.push_back(ReqCmd{code, arg, ++lastSerial_});
            appended = true;
        }
        lastRequested_ = code;
    }
    cond_.notify_all();
    return appended;
}

bool CommandQueue::takeOrWait(ReqCmd* cmd) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (queue_.empty()) {
        cond_.wait(lock);
        return false;
    }
    tprintf("popFromCmdList sz=%d\n", static_cast<int>(queue_.size()));
    *cmd = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

int CommandQueue::lastRequested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRequested_;
}

uint64_t CommandQueue::lastSerial() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastSerial_;
}

void CommandQueue::dump() const {
    std::string text = "list:";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const ReqCmd& cmd : queue_)
            text += "(cmd " + std::to_string(cmd.cmd) + " addr " + cmd.addr + ") ";
    }
    tprintf("%s\n", text.c_str());
}

std::vector<ReqCmd> CommandQueue::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {queue_.begin(), queue_.end()};
}

}  // namespace pairwell
