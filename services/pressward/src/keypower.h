// pressward's keys and power: the volume, brightness and power keys, the
// on-screen display's shortcut, dimming, screen-off and suspend after a
// time without input, and the battery and charger messages.
//
// The event handler runs on the event loop; the three passes are the work of
// the key repeat thread (every 100 ms), the sleep thread (every second) and
// the routine check thread (every second). Each is a function of the state,
// the clock and the files, so tests call them on a stepped clock.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "hotkeys.h"
#include "services/clock.h"
#include "services/radio.h"
#include "statora/keyshm.h"

namespace pressward {

// Input event types and codes, with the kernel's values.
inline constexpr uint16_t kEventSync = 0;
inline constexpr uint16_t kEventKey = 1;
inline constexpr uint16_t kEventAxis = 3;
inline constexpr uint16_t kKeyVolumeDown = 114;
inline constexpr uint16_t kKeyVolumeUp = 115;
inline constexpr uint16_t kKeyPower = 116;
inline constexpr uint16_t kAxisZ = 2;   // L2
inline constexpr uint16_t kAxisRZ = 5;  // R2

inline constexpr int kMaxVolume = 20;
inline constexpr int kMaxBrightness = 10;

// The screen.
enum class Screen : int8_t { On = 0, Dimmed = 1, Off = 2 };

// Times, in milliseconds.
inline constexpr int64_t kLongPowerMs = 1500;      // closes the running game
inline constexpr int64_t kPoweroffPowerMs = 5999;  // held longer: power off
inline constexpr int64_t kRepeatAfterMs = 500;     // a held volume key repeats
inline constexpr int64_t kWakeIgnoreMs = 50;       // a power release this soon after wake-up
inline constexpr int64_t kOffAfterDimMs = 60000;
inline constexpr int64_t kSuspendAfterOffMs = 10000;

class KeyPower {
public:
    // `theme` is the theme folder loadSystemState gave at start (empty: none);
    // the whole-document save keeps it.
    KeyPower(services::Clock& clock, services::Radio& radio, KeyShmInfo* record, std::string theme);

    // One input event.
    void handleEvent(uint16_t type, uint16_t code, int32_t value);
    // The key repeat thread's pass: power-off, closing the game, volume repeat.
    void repeatPass();
    // The sleep thread's pass: the grab mark, the shortcut file, dimming,
    // screen-off and suspend.
    void sleepPass();
    // The routine check thread's pass: the Bluetooth audio stack, the
    // charger and the battery.
    void routinePass();

    // Starts the three threads, detached; they never end.
    void startThreads();

    Screen screen() const;
    int64_t lastActivity() const;
    int64_t lastWake() const;
    const HotKeys& hotKeys() const { return hotKeys_; }

private:
    int slot(MonitorValue key) const { return GetKeyShm(record_, key); }
    bool screenOff() const { return screen() == Screen::Off; }
    // Saves one item, the whole document when that fails.
    void save(const char* key, int value);
    void stepVolume(int direction, bool repeat);
    void stepBrightness(int direction);
    void volumeKey(uint16_t code, int32_t value);
    void brightnessKey(uint16_t code, int32_t value);
    void menuKey(uint16_t code, int32_t value);
    void powerKey(int32_t value);
    void shortPowerPress(int64_t now);
    void updateHotKeys(int code, int value);
    void writePressedCount(int count);
    void requestPanel();
    void loadShortcut();
    void turnScreenOff(bool byPowerKey);
    void suspend(int64_t now, int64_t last);
    void batteryChecks();

    services::Clock& clock_;
    services::Radio& radio_;
    KeyShmInfo* record_;
    std::string theme_;

    // The state lock: screen, last activity, last wake-up.
    mutable std::mutex stateMutex_;
    Screen screen_ = Screen::On;
    int64_t lastActivity_;
    int64_t lastWake_;

    // The key-time lock: when the held keys were pressed.
    std::mutex keyTimeMutex_;
    std::optional<int64_t> volumeDownAt_;
    std::optional<int64_t> volumeUpAt_;
    std::optional<int64_t> powerAt_;

    HotKeys hotKeys_;
    std::atomic<bool> selectHeld_{false};
    std::atomic<bool> startHeld_{false};
    std::atomic<bool> menuHeld_{false};
    std::atomic<bool> grabChanged_{false};
    std::atomic<bool> wifiRan_{false};
    Shortcut loadedShortcut_ = {};  // the sleep thread's last reading, for its log line
    bool shortcutLoaded_ = false;

    // The event loop's.
    int64_t lastAxis_ = 0;

    // The sleep thread's.
    bool grabSeen_ = false;
    unsigned sleepPasses_ = 0;

    // The routine check thread's.
    unsigned routinePasses_ = 0;
    bool chargingShown_ = false;
    bool lowBatteryShown_ = false;
    unsigned lowMessages_ = 0;
};

}  // namespace pressward
