// The settings pages over the built-in theme: the value handlers' steps as
// tables (slots read back from the settings record, display attributes and
// the LED scale in fake sysfs files), the switches, the home page's rebuild
// and the pages' saves to system.json.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <statora/device.h>
#include <statora/keycodes.h>
#include <statora/system_state.h>
#include <testsupport/sandbox.h>

#include "pagerows.h"
#include "portico/lang.h"
#include "portico/system/pages.h"
#include "portico/window.h"
#include "themescreen.h"

namespace {

std::vector<int> gApplied;

int recordApply(int value) {
    gApplied.push_back(value);
    return 0;
}

int slot(MonitorValue which) {
    return GetKeyShm(&gShmInfo, which);
}

void setSlot(MonitorValue which, int value) {
    SetKeyShm(&gShmInfo, which, value);
}

const char* const kContrast = "/sys/devices/virtual/disp/disp/attr/enhance_contrast";
const char* const kSaturation = "/sys/devices/virtual/disp/disp/attr/enhance_saturation";
const char* const kBright = "/sys/devices/virtual/disp/disp/attr/enhance_bright";
const char* const kTemperature = "/sys/devices/virtual/disp/disp/attr/color_temperature";
const char* const kLedScale = "/sys/class/led_anim/max_scale";
const char* const kHotkeyShow = "/tmp/kavlon_osd/hotkeyshow";

class SettingPagesTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        for (const char* attribute : {kContrast, kSaturation, kBright, kTemperature, kLedScale})
            sandbox::writeFile(attribute, "");
        sandbox::fakeTool("/etc/init.d/sshd");
        sandbox::clearAllToolCalls();
        gApplied.clear();
        gEnableHomeWindow = 1;
        gAllowFocusOnTab = 1;
        gUseJoystick = 1;
        gEnableSSH = 0;
    }
};

TEST_F(SettingPagesTest, SlotValuesStepWithinTheirRangeAndAreAppliedEveryTime) {
    struct Case {
        int before;
        int key;
        int after;
    } cases[] = {
        {10, KEY_RIGHT, 10},  // at the maximum: the same value applied again
        {0, KEY_LEFT, 0},     // and at 0
        {12, KEY_RIGHT, 12},  // above the maximum: not lowered by RIGHT
        {12, KEY_LEFT, 11},   // but by LEFT
        {4, KEY_RIGHT, 5},   {4, KEY_LEFT, 3},
    };
    for (const Case& c : cases) {
        setSlot(MONITOR_BRIGHTNESS, c.before);
        gApplied.clear();
        ShmValueHandler handler(MONITOR_BRIGHTNESS, 10, recordApply);
        handler.changeValue(c.key);
        EXPECT_EQ(slot(MONITOR_BRIGHTNESS), c.after) << c.before << " " << c.key;
        EXPECT_EQ(gApplied, std::vector<int>{c.after}) << c.before << " " << c.key;
        EXPECT_EQ(std::string(handler.getShowValue()), std::to_string(c.after) + "/10");
    }
    // No apply function: the slot alone.
    setSlot(MONITOR_RUMBLE_LEVEL, 2);
    ShmValueHandler bare(MONITOR_RUMBLE_LEVEL, 5, nullptr);
    bare.changeValue(KEY_RIGHT);
    EXPECT_EQ(slot(MONITOR_RUMBLE_LEVEL), 3);
}

TEST_F(SettingPagesTest, VolumeClearsMuteAtEveryStep) {
    struct Case {
        int before;
        int key;
        int after;
    } cases[] = {{20, KEY_RIGHT, 20}, {0, KEY_LEFT, 0}, {7, KEY_LEFT, 6}, {7, KEY_RIGHT, 8}};
    for (const Case& c : cases) {
        setSlot(MONITOR_VOLUME, c.before);
        setSlot(MONITOR_MUTE, 1);
        VolumeHandler handler;
        handler.changeValue(c.key);
        EXPECT_EQ(slot(MONITOR_VOLUME), c.after) << c.before;
        EXPECT_EQ(slot(MONITOR_MUTE), 0) << c.before;
        EXPECT_EQ(std::string(handler.getShowValue()), std::to_string(c.after) + "/20");
    }
}

