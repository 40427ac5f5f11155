#include "backlight.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "statora/logger.h"

namespace {

constexpr unsigned long kDispLcdGetBrightness = 0x103;

}  // namespace

int pk_lcd_brightness() {
    int fd = ::open("/dev/disp", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        tprintf("open /dev/disp: %s\n", strerror(errno));
        return -1;
    }
    unsigned long args[4] = {0, 0, 0, 0};
    int brightness = ::ioctl(fd, kDispLcdGetBrightness, args);
    if (brightness < 0)
        tprintf("ioctl error: %d, %s\n", errno, strerror(errno));
    ::close(fd);
    return brightness;
}
