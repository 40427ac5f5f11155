// The settings pages of the settings tab, their value handlers and
// switches, and the action that opens a page. Slots of the settings record
// and the display attributes change at the key press; the pages save
// system.json when they go.
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <panora/hooks.h>
#include <statora/device.h>
#include <statora/features.h>
#include <statora/keycodes.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include "portico/drawing.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/settings.h"
#include "portico/system/hwtest.h"
#include "portico/system/joypad.h"
#include "portico/system/pages.h"
#include "portico/system/sysactions.h"
#include "portico/window.h"

namespace {

constexpr int kUnknownText = 74;
constexpr int kOsdShortcutCount = 22;
constexpr int kVolumeMax = 20;
constexpr int kNever = -1;
constexpr const char* kOsdFolder = "/tmp/kavlon_osd";
constexpr const char* kHotkeyShow = "/tmp/kavlon_osd/hotkeyshow";

int slot(MonitorValue which) {
    return GetKeyShm(&gShmInfo, which);
}

void setSlot(MonitorValue which, int value) {
    SetKeyShm(&gShmInfo, which, value);
}

int step(int key) {
    return key == KEY_LEFT ? -1 : key == KEY_RIGHT ? 1 : 0;
}

const char* fraction(char* buf, size_t size, int value, int maximum) {
    snprintf(buf, size, "%d/%d", value, maximum);
    return buf;
}

KavlonSurface* themeImage(const char* name) {
    return LoadKavlonSurface(gThemePath, name);
}

}  // namespace

namespace portico {

SettingsPage::SettingsPage(int pictures, bool saves) : mSaves(saves) {
    if (pictures & kArrows) {
        mLeftFocused = themeImage("skin/ic-left-arrow-a.png");
        mRightFocused = themeImage("skin/ic-right-arrow-a.png");
        mLeftNormal = themeImage("skin/ic-left-arrow-n.png");
        mRightNormal = themeImage("skin/ic-right-arrow-n.png");
        mValueBox = themeImage("skin/bg-setting-textfield.png");
    }
    if (pictures & kSwitches) {
        mSwitchOn = themeImage("skin/sw-on.png");
        mSwitchOff = themeImage("skin/sw-off.png");
    }
}

SettingsPage::~SettingsPage() {
    freeListItem();
    if (mSaves)
        saveSystemState(gThemePath);
    for (KavlonSurface* picture :
         {mLeftFocused, mRightFocused, mLeftNormal, mRightNormal, mValueBox, mSwitchOn, mSwitchOff})
        delete picture;
}

int SettingsPage::handleEvent(int key) {
    const int result = SettingMenu::handleEvent(key);
    if (mRebuildPending) {
        mRebuildPending = false;
        const int cursor = mCursor;
        rebuild();
        // The focus stays on the row that asked, whatever rows came or went.
        mCursor = std::clamp(cursor, 0, std::max(0, getListNum() - 1));
    }
    return result;
}

void SettingsPage::appendValueRow(int label, ValueHandler* handler) {
    insertSettingItem(new SettingValueItem(focusBg(), normalBg(), mLeftFocused, mLeftNormal, mRightFocused,
                                           mRightNormal, mValueBox, label, nullptr, handler));
}

void SettingsPage::appendSwitchRow(int label, SwitchHandler* handler) {
    insertSettingItem(new SettingSwitchItem(focusBg(), normalBg(), mSwitchOn, mSwitchOff, label, handler));
}

}  // namespace portico

int OpenWindowAction::dowork(void*) {
    auto* window = new MenuWindow(mTitle, mWinType, mArg);
    window->init();
    portico::pushWindow(window);
    return 0;
}

ShmValueHandler::ShmValueHandler(MonitorValue slot, int maximum, int (*apply)(int))
    : mSlot(slot), mMaximum(maximum), mApply(apply) {}

