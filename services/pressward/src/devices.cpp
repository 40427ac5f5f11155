#include "devices.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <new>

#include "statora/logger.h"

namespace pressward {
namespace {

// How much of the inotify queue one read takes.
constexpr size_t kNotifyBuffer = 512;

}  // namespace

InputDevices::InputDevices(std::unique_ptr<statora::EvdevLayer> layer, int flags)
    : layer_(std::move(layer)), flags_(flags) {
    notify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
}

InputDevices::~InputDevices() {
    while (!devices_.empty()) closeAt(devices_.size() - 1);
    if (notify_ >= 0)
        close(notify_);
}

bool InputDevices::openDevice(const std::string& path) {
    const char* name = path.c_str();
    const bool report = flags_ & kReportErrors;
    const int handle = layer_->open(path);
    if (handle < 0) {
        if (report)
            fprintf(stderr, "could not open %s, %s\n", name, strerror(errno));
        return false;
    }
    int version = 0;
    statora::EvdevId id;
    bool usable = false;
    if (layer_->driverVersion(handle, &version) < 0) {
        if (report)
            fprintf(stderr, "could not get driver version for %s, %s\n", name, strerror(errno));
    } else if (layer_->deviceId(handle, &id) < 0) {
        if (report)
            fprintf(stderr, "could not get driver id for %s, %s\n", name, strerror(errno));
    } else if (layer_->descriptor(handle) < 0) {
        if (report)
            fprintf(stderr, "the input back end gives nothing to wait on for %s\n", name);
    } else {
        usable = true;
    }
    if (!usable) {
        layer_->close(handle);
        return false;
    }
    const int descriptor = layer_->descriptor(handle);
    // Each text is the driver's, cut to its field.
    const std::string title =
        layer_->text(handle, statora::EvdevText::Name).substr(0, statora::kEvdevTextMax);
    try {
        devices_.push_back(Device{path, handle, descriptor});
    } catch (const std::bad_alloc&) {
        tprintf("out of memory\n");
        layer_->close(handle);
        return false;
    }
    if (flags_ & kLogAdd)
        tprintf("add device %d: %s\n", static_cast<int>(devices_.size()), name);
    if (flags_ & kLogName)
        tprintf("  name:     \"%s\"\n", title.c_str());
    return true;
}

void InputDevices::closeAt(size_t index) {
    layer_->close(devices_[index].handle);
    devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(index));
}

int InputDevices::closeDevice(const std::string& path) {
    for (size_t i = 0; i < devices_.size(); ++i) {
        if (devices_[i].path != path)
            continue;
        if (flags_ & kLogAdd)
            tprintf("remove device %d: %s\n", static_cast<int>(i + 1), path.c_str());
        closeAt(i);
        return 0;
    }
    if (flags_ & kReportErrors)
        tprintf("remote device: %s not found\n", path.c_str());
    return -1;
}

bool InputDevices::watch(const std::string& folder) {
    if (notify_ < 0)
        return false;
    if (inotify_add_watch(notify_, folder.c_str(), IN_CREATE | IN_DELETE) < 0)
        return false;
    folder_ = folder;
    return true;
}

bool InputDevices::scanDir(const std::string& folder) {
    std::vector<std::string> names;
    if (!layer_->list(folder, &names))
        return false;
    for (const std::string& entry : names) {
        const std::string path = folder + "/" + entry;
        if (!openDevice(path))
            tprintf("open device %s fail\n", path.c_str());
    }
    return true;
}

void InputDevices::readNotify() {
    tprintf("read_notify\n");
    tprintf("%s %d %d\n", folder_.c_str(), notify_, flags_);
    alignas(inotify_event) char buffer[kNotifyBuffer];
    const ssize_t got = read(notify_, buffer, sizeof buffer);
    if (got < 0) {
        if (errno != EINTR && errno != EAGAIN)
            tprintf("could not get event, %s\n", strerror(errno));
        return;
    }
    size_t at = 0;
    while (at + sizeof(inotify_event) <= static_cast<size_t>(got)) {
        inotify_event record;
        memcpy(&record, buffer + at, sizeof record);
        const size_t nameAt = at + sizeof record;
        if (record.len > static_cast<size_t>(got) - nameAt)
            break;
        // The name, up to its padding, never past the record.
        const char* text = buffer + nameAt;
        const std::string name(text, strnlen(text, record.len));
        at = nameAt + record.len;
        if (name.empty())
            continue;
        const std::string path = folder_ + "/" + name;
        if (record.mask & IN_CREATE)
            openDevice(path);
        else
            closeDevice(path);
    }
}

bool InputDevices::pass(int timeoutMs, const std::function<void(const statora::EvdevEvent&)>& onEvent) {
    std::vector<pollfd> fds;
    fds.reserve(devices_.size() + 1);
    fds.push_back({notify_, POLLIN, 0});
    for (const Device& d : devices_) fds.push_back({d.descriptor, POLLIN, 0});
    const int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0)
        return errno == EINTR;
    if (n == 0)
        return true;
    if (fds[0].revents) {
        // The list changes: the devices are read on the next wait.
        readNotify();
        return true;
    }
    // Handles of the devices that have something: reading one may close it.
    std::vector<int> readable;
    for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents)
            readable.push_back(devices_[i - 1].handle);
    }
    for (int handle : readable) {
        size_t index = 0;
        while (index < devices_.size() && devices_[index].handle != handle) ++index;
        if (index == devices_.size())
            continue;
        statora::EvdevEvent event{};
        const ssize_t got = layer_->read(handle, &event, sizeof event);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got != static_cast<ssize_t>(sizeof event)) {
            // Unplugged, or broken off in the middle of an event.
            tprintf("could not get event\n");
            closeDevice(devices_[index].path);
            continue;
        }
        onEvent(event);
    }
    return true;
}

std::vector<std::string> InputDevices::paths() const {
    std::vector<std::string> out;
    for (const Device& d : devices_) out.push_back(d.path);
    return out;
}

}  // namespace pressward
