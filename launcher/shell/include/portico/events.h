// The numbers that travel inside the launcher: the codes of the SDL user
// events that worker threads, timers and actions post (and that wait_event
// hands to the top window beside the key codes), and the results of a
// window's eventHandling that the frame loop acts on.
//
// The launcher numbers its events itself: up to EVENT_BLUETOOTH_ITEM (34) as
// the toolkit does, then EVENT_BLUETOOTH_INFO, so that the toolkit's later
// events stand one higher here, then events of its own from 50. The codes
// live in namespace portico so that they can sit beside the toolkit's codes
// in one translation unit; launcher code inside the namespace uses them
// unqualified.
#pragma once

namespace portico {

enum LauncherEventCode : int {
    // Keys.
    KEY_NONE = 0,
    KEY_A,
    KEY_B,
    KEY_X,
    KEY_Y,
    KEY_UP,
    KEY_DOWN,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_START,
    KEY_SELECT_COIN,
    KEY_MENU_KEY,
    KEY_HOTKEY1,
    KEY_HOTKEY2,
    KEY_HOTKEY3,
    KEY_HOTKEY4,
    TEST_KEY_PWR,
    TEST_KEY_VOL_UP,
    TEST_KEY_VOL_DOWN,
    // Events. Nothing in the launcher posts EVENT_POWEROFF, EVENT_POWEROFF_NOW,
    // EVENT_WIFI_CONNECTED, EVENT_BLUETOOTH_SCAN or EVENT_BLUETOOTH_MEDIACONTROL:
    // their numbers stay reserved.
    EVENT_BATTERY,       // battery capacity or charger state changed
    EVENT_HOTPLUG,       // headphones or a Bluetooth audio device came or went
    EVENT_NOTIFY,        // a timed notice ran out
    EVENT_POWEROFF,      // reserved
    EVENT_COUNTDOWN,     // one tick of a countdown window
    EVENT_POWEROFF_NOW,  // reserved
    EVENT_REFRESH,       // redraw now
    EVENT_CHDIR,         // the file browser goes to the folder whose path data1 points to
    EVENT_TEST_TIMEOUT,  // the key test's countdown ended
    EVENT_WIFI_SCAN_END,
    EVENT_NEW_MESSAGE,     // a netplay lobby announcement arrived
    EVENT_WIFI_CONNECTED,  // reserved
    EVENT_WIFI_REFRESH,    // Wi-Fi mode, connection stage or network name changed
    EVENT_BLUETOOTH_SCAN,  // reserved
    EVENT_BLUETOOTH_SCAN_FAIL,
    EVENT_BLUETOOTH_ITEM,  // a scanned device was added or updated
    EVENT_BLUETOOTH_INFO,  // the connection state of known devices changed
    EVENT_BLUETOOTH_CONNECT_OK,
    EVENT_BLUETOOTH_CONNECT_FAIL,
    EVENT_BLUETOOTH_MEDIACONTROL,  // reserved
    EVENT_BLUETOOTH_REMOVED,
    EVENT_WIFI_CONNECT_FAIL,
    EVENT_DOWNLOAD_OK,
    EVENT_DOWNLOAD_FAIL,  // failed or stopped
    EVENT_MARKET_REFRESH,
    EVENT_SDCARD_MOUNTED,
    EVENT_SDCARD_UMOUNTED,
    EVENT_POPUP_RETURN_VALUE,  // a popup or the tab editor finished; its owner takes the result
    EVENT_ICON_MENU_EDITOR,    // the tab window switches to icon editing
    EVENT_EXTUDISK_MOUNTED,    // the external USB storage "/mnt/exUDISK"
    EVENT_EXTUDISK_UMOUNTED,
    EVENT_BLUETOOTH_OFF,
    EVENT_BLUETOOTH_ON,
    EVENT_WIFI_SWITCH_OFF,  // MONITOR_WIFI_SWITCH went to 0
    EVENT_WIFI_SWITCH_ON,
    EVENT_BLUETOOTH_SWITCH_OFF,  // MONITOR_BLUETOOTH_SWITCH went to 0
    EVENT_BLUETOOTH_SWITCH_ON,
    EVENT_REFRESH_ROMS,  // rebuild the ROM database of the list shown
    EVENT_WIFI_REMOVED,  // a saved network was removed
};

// Results of eventHandling (also of actions) that the frame loop acts on;
// any other value asks nothing of the stack.
enum LauncherStackCode : int {
    STACK_CLOSE = 60,            // close this window when it is not the last
    STACK_QUIT_WHEN_IDLE = 61,   // leave the launcher once no input is pending
    STACK_QUIT = 62,             // leave the launcher now
    STACK_CLOSE_TOP = 63,        // close the top window, even the last
    STACK_LIST_LEFT_EDGE = 64,   // the list cursor hit the left edge (no stack action)
    STACK_LIST_RIGHT_EDGE = 65,  // the same at the right edge
    STACK_ICON_EDGE = 66,        // the icon menu hit its edge
    STACK_BACK_HOME = 68,        // back from the tab window to the home window
};

// The message a poster logs when its event cannot be queued.
inline constexpr const char kPushFailed[] = "Failed to push SDL event\n";

// Queues an SDL user event with `code` (and the two data words) for the UI
// thread; callable from any thread. A push that fails logs `failure` (fixed
// text, not a format) and is not retried. True when the event was queued
// (false also when an event filter dropped it).
bool postEvent(int code, const char* failure = kPushFailed, void* data1 = nullptr, void* data2 = nullptr);

}  // namespace portico
