#include "statora/disp_driver.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "statora/logger.h"

namespace statora {
namespace {

class DeviceDispDriver : public DispDriver {
public:
    int open() override { return ::open(DISP_DEVICE, O_RDWR | O_CLOEXEC); }
    int request(int fd, unsigned long request, unsigned long args[4]) override { return ::ioctl(fd, request, args); }
    void close(int fd) override { ::close(fd); }
};

DeviceDispDriver sDevice;
DispDriver* sDriver = &sDevice;

}  // namespace

DispDriver* setDispDriver(DispDriver* driver) {
    DispDriver* previous = sDriver;
    sDriver = driver ? driver : &sDevice;
    return previous;
}

int dispOpen() {
    int fd = sDriver->open();
    if (fd < 0) tprintf("open %s fail: %s\n", DISP_DEVICE, strerror(errno));
    return fd;
}

int dispRequest(int fd, unsigned long request, unsigned long a0, unsigned long a1, unsigned long a2,
                unsigned long a3) {
    unsigned long args[4] = {a0, a1, a2, a3};
    return sDriver->request(fd, request, args);
}

int dispLayerRequest(int fd, unsigned long request, DispLayerConfig* config) {
    return dispRequest(fd, request, 0, reinterpret_cast<unsigned long>(config), 1, 0);
}

void dispClose(int fd) {
    if (fd >= 0) sDriver->close(fd);
}

}  // namespace statora
