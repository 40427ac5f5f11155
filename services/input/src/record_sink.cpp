#include "record_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "pad_sink.h"

namespace {

bool putLine(int fd, const std::string& line) {
    std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

class RecordSink : public PadSink {
public:
    explicit RecordSink(std::string path) : path_(std::move(path)), failPath_(path_ + ".fail") {}

    int open() override { return ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }

    PadResult declareEventType(int fd, int type) override { return number(fd, "UI_SET_EVBIT", type); }
    PadResult declareKey(int fd, int code) override { return number(fd, "UI_SET_KEYBIT", code); }
    PadResult declareSwitch(int fd, int code) override { return number(fd, "UI_SET_SWBIT", code); }

    PadResult declareAxis(int fd, int code, int minimum, int maximum) override {
        PadResult bit = number(fd, "UI_SET_ABSBIT", code);
        if (!bit.ok())
            return bit;
        char text[96];
        snprintf(text, sizeof text, "%d %d %d 0 0 0", code, minimum, maximum);
        return record(fd, "UI_ABS_SETUP", text);
    }

    PadResult create(int fd, const PadIdentity& id) override {
        char text[160];
        snprintf(text, sizeof text, "%04x %04x %04x %04x %u %s", id.bustype, id.vendor, id.product,
                 id.version, id.ffEffectsMax, id.name);
        PadResult setup = record(fd, "UI_DEV_SETUP", text);
        return setup.ok() ? record(fd, "UI_DEV_CREATE", "") : setup;
    }

    PadResult destroy(int fd) override { return record(fd, "UI_DEV_DESTROY", ""); }

    int writeEvent(int fd, uint16_t type, uint16_t code, int32_t value) override {
        std::string line = "EV " + std::to_string(type) + ":" + std::to_string(code) + ":" +
                           std::to_string(value) + " " + std::to_string(EV_SYN) + ":" +
                           std::to_string(SYN_REPORT) + ":0";
        return putLine(fd, line) ? 0 : -1;
    }

    int close(int fd) override { return ::close(fd); }

private:
    bool failRequested(const char* name) const {
        FILE* f = fopen(failPath_.c_str(), "r");
        if (!f)
            return false;
        char line[64];
        bool found = false;
        while (!found && fgets(line, sizeof line, f)) {
            line[strcspn(line, "\r\n")] = '\0';
            found = strcmp(line, name) == 0;
        }
        fclose(f);
        return found;
    }

    PadResult record(int fd, const char* name, const std::string& text) {
        if (failRequested(name)) {
            errno = EIO;
            return {name};
        }
        return putLine(fd, text.empty() ? name : std::string(name) + " " + text) ? PadResult{}
                                                                                 : PadResult{name};
    }

    PadResult number(int fd, const char* name, int value) { return record(fd, name, std::to_string(value)); }

    std::string path_;
    std::string failPath_;
};

}  // namespace

std::unique_ptr<PadSink> makeRecordSink(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "the recording pad needs a file (record:FILE)";
        return nullptr;
    }
    return std::make_unique<RecordSink>(path);
}
