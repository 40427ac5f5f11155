#include "statora/device.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "statora/disp_driver.h"
#include "statora/logger.h"
#include "statora/sysfs.h"

namespace {

const char* const kLedDir = "/sys/class/led_anim";
const char* const kMotorVoltage = "/sys/class/motor/voltage";
const char* const kMotorGpio = "/sys/class/gpio/gpio227/value";
const char* const kDipSwitchGpio = "/sys/class/gpio/gpio243/value";
const char* const kBatteryCapacity = "/sys/class/power_supply/axp2202-battery/capacity";
const char* const kBatteryStatus = "/sys/class/power_supply/axp2202-battery/status";
const char* const kUsbOnline = "/sys/class/power_supply/axp2202-usb/online";

// One colour enhancement value: the level kept in this process and the
// attribute it is written to as (level - offset) * scale.
struct Colour {
    int level;
    int min;
    int max;
    int neutral;
    int offset;
    int scale;
    const char* attribute;
};

Colour sColorBrightness = {5, 1, 10, 5, 0, 10, "/sys/devices/virtual/disp/disp/attr/enhance_bright"};
Colour sContrast = {5, 1, 10, 5, 0, 10, "/sys/devices/virtual/disp/disp/attr/enhance_contrast"};
Colour sSaturation = {5, 0, 10, 5, 0, 10, "/sys/devices/virtual/disp/disp/attr/enhance_saturation"};
Colour sColorTemperature = {10, 0, 20, 10, 10, 5, "/sys/devices/virtual/disp/disp/attr/color_temperature"};

int clamp(int value, int lo, int hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

// Writes text to an existing kernel attribute (never creates one): -1 when
// it cannot be opened, logged when asked; otherwise 0, since write errors
// are not reported: the attribute is best effort.
int writeAttribute(const char* path, const char* text, bool logFailure) {
    if (statora::writeAttrText(path, text) == statora::kAttrNotOpened) {
        if (logFailure)
            tprintf("open %s fail: %s\n", path, strerror(errno));
        return -1;
    }
    return 0;
}

int writeNumber(const char* path, long value, bool logFailure) {
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return writeAttribute(path, text, logFailure);
}

int applyColour(Colour& colour, int level) {
    colour.level = clamp(level, colour.min, colour.max);
    return writeNumber(colour.attribute, static_cast<long>(colour.level - colour.offset) * colour.scale,
                       true);
}

std::string ledPath(const char* name, const char* side) {
    return std::string(kLedDir) + "/" + name + side;
}

void setLed(const char* side, const char* rgb, int duration, int cycles) {
    if (!rgb) {
        tprintf("set LED %s: no colour\n", side);
        return;
    }
    writeAttribute(ledPath("effect_enable", "").c_str(), "1", false);
    writeAttribute(ledPath("effect_rgb_hex_", side).c_str(), rgb, false);
    writeNumber(ledPath("effect_cycles_", side).c_str(), cycles, false);
    writeNumber(ledPath("effect_duration_", side).c_str(), duration, false);
}

}  // namespace

int setColorBrightness(int level) {
    return applyColour(sColorBrightness, level);
}
int setContrast(int level) {
    return applyColour(sContrast, level);
}
int setSaturation(int level) {
    return applyColour(sSaturation, level);
}
int setColorTemperature(int level) {
    return applyColour(sColorTemperature, level);
}
int restoreColorBrightness(void) {
    return applyColour(sColorBrightness, sColorBrightness.neutral);
}
int restoreContrast(void) {
    return applyColour(sContrast, sContrast.neutral);
}
int restoreSaturation(void) {
    return applyColour(sSaturation, sSaturation.neutral);
}
int restoreColorTemperature(void) {
    return applyColour(sColorTemperature, sColorTemperature.neutral);
}
int getColorBrightness(void) {
    return sColorBrightness.level;
}
int getContrast(void) {
    return sContrast.level;
}
int getSaturation(void) {
    return sSaturation.level;
}
int getColorTemperature(void) {
    return sColorTemperature.level;
}

int setLCDBrightness(int level) {
    return setLCDKernelBrightness(clamp(level, 0, 10) * 216 / 10 + 4);
}

int setLCDKernelBrightness(int value) {
    int fd = statora::dispOpen();
    if (fd < 0)
        return -1;
    tprintf("setLCDBrightness %d\n", value);
    int result = 0;
    if (statora::dispRequest(fd, DISP_LCD_SET_BRIGHTNESS, 0, static_cast<unsigned long>(value), 0, 0) < 0) {
        int err = errno;
        tprintf("ioctl error: %d, %s\n", err, strerror(err));
        result = -1;
    }
    statora::dispClose(fd);
    return result;
}

int getLCDKernelBrightness(void) {
    return statora::dispLcdBrightness();
}

int disp2_ui_transparent(int enable) {
    int fd = statora::dispOpen();
    if (fd < 0)
        return -1;
    // The driver copies its own configuration in and out: the buffer has
    // room for any, and only the named fields are touched.
    statora::DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, 1);
    config.set(statora::DISP_LAYER_ID, 0);
    int result = statora::dispLayerRequest(fd, DISP_LAYER_GET_CONFIG, &config);
    if (result < 0) {
        // Writing back a configuration that was never read would clear the layer.
        tprintf("%s: get layer config fail: %s\n", __func__, strerror(errno));
    } else {
        config.set(statora::DISP_LAYER_ALPHA_MODE, enable ? DISP_ALPHA_PIXEL : DISP_ALPHA_GLOBAL);
        config.set(statora::DISP_LAYER_ALPHA_VALUE, 255);
        result = statora::dispLayerRequest(fd, DISP_LAYER_SET_CONFIG, &config);
        if (result < 0) {
            tprintf("%s: set layer config fail: %s\n", __func__, strerror(errno));
        } else {
            result = statora::dispLayerRequest(fd, DISP_LAYER_GET_CONFIG, &config);
        }
    }
    statora::dispClose(fd);
    return result;
}

