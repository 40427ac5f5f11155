// Input devices played from a script (see statora/evdev.h).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "statora/evdev.h"

namespace statora {
namespace {

constexpr int kHandleBase = 1000;
constexpr int kSpinLimit = 1000;
constexpr size_t kShortRead = 8;

struct Delivery {
    bool isShort = false;
    EvdevEvent event{};
};

struct FakeDevice {
    std::string name;
    EvdevId id;
    std::string title;
    bool failOpen = false;
    bool failVersion = false;
    bool failId = false;
    bool listed = false;
    // While open:
    bool open = false;
    std::deque<Delivery> queue;
    bool error = false;
    bool hangUp = false;
    int stickyWaits = 0;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string trimmed(const std::string& text) {
    size_t hash = text.find('#');
    std::string t = text.substr(0, hash);
    size_t first = t.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    size_t last = t.find_last_not_of(" \t\r");
    return t.substr(first, last - first + 1);
}

long number(const std::string& text, int base) {
    return strtol(text.c_str(), nullptr, base);
}

class FakeEvdevLayer : public EvdevLayer {
public:
    explicit FakeEvdevLayer(std::string script) : script_(std::move(script)), log_(script_ + ".log") {}

    bool load(std::string* error) {
        std::ifstream in(script_);
        if (!in) {
            if (error)
                *error = "cannot read " + script_;
            return false;
        }
        for (std::string line; std::getline(in, line);) takeLine(line, true);
        return true;
    }

    bool list(const std::string&, std::vector<std::string>* names) override {
        names->clear();
        if (noFolder_) {
            errno = ENOENT;
            return false;
        }
        for (const FakeDevice& d : devices_)
            if (d.listed)
                names->push_back(d.name);
        return true;
    }

    int open(const std::string& path) override {
        size_t slash = path.rfind('/');
        FakeDevice* d = find(slash == std::string::npos ? path : path.substr(slash + 1));
        if (!d || d->failOpen || !d->listed) {
            errno = d ? EACCES : ENOENT;
            return -1;
        }
        if (d->open) {
            errno = EBUSY;
            return -1;
        }
        d->open = true;
        d->queue.clear();
        d->error = d->hangUp = false;
        d->stickyWaits = 0;
        note("open " + d->name);
        return kHandleBase + static_cast<int>(d - devices_.data());
    }

    int driverVersion(int handle, int* version) override {
        FakeDevice* d = device(handle);
        if (!d)
            return -1;
        if (d->failVersion) {
            errno = ENOTTY;
            return -1;
        }
        *version = 0x010001;
        return 0;
    }

    int deviceId(int handle, EvdevId* id) override {
        FakeDevice* d = device(handle);
        if (!d)
            return -1;
        if (d->failId) {
            errno = EINVAL;
            return -1;
        }
        *id = d->id;
        return 0;
    }

    std::string text(int handle, EvdevText which) override {
        FakeDevice* d = device(handle);
        if (!d)
            return std::string();
        if (which == EvdevText::Name)
            return d->title;
        if (which == EvdevText::Location)
            return "fake/" + d->name;
        return std::string();
    }

    int wait(const int* handles, unsigned* ready, size_t count, int timeoutMs) override {
        for (size_t i = 0; i < count; ++i) {
            if (!device(handles[i])) {
                errno = EBADF;
                return -1;
            }
        }
        int n = readiness(handles, ready, count);
        if (n > 0)
            return n;
        if (consumed_ >= steps_.size())
            takeAddedLines();
        if (consumed_ >= steps_.size()) {
            if (abortAtEnd_) {
                note("steps ran out");
                fprintf(stderr, "fake input devices: the steps of %s ran out\n", script_.c_str());
                abort();
            }
            poll(nullptr, 0, timeoutMs);
            return 0;
        }
        step(steps_[consumed_++]);
        return readiness(handles, ready, count);
    }

    ssize_t read(int handle, void* buffer, size_t size) override {
        FakeDevice* d = device(handle);
        if (!d)
            return -1;
        if (d->queue.empty()) {
            errno = d->hangUp ? ENODEV : EAGAIN;
            return -1;
        }
        Delivery got = d->queue.front();
        d->queue.pop_front();
        size_t n = got.isShort ? kShortRead : sizeof got.event;
        n = n < size ? n : size;
        memset(buffer, 0, n);
        if (!got.isShort)
            memcpy(buffer, &got.event, n);
        return static_cast<ssize_t>(n);
    }

    void close(int handle) override {
        if (FakeDevice* d = device(handle)) {
            d->open = false;
            d->queue.clear();
            note("close " + d->name);
        }
    }

private:
    FakeDevice* find(const std::string& name) {
        for (FakeDevice& d : devices_)
            if (d.name == name)
                return &d;
        return nullptr;
    }

    FakeDevice* device(int handle) {
        size_t index = static_cast<size_t>(handle - kHandleBase);
        if (handle < kHandleBase || index >= devices_.size() || !devices_[index].open) {
            errno = EBADF;
            return nullptr;
        }
        return &devices_[index];
    }

