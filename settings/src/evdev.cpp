// The input devices of the kernel: device nodes, evdev requests and poll.
#include "statora/evdev.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "statora/backend.h"

namespace statora {
namespace {

class DeviceEvdevLayer : public EvdevLayer {
public:
    bool list(const std::string& folder, std::vector<std::string>* names) override {
        names->clear();
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            return false;
        while (const dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                names->push_back(entry->d_name);
        }
        closedir(dir);
        return true;
    }

    int open(const std::string& path) override {
        return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }

    int driverVersion(int handle, int* version) override { return ioctl(handle, EVIOCGVERSION, version); }

    int deviceId(int handle, EvdevId* id) override {
        struct input_id kernelId {};
        if (ioctl(handle, EVIOCGID, &kernelId) < 0)
            return -1;
        id->bus = kernelId.bustype;
        id->vendor = kernelId.vendor;
        id->product = kernelId.product;
        id->version = kernelId.version;
        return 0;
    }

    std::string text(int handle, EvdevText which) override {
        char buffer[80] = {};
        unsigned long request = which == EvdevText::Name       ? EVIOCGNAME(sizeof buffer - 1)
                                : which == EvdevText::Location ? EVIOCGPHYS(sizeof buffer - 1)
                                                               : EVIOCGUNIQ(sizeof buffer - 1);
        if (ioctl(handle, request, buffer) < 1)
            return std::string();
        return buffer;
    }

    int wait(const int* handles, unsigned* ready, size_t count, int timeoutMs) override {
        std::vector<pollfd> fds(count);
        for (size_t i = 0; i < count; ++i) fds[i] = {handles[i], POLLIN, 0};
        int n = poll(fds.data(), fds.size(), timeoutMs);
        for (size_t i = 0; i < count; ++i) {
            short got = n > 0 ? fds[i].revents : 0;
            ready[i] = ((got & POLLIN) ? kEvdevReadable : 0u) |
                       ((got & (POLLERR | POLLNVAL)) ? kEvdevError : 0u) |
                       ((got & POLLHUP) ? kEvdevHangUp : 0u);
        }
        return n;
    }

    ssize_t read(int handle, void* buffer, size_t size) override { return ::read(handle, buffer, size); }

    void close(int handle) override { ::close(handle); }
};

static_assert(sizeof(input_event) == sizeof(EvdevEvent) || sizeof(long) != 8,
              "the layer's event is the kernel's on a 64-bit machine");
static_assert(EV_KEY == kEvdevKey && EV_ABS == kEvdevAbs && BTN_SOUTH == kEvdevBtnSouth &&
                  BTN_EAST == kEvdevBtnEast && BTN_NORTH == kEvdevBtnNorth && BTN_WEST == kEvdevBtnWest &&
                  ABS_HAT0X == kEvdevHat0X && ABS_HAT0Y == kEvdevHat0Y,
              "the kernel's input codes");

std::unique_ptr<EvdevLayer> makeDevice(const std::string&, std::string*) {
    return std::make_unique<DeviceEvdevLayer>();
}

std::unique_ptr<EvdevLayer> makeFake(const std::string& script, std::string* error) {
    return makeFakeEvdevLayer(script, error);
}

const Backend<EvdevLayer> kEvdevBackends[] = {
    {"device", makeDevice},
    {"fake", makeFake},
};

}  // namespace

std::unique_ptr<EvdevLayer> makeEvdevLayer(std::string* error) {
    return makeBackend("KAVLON_EVDEV", kEvdevBackends, error);
}

}  // namespace statora