bool ShmValueHandler::changeValue(int key) {
    tprintf("%p ShmValueHandler::changeValue %d\n", static_cast<void*>(this), key);
    int value = slot(mSlot);
    if (key == KEY_LEFT && value > 0)
        --value;
    else if (key == KEY_RIGHT && value < mMaximum)
        ++value;
    setSlot(mSlot, value);
    if (mApply)
        mApply(value);
    return true;
}

const char* ShmValueHandler::getShowValue() {
    return fraction(mBuf, sizeof mBuf, slot(mSlot), mMaximum);
}

bool VolumeHandler::changeValue(int key) {
    const int old = slot(MONITOR_VOLUME);
    int volume = old;
    if (key == KEY_LEFT) {
        if (volume > 0)
            --volume;
        tprintf("val %d-> %d\n", old, volume);
    } else if (key == KEY_RIGHT) {
        if (volume < kVolumeMax)
            ++volume;
        tprintf("val %d -> %d\n", old, volume);
    }
    setSlot(MONITOR_VOLUME, volume);
    setSlot(MONITOR_MUTE, 0);
    sunxi_set_volume(slot(MONITOR_VOLUME));
    return true;
}

const char* VolumeHandler::getShowValue() {
    return fraction(mBuf, sizeof mBuf, slot(MONITOR_VOLUME), kVolumeMax);
}

bool DimTimeHandler::changeValue(int key) {
    const int value = slot(MONITOR_DIM_TIME);
    const int minutes = value / 60;
    int next = kNever;
    if (key == KEY_RIGHT) {
        if (value < 0)
            next = 120;
        else if (minutes == 2)
            next = 300;
        else if (minutes == 5)
            next = 600;
        else if (minutes == 10)
            next = 900;
        else if (minutes == 15)
            next = 1800;
    } else if (key == KEY_LEFT) {
        if (value < 0)
            next = 1800;
        else if (minutes == 30)
            next = 900;
        else if (minutes == 15)
            next = 600;
        else if (minutes == 10)
            next = 300;
        else if (minutes == 5)
            next = 120;
    } else {
        return true;
    }
    setSlot(MONITOR_DIM_TIME, next);
    return true;
}

const char* DimTimeHandler::getShowValue() {
    const int value = slot(MONITOR_DIM_TIME);
    if (value < 0)
        return getLangStr(189);
    snprintf(mBuf, sizeof mBuf, "%s", langFormat(188, value / 60).c_str());
    return mBuf;
}

bool ColourLevelHandler::changeValue(int key) {
    const int delta = step(key);
    if (delta != 0)
        mSet(mGet() + delta);
    return true;
}

const char* ColourLevelHandler::getShowValue() {
    return fraction(mBuf, sizeof mBuf, mGet(), mMaximum);
}

ColorContrastHandler::ColorContrastHandler() : ColourLevelHandler(getContrast, setContrast, 10) {}
ColorSaturationHandler::ColorSaturationHandler() : ColourLevelHandler(getSaturation, setSaturation, 10) {}
ColorBrightnessHandler::ColorBrightnessHandler()
    : ColourLevelHandler(getColorBrightness, setColorBrightness, 10) {}
ColorTemperatureHandler::ColorTemperatureHandler()
    : ColourLevelHandler(getColorTemperature, setColorTemperature, 20) {}

bool KeymapHandler::changeValue(int key) {
    const int value = slot(MONITOR_KEYMAP);
    if (key == KEY_LEFT && value > 0)
        setSlot(MONITOR_KEYMAP, value - 1);
    else if (key == KEY_RIGHT && value <= 0)
        setSlot(MONITOR_KEYMAP, value + 1);
    return true;
}

const char* KeymapHandler::getShowValue() {
    switch (slot(MONITOR_KEYMAP)) {
        case 0:
            return getLangStr(71);
        case 1:
            return getLangStr(72);
        default:
            return getLangStr(kUnknownText);
    }
}

bool ConfirmationButtonHandler::changeValue(int key) {
    if (key == KEY_LEFT || key == KEY_RIGHT)
        setSlot(MONITOR_B_CONFIRM, slot(MONITOR_B_CONFIRM) == 0 ? 1 : 0);
    return true;
}

