// The settings pages as the shell meets them: the action that opens a page
// and the pages the menu windows build by window type.
#pragma once

#include <vector>

#include <panora/action.h>
#include <panora/langtable.h>
#include <panora/settingmenu.h>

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

// Setting pages with the switch pictures ("skin/sw-on.png",
// "skin/sw-off.png"), which the menu window loads: date and time (window
// type 42; refreshItems fills its rows) and the developer page (51, one
// row).
class DateTimeMenu : public portico::SettingMenu {
public:
    DateTimeMenu();
    // Deletes the switch pictures.
    ~DateTimeMenu() override;
    void refreshItems();
    KavlonSurface* mSwitchOn = nullptr;
    KavlonSurface* mSwitchOff = nullptr;
};

class DeveloperMenu : public portico::SettingMenu {
public:
    DeveloperMenu();
    ~DeveloperMenu() override;
    KavlonSurface* mSwitchOn = nullptr;
    KavlonSurface* mSwitchOff = nullptr;
};

// The other pages, by window type: system 40, display 36, volume 37, keys 39,
// home page 49, tab visibility 50, date 44, language 22 (over a copy of the
// loaded languages), theme 24, hardware tests 19.
class SettingSystemMenu;
class SettingDispalyMenu;
class SettingVolumeMenu;
class SettingKeymapMenu;
class SettingHomepageMenu;
class TabVisibilityMenu;
class SetDateMenu;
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
