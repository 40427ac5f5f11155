// The files pressward keeps or tests, and the device's scripts it runs.
#pragma once

namespace pressward {

// Power state flags: their existence is the message.
inline constexpr const char* kSystemSuspend = "/tmp/system_suspend";   // the screen is off, suspend pending
inline constexpr const char* kStayAlive = "/tmp/stay_alive";           // keep running through screen-off
inline constexpr const char* kStayAwake = "/tmp/stay_awake";           // never dim or turn off on idleness
inline constexpr const char* kKeyTestMode = "/tmp/keytestmode";        // volume and power keys do nothing
inline constexpr const char* kPoweroffFlag = "/tmp/poweroff_flag";     // a power-off is under way
inline constexpr const char* kBlinkTestFlag = "/tmp/blink_test_flag";  // low-battery indication test

// The input daemon's mark that the on-screen display holds the devices.
inline constexpr const char* kGrabFlag = "/tmp/padrelay/grab";

// The on-screen display's panel.
inline constexpr const char* kHotKeyShow = "/tmp/kavlon_osd/hotkeyshow";
inline constexpr const char* kKeyPressedCount = "/tmp/kavlon_osd/keypressedcount";
inline constexpr const char* kShowPanel = "/tmp/show_dezu";
inline constexpr const char* kHidePanel = "/tmp/hide_dezu";

// The kernel's sleep.
inline constexpr const char* kPowerStateNode = "/sys/power/state";

// The device's scripts.
inline constexpr const char* kVolumeMessage = "/usr/kavlon/osd/show_volume_msg.sh";
inline constexpr const char* kBacklightMessage = "/usr/kavlon/osd/show_backlight_msg.sh";
inline constexpr const char* kBatteryLowMessage = "/usr/kavlon/osd/show_battery_low_msg.sh";
inline constexpr const char* kChargerOnMessage = "/usr/kavlon/osd/show_charger_on_msg.sh";
inline constexpr const char* kChargerOffMessage = "/usr/kavlon/osd/show_charger_off_msg.sh";
inline constexpr const char* kLowBatteryLed = "/usr/kavlon/bin/low_battery_led.sh";
inline constexpr const char* kKillApps = "/usr/kavlon/bin/kill_apps.sh";

// The input devices.
inline constexpr const char* kInputFolder = "/dev/input";

}  // namespace pressward
