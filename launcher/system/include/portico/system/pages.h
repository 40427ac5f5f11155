// The settings pages as the shell meets them: the action that opens a page
// and the pages the menu windows build by window type.
#pragma once

#include <time.h>

#include <vector>

#include <panora/action.h>
#include <panora/langtable.h>
#include <panora/settingmenu.h>
#include <statora/keyshm.h>

#include "portico/settingmenu.h"

// The action of a settings row that opens a page: a menu window of its type
// with title and arg, init()ed and pushed. 0.
class OpenWindowAction : public Action {
public:
    OpenWindowAction(int winType, int title, void* arg) : Action(winType), mTitle(title), mArg(arg) {}
    int dowork(void* row) override;
    int mTitle;
    void* mArg;
};

// The "Enable SSH" switch: on while gEnableSSH is 1; a change stores it and
// starts or stops the SSH service.
class SSHEnableSwitch : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override;
};

namespace portico {
// A settings page: the launcher's setting menu with the row pictures it
// loads from the theme (the value rows' arrows and value box, the switch
// rows' on and off images), which it lends to its rows and releases when it
// goes, and the settings saved to system.json when it goes, for the pages
// that save. A row may ask for the page's rows to be rebuilt: that runs
// once the row's key handling has returned, so no deleted row runs on.
class SettingsPage : public SettingMenu {
public:
    enum Pictures { kNoPictures = 0, kArrows = 1, kSwitches = 2 };
    SettingsPage(int pictures, bool saves);
    // Deletes the rows (each saving through its handler), saves the
    // settings when the page saves, then releases the pictures.
    ~SettingsPage() override;
    int handleEvent(int key) override;
    void requestRebuild() { mRebuildPending = true; }

    // A value row with the page's arrows and value box.
    void appendValueRow(int label, ValueHandler* handler);
    void appendSwitchRow(int label, SwitchHandler* handler);

    KavlonSurface* mLeftFocused = nullptr;
    KavlonSurface* mRightFocused = nullptr;
    KavlonSurface* mLeftNormal = nullptr;
    KavlonSurface* mRightNormal = nullptr;
    KavlonSurface* mValueBox = nullptr;
    KavlonSurface* mSwitchOn = nullptr;
    KavlonSurface* mSwitchOff = nullptr;

protected:
    // The rows again (after requestRebuild); nothing by default.
    virtual void rebuild() {}

private:
    bool mSaves;
    bool mRebuildPending = false;
};
}  // namespace portico

// Setting pages with the switch pictures ("skin/sw-on.png",
// "skin/sw-off.png"), which the menu window loads: date and time (window
// type 42; refreshItems fills its rows) and the developer page (51, one
// row).
class DateTimeMenu : public portico::SettingsPage {
public:
    // The window factory gives it the switch pictures. It saves the
    // settings (the network time, 24-hour clock and time zone among them)
    // when it goes.
    DateTimeMenu();
    // Rebuilds every row: time zone, 24-hour clock, network time and, while
    // network time is off, "Set Date" over a fresh snapshot of the clock.
    // The visible range ends at the last row.
    void refreshItems();

protected:
    void rebuild() override { refreshItems(); }
};

// One switch row (the window factory adds it with the switch pictures);
// it does not save: the system page under it does.
class DeveloperMenu : public portico::SettingsPage {
public:
    DeveloperMenu();
};

// Value handlers. changeValue takes KEY_LEFT (one step down) and KEY_RIGHT
// (one step up); every change is applied at the key press, and the page
// saves system.json when it goes (saveValue does nothing).

// A slot of the settings record in 0..maximum, without wrap-around; the
// apply function (may be null) gets the new value after every key, also
// when the value stayed. A value above the maximum stays on RIGHT and
// goes one down on LEFT. Shown "value/maximum".
class ShmValueHandler : public ValueHandler {
public:
    ShmValueHandler(MonitorValue slot, int maximum, int (*apply)(int));
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    MonitorValue mSlot;
    int mMaximum;
    int (*mApply)(int);
    char mBuf[32] = {};
};

// The volume 0..20: clears mute and applies the volume after every key.
class VolumeHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    char mBuf[32] = {};
};

