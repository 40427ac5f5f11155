#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "statora/device.h"
#include "statora/disp_driver.h"
#include "statora_test/fake_disp.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kAttr = "/sys/devices/virtual/disp/disp/attr/";
const std::string kLed = "/sys/class/led_anim/";

// Kernel attributes exist before they are written; a missing one stays missing.
void makeAttributes(const std::string& dir, const std::vector<std::string>& names) {
    sandbox::removeAll(dir);
    for (const std::string& n : names) sandbox::writeFile(dir + n, "");
}

class Colour : public testing::Test {
protected:
    void SetUp() override {
        makeAttributes(kAttr,
                       {"enhance_bright", "enhance_contrast", "enhance_saturation", "color_temperature"});
    }
};

TEST_F(Colour, SettersClampRememberAndWrite) {
    struct Case {
        int (*set)(int);
        int (*get)();
        const char* attribute;
        int level;
        int kept;
        const char* written;
    } cases[] = {
        {setColorTemperature, getColorTemperature, "color_temperature", 25, 20, "50"},
        {setColorTemperature, getColorTemperature, "color_temperature", -1, 0, "-50"},
        {setColorTemperature, getColorTemperature, "color_temperature", 13, 13, "15"},
        {setContrast, getContrast, "enhance_contrast", 0, 1, "10"},
        {setContrast, getContrast, "enhance_contrast", 11, 10, "100"},
        {setSaturation, getSaturation, "enhance_saturation", 0, 0, "0"},
        {setSaturation, getSaturation, "enhance_saturation", 7, 7, "70"},
        {setColorBrightness, getColorBrightness, "enhance_bright", -4, 1, "10"},
        {setColorBrightness, getColorBrightness, "enhance_bright", 8, 8, "80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(c.level), 0) << c.attribute << " " << c.level;
        EXPECT_EQ(c.get(), c.kept) << c.attribute << " " << c.level;
        EXPECT_EQ(sandbox::readFile(kAttr + c.attribute), c.written) << c.attribute << " " << c.level;
    }
}

TEST_F(Colour, RestoreSetsNeutralLevels) {
    setColorBrightness(9);
    setContrast(9);
    setSaturation(9);
    setColorTemperature(19);
    EXPECT_EQ(restoreColorBrightness(), 0);
    EXPECT_EQ(restoreContrast(), 0);
    EXPECT_EQ(restoreSaturation(), 0);
    EXPECT_EQ(restoreColorTemperature(), 0);
    EXPECT_EQ(getColorBrightness(), 5);
    EXPECT_EQ(getContrast(), 5);
    EXPECT_EQ(getSaturation(), 5);
    EXPECT_EQ(getColorTemperature(), 10);
    EXPECT_EQ(sandbox::readFile(kAttr + "enhance_bright"), "50");
    EXPECT_EQ(sandbox::readFile(kAttr + "color_temperature"), "0");
}

TEST_F(Colour, MissingAttributeFailsAndIsLogged) {
    sandbox::removeAll(kAttr + "enhance_contrast");
    testing::internal::CaptureStdout();
    EXPECT_EQ(setContrast(3), -1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(getContrast(), 3);  // remembered all the same
    EXPECT_FALSE(sandbox::exists(kAttr + "enhance_contrast"));
    EXPECT_NE(log.find("/sys/devices/virtual/disp/disp/attr/enhance_contrast"), std::string::npos) << log;
}

class Display : public testing::Test {
protected:
    statora_test::FakeDisp disp;
};

TEST_F(Display, LcdBrightnessLevels) {
    struct Case {
        int level;
        unsigned long kernel;
    } cases[] = {{0, 4}, {6, 133}, {10, 220}, {15, 220}, {-3, 4}};
    for (const Case& c : cases) {
        disp.clearCalls();
        testing::internal::CaptureStdout();
        EXPECT_EQ(setLCDBrightness(c.level), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "setLCDBrightness " + std::to_string(c.kernel) + "\n");
        const auto calls = disp.calls();
        ASSERT_EQ(calls.size(), 1u);
        const auto& call = calls[0];
        EXPECT_EQ(call.request, DISP_LCD_SET_BRIGHTNESS);
        EXPECT_EQ(call.args[0], 0u);
        EXPECT_EQ(call.args[1], c.kernel) << c.level;
        EXPECT_EQ(call.args[2], 0u);
        EXPECT_EQ(call.args[3], 0u);
    }
    EXPECT_EQ(disp.closed().size(), 5u);  // each call closes what it opened
}

TEST_F(Display, KernelBrightnessFailures) {
    disp.failRequests({DISP_LCD_SET_BRIGHTNESS});
    testing::internal::CaptureStdout();
    EXPECT_EQ(setLCDKernelBrightness(1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "setLCDBrightness 1\nioctl error: 22, Invalid argument\n");
    EXPECT_EQ(disp.closed().size(), 1u);

    disp.setOpenFails(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(setLCDKernelBrightness(0), -1);
    EXPECT_EQ(getLCDKernelBrightness(), -1);
    EXPECT_EQ(disp2_ui_transparent(1), -1);
    std::string log = testing::internal::GetCapturedStdout();
    std::string line = "open /dev/disp fail: No such file or directory\n";
    EXPECT_EQ(log, line + line + line);
}

TEST_F(Display, GetKernelBrightness) {
    disp.setBrightness(133);
    EXPECT_EQ(getLCDKernelBrightness(), 133);
    const auto calls = disp.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request, DISP_LCD_GET_BRIGHTNESS);
    for (unsigned long word : calls[0].args) EXPECT_EQ(word, 0u);
    EXPECT_EQ(disp.closed().size(), 1u);
}

// A driver configuration of the largest size a layer request allows, every
// byte set: what the system does not name must come back as it was.
std::vector<unsigned char> driverLayer() {
    std::vector<unsigned char> layer(statora::kDispLayerBufferSize);
    for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<unsigned char>(i * 7 + 3);
    statora::dispLayerSet(layer.data(), statora::DISP_LAYER_CHANNEL, 1);
    statora::dispLayerSet(layer.data(), statora::DISP_LAYER_ID, 0);
    statora::dispLayerSet(layer.data(), statora::DISP_LAYER_ALPHA_MODE, DISP_ALPHA_PIXEL_AND_GLOBAL);
    statora::dispLayerSet(layer.data(), statora::DISP_LAYER_ALPHA_VALUE, 80);
    return layer;
}

TEST_F(Display, UiTransparencyEditsTheReadConfiguration) {
    const std::vector<unsigned char> given = driverLayer();
    disp.edit([&](statora::FakeDispState& s) { s.layers[{1, 0}] = given; });
    for (int enable : {1, 0}) {
        disp.clearCalls();
        EXPECT_EQ(disp2_ui_transparent(enable), 0);
        EXPECT_EQ(disp.requests(), (std::vector<unsigned long>{DISP_LAYER_GET_CONFIG, DISP_LAYER_SET_CONFIG,
                                                               DISP_LAYER_GET_CONFIG}));
        const auto calls = disp.calls();
        ASSERT_EQ(calls.size(), 3u);
        for (const auto& call : calls) {
            EXPECT_EQ(call.args[0], 0u);
            EXPECT_NE(call.args[1], 0u);
            EXPECT_EQ(call.args[2], 1u);
            EXPECT_EQ(call.args[3], 0u);
            EXPECT_EQ(call.size, statora::kDispLayerBufferSize);  // room for the driver's whole configuration
        }
        // The layer asked for: channel 1, layer 0, in a buffer zeroed otherwise.
        std::vector<unsigned char> asked(statora::kDispLayerBufferSize);
        statora::dispLayerSet(asked.data(), statora::DISP_LAYER_CHANNEL, 1);
        EXPECT_EQ(calls[0].buffer, asked);

        std::vector<unsigned char> expected = given;
        statora::dispLayerSet(expected.data(), statora::DISP_LAYER_ALPHA_MODE,
                              enable ? DISP_ALPHA_PIXEL : DISP_ALPHA_GLOBAL);
        statora::dispLayerSet(expected.data(), statora::DISP_LAYER_ALPHA_VALUE, 255);
        EXPECT_EQ(calls[1].buffer, expected);  // everything else as the driver gave it
        EXPECT_EQ(disp.state().layers.at({1, 0}), expected);
    }
}

TEST_F(Display, UiTransparencyNeverWritesAnUnreadConfiguration) {
    disp.failRequests({DISP_LAYER_GET_CONFIG});
    testing::internal::CaptureStdout();
    EXPECT_EQ(disp2_ui_transparent(1), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(disp.requests(), (std::vector<unsigned long>{DISP_LAYER_GET_CONFIG}));
    EXPECT_EQ(disp.closed().size(), 1u);

    disp.clearCalls();
    disp.failRequests({DISP_LAYER_SET_CONFIG});
    testing::internal::CaptureStdout();
    EXPECT_EQ(disp2_ui_transparent(1), -1);  // a refused write is not reported as done
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(disp.requests(), (std::vector<unsigned long>{DISP_LAYER_GET_CONFIG, DISP_LAYER_SET_CONFIG}));
}

TEST_F(Display, FakeDriverRefusesABufferSmallerThanItsConfiguration) {
    disp.edit([](statora::FakeDispState& s) { s.layerSize = statora::kDispLayerBufferSize + 1; });
    testing::internal::CaptureStdout();
    EXPECT_EQ(disp2_ui_transparent(1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "disp2_ui_transparent: get layer config fail: Bad address\n");
    EXPECT_EQ(disp.requests(), (std::vector<unsigned long>{DISP_LAYER_GET_CONFIG}));
}

TEST(DisplayBackEnd, UnknownOrIncompleteChoiceFailsCleanly) {
    struct Case {
        const char* value;
        const char* log;
    } cases[] = {
        {"virtual",
         "open /dev/disp fail: KAVLON_DISP: unknown back end \"virtual\" (known: device, fake, record)\n"},
        {"fake",
         "open /dev/disp fail: KAVLON_DISP: back end \"fake\" cannot be made: the fake driver needs a "
         "state file (fake:FILE)\n"},
    };
    for (const Case& c : cases) {
        setenv("KAVLON_DISP", c.value, 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(getLCDKernelBrightness(), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
    }
    unsetenv("KAVLON_DISP");
}

TEST(DisplayDevice, HostWithoutDeviceFailsCleanly) {
    sandbox::removeAll("/dev/disp");
    testing::internal::CaptureStdout();
    EXPECT_EQ(setLCDBrightness(5), -1);
    EXPECT_EQ(getLCDKernelBrightness(), -1);
    EXPECT_EQ(disp2_ui_transparent(0), -1);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("open /dev/disp fail"), std::string::npos) << log;
}

class Leds : public testing::Test {
protected:
    void SetUp() override {
        makeAttributes(kLed, {"max_scale", "effect_enable", "effect_m", "effect_lr", "effect_rgb_hex_m",
                              "effect_rgb_hex_lr", "effect_cycles_m", "effect_cycles_lr", "effect_duration_m",
                              "effect_duration_lr"});
    }
    std::string led(const char* name) { return sandbox::readFile(kLed + name); }
};

TEST_F(Leds, ScaleMaxClamps) {
    struct Case {
        int level;
        int scale;
    } cases[] = {{12, 40}, {10, 40}, {3, 12}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(setLEDScaleMax(c.level), c.scale);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "setLEDScaleMax:" + std::to_string(c.scale) + "\n");
        EXPECT_EQ(led("max_scale"), std::to_string(c.scale));
    }
}

TEST_F(Leds, EffectsAndColours) {
    setLEDEffectM(3);
    setLEDEffectLR(5);
    EXPECT_EQ(led("effect_m"), "3");
    EXPECT_EQ(led("effect_lr"), "5");
    setLEDM("FF8000", 1000, 2);
    EXPECT_EQ(led("effect_enable"), "1");
    EXPECT_EQ(led("effect_rgb_hex_m"), "FF8000");
    EXPECT_EQ(led("effect_cycles_m"), "2");
    EXPECT_EQ(led("effect_duration_m"), "1000");
    setLEDLR("00FF00 0000FF", 500, -1);
    EXPECT_EQ(led("effect_rgb_hex_lr"), "00FF00 0000FF");
    EXPECT_EQ(led("effect_cycles_lr"), "-1");
    EXPECT_EQ(led("effect_duration_lr"), "500");
}

TEST_F(Leds, NullColourIsRefused) {
    testing::internal::CaptureStdout();
    setLEDM(nullptr, 1, 1);
    setLEDLR(nullptr, 1, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "");
    for (const char* name : {"effect_enable", "effect_cycles_m", "effect_duration_lr"})
        EXPECT_EQ(led(name), "");
}

TEST(LedsMissing, DeviceWithoutDriverDoesNothing) {
    sandbox::removeAll(kLed);
    EXPECT_EQ(setLEDScaleMax(5), 20);
    setLEDM("FF0000", 1, 1);
    setLEDEffectLR(1);
    EXPECT_FALSE(sandbox::exists(kLed));
}

TEST(Rumble, LevelsAndSwitch) {
    sandbox::writeFile("/sys/class/motor/voltage", "");
    sandbox::writeFile("/sys/class/gpio/gpio227/value", "");
    struct Case {
        int level;
        const char* voltage;
    } cases[] = {{-2, "500000"}, {0, "500000"},  {1, "2000000"}, {2, "2500000"},
                 {3, "3000000"}, {4, "3300000"}, {5, "3500000"}, {9, "3500000"}};
    for (const Case& c : cases) {
        setRumbleLevel(c.level);
        EXPECT_EQ(sandbox::readFile("/sys/class/motor/voltage"), c.voltage) << c.level;
    }
    rumbleOnOff(7);
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio227/value"), "1");
    rumbleOnOff(0);
    EXPECT_EQ(sandbox::readFile("/sys/class/gpio/gpio227/value"), "0");
}

class Power : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/sys/class/power_supply");
        sandbox::removeAll("/sys/class/gpio/gpio243");
    }
};

TEST_F(Power, BatteryCapacity) {
    struct Case {
        const char* content;  // null: no file
        int adc;
        int checked;
    } cases[] = {{"85\n", 85, 85}, {"100", 100, 100}, {"0\n", 0, 0},
                 {nullptr, 0, -1}, {"", 0, -1},       {"abc", 0, -1}};
    for (const Case& c : cases) {
        sandbox::removeAll("/sys/class/power_supply/axp2202-battery/capacity");
        if (c.content)
            sandbox::writeFile("/sys/class/power_supply/axp2202-battery/capacity", c.content);
        EXPECT_EQ(readBatteryADC(), c.adc) << (c.content ? c.content : "(none)");
        EXPECT_EQ(readBatteryCapacity(), c.checked) << (c.content ? c.content : "(none)");
    }
}

TEST_F(Power, ChargerStates) {
    EXPECT_EQ(ischarging(), 0);
    EXPECT_EQ(isUsbOnline(), 0);
    sandbox::writeFile("/sys/class/power_supply/axp2202-battery/status", "Charging\n");
    sandbox::writeFile("/sys/class/power_supply/axp2202-usb/online", "1\n");
    EXPECT_EQ(ischarging(), 1);
    EXPECT_EQ(isUsbOnline(), 1);
    sandbox::writeFile("/sys/class/power_supply/axp2202-battery/status", "Not charging\n");
    sandbox::writeFile("/sys/class/power_supply/axp2202-usb/online", "0\n");
    EXPECT_EQ(ischarging(), 0);
    EXPECT_EQ(isUsbOnline(), 0);
}

TEST_F(Power, DipSwitch) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(readDIPSwitchValue(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file: /sys/class/gpio/gpio243/value\n");
    sandbox::writeFile("/sys/class/gpio/gpio243/value", "1\n");
    EXPECT_EQ(readDIPSwitchValue(), 1);
    sandbox::writeFile("/sys/class/gpio/gpio243/value", "x");
    EXPECT_EQ(readDIPSwitchValue(), 0);
    sandbox::writeFile("/sys/class/gpio/gpio243/value", "123456");
    EXPECT_EQ(readDIPSwitchValue(), 1234);  // four bytes are read
}

}  // namespace