    FakeDevice& declare(const std::string& name) {
        if (FakeDevice* d = find(name))
            return *d;
        devices_.push_back(FakeDevice{});
        devices_.back().name = name;
        return devices_.back();
    }

    // A line of the script: a device declaration (only while loading), else
    // a step.
    void takeLine(const std::string& raw, bool loading) {
        ++lineCount_;
        std::string line = trimmed(raw);
        if (line.empty())
            return;
        std::vector<std::string> w = words(line);
        const std::string& kind = w[0];
        if (kind == "device" || kind == "fail-open" || kind == "fail-version" || kind == "fail-id" ||
            kind == "no-folder" || kind == "abort-at-end") {
            if (!loading)
                return;
            if (kind == "no-folder" || kind == "abort-at-end") {
                (kind == "no-folder" ? noFolder_ : abortAtEnd_) = true;
                return;
            }
            if (w.size() < 2)
                return;
            FakeDevice& d = declare(w[1]);
            d.listed = true;
            if (kind == "device") {
                if (w.size() >= 6)
                    d.id = {static_cast<uint16_t>(number(w[2], 16)), static_cast<uint16_t>(number(w[3], 16)),
                            static_cast<uint16_t>(number(w[4], 16)), static_cast<uint16_t>(number(w[5], 16))};
                for (size_t i = 6; i < w.size(); ++i) d.title += (i > 6 ? " " : "") + w[i];
            }
            d.failOpen |= kind == "fail-open";
            d.failVersion |= kind == "fail-version";
            d.failId |= kind == "fail-id";
            return;
        }
        steps_.push_back(line);
    }

    // Lines added to the script since it was read become further steps.
    void takeAddedLines() {
        std::ifstream in(script_);
        size_t index = 0;
        for (std::string line; std::getline(in, line); ++index) {
            if (index >= lineCount_)
                takeLine(line, false);
        }
    }

    void step(const std::string& line) {
        std::stringstream items(line);
        for (std::string item; std::getline(items, item, ';');) {
            std::vector<std::string> w = words(item);
            if (w.empty() || w[0] == "idle")
                continue;
            if (w[0] == "pause" && w.size() >= 2) {
                poll(nullptr, 0, static_cast<int>(number(w[1], 10)));
                continue;
            }
            FakeDevice* d = w.size() >= 2 ? find(w[1]) : nullptr;
            if (!d || !d->open) {
                note("dropped " + item);
                continue;
            }
            Delivery got;
            if ((w[0] == "key" || w[0] == "abs") && w.size() >= 4) {
                got.event.type = w[0] == "key" ? kEvdevKey : kEvdevAbs;
                got.event.code = static_cast<uint16_t>(number(w[2], 0));
                got.event.value = static_cast<int32_t>(number(w[3], 0));
                d->queue.push_back(got);
            } else if (w[0] == "event" && w.size() >= 5) {
                got.event.type = static_cast<uint16_t>(number(w[2], 0));
                got.event.code = static_cast<uint16_t>(number(w[3], 0));
                got.event.value = static_cast<int32_t>(number(w[4], 0));
                d->queue.push_back(got);
            } else if (w[0] == "short") {
                got.isShort = true;
                d->queue.push_back(got);
            } else if (w[0] == "error") {
                d->error = true;
            } else if (w[0] == "hangup") {
                d->hangUp = true;
            } else {
                note("bad step " + item);
            }
        }
    }

    int readiness(const int* handles, unsigned* ready, size_t count) {
        int n = 0;
        for (size_t i = 0; i < count; ++i) {
            FakeDevice* d = device(handles[i]);
            unsigned bits = d->queue.empty() ? 0u : static_cast<unsigned>(kEvdevReadable);
            if (d->error || d->hangUp) {
                if (d->stickyWaits < kSpinLimit) {
                    bits |= (d->error ? kEvdevError : 0u) | (d->hangUp ? kEvdevHangUp : 0u);
                    if (++d->stickyWaits == kSpinLimit)
                        note("spin " + d->name);
                }
            }
            ready[i] = bits;
            if (bits)
                ++n;
        }
        return n;
    }

    void note(const std::string& line) {
        int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        std::string text = line + "\n";
        ssize_t written = ::write(fd, text.data(), text.size());
        (void)written;
        ::close(fd);
    }

    std::string script_;
    std::string log_;
    std::vector<FakeDevice> devices_;
    bool noFolder_ = false;
    bool abortAtEnd_ = false;
    std::vector<std::string> steps_;
    size_t consumed_ = 0;
    size_t lineCount_ = 0;
};

}  // namespace

std::unique_ptr<EvdevLayer> makeFakeEvdevLayer(const std::string& script, std::string* error) {
    if (script.empty()) {
        if (error)
            *error = "the fake needs a script (fake:FILE)";
        return nullptr;
    }
    auto layer = std::make_unique<FakeEvdevLayer>(script);
    if (!layer->load(error))
        return nullptr;
    return layer;
}

}  // namespace statora
