#include "portico/threads.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <statora/device.h>
#include <statora/flagfile.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include "portico/events.h"
#include "portico/system/bluetooth.h"
#include "portico/system/wifi.h"

int routine_thread_run = 0;
SDL_mutex* routine_thread_lock = nullptr;
SDL_cond* routine_thread_cond = nullptr;

int s_wifi_mon_started = 0;
void (*s_wifi_monitor_cb)(WPA_MSG* msg) = nullptr;

using namespace portico;

namespace {

constexpr const char* kSdcard = "/mnt/SDCARD";
constexpr const char* kExtUdisk = "/mnt/exUDISK";
constexpr const char* kHeadphoneDevice = "/dev/dsp1";
constexpr const char* kBtManager = "pairwell";
constexpr int kAudioWired = 2;
constexpr int kAudioBluetooth = 3;

bool processRuns(const char* name) {
    return check_process_exist(name, 0) > 0;
}

// The Wi-Fi mode as the status bar shows it: 1 no Wi-Fi process, 2 client,
// 3 hotspot.
struct RoutineMemory {
    int capacity = 0;
    int charging = -2;
    int stage = -1;
    int mode = -1;
    std::string ssid;
};

void postWifiRefresh(RoutineMemory& last, int mode) {
    tprintf("wifi refresh event\n");
    last.mode = mode;
    portico::postEvent(EVENT_WIFI_REFRESH);
}

void routineTick(RoutineMemory& last) {
    // A missing capacity file reads 0. The last raw reading is compared, so
    // a capacity of 0 posts once, not every second.
    int capacity = readBatteryADC();
    int charging = ischarging() ? 1 : 0;
    if (capacity != last.capacity || charging != last.charging) {
        last.capacity = capacity;
        last.charging = charging;
        portico::postEvent(EVENT_BATTERY);
    }
    if (processRuns("wpa_supplicant")) {
        WPA_MSG msg = readWifiStatus();
        if (msg.state != last.stage || last.ssid != msg.ssid) {
            last.stage = msg.state;
            last.ssid = msg.ssid;
            postWifiRefresh(last, 2);
        } else if (last.mode != 2) {
            postWifiRefresh(last, 2);
        }
    } else {
        int mode = processRuns("hostapd") ? 3 : 1;
        if (mode != last.mode)
            postWifiRefresh(last, mode);
    }
}

// The hot-plug thread's lock, condition and run flag.
std::atomic<SDL_mutex*> sPlugLock{nullptr};
SDL_cond* sPlugCond = nullptr;
int sRun = 0;
// A stop asked before the thread has made its lock: it then never runs.
std::atomic<bool> sHotplugStopAsked{false};
std::atomic<bool> sHotplugWatching{false};
std::vector<int> sDevs;
SDL_TimerID sBtTimer = 0;

bool holds(int kind) {
    return std::find(sDevs.begin(), sDevs.end(), kind) != sDevs.end();
}

void drop(int kind) {
    sDevs.erase(std::remove(sDevs.begin(), sDevs.end(), kind), sDevs.end());
}

void armBtNotice() {
    if (sBtTimer)
        SDL_RemoveTimer(sBtTimer);
    sBtTimer = SDL_AddTimer(2000, delay_bt_hotplug_msg, nullptr);
}

int btAudioState(std::string& address) {
    return processRuns(kBtManager) ? getSpecifcBTDev("audio", address) : 0;
}

void watchBluetooth(int& state) {
    std::string address;
    int now = btAudioState(address);
    if (now == state)
        return;
    state = now;
    if (now) {
        if (!holds(kAudioBluetooth)) {
            armBtNotice();
            sDevs.push_back(kAudioBluetooth);
        }
        tprintf("bt dev %s:%s found\n", "", address.c_str());
        statora::runProgram({"amixer", "-D", "bluealsa"}, {.nullInput = true});
    } else if (holds(kAudioBluetooth)) {
        armBtNotice();
        drop(kAudioBluetooth);
        tprintf("bt dev removed\n");
    }
}

void watchMount(const char* path, bool& mounted, const char* on, int onCode, const char* off, int offCode,
                const char* failure) {
    bool now = isMounted(path);
    if (now == mounted)
        return;
    mounted = now;
    tprintf("%s", now ? on : off);
    portico::postEvent(now ? onCode : offCode, failure);
}

void watchHeadphones() {
    bool present = access(kHeadphoneDevice, R_OK) == 0;
    if (present == holds(kAudioWired))
        return;
    portico::postEvent(EVENT_HOTPLUG, "Failed to push hotplug SDL event\n");
    if (present) {
        sDevs.push_back(kAudioWired);
        tprintf("headphone found\n");
    } else {
        drop(kAudioWired);
        tprintf("headphone removed\n");
    }
}

// The monitor's control: the callback runs under mMutex, so once the stop
// has cleared it no callback is running or will run.
struct WifiMonitor {
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;  // a thread is inside its loop
};

WifiMonitor& monitor() {
    static WifiMonitor sMonitor;
    return sMonitor;
}

// Sleeps ms unless the monitor is stopped first; false once it is.
bool monitorSleep(std::unique_lock<std::mutex>& lock, int ms) {
    monitor().wake.wait_for(lock, std::chrono::milliseconds(ms), [] { return !s_wifi_mon_started; });
    return s_wifi_mon_started != 0;
}

}  // namespace