TEST_F(SettingPagesTest, DimTimeStepsAroundItsList) {
    struct Case {
        int before;
        int key;
        int after;
        const char* shown;
    } cases[] = {
        {-1, KEY_RIGHT, 120, "2 Minutes"},    {120, KEY_RIGHT, 300, "5 Minutes"},
        {300, KEY_RIGHT, 600, "10 Minutes"},  {600, KEY_RIGHT, 900, "15 Minutes"},
        {900, KEY_RIGHT, 1800, "30 Minutes"}, {1800, KEY_RIGHT, -1, "Never"},
        {450, KEY_RIGHT, -1, "Never"},        {450, KEY_LEFT, -1, "Never"},
        {-1, KEY_LEFT, 1800, "30 Minutes"},   {1800, KEY_LEFT, 900, "15 Minutes"},
        {300, KEY_LEFT, 120, "2 Minutes"},    {120, KEY_LEFT, -1, "Never"},
        {-5, KEY_LEFT, 1800, "30 Minutes"},
    };
    for (const Case& c : cases) {
        setSlot(MONITOR_DIM_TIME, c.before);
        DimTimeHandler handler;
        handler.changeValue(c.key);
        EXPECT_EQ(slot(MONITOR_DIM_TIME), c.after) << c.before << " " << c.key;
        EXPECT_STREQ(handler.getShowValue(), c.shown) << c.before << " " << c.key;
    }
}