const char* ConfirmationButtonHandler::getShowValue() {
    return slot(MONITOR_B_CONFIRM) != 0 ? "B" : "A";
}

bool OSDShortcutHandler::changeValue(int key) {
    const int delta = step(key);
    if (delta == 0)
        return true;
    const int index = std::clamp(slot(MONITOR_OSD_SHORTCUT) + delta, 0, kOsdShortcutCount - 1);
    struct stat st;
    if (stat(kOsdFolder, &st) != 0)
        mkdir(kOsdFolder, 0777);
    // The key daemon reads the name from here; a failed write leaves the
    // setting changed all the same.
    statora::replaceFile(kHotkeyShow, getOSDShorcut(static_cast<unsigned>(index)));
    setSlot(MONITOR_OSD_SHORTCUT, index);
    return true;
}

const char* OSDShortcutHandler::getShowValue() {
    const int index = slot(MONITOR_OSD_SHORTCUT);
    if (index < 0 || index >= kOsdShortcutCount)
        return getLangStr(kUnknownText);
    return getOSDShorcut(static_cast<unsigned>(index));
}

bool UIUseJoystickHandler::changeValue(int key) {
    const int delta = step(key);
    if (delta == 0)
        return true;
    int value = gUseJoystick + delta;
    if (value < 0)
        value = 3;
    else if (value > 3)
        value = 0;
    gUseJoystick = value;
    return true;
}

const char* UIUseJoystickHandler::getShowValue() {
    static char both[64];
    switch (gUseJoystick) {
        case 0:
            return getLangStr(105);
        case 1:
            return getLangStr(153);
        case 2:
            return getLangStr(154);
        case 3:
            snprintf(both, sizeof both, "%s/%s", getLangStr(153), getLangStr(154));
            return both;
        default:
            return getLangStr(kUnknownText);
    }
}

bool GlobalIntSwitch::getValue() {
    return *mValue == 1;
}

bool GlobalIntSwitch::setValue(bool on) {
    *mValue = on ? 1 : 0;
    return true;
}

bool NetplaySwitch::getValue() {
    return slot(MONITOR_NETPLAY_MODE) != 0;
}

bool NetplaySwitch::setValue(bool on) {
    setSlot(MONITOR_NETPLAY_MODE, on ? 1 : 0);
    return true;
}

bool LEDSwitch::getValue() {
    return slot(MONITOR_LED_SWITCH) != 0;
}

bool LEDSwitch::setValue(bool on) {
    setSlot(MONITOR_LED_SWITCH, on ? 1 : 0);
    // The store's setter writes the scale of a level; 0 is the scale of off.
    setLEDScaleMax(on ? std::min(slot(MONITOR_LED_BRIGHTNESS), 10) : 0);
    return true;
}

bool BackToTabSwitch::getValue() {
    return gAllowFocusOnTab == 1;
}

bool BackToTabSwitch::setValue(bool on) {
    gAllowFocusOnTab = on ? 1 : 0;
    return true;
}

bool SSHEnableSwitch::getValue() {
    return gEnableSSH == 1;
}

bool SSHEnableSwitch::setValue(bool on) {
    gEnableSSH = on ? 1 : 0;
    statora::runProgram({"/etc/init.d/sshd", on ? "start" : "stop"}, {.nullInput = true});
    return true;
}

bool SSHEnableSwitch::saveValue() {
    return true;
}

bool HomepageSwitch::getValue() {
    return gEnableHomeWindow == 1;
}

bool HomepageSwitch::setValue(bool on) {
    gEnableHomeWindow = on ? 1 : 0;
    // The rebuild deletes this switch: it runs once the key is handled.
    if (mMenu)
        mMenu->requestRebuild();
    return true;
}