int setLEDScaleMax(int level) {
    int scale = clamp(level, 0, 10) * 4;
    char text[16];
    snprintf(text, sizeof text, "%d", scale);
    writeAttribute(ledPath("max_scale", "").c_str(), text, false);
    tprintf("setLEDScaleMax:%s\n", text);
    return scale;
}

void setLEDEffectM(int effect) {
    writeNumber(ledPath("effect_", "m").c_str(), effect, false);
}
void setLEDEffectLR(int effect) {
    writeNumber(ledPath("effect_", "lr").c_str(), effect, false);
}
void setLEDM(const char* rgb, int duration, int cycles) {
    setLed("m", rgb, duration, cycles);
}
void setLEDLR(const char* rgb, int duration, int cycles) {
    setLed("lr", rgb, duration, cycles);
}

void setRumbleLevel(int level) {
    static const char* const kVoltages[] = {"500000", "2000000", "2500000", "3000000", "3300000", "3500000"};
    writeAttribute(kMotorVoltage, kVoltages[clamp(level, 0, 5)], false);
}

void rumbleOnOff(int on) {
    writeAttribute(kMotorGpio, on ? "1" : "0", false);
}

int readBatteryCapacity(void) {
    int value = 0;
    if (statora::readAttrInt(kBatteryCapacity, &value) != statora::kAttrNumber || value < 0 || value > 100000)
        return -1;
    return value;
}

int readBatteryADC(void) {
    int capacity = readBatteryCapacity();
    return capacity < 0 ? 0 : capacity;
}

int ischarging(void) {
    char text[16];
    return statora::readAttrText(kBatteryStatus, text, sizeof text) >= 0 && strncmp(text, "Charging", 8) == 0;
}

int isUsbOnline(void) {
    char text[4];
    return statora::readAttrText(kUsbOnline, text, sizeof text) > 0 && text[0] == '1';
}

int readDIPSwitchValue(void) {
    // Four bytes at most; a file without a number reads as 0.
    int value = 0;
    switch (statora::readAttrInt(kDipSwitchGpio, &value, 4)) {
        case statora::kAttrMissing:
            tprintf("Cannot open file: %s\n", kDipSwitchGpio);
            return -1;
        case statora::kAttrNoNumber:
            return 0;
        case statora::kAttrNumber:
            break;
    }
    return value;
}

void wifiHWOnOff(int) {}
void changeBL2PWMMode(int) {}
void enableSound(int) {}
