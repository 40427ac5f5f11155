#include "record_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "pad_sink.h"

namespace {

const char* requestName(unsigned long request) {
    switch (request) {
        case UI_SET_EVBIT:
            return "UI_SET_EVBIT";
        case UI_SET_KEYBIT:
            return "UI_SET_KEYBIT";
        case UI_SET_SWBIT:
            return "UI_SET_SWBIT";
        case UI_SET_ABSBIT:
            return "UI_SET_ABSBIT";
        case UI_ABS_SETUP:
            return "UI_ABS_SETUP";
        case UI_DEV_SETUP:
            return "UI_DEV_SETUP";
        case UI_DEV_CREATE:
            return "UI_DEV_CREATE";
        case UI_DEV_DESTROY:
            return "UI_DEV_DESTROY";
        default:
            return "UNKNOWN";
    }
}

bool failRequested(const char* name) {
    FILE* f = fopen(kPadRecordFailPath, "r");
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

bool putLine(int fd, const std::string& line) {
    std::string text = line + "\n";
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

class RecordSink : public PadSink {
public:
    int open() override { return ::open(kPadRecordPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }

    int control(int fd, unsigned long request, uintptr_t arg) override {
        const char* name = requestName(request);
        if (failRequested(name)) {
            errno = EIO;
            return -1;
        }
        char text[192];
        if (request == UI_ABS_SETUP) {
            const auto* abs = reinterpret_cast<const uinput_abs_setup*>(arg);
            snprintf(text, sizeof text, "%s %u %d %d %d %d %d", name, abs->code, abs->absinfo.minimum,
                     abs->absinfo.maximum, abs->absinfo.fuzz, abs->absinfo.flat, abs->absinfo.resolution);
        } else if (request == UI_DEV_SETUP) {
            const auto* dev = reinterpret_cast<const uinput_setup*>(arg);
            snprintf(text, sizeof text, "%s %04x %04x %04x %04x %u %.*s", name, dev->id.bustype,
                     dev->id.vendor, dev->id.product, dev->id.version, dev->ff_effects_max,
                     UINPUT_MAX_NAME_SIZE, dev->name);
        } else if (request == UI_DEV_CREATE || request == UI_DEV_DESTROY) {
            snprintf(text, sizeof text, "%s", name);
        } else {
            snprintf(text, sizeof text, "%s %lu", name, static_cast<unsigned long>(arg));
        }
        if (!putLine(fd, text))
            return -1;
        return 0;
    }

    ssize_t write(int fd, const void* data, size_t size) override {
        if (size % sizeof(input_event) != 0) {
            errno = EINVAL;
            return -1;
        }
        std::string line = "EV";
        const auto* events = static_cast<const input_event*>(data);
        for (size_t i = 0; i < size / sizeof(input_event); ++i) {
            line += " " + std::to_string(events[i].type) + ":" + std::to_string(events[i].code) + ":" +
                    std::to_string(events[i].value);
        }
        if (!putLine(fd, line))
            return -1;
        return static_cast<ssize_t>(size);
    }

    int close(int fd) override { return ::close(fd); }
};

}  // namespace

PadSink& padSink() {
    static RecordSink sSink;
    return sSink;
}