SettingDispalyMenu::SettingDispalyMenu() : SettingsPage(kArrows | kSwitches, true) {
    appendValueRow(26, new ShmValueHandler(MONITOR_BRIGHTNESS, 10, setLCDBrightness));
    appendSwitchRow(139, new LEDSwitch());
    appendValueRow(145, new ShmValueHandler(MONITOR_LED_BRIGHTNESS, 10, set_led_brightness));
    appendValueRow(187, new DimTimeHandler());
    appendValueRow(193, new ColorContrastHandler());
    appendValueRow(194, new ColorSaturationHandler());
    appendValueRow(192, new ColorTemperatureHandler());
    appendValueRow(195, new ColorBrightnessHandler());
}

SettingVolumeMenu::SettingVolumeMenu() : SettingsPage(kArrows | kSwitches, true) {
    appendValueRow(24, new VolumeHandler());
    appendValueRow(25, new ShmValueHandler(MONITOR_BGM_VOLUME, 20, set_bgm_volume));
    appendValueRow(186, new ShmValueHandler(MONITOR_RUMBLE_LEVEL, 5, set_rumble_level));
    appendSwitchRow(205, new GlobalIntSwitch(&gEnableKeyTone));
}

SettingKeymapMenu::SettingKeymapMenu() : SettingsPage(kArrows, true) {
    appendValueRow(22, new KeymapHandler());
    appendValueRow(200, new ConfirmationButtonHandler());
    appendValueRow(202, new OSDShortcutHandler());
    appendValueRow(209, new UIUseJoystickHandler());
}

SettingHomepageMenu::SettingHomepageMenu() : SettingsPage(kSwitches, true) {
    rebuild();
}

void SettingHomepageMenu::rebuild() {
    freeListItem();
    appendSwitchRow(198, new HomepageSwitch(this));
    if (gEnableHomeWindow != 0)
        appendSwitchRow(199, new BackToTabSwitch());
    insertSettingItem(
        new SettingItem(focusBg(), normalBg(), 203, nullptr, new OpenWindowAction(50, 203, nullptr)));
}

TabVisibilityMenu::TabVisibilityMenu() : SettingsPage(kSwitches, true) {
    const std::pair<int, int*> rows[] = {{1, &gEnableFavoriteTab}, {18, &gEnableRecentPlayedTab},
                                         {140, &gEnableBestsTab},  {0, &gEnableRetroGameTab},
                                         {196, &gEnablePortsTab},  {2, &gEnableAppsTab},
                                         {118, &gEnableNetPlayTab}};
    for (const auto& [label, value] : rows) appendSwitchRow(label, new GlobalIntSwitch(value));
}

SettingSystemMenu::SettingSystemMenu() : SettingsPage(kArrows | kSwitches, true) {
    auto action = [this](int label, Action* work) {
        insertSettingItem(new SettingItem(focusBg(), normalBg(), label, nullptr, work));
    };
    action(86, new PowerOffAction());
    const std::vector<LanguageDesc>* langs = getLangList();
    if (langs && langs->size() > 1)
        action(23, new OpenWindowAction(22, 23, nullptr));
    appendSwitchRow(118, new NetplaySwitch());
    action(27, new RefreshRomsAction());
    action(171, new OpenWindowAction(42, 171, nullptr));
    action(28, new FactoryResetAction());
    action(210, new OpenWindowAction(51, 210, nullptr));
    action(31, new OpenHWTestAction(40));
    action(152, new OpenJoystickTestAction(40));
    action(29, new RebootEfexAction());
    action(30, new OpenWindowAction(17, 30, nullptr));
}

DeveloperMenu::DeveloperMenu() : SettingsPage(kNoPictures, false) {}

ListMenu* newSettingDispalyMenu() {
    return new SettingDispalyMenu();
}

ListMenu* newSettingVolumeMenu() {
    return new SettingVolumeMenu();
}

ListMenu* newSettingKeymapMenu() {
    return new SettingKeymapMenu();
}

ListMenu* newSettingHomepageMenu() {
    return new SettingHomepageMenu();
}

ListMenu* newSettingSystemMenu() {
    return new SettingSystemMenu();
}

ListMenu* newTabVisibilityMenu() {
    return new TabVisibilityMenu();
}
