#include "statora/disp_driver.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "statora/backend.h"
#include "statora/disp_fake.h"
#include "statora/logger.h"

namespace statora {
namespace {

class DeviceDispDriver : public DispDriver {
public:
    int open() override { return ::open(DISP_DEVICE, O_RDWR | O_CLOEXEC); }
    int request(int fd, unsigned long request, const unsigned long args[4]) override {
        unsigned long words[4] = {args[0], args[1], args[2], args[3]};
        return ::ioctl(fd, request, words);
    }
    // The driver copies its own configuration size: the caller's buffer
    // must hold it.
    int bufferRequest(int fd, unsigned long code, const unsigned long args[4], size_t) override {
        return request(fd, code, args);
    }
    void close(int fd) override { ::close(fd); }
};

std::unique_ptr<DispDriver> makeDevice(const std::string&, std::string*) {
    return std::make_unique<DeviceDispDriver>();
}

const Backend<DispDriver> kDispBackends[] = {
    {"device", makeDevice},
    {"fake", makeFakeDispDriver},
    {"record", makeRecordingDispDriver},
};

BackendSlot sDriver("KAVLON_DISP", kDispBackends);

}  // namespace

int dispOpen() {
    std::string why;
    std::shared_ptr<DispDriver> d = sDriver.get(&why);
    if (!d) {
        tprintf("open %s fail: %s\n", DISP_DEVICE, why.c_str());
        errno = ENODEV;
        return -1;
    }
    int fd = d->open();
    if (fd < 0)
        tprintf("open %s fail: %s\n", DISP_DEVICE, strerror(errno));
    return fd;
}

int dispRequest(int fd, unsigned long request, unsigned long a0, unsigned long a1, unsigned long a2,
                unsigned long a3) {
    std::shared_ptr<DispDriver> d = sDriver.get();
    if (!d) {
        errno = ENODEV;
        return -1;
    }
    const unsigned long args[4] = {a0, a1, a2, a3};
    return d->request(fd, request, args);
}

int dispLayerRequest(int fd, unsigned long request, DispLayerBuffer* buffer) {
    std::shared_ptr<DispDriver> d = sDriver.get();
    if (!d) {
        errno = ENODEV;
        return -1;
    }
    const unsigned long args[4] = {0, reinterpret_cast<unsigned long>(buffer->bytes), 1, 0};
    return d->bufferRequest(fd, request, args, sizeof buffer->bytes);
}

void dispClose(int fd) {
    std::shared_ptr<DispDriver> d = sDriver.get();
    if (fd >= 0 && d)
        d->close(fd);
}

int dispLcdBrightness() {
    int fd = dispOpen();
    if (fd < 0)
        return -1;
    int brightness = dispRequest(fd, DISP_LCD_GET_BRIGHTNESS, 0, 0, 0, 0);
    if (brightness < 0) {
        int err = errno;
        tprintf("ioctl error: %d, %s\n", err, strerror(err));
    }
    dispClose(fd);
    return brightness;
}

}  // namespace statora