TEST_F(SettingPagesTest, ColourLevelsWriteTheirAttributes) {
    struct Case {
        std::function<ValueHandler*()> make;
        int (*set)(int);
        int before;
        int key;
        const char* attribute;
        const char* written;
        const char* shown;
    } cases[] = {
        {[] { return new ColorContrastHandler(); }, setContrast, 1, KEY_LEFT, kContrast, "10", "1/10"},
        {[] { return new ColorContrastHandler(); }, setContrast, 5, KEY_RIGHT, kContrast, "60", "6/10"},
        {[] { return new ColorSaturationHandler(); }, setSaturation, 0, KEY_LEFT, kSaturation, "0", "0/10"},
        {[] { return new ColorSaturationHandler(); }, setSaturation, 10, KEY_RIGHT, kSaturation, "100",
         "10/10"},
        {[] { return new ColorBrightnessHandler(); }, setColorBrightness, 3, KEY_LEFT, kBright, "20", "2/10"},
        {[] { return new ColorTemperatureHandler(); }, setColorTemperature, 0, KEY_LEFT, kTemperature, "-50",
         "0/20"},
        {[] { return new ColorTemperatureHandler(); }, setColorTemperature, 20, KEY_RIGHT, kTemperature, "50",
         "20/20"},
        {[] { return new ColorTemperatureHandler(); }, setColorTemperature, 10, KEY_RIGHT, kTemperature, "5",
         "11/20"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.set(c.before);
        testing::internal::GetCapturedStdout();
        std::unique_ptr<ValueHandler> handler(c.make());
        handler->changeValue(c.key);
        EXPECT_EQ(sandbox::readFile(c.attribute), c.written) << c.attribute << " " << c.before;
        EXPECT_STREQ(handler->getShowValue(), c.shown) << c.attribute << " " << c.before;
    }
}

TEST_F(SettingPagesTest, KeyChoicesStepAndShowTheirNames) {
    struct Case {
        std::function<ValueHandler*()> make;
        MonitorValue where;  // MONITOR_VALUE_MAX: gUseJoystick
        int before;
        int key;
        int after;
        const char* shown;
    } cases[] = {
        {[] { return new KeymapHandler(); }, MONITOR_KEYMAP, 0, KEY_RIGHT, 1, "rotate90"},
        {[] { return new KeymapHandler(); }, MONITOR_KEYMAP, 1, KEY_RIGHT, 1, "rotate90"},
        {[] { return new KeymapHandler(); }, MONITOR_KEYMAP, 1, KEY_LEFT, 0, "default"},
        {[] { return new KeymapHandler(); }, MONITOR_KEYMAP, 0, KEY_LEFT, 0, "default"},
        {[] { return new KeymapHandler(); }, MONITOR_KEYMAP, 5, KEY_RIGHT, 5, "unknown"},
        {[] { return new ConfirmationButtonHandler(); }, MONITOR_B_CONFIRM, 0, KEY_RIGHT, 1, "B"},
        {[] { return new ConfirmationButtonHandler(); }, MONITOR_B_CONFIRM, 1, KEY_LEFT, 0, "A"},
        {[] { return new ConfirmationButtonHandler(); }, MONITOR_B_CONFIRM, 2, KEY_LEFT, 0, "A"},
        {[] { return new ConfirmationButtonHandler(); }, MONITOR_B_CONFIRM, 2, KEY_RIGHT, 0, "A"},
        {[] { return new OSDShortcutHandler(); }, MONITOR_OSD_SHORTCUT, 21, KEY_RIGHT, 21, "OFF"},
        {[] { return new OSDShortcutHandler(); }, MONITOR_OSD_SHORTCUT, 0, KEY_LEFT, 0, "MENU+SELECT"},
        {[] { return new OSDShortcutHandler(); }, MONITOR_OSD_SHORTCUT, 3, KEY_RIGHT, 4, "MENU+R2"},
        {[] { return new OSDShortcutHandler(); }, MONITOR_OSD_SHORTCUT, 30, KEY_LEFT, 21, "OFF"},
        {[] { return new UIUseJoystickHandler(); }, MONITOR_VALUE_MAX, 3, KEY_RIGHT, 0, "Off"},
        {[] { return new UIUseJoystickHandler(); }, MONITOR_VALUE_MAX, 0, KEY_LEFT, 3,
         "Left Joystick/Right Joystick"},
        {[] { return new UIUseJoystickHandler(); }, MONITOR_VALUE_MAX, 1, KEY_RIGHT, 2, "Right Joystick"},
        {[] { return new UIUseJoystickHandler(); }, MONITOR_VALUE_MAX, 2, KEY_LEFT, 1, "Left Joystick"},
    };
    for (const Case& c : cases) {
        const bool joystick = c.where == MONITOR_VALUE_MAX;
        if (joystick)
            gUseJoystick = c.before;
        else
            setSlot(c.where, c.before);
        sandbox::removeAll("/tmp/kavlon_osd");
        std::unique_ptr<ValueHandler> handler(c.make());
        handler->changeValue(c.key);
        EXPECT_EQ(joystick ? gUseJoystick : slot(c.where), c.after) << c.where << " " << c.before;
        EXPECT_STREQ(handler->getShowValue(), c.shown) << c.where << " " << c.before;
        if (c.where == MONITOR_OSD_SHORTCUT) {
            EXPECT_EQ(sandbox::readFile(kHotkeyShow), c.shown) << c.before;
        }
    }
    setSlot(MONITOR_B_CONFIRM, 0);
    // A shortcut index no name has.
    setSlot(MONITOR_OSD_SHORTCUT, 40);
    EXPECT_STREQ(OSDShortcutHandler().getShowValue(), "unknown");
    gUseJoystick = 7;
    EXPECT_STREQ(UIUseJoystickHandler().getShowValue(), "unknown");
}

TEST_F(SettingPagesTest, SwitchesChangeTheirSettings) {
    // The LED scale: the LED brightness up to 10, times 4, while on.
    for (auto [brightness, on, scale] : {std::tuple{7, true, "28"}, {14, true, "40"}, {7, false, "0"}}) {
        setSlot(MONITOR_LED_BRIGHTNESS, brightness);
        testing::internal::CaptureStdout();
        LEDSwitch().setValue(on);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(slot(MONITOR_LED_SWITCH), on ? 1 : 0);
        EXPECT_EQ(sandbox::readFile(kLedScale), scale) << brightness << on;
        EXPECT_NE(log.find(std::string("setLEDScaleMax:") + scale + "\n"), std::string::npos) << log;
    }

    NetplaySwitch netplay;
    netplay.setValue(true);
    EXPECT_EQ(slot(MONITOR_NETPLAY_MODE), 1);
    EXPECT_TRUE(netplay.getValue());
    netplay.setValue(false);
    EXPECT_EQ(slot(MONITOR_NETPLAY_MODE), 0);

    // An int switch is on at 1 only.
    int tab = 2;
    GlobalIntSwitch global(&tab);
    EXPECT_FALSE(global.getValue());
    global.setValue(true);
    EXPECT_EQ(tab, 1);

    SSHEnableSwitch ssh;
    ssh.setValue(true);
    EXPECT_EQ(gEnableSSH, 1);
    ssh.setValue(false);
    EXPECT_EQ(gEnableSSH, 0);
    EXPECT_EQ(sandbox::toolCalls("/etc/init.d/sshd"),
              (std::vector<std::vector<std::string>>{{"start"}, {"stop"}}));
}

TEST_F(SettingPagesTest, NavigationPageSwitchRebuildsItsPage) {
    SettingHomepageMenu page;
    EXPECT_EQ(labelsOf(page), (std::vector<int>{198, 199, 203}));
    gAllowFocusOnTab = 0;
    // Off: the focus row goes at once (the switch's own row is rebuilt
    // under it; the sanitizers see any use of the deleted one).
    page.handleEvent(KEY_A);
    EXPECT_EQ(gEnableHomeWindow, 0);
    EXPECT_EQ(labelsOf(page), (std::vector<int>{198, 203}));
    page.handleEvent(KEY_RIGHT);
    EXPECT_EQ(gEnableHomeWindow, 1);
    EXPECT_EQ(labelsOf(page), (std::vector<int>{198, 199, 203}));
    EXPECT_EQ(gAllowFocusOnTab, 0);
    // The focus row's own switch rebuilds nothing.
    page.handleEvent(KEY_DOWN);
    ItemDrawable* focusRow = page.getSettingItem(1);
    page.handleEvent(KEY_A);
    EXPECT_EQ(gAllowFocusOnTab, 1);
    EXPECT_EQ(page.getSettingItem(1), focusRow);
}

cJSON* savedState() {
    return cJSON_Parse(sandbox::readFile(SYSTEM_STATE_FILE).c_str());
}

int savedInt(cJSON* doc, const char* key) {
    cJSON* item = cJSON_GetObjectItem(doc, key);
    if (cJSON_IsBool(item))
        return cJSON_IsTrue(item) ? 1 : 0;
    return cJSON_IsNumber(item) ? item->valueint : -1000;
}

TEST_F(SettingPagesTest, PagesHoldTheirRowsAndSaveWhenTheyGo) {
    struct Case {
        ListMenu* (*make)();
        std::vector<int> labels;
        int row;  // the row changed
        int key;  // with this key
        const char* saved;
        int value;
    } cases[] = {
        {newSettingDispalyMenu, {26, 139, 145, 187, 193, 194, 192, 195}, 0, KEY_RIGHT, "brightness", 7},
        {newSettingVolumeMenu, {24, 25, 186, 205}, 0, KEY_LEFT, "vol", 13},
        {newSettingKeymapMenu, {22, 200, 202, 209}, 0, KEY_RIGHT, "keymap", 1},
        {newTabVisibilityMenu, {1, 18, 140, 0, 196, 2, 118}, 6, KEY_RIGHT, "netplaytab", 0},
        {newSettingHomepageMenu, {198, 199, 203}, 1, KEY_RIGHT, "focusontab", 0},
    };
    setSlot(MONITOR_BRIGHTNESS, 6);
    setSlot(MONITOR_VOLUME, 14);
    setSlot(MONITOR_KEYMAP, 0);
    gEnableNetPlayTab = 1;
    for (const Case& c : cases) {
        sandbox::removeAll(SYSTEM_STATE_FILE);
        auto* page = dynamic_cast<portico::SettingsPage*>(c.make());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(labelsOf(*page), c.labels) << c.saved;
        for (int i = 0; i < c.row; ++i) page->handleEvent(KEY_DOWN);
        page->handleEvent(c.key);
        EXPECT_FALSE(sandbox::exists(SYSTEM_STATE_FILE)) << c.saved;
        testing::internal::CaptureStdout();
        delete page;
        testing::internal::GetCapturedStdout();
        cJSON* doc = savedState();
        ASSERT_NE(doc, nullptr) << c.saved;
        EXPECT_EQ(savedInt(doc, c.saved), c.value) << c.saved;
        cJSON_Delete(doc);
    }

    // The developer page does not save; its setting goes with the system
    // page's save.
    sandbox::removeAll(SYSTEM_STATE_FILE);
    { DeveloperMenu developer; }
    EXPECT_FALSE(sandbox::exists(SYSTEM_STATE_FILE));
}

// The system page: its rows in order (no language row: this program has
// only the built-in language), and it saves when it goes, the developer
// page's SSH setting with it.
TEST_F(SettingPagesTest, SystemPageRowsAndItSaves) {
    ASSERT_LE(getLangList()->size(), 1u);
    sandbox::removeAll(SYSTEM_STATE_FILE);
    auto* page = dynamic_cast<portico::SettingsPage*>(newSettingSystemMenu());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{86, 118, 27, 171, 28, 210, 31, 152, 29, 30}));
    EXPECT_FALSE(sandbox::exists(SYSTEM_STATE_FILE));
    testing::internal::CaptureStdout();
    delete page;
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sandbox::exists(SYSTEM_STATE_FILE));
}

TEST_F(SettingPagesTest, TabVisibilityOpensFromTheHomePage) {
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    {
        SettingHomepageMenu page;
        page.handleEvent(KEY_DOWN);
        page.handleEvent(KEY_DOWN);
        page.handleEvent(KEY_A);
    }
    gWinList = nullptr;
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0]->type, 50);
    EXPECT_EQ(stack[0]->title, 203);
    for (KavlosWindow* window : stack) delete window;
}

}  // namespace
