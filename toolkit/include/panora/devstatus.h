// What the device is doing, for the status icons and the programs: the
// battery and charger (libstatora's readBatteryADC, ischarging and
// isUsbOnline, from statora/device.h), which Wi-Fi mode runs, and the Wi-Fi
// client's state as a monitor thread keeps it. With small helpers programs
// share: process lookup by name, hexadecimal digits, whole-file reads and
// writes and a wall clock in milliseconds.
#ifndef PANORA_DEVSTATUS_H
#define PANORA_DEVSTATUS_H

#include <stdint.h>

#include <statora/device.h>

#include "panora/export.h"

// The Wi-Fi client's state as wpa_supplicant reports it.
struct WPA_MSG {
    int32_t state;      // 4 connected, 1 inactive, 2 scanning, 6 4-way handshake, 0 anything else
    char ssid[64];      // network name, NUL-terminated
    char ip[24];        // IPv4 address text
    int32_t rssi;       // dBm
    int32_t linkspeed;  // Mbit/s
    int32_t noise;
    int32_t freq;  // MHz
    int32_t id;    // network id of the connection
};

// The last record published (all zero before the first). The monitor
// replaces it under a lock: readers that may run beside it take a copy with
// readWifiStatus rather than reading the fields here.
PANORA_API extern WPA_MSG g_wpa_msg;

// Clears g_wpa_msg and starts the monitor thread unless it runs: every 3 s
// while a wpa_supplicant process exists it polls wpa_cli and publishes the
// record. A start right after a stop keeps the one thread.
PANORA_API void rx_wifi_monitor_start();
// Asks the monitor thread to end; it leaves without finishing its sleep.
PANORA_API void rx_wifi_monitor_stop();
// The address of g_wpa_msg.
PANORA_API WPA_MSG* rx_wifi_status();
// One poll: "wpa_cli -p /etc/wifi/sockets -i wlan0" with "status", then
// with "signal_poll", both answers read through a pipe and parsed.
PANORA_API WPA_MSG rx_get_wpa_msg();

// The monitor with another period (rx_wifi_monitor_start is 3000 ms).
PANORA_API void startWifiMonitor(int periodMs);
// The record parsed from wpa_cli's answers: each "label=value" line read
// from the start of its line (the value up to the next blank; the SSID up
// to the line's end, its "\xHH" escapes decoded). A missing label or a
// value that does not parse leaves its field zero.
PANORA_API WPA_MSG parseWpaStatus(const char* text);
// Replaces g_wpa_msg with msg under its lock; a monitor loop of another
// program publishes its polls through this too.
PANORA_API void publishWifiStatus(const WPA_MSG& msg);
// A copy of g_wpa_msg taken under its lock: never half of one record.
PANORA_API WPA_MSG readWifiStatus();

// 2 while a wpa_supplicant process runs, else 3 while hostapd runs, else 1.
PANORA_API int getWifiMode();
// Signal bars for an RSSI in dBm: 0 outside -126..127, 1 below -80, 2 for
// -80..-71, 3 from -70.
PANORA_API int rssi2Level(int rssi);
// The pid of the first process (in /proc's order) whose program path
// (argv[0]) holds name followed by its end or a blank, or -1. verbose logs
// the steps.
PANORA_API int check_process_exist(const char* name, int verbose);

// 0..15 for a hexadecimal digit, 255 for any other character.
PANORA_API unsigned char CharToHex(unsigned char c);
// '0'..'9', 'A'..'F' for 0..15, 255 above.
PANORA_API unsigned char HexToChar(unsigned char v);

// Writes size bytes to path (created or truncated); "can not open %s" on
// standard output when it cannot be opened.
PANORA_API void dumpToFile(const char* path, const void* data, int size);
// The text without its NUL; nothing for a null text.
PANORA_API void fileWriteString(const char* path, const char* text);
// The value in decimal, no line end.
PANORA_API void fileWriteInt(const char* path, int value);
// Reads the whole file into buffer, which must hold it: the byte count, 0
// when it cannot be opened. Not terminated.
PANORA_API int fileToMem(const char* path, void* buffer);
// Reads at most size - 1 bytes of the file into buffer and terminates them:
// the byte count, 0 (an empty text) when it cannot be opened.
PANORA_API int fileToMem(const char* path, void* buffer, int size);

// Wall-clock time in milliseconds.
PANORA_API int64_t systemms();

#endif
