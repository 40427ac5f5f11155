// Stand-ins for the system settings' operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (no radio switched, no answer awaited, no store read) and goes when
// the real one comes.
#include "portico/scanning.h"
#include "portico/system/bluetooth.h"
#include "portico/system/pages.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"

// The pages of the menu windows: none yet, so their windows show no list.
ListMenu* newSettingDispalyMenu() {
    return nullptr;
}

ListMenu* newSettingVolumeMenu() {
    return nullptr;
}

ListMenu* newSettingKeymapMenu() {
    return nullptr;
}

ListMenu* newSettingSystemMenu() {
    return nullptr;
}

ListMenu* newSetDateMenu() {
    return nullptr;
}

ListMenu* newSettingHomepageMenu() {
    return nullptr;
}

ListMenu* newTabVisibilityMenu() {
    return nullptr;
}

// Date and time, and the developer page: empty pages; the SSH switch stays
// off and stores nothing.
DateTimeMenu::DateTimeMenu() {}

DateTimeMenu::~DateTimeMenu() {
    delete mSwitchOn;
    delete mSwitchOff;
}

void DateTimeMenu::refreshItems() {}

DeveloperMenu::DeveloperMenu() {}

DeveloperMenu::~DeveloperMenu() {
    delete mSwitchOn;
    delete mSwitchOff;
}

bool SSHEnableSwitch::getValue() {
    return false;
}

bool SSHEnableSwitch::setValue(bool) {
    return false;
}

bool SSHEnableSwitch::saveValue() {
    return true;
}
