// The in-game menu reads the pad from the kernel's input devices itself.
#include <errno.h>
#include <poll.h>
#include <string.h>

#include <new>

#include "gamemenu_internal.h"
#include "statora/keycodes.h"
#include "statora/logger.h"

namespace statora {

namespace {

constexpr unsigned kGone = kEvdevError | kEvdevHangUp;

}  // namespace

int menuKeyOfEvent(const EvdevEvent& event) {
    if (event.type == kEvdevKey && event.value != 0) {
        if (event.code == kEvdevBtnEast || event.code == kEvdevBtnWest)
            return KEY_A;
        if (event.code == kEvdevBtnSouth || event.code == kEvdevBtnNorth)
            return KEY_B;
    } else if (event.type == kEvdevAbs && event.value != 0) {
        if (event.code == kEvdevHat0X)
            return event.value > 0 ? KEY_RIGHT : KEY_LEFT;
        if (event.code == kEvdevHat0Y)
            return event.value > 0 ? KEY_DOWN : KEY_UP;
    }
    return KEY_NONE;
}

MenuDevices& menuDevices() {
    static MenuDevices sDevices;
    return sDevices;
}

void MenuDevices::open(const char* folder) {
    closeAll();
    std::string why;
    layer_ = makeEvdevLayer(&why);
    std::vector<std::string> names;
    if (!layer_ || !layer_->list(folder, &names)) {
        if (!layer_)
            tprintf("%s\n", why.c_str());
        tprintf("scan dir failed for %s\n", folder);
        return;
    }
    for (const std::string& name : names) {
        std::string path = std::string(folder) + "/" + name;
        int handle = layer_->open(path);
        if (handle < 0) {
            tprintf("could not open %s, %s\n", path.c_str(), strerror(errno));
            tprintf("open device %s fail\n", path.c_str());
            continue;
        }
        int version = 0;
        EvdevId id;
        const char* failed = nullptr;
        if (layer_->driverVersion(handle, &version) < 0)
            failed = "could not get driver version for %s, %s\n";
        else if (layer_->deviceId(handle, &id) < 0)
            failed = "could not get driver id for %s, %s\n";
        if (failed) {
            tprintf(failed, path.c_str(), strerror(errno));
            tprintf("open device %s fail\n", path.c_str());
            layer_->close(handle);
            continue;
        }
        std::string title = layer_->text(handle, EvdevText::Name);
        std::string location = layer_->text(handle, EvdevText::Location);
        std::string unique = layer_->text(handle, EvdevText::UniqueId);
        try {
            devices_.push_back(Device{path, handle});
        } catch (const std::bad_alloc&) {
            tprintf("out of memory\n");
            layer_->close(handle);
            continue;
        }
        tprintf("add device %d: %s\n", static_cast<int>(devices_.size() - 1), path.c_str());
        tprintf("  bus:      %04x\n  vendor    %04x\n  product   %04x\n  version   %04x\n", id.bus, id.vendor,
                id.product, id.version);
        tprintf("  name:     \"%s\"\n", title.c_str());
        tprintf("  location: \"%s\"\n  id:       \"%s\"\n", location.c_str(), unique.c_str());
        tprintf("  version:  %d.%d.%d\n", version >> 16, (version >> 8) & 0xff, version & 0xff);
    }
}

int MenuDevices::waitKey(int timeoutMs) {
    if (!layer_) {
        poll(nullptr, 0, timeoutMs);
        return KEY_NONE;
    }
    std::vector<int> handles;
    for (const Device& d : devices_) handles.push_back(d.handle);
    std::vector<unsigned> ready(handles.size(), 0);
    int n = layer_->wait(handles.data(), ready.data(), handles.size(), timeoutMs);
    if (n <= 0)
        return KEY_NONE;
    // A device that reports an error or a hang-up (a pad unplugged) would
    // wake every wait from now on: it is closed, the others stay.
    std::vector<int> readable;
    for (size_t i = 0; i < handles.size(); ++i) {
        if (ready[i] & kGone) {
            tprintf("input device %s %s, closed\n", devices_[i].path.c_str(),
                    (ready[i] & kEvdevHangUp) ? "is gone" : "reports an error");
            handles[i] = -1;
        } else if (ready[i] & kEvdevReadable) {
            readable.push_back(handles[i]);
        }
    }
    for (size_t i = handles.size(); i-- > 0;) {
        if (handles[i] < 0)
            closeAt(i);
    }
    for (int handle : readable) {
        EvdevEvent event{};
        ssize_t got = layer_->read(handle, &event, sizeof event);
        if (got != static_cast<ssize_t>(sizeof event)) {
            int err = errno;
            tprintf("could not get event\n");
            if (got < 0 && err == ENODEV) {
                for (size_t i = 0; i < devices_.size(); ++i) {
                    if (devices_[i].handle == handle) {
                        tprintf("input device %s is gone, closed\n", devices_[i].path.c_str());
                        closeAt(i);
                        break;
                    }
                }
            }
            continue;
        }
        int key = menuKeyOfEvent(event);
        if (key != KEY_NONE)
            return key;
    }
    return KEY_NONE;
}

void MenuDevices::closeAt(size_t index) {
    layer_->close(devices_[index].handle);
    devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(index));
}

int MenuDevices::close(const char* path) {
    for (size_t i = 0; path && i < devices_.size(); ++i) {
        if (devices_[i].path == path) {
            closeAt(i);
            return 0;
        }
    }
    tprintf("remote device: %s not found\n", path ? path : "(null)");
    return -1;
}

void MenuDevices::closeAll() {
    while (!devices_.empty()) closeAt(devices_.size() - 1);
    layer_.reset();
}

}  // namespace statora

int close_device(const char* path) {
    return statora::menuDevices().close(path);
}
