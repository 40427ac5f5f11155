#include "backlight.h"

#include <errno.h>
#include <string.h>

#include "statora/disp_driver.h"
#include "statora/logger.h"

int pk_lcd_brightness() {
    int fd = statora::dispOpen();
    if (fd < 0)
        return -1;
    int brightness = statora::dispRequest(fd, DISP_LCD_GET_BRIGHTNESS, 0, 0, 0, 0);
    if (brightness < 0)
        tprintf("ioctl error: %d, %s\n", errno, strerror(errno));
    statora::dispClose(fd);
    return brightness;
}