int routine_thread(void*) {
    RoutineMemory last;
    SDL_LockMutex(routine_thread_lock);
    while (routine_thread_run == 1) {
        SDL_CondWaitTimeout(routine_thread_cond, routine_thread_lock, 1000);
        if (routine_thread_run == 0)
            break;
        SDL_UnlockMutex(routine_thread_lock);
        routineTick(last);
        SDL_LockMutex(routine_thread_lock);
    }
    SDL_UnlockMutex(routine_thread_lock);
    return 0;
}

void stopRoutineThread() {
    if (!routine_thread_lock)
        return;
    SDL_LockMutex(routine_thread_lock);
    routine_thread_run = 0;
    SDL_CondSignal(routine_thread_cond);
    SDL_UnlockMutex(routine_thread_lock);
}

bool isMounted(const char* needle) {
    FILE* mounts = fopen("/proc/mounts", "r");
    if (!mounts)
        return false;
    char* line = nullptr;
    size_t size = 0;
    bool found = false;
    while (!found && getline(&line, &size, mounts) > 0) found = strstr(line, needle) != nullptr;
    free(line);
    fclose(mounts);
    return found;
}

Uint32 delay_bt_hotplug_msg(Uint32, void*) {
    tprintf("send bt hotplug event\n");
    portico::postEvent(EVENT_HOTPLUG, "Failed to pus bt hotplug L event\n");
    return 0;
}

int hotplug_thread(void*) {
    bool sdcard = isMounted(kSdcard);
    bool extUdisk = isMounted(kExtUdisk);
    sDevs.clear();
    SDL_mutex* lock = SDL_CreateMutex();
    sPlugCond = lock ? SDL_CreateCond() : nullptr;
    if (!sPlugCond) {
        SDL_DestroyMutex(lock);
        return -1;
    }
    sPlugLock = lock;
    SDL_LockMutex(lock);
    sRun = sHotplugStopAsked ? 0 : 1;
    SDL_UnlockMutex(lock);
    std::string address;
    int btState = btAudioState(address);
    Uint64 lastBtCheck = SDL_GetTicks64();
    sHotplugWatching = true;
    for (;;) {
        SDL_LockMutex(lock);
        if (sRun)
            SDL_CondWaitTimeout(sPlugCond, lock, 100);
        bool run = sRun != 0;
        SDL_UnlockMutex(lock);
        if (!run)
            break;
        Uint64 now = SDL_GetTicks64();
        if (now - lastBtCheck >= 1000) {
            lastBtCheck = now;
            watchBluetooth(btState);
        }
        watchMount(kSdcard, sdcard, "sdcard mounted\n", EVENT_SDCARD_MOUNTED, "sdcard umounted\n",
                   EVENT_SDCARD_UMOUNTED, "Failed to push sdcard SDL event\n");
        watchMount(kExtUdisk, extUdisk, "extudisk mounted\n", EVENT_EXTUDISK_MOUNTED, "extudisk umounted\n",
                   EVENT_EXTUDISK_UMOUNTED, "Failed to push ext udisk SDL event\n");
        watchHeadphones();
    }
    // Only a stop ends the loop, and it has let go of the lock by now.
    sHotplugWatching = false;
    sPlugLock = nullptr;
    SDL_DestroyCond(sPlugCond);
    sPlugCond = nullptr;
    SDL_DestroyMutex(lock);
    if (sBtTimer)
        SDL_RemoveTimer(sBtTimer);
    sBtTimer = 0;
    return -1;
}

