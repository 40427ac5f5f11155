#include "answers.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

#include "statora/logger.h"

namespace pairwell {
namespace {

struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Prints the object, logs it under `label` and hands it to the sink. An
// answer that cannot be built or printed is not written.
void report(AnswerSink& sink, const char* label, const Json& object) {
    if (!object)
        return;
    char* text = cJSON_PrintUnformatted(object.get());
    if (!text)
        return;
    tprintf("%s %s\n", label, text);
    sink.write(text);
    free(text);
}

bool add(cJSON* object, const char* key, const char* text) {
    return cJSON_AddStringToObject(object, key, text) != nullptr;
}

bool add(cJSON* object, const char* key, int number) {
    return cJSON_AddNumberToObject(object, key, number) != nullptr;
}

// The object with "func", or null.
Json answer(const char* func) {
    Json object(cJSON_CreateObject());
    if (object && !add(object.get(), "func", func))
        object.reset();
    return object;
}

}  // namespace

void reportScanDevice(AnswerSink& sink, const device_info_t& device) {
    Json object = answer("scan");
    if (object && !(add(object.get(), "addr", device.addr) && add(object.get(), "icon", device.icon) &&
                    add(object.get(), "name", device.name) && add(object.get(), "path", "") &&
                    add(object.get(), "theclass", device.theclass) && add(object.get(), "connected", 0)))
        object.reset();
    report(sink, "reportDeviceStatus", object);
}

void reportScanError(AnswerSink& sink, const char* error) {
    Json object = answer("scan");
    if (object && !add(object.get(), "error", error))
        object.reset();
    report(sink, "reportDeviceStatus", object);
}

void reportDevice(AnswerSink& sink, const char* func, const char* addr, const char* icon, const char* name,
                  int connected) {
    Json object = answer(func);
    if (object && !(add(object.get(), "addr", addr) && add(object.get(), "icon", icon) &&
                    add(object.get(), "name", name) && add(object.get(), "connected", connected)))
        object.reset();
    report(sink, "reportDeviceStatus", object);
}

void reportConnectFailed(AnswerSink& sink, const char* addr) {
    Json object = answer("connect");
    if (object && !(add(object.get(), "addr", addr) && add(object.get(), "connected", 0)))
        object.reset();
    report(sink, "reportDeviceStatus", object);
}

void reportPing(AnswerSink& sink, const char* addr, int ping) {
    Json object = answer("ping");
    if (object && !(add(object.get(), "addr", addr) && add(object.get(), "ping", ping)))
        object.reset();
    report(sink, "reportDeviceStatus", object);
}

void reportRemove(AnswerSink& sink, const char* addr, int result) {
    Json object = answer("remove");
    if (object && !(add(object.get(), "addr", addr) && add(object.get(), "result", result)))
        object.reset();
    report(sink, "reportRemoveStatus", object);
}

void reportDeviceList(AnswerSink& sink, const DeviceList& devices) {
    Json object = answer("getdevs");
    if (object && !devices.empty()) {
        cJSON* array = cJSON_AddArrayToObject(object.get(), "devices");
        bool ok = array != nullptr;
        for (const device_info_t& device : devices) {
            if (!ok)
                break;
            cJSON* item = cJSON_CreateObject();
            ok = item && cJSON_AddItemToArray(array, item) && add(item, "addr", device.addr) &&
                 add(item, "icon", device.icon) && add(item, "name", device.name) && add(item, "path", "") &&
                 add(item, "theclass", device.theclass) && add(item, "connected", device.connected);
        }
        if (!ok)
            object.reset();
    }
    report(sink, "reportDeviceList", object);
}

void FifoAnswers::write(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Up to PIPE_BUF bytes a write without waiting is whole or refused. A
    // longer one may be cut where the room ends, so it goes only into an
    // empty FIFO (where all of its room is free) that holds it whole.
    if (text.size() > PIPE_BUF) {
        int unread = 0;
        int size = fcntl(fd_, F_GETPIPE_SZ);
        if (ioctl(fd_, FIONREAD, &unread) != 0 || unread != 0 || size < 0 ||
            text.size() > static_cast<size_t>(size)) {
            tprintf("answer of %zu bytes dropped: %d bytes unread in the result FIFO\n", text.size(), unread);
            return;
        }
    }
    ssize_t n;
    do {
        n = ::write(fd_, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        tprintf("answer of %zu bytes dropped: %s\n", text.size(), strerror(errno));
    } else if (static_cast<size_t>(n) != text.size()) {
        tprintf("answer cut after %zd of %zu bytes\n", n, text.size());
    }
}

}  // namespace pairwell
