// portico's start-up and shutdown: main brings the launcher up in one fixed
// order (settings, the files other programs read, the display layer, SDL,
// audio, the theme, the strings, the watcher threads, the catalogue), runs
// the frame loop over the restored window stack and takes everything down
// again. Each group of steps is a function of its own, so a test can run the
// start-up in-process up to the window stack.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "portico/window.h"

// Feature switches of features.json: "bluetooth" and "battemp" (0 when the
// file or the key is missing).
extern int sBluetoothEnable;
extern int sEnableBatteryTemp;
// The display driver, open for the whole run (-1 before).
extern int s_disp_fd;
// The home screen's tab window (type 0) while one exists; it lives on the
// stack.
extern KavlosWindow* gMainWindow;

namespace portico {

inline constexpr const char* kFeaturesFiles[] = {"/mnt/SDCARD/features.json", "/usr/kavlon/features.json"};
inline constexpr const char* kStoreUrlsFile = "/mnt/SDCARD/System/storeurls.json";
inline constexpr const char* kOsdThemeFile = "/tmp/kavlon_osd/theme_file";
inline constexpr const char* kMusicThemeFile = "/tmp/kavlon_music/theme_file";
inline constexpr const char* kHotkeyShowFile = "/tmp/kavlon_osd/hotkeyshow";
inline constexpr const char* kLocalTime = "/tmp/localtime";
inline constexpr const char* kZoneInfo = "/usr/share/zoneinfo";
// The store server used when storeurls.json names none.
inline constexpr const char* kDefaultStoreHost = PORTICO_DEFAULT_STORE_HOST;

// Step 2: the feature switches; "suspend": 0 makes "/tmp/stay_awake".
void readFeatures();
// Step 5: the theme folder for the display daemon and the music service.
void handOverTheme();
// Steps 6 and 7: the radio mode the switches ask for, the Wi-Fi monitor.
void startWifi();
// Step 8: the Bluetooth manager's request FIFO and the answer reader.
void startBluetooth();
// Step 10: the UI layer's alpha on the display driver.
void prepareDisplayLayer();
// Steps 11 to 13: the joystick hints, the controller mappings, the
// joysticks.
void startJoysticks();
// Step 14: Bluetooth audio when a connected device is found.
void chooseAudioDevice();
// Step 15: the mixer and the screen; false after the failure's messages.
bool openMixer();
bool openScreen();
// Steps 16 and 17.
void applyLeds();
// Step 18: "/tmp/localtime" to the stored zone's file, when that is an
// existing regular file below kZoneInfo; otherwise the old link stays.
void linkTimeZone();
// Step 19: the network time service as the setting asks.
void applyNetworkTime();
// Steps 20 and 22: the themes, then the stored theme or the built-in one;
// false when it cannot be loaded.
bool loadStartTheme();
// Step 21: the CPU frequency governor and limits.
void setCpuFrequency();
// Step 23: the internal storage's folders.
void makeInternalFolders();
// Step 24: the OSD shortcut's name for the key daemon (0 to 21 only).
void writeHotkeyShow();
// Steps 25 and 26: the store's records and its servers.
void loadStoreUrls();
// Step 27: the card's folders and licences, unless the card is another
// system's.
void makeCardFolders();
// Step 29: the status and hot-plug threads.
void startWatchThreads();
// Step 30: the rumble motor's reset and voltage.
void applyRumble();
// Steps 33 and 34: volume, key map, brightness, background music.
void applyVolumeAndKeys();
// Step 35: the ROM counts on "enableswapthread" under the loading screen.
void countRoms();
// Step 36: the window stack from the window state file (deleted once read),
// else the home and tab windows; then the list positions.
void restoreWindows(std::vector<KavlosWindow*>& stack);

// Steps 1 to 36; -1 when the frame loop may run, else the exit status.
// Failures after SDL has started end the process through cleanup(2).
int startUp(int argc, char** argv, std::vector<KavlosWindow*>& stack);
// The shutdown after the frame loop: the threads told to stop first, then
// the record detached, the recent list written, SDL closed.
void shutDown(std::vector<KavlosWindow*>& stack);
// The Wi-Fi monitor (its callback never called again once this returns)
// and the Bluetooth answer reader told to stop, then the settings record
// detached.
void detachSettings();

// Everything main does; its exit status.
int porticoMain(int argc, char** argv);

}  // namespace portico

// "kavlon_show" to "no", the mixer, the font library and SDL closed,
// "quit"; a code other than 0 ends the process with it.
void cleanup(int code);