SDL_Thread* startHotplugThread() {
    sHotplugStopAsked = false;
    return SDL_CreateThread(hotplug_thread, "hotplugthread", nullptr);
}

bool hotplugThreadWatching() {
    return sHotplugWatching;
}

void stopHotplugThread() {
    sHotplugStopAsked = true;
    SDL_mutex* lock = sPlugLock;
    if (!lock)
        return;
    SDL_LockMutex(lock);
    sRun = 0;
    SDL_CondSignal(sPlugCond);
    SDL_UnlockMutex(lock);
}

void* thread_wifi_monitor(void*) {
    tprintf("%s pid %u tid %u (0x%x)\n", "new thread_wifi_monitor:", static_cast<unsigned>(getpid()),
            static_cast<unsigned>(syscall(SYS_gettid)), static_cast<unsigned>(syscall(SYS_gettid)));
    std::unique_lock lock(monitor().mutex);
    while (s_wifi_mon_started) {
        lock.unlock();
        bool polled = processRuns("wpa_supplicant");
        WPA_MSG msg{};
        if (polled) {
            msg = rx_get_wpa_msg();
            publishWifiStatus(msg);
        }
        lock.lock();
        if (polled && s_wifi_mon_started && s_wifi_monitor_cb)
            s_wifi_monitor_cb(&msg);
        if (!s_wifi_mon_started)
            break;
        lock.unlock();
        if (s_do_scan)
            rx_wifi_do_scan();
        bool dhcp = s_do_wait_dhcp != 0;
        if (dhcp) {
            g_wifi_busy = 1;
            statora::runProgram({"killall", "-9", "udhcpc"}, {.nullInput = true});
        }
        lock.lock();
        if (dhcp) {
            monitorSleep(lock, 5000);
            lock.unlock();
            statora::runProgram({"udhcpc", "-i", "wlan0"}, {.nullInput = true});
            g_wifi_busy = 0;
            s_do_wait_dhcp = 0;
            lock.lock();
        } else {
            monitorSleep(lock, 3000);
        }
    }
    monitor().running = false;
    monitor().wake.notify_all();
    return nullptr;
}

void startLauncherWifiMonitor(void (*cb)(WPA_MSG* msg)) {
    publishWifiStatus(WPA_MSG{});
    std::lock_guard lock(monitor().mutex);
    s_wifi_monitor_cb = cb;
    s_wifi_mon_started = 1;
    if (monitor().running) {
        tprintf("wifi monitor already started.\n");
        return;
    }
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&thread, &attr, thread_wifi_monitor, nullptr) == 0) {
        monitor().running = true;
        tprintf("wifi monitor start...\n");
    } else {
        s_wifi_mon_started = 0;
        tprintf("wifi monitor cannot start\n");
    }
    pthread_attr_destroy(&attr);
}

void stopLauncherWifiMonitor(int waitMs) {
    std::unique_lock lock(monitor().mutex);
    s_wifi_mon_started = 0;
    s_wifi_monitor_cb = nullptr;
    monitor().wake.notify_all();
    monitor().wake.wait_for(lock, std::chrono::milliseconds(waitMs), [] { return !monitor().running; });
}

void s_main_wifi_status_cb(WPA_MSG* msg) {
    static bool sLogged = false;
    if (statora::flagExists("/tmp/wifi_verbose"))
        tprintf("status SSID [%s]: IP:[%s] RSSI:%d\n", msg->ssid, msg->ip, msg->rssi);
    int wifi = GetKeyShm(&gShmInfo, MONITOR_WIFI_SWITCH);
    int hostap = GetKeyShm(&gShmInfo, MONITOR_HOSTAP_SWITCH);
    if (!sLogged) {
        sLogged = true;
        tprintf("wififlag %d, hostapflag %d\n", wifi, hostap);
    }
    if (hostap) {
        if (processRuns("wpa_supplicant")) {
            swicth2ApMode();
            recordWifiMac();
        }
        return;
    }
    if (!wifi) {
        statora::runProgram({"killall", "-9", "wpa_supplicant"}, {.nullInput = true});
        return;
    }
    if (msg->state == 4 && !processRuns("udhcpc"))
        statora::startProgram({"udhcpc", "-i", "wlan0"});
    recordWifiMac();
}