// The screen dimming delay in seconds, stepping around never (-1), 120,
// 300, 600, 900 and 1800; a delay off that list becomes never.
class DimTimeHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    char mBuf[128] = {};
};

// A display colour level through the settings store's setter, which clamps
// it and writes the attribute. Shown "level/maximum".
class ColourLevelHandler : public ValueHandler {
public:
    ColourLevelHandler(int (*get)(), int (*set)(int), int maximum)
        : mGet(get), mSet(set), mMaximum(maximum) {}
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    int (*mGet)();
    int (*mSet)(int);
    int mMaximum;
    char mBuf[64] = {};
};

class ColorContrastHandler : public ColourLevelHandler {
public:
    ColorContrastHandler();
};
class ColorSaturationHandler : public ColourLevelHandler {
public:
    ColorSaturationHandler();
};
class ColorBrightnessHandler : public ColourLevelHandler {
public:
    ColorBrightnessHandler();
};
class ColorTemperatureHandler : public ColourLevelHandler {
public:
    ColorTemperatureHandler();
};

// The key map: 0 "default" or 1 "rotate90".
class KeymapHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

// Which button confirms: either key gives B (1) from A (0), A otherwise.
class ConfirmationButtonHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

// The key combination that opens the on-screen display, 0..21 ("OFF")
// without wrap-around; its name goes to "/tmp/kavlon_osd/hotkeyshow".
class OSDShortcutHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

// The sticks the menus use, 0..3 with wrap-around.
class UIUseJoystickHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

// Switches.
// An int setting, on while it is 1.
class GlobalIntSwitch : public SwitchHandler {
public:
    explicit GlobalIntSwitch(int* value) : mValue(value) {}
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }

private:
    int* mValue;
};

// Games started as the netplay host.
class NetplaySwitch : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

// The side LEDs: the slot, then the LED scale (the LED brightness, at most
// 10, while on; 0 while off).
class LEDSwitch : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

// Whether the focus may move onto the tab bar.
class BackToTabSwitch : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

class SettingHomepageMenu;

// The navigation page; its page rebuilds its rows once the key is handled
// (the focus row comes and goes with it).
class HomepageSwitch : public SwitchHandler {
public:
    explicit HomepageSwitch(SettingHomepageMenu* menu) : mMenu(menu) {}
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }

private:
    SettingHomepageMenu* mMenu;
};

// The pages, by window type: display 36, volume 37, keys 39, home page 49,
// tab visibility 50. Each saves the settings when it goes.
class SettingDispalyMenu : public portico::SettingsPage {
public:
    SettingDispalyMenu();
};

class SettingVolumeMenu : public portico::SettingsPage {
public:
    SettingVolumeMenu();
};

class SettingKeymapMenu : public portico::SettingsPage {
public:
    SettingKeymapMenu();
};

class SettingHomepageMenu : public portico::SettingsPage {
public:
    SettingHomepageMenu();

protected:
    // "Navigation page", "Allow focus on the tab bar" while the navigation
    // page is on, and "Tab Visibility".
    void rebuild() override;
};

class TabVisibilityMenu : public portico::SettingsPage {
public:
    TabVisibilityMenu();
};

// The system page: power off, the language list (only with more than one
// language), netplay, Refresh Roms, date and time, factory reset, the
// developer page, the button test, the stick window, flash mode and the
// device information.
class SettingSystemMenu : public portico::SettingsPage {
public:
    SettingSystemMenu();
};

class SettingSystemMenu;
class LanguageMenu;
class ThemeMenu;
class HardwareTestMenu;

// New pages for their menu windows, which own them, by window type.
ListMenu* newLanguageMenu(std::vector<LanguageDesc> langs);  // 22
ListMenu* newThemeMenu();                                    // 24
ListMenu* newSettingDispalyMenu();                           // 36
ListMenu* newSettingVolumeMenu();                            // 37
ListMenu* newSettingKeymapMenu();                            // 39
ListMenu* newSettingSystemMenu();                            // 40
ListMenu* newSetDateMenu();                                  // 44
ListMenu* newSettingHomepageMenu();                          // 49
ListMenu* newTabVisibilityMenu();                            // 50

