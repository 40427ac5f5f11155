#include "portico/events.h"

#include <SDL2/SDL.h>

#include "panora/inputcore.h"

namespace portico {

// The numbers are fixed by what the launcher's windows and workers agree on;
// the enumeration follows the toolkit's up to 34 and is one higher after it.
static_assert(TEST_KEY_VOL_DOWN == 18);
static_assert(EVENT_BATTERY == 19);
static_assert(EVENT_HOTPLUG == 20);
static_assert(EVENT_NOTIFY == 21);
static_assert(EVENT_POWEROFF == 22);
static_assert(EVENT_COUNTDOWN == 23);
static_assert(EVENT_POWEROFF_NOW == 24);
static_assert(EVENT_REFRESH == 25);
static_assert(EVENT_CHDIR == 26);
static_assert(EVENT_TEST_TIMEOUT == 27);
static_assert(EVENT_WIFI_SCAN_END == 28);
static_assert(EVENT_NEW_MESSAGE == 29);
static_assert(EVENT_WIFI_CONNECTED == 30);
static_assert(EVENT_WIFI_REFRESH == 31);
static_assert(EVENT_BLUETOOTH_SCAN == 32);
static_assert(EVENT_BLUETOOTH_SCAN_FAIL == 33);
static_assert(EVENT_BLUETOOTH_ITEM == 34);
static_assert(EVENT_BLUETOOTH_INFO == 35);
static_assert(EVENT_BLUETOOTH_CONNECT_OK == 36);
static_assert(EVENT_BLUETOOTH_CONNECT_FAIL == 37);
static_assert(EVENT_BLUETOOTH_MEDIACONTROL == 38);
static_assert(EVENT_BLUETOOTH_REMOVED == 39);
static_assert(EVENT_WIFI_CONNECT_FAIL == 40);
static_assert(EVENT_DOWNLOAD_OK == 41);
static_assert(EVENT_DOWNLOAD_FAIL == 42);
static_assert(EVENT_MARKET_REFRESH == 43);
static_assert(EVENT_SDCARD_MOUNTED == 44);
static_assert(EVENT_SDCARD_UMOUNTED == 45);
static_assert(EVENT_POPUP_RETURN_VALUE == 46);
static_assert(EVENT_ICON_MENU_EDITOR == 47);
static_assert(EVENT_EXTUDISK_MOUNTED == 48);
static_assert(EVENT_EXTUDISK_UMOUNTED == 49);
static_assert(EVENT_BLUETOOTH_OFF == 50);
static_assert(EVENT_BLUETOOTH_ON == 51);
static_assert(EVENT_WIFI_SWITCH_OFF == 52);
static_assert(EVENT_WIFI_SWITCH_ON == 53);
static_assert(EVENT_BLUETOOTH_SWITCH_OFF == 54);
static_assert(EVENT_BLUETOOTH_SWITCH_ON == 55);
static_assert(EVENT_REFRESH_ROMS == 56);
static_assert(EVENT_WIFI_REMOVED == 57);
// Events stay below the stack codes, so one switch serves both.
static_assert(static_cast<int>(EVENT_WIFI_REMOVED) < static_cast<int>(STACK_CLOSE));

bool postEvent(int code, const char* failure, void* data1, void* data2) {
    return pushUserEventWith(failure ? failure : kPushFailed, code, data1, data2) > 0;
}

}  // namespace portico
