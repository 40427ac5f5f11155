// The hardware requests: empty files (a number for the two values) that
// other programs leave in /tmp/system for the hardware request service,
// which carries each out and removes it, and its status answer.
#pragma once

namespace services {

inline constexpr const char* kSystemRequestFolder = "/tmp/system";

inline constexpr const char* kWifiTurnOn = "wifi_turn_on";
inline constexpr const char* kWifiTurnOff = "wifi_turn_off";
inline constexpr const char* kBluetoothTurnOn = "bluetooth_turn_on";
inline constexpr const char* kBluetoothTurnOff = "bluetooth_turn_off";
inline constexpr const char* kLedTurnOn = "led_turn_on";
inline constexpr const char* kLedTurnOff = "led_turn_off";
inline constexpr const char* kRumbleTurnOn = "rumble_turn_on";
inline constexpr const char* kRumbleTurnOff = "rumble_turn_off";
inline constexpr const char* kGetStatus = "get_status";
inline constexpr const char* kSetVolume = "set_volume";          // a decimal number, 0..20
inline constexpr const char* kSetBrightness = "set_brightness";  // a decimal number, 0..10
// The answer to kGetStatus, beside the requests.
inline constexpr const char* kSystemStatus = "status";

// Leaves the empty request `name`, as the shell's touch does (the launcher
// turns Bluetooth off at its start with kBluetoothTurnOff): 0, or -1 with
// errno set (ENOENT while the service has not made its folder).
int leaveSystemRequest(const char* name, const char* folder = kSystemRequestFolder);

}  // namespace services