// Date and time.
// The snapshot the date-and-time page shows and the set-date page edits,
// taken when the page is built with network time off; it does not tick.
extern time_t sCurrentTime;
extern struct tm sCurrentTimeInfo;

namespace portico {
// Where the pages read the clock (time() by default; tests give a fixed
// time). The clocks themselves are set with "date -s" and "hwclock -w".
struct DateTimeHooks {
    time_t (*now)() = nullptr;
};
DateTimeHooks& dateTimeHooks();
// Days of month (0..11) in year (years since 1900), Gregorian.
int monthLength(int month, int yearsSince1900);
}  // namespace portico

// A value row's handler bound to one field of sCurrentTimeInfo: LEFT one
// down, RIGHT one up, wrapping at both ends (a value below the range steps
// down to the top, one above it steps up to the bottom); shown with "%d"
// plus the field's offset.
class DateFieldHandler : public ValueHandler {
public:
    DateFieldHandler(int* field, int shownOffset);
    bool changeValue(int key) override;
    // Memory only: the set-date page sets the clocks when it goes.
    bool saveValue() override { return true; }
    const char* getShowValue() override;
    int value() const { return mValue; }

protected:
    virtual int lowest() const = 0;
    virtual int highest() const = 0;

private:
    int* mField;
    int mShownOffset;
    int mValue;
    char mBuf[32] = {};
};

class SetYearHandler : public DateFieldHandler {
public:
    SetYearHandler();
    int lowest() const override { return 0; }
    int highest() const override { return 1100; }
};

class SetMonthHandler : public DateFieldHandler {
public:
    SetMonthHandler();
    int lowest() const override { return 0; }
    int highest() const override { return 11; }
};

// 1 up to the length of the month and year in sCurrentTimeInfo at each step.
class SetDayHandler : public DateFieldHandler {
public:
    SetDayHandler();
    int lowest() const override { return 1; }
    int highest() const override;
};

class SetHourHandler : public DateFieldHandler {
public:
    SetHourHandler();
    int lowest() const override { return 0; }
    int highest() const override { return 23; }
};

class SetMinuteHandler : public DateFieldHandler {
public:
    SetMinuteHandler();
    int lowest() const override { return 0; }
    int highest() const override { return 59; }
};

class SetSecondHandler : public DateFieldHandler {
public:
    SetSecondHandler();
    int lowest() const override { return 0; }
    int highest() const override { return 59; }
};

// The "Set Date" row: sCurrentTimeInfo as "%m/%d/%Y %H:%M:%S"; keys change
// nothing.
class DateTimeReader : public ValueHandler {
public:
    bool changeValue(int) override { return false; }
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    char mBuf[128] = {};
};

// The "Time Zone" row: the stored zone, or "Default" while none is.
class TimeZoneReader : public ValueHandler {
public:
    bool changeValue(int) override { return false; }
    bool saveValue() override { return true; }
    const char* getShowValue() override;
};

// The 24-hour clock setting (memory; the page saves it when it goes).
class HourFormatSwitch : public SwitchHandler {
public:
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }
};

// Network time: stores the setting, enables and restarts or disables and
// stops the time service (waiting for each command), and has its page
// rebuild once the key is handled.
class NeteworkTimeSwitch : public SwitchHandler {
public:
    explicit NeteworkTimeSwitch(DateTimeMenu* menu) : mMenu(menu) {}
    bool getValue() override;
    bool setValue(bool on) override;
    bool saveValue() override { return true; }

private:
    DateTimeMenu* mMenu;
};

// Year, month, day, hour, minute and second of sCurrentTimeInfo (window
// type 44). Leaving it sets the system clock ("date -s" with the time as
// "%Y-%m-%d %H:%M:%S", a day beyond the month carried into the next) and
// then the hardware clock ("hwclock -w"), when a field differs from what
// the page opened with.
class SetDateMenu : public portico::SettingsPage {
public:
    SetDateMenu();
    ~SetDateMenu() override;

private:
    struct tm mOpenedWith;
};
