// The launcher's watchers: the status thread ("statroutinethread", battery,
// charger and Wi-Fi mode once a second), the hot-plug thread
// ("hotplugthread", the SD card, the external USB storage, wired headphones
// and a Bluetooth audio device ten times a second) and the Wi-Fi monitor
// (the toolkit's poll and record, run by the launcher's own loop with its
// callback, scan and DHCP duties). Each tells the UI thread what changed only
// by posting launcher events.
#pragma once

#include <SDL2/SDL.h>

#include <panora/devstatus.h>

// The status thread's control, made by the start-up before the thread runs.
extern int routine_thread_run;
extern SDL_mutex* routine_thread_lock;
extern SDL_cond* routine_thread_cond;

// Body of "statroutinethread": until routine_thread_run is 0, once a second
// posts EVENT_BATTERY when the capacity or charger changed and
// EVENT_WIFI_REFRESH when the Wi-Fi mode, stage or network name did. 0.
int routine_thread(void* arg);
// Clears routine_thread_run under its lock and wakes the thread.
void stopRoutineThread();

// Body of "hotplugthread": storage events for "/mnt/SDCARD" and
// "/mnt/exUDISK" (none for what is mounted when it starts), EVENT_HOTPLUG
// for "/dev/dsp1" at once and for a Bluetooth audio device two seconds after
// the last change. -1 when it ends.
int hotplug_thread(void* arg);
// Starts "hotplugthread"; null when it cannot start.
SDL_Thread* startHotplugThread();
// True once the hot-plug thread has noted what is present at its start
// and watches for changes.
bool hotplugThreadWatching();
// Clears the hot-plug thread's run flag under its lock and wakes it (nothing
// while it does not run).
void stopHotplugThread();
// The hot-plug thread's pending Bluetooth notice: posts EVENT_HOTPLUG once.
Uint32 delay_bt_hotplug_msg(Uint32 interval, void* param);

// True when a line of "/proc/mounts" contains needle; false also when the
// table cannot be read.
bool isMounted(const char* needle);

// The monitor thread runs while set; its callback (null for none).
extern int s_wifi_mon_started;
extern void (*s_wifi_monitor_cb)(WPA_MSG* msg);
// Body of the Wi-Fi monitor thread: every 3 s while wpa_supplicant runs, a
// poll published as g_wpa_msg and handed to the callback; then the scan and
// DHCP requests of the Wi-Fi pages.
void* thread_wifi_monitor(void* arg);
// Clears g_wpa_msg, sets cb and starts the monitor as a detached thread
// unless one runs ("wifi monitor already started.").
void startLauncherWifiMonitor(void (*cb)(WPA_MSG* msg));
// Marks the monitor stopped and removes its callback, then waits at most
// waitMs for the thread to leave. Once this returns the callback is never
// called again.
void stopLauncherWifiMonitor(int waitMs);
// The launcher's callback: keeps the radio in the mode the switches ask for
// and starts the DHCP client once connected.
void s_main_wifi_status_cb(WPA_MSG* msg);
