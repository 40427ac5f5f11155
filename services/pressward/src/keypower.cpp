#include "keypower.h"

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "flags.h"
#include "services/command.h"
#include "services/files.h"
#include "services/proc.h"
#include "statora/device.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/system_state.h"
#include "statora/volume.h"

namespace pressward {
namespace {

// A key event's value: 1 a press, 0 a release, 2 the kernel's repeat of a
// held key (neither).
bool isPress(int32_t value) {
    return value == 1;
}
bool isRelease(int32_t value) {
    return value == 0;
}

bool isStickAxis(uint16_t code) {
    return code == 0 || code == 1 || code == 3 || code == 4;
}

// A resting stick wanders within these.
constexpr int64_t kStickRest = 9999;
constexpr int64_t kStickJitter = 999;
// L2 and R2 count as held above this.
constexpr int32_t kTriggerHeld = 128;

constexpr size_t kShortcutTextMax = 127;
constexpr unsigned kDimLogEvery = 30;

void runScript(const char* script, const std::string& argument) {
    services::runCommand({script, argument});
}

void startScript(const char* script, const std::string& argument) {
    services::startCommand({script, argument});
}

}  // namespace

KeyPower::KeyPower(services::Clock& clock, services::Radio& radio, KeyShmInfo* record, std::string theme)
    : clock_(clock), radio_(radio), record_(record), theme_(std::move(theme)) {
    lastActivity_ = lastWake_ = clock_.nowMs();
}

Screen KeyPower::screen() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return screen_;
}

int64_t KeyPower::lastActivity() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return lastActivity_;
}

int64_t KeyPower::lastWake() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return lastWake_;
}

void KeyPower::save(const char* key, int value) {
    if (saveOneItemInSystemState(key, value) == 0)
        return;
    // The whole document, with the theme and the settings loaded at start.
    saveSystemState(record_, theme_.empty() ? nullptr : theme_.c_str());
}

// ---- the event loop ----

void KeyPower::handleEvent(uint16_t type, uint16_t code, int32_t value) {
    if (grabChanged_.exchange(false)) {
        selectHeld_ = false;
        startHeld_ = false;
        menuHeld_ = false;
    }
    if (type == kEventSync)
        return;
    if (type == kEventAxis) {
        const int64_t v = value;
        const bool noise =
            isStickAxis(code) && ((v >= -kStickRest && v <= kStickRest) ||
                                  (v >= lastAxis_ - kStickJitter && v <= lastAxis_ + kStickJitter));
        lastAxis_ = v;
        if (noise)
            return;
    }

    const bool power = type == kEventKey && code == kKeyPower;
    if (!power) {
        bool quitDim = false;
        {
            std::lock_guard<std::mutex> lock(stateMutex_);
            lastActivity_ = clock_.nowMs();
            if (screen_ == Screen::Dimmed) {
                screen_ = Screen::On;
                quitDim = true;
            }
        }
        if (quitDim) {
            tprintf("key %d %s , quit dimmed state\n", code, value != 0 ? "down" : "up");
            setLCDBrightness(slot(MONITOR_BRIGHTNESS));
        } else {
            tprintf("key %d %d %d , postpone dimmed state\n", type, code, value);
        }
    }

    if (type == kEventAxis) {
        if (code == kAxisZ)
            updateHotKeys(kKeyL2, value > kTriggerHeld);
        else if (code == kAxisRZ)
            updateHotKeys(kKeyR2, value > kTriggerHeld);
        return;
    }
    if (type != kEventKey)
        return;

    updateHotKeys(code, value);
    switch (code) {
        case kKeyVolumeDown:
        case kKeyVolumeUp:
            volumeKey(code, value);
            break;
        case kKeyL:
        case kKeyR:
            brightnessKey(code, value);
            break;
        case kKeySelect:
        case kKeyStart:
        case kKeyMenu:
            menuKey(code, value);
            break;
        case kKeyPower:
            powerKey(value);
            break;
        default:
            break;
    }
}

void KeyPower::stepVolume(int direction, bool repeat) {
    const int volume = slot(MONITOR_VOLUME);
    if (repeat)
        tprintf(direction < 0 ? "repeat volume down %d\n" : "repeat volume up %d\n", volume);
    else
        tprintf(direction < 0 ? "volume down %d\n" : "volume up %d\n", volume);
    if (direction < 0 ? volume <= 0 : volume >= kMaxVolume) {
        runScript(kVolumeMessage, std::to_string(direction < 0 ? 0 : kMaxVolume));
        return;
    }
    const int next = std::clamp(volume, 0, kMaxVolume) + direction;
    SetKeyShm(record_, MONITOR_VOLUME_CHANGED, 1);
    SetKeyShm(record_, MONITOR_VOLUME, next);
    sunxi_set_volume(next);
    runScript(kVolumeMessage, std::to_string(next));
    if (direction > 0)
        tprintf("save volume %d to system.json\n", next);
    save("vol", next);
}

void KeyPower::volumeKey(uint16_t code, int32_t value) {
    std::optional<int64_t>& pressedAt = code == kKeyVolumeDown ? volumeDownAt_ : volumeUpAt_;
    if (isRelease(value)) {
        // Always, so that a key released while the keys are off never
        // repeats on its own.
        std::lock_guard<std::mutex> lock(keyTimeMutex_);
        pressedAt.reset();
        return;
    }
    if ((screenOff() && !statora::flagExists(kStayAlive)) || statora::flagExists(kKeyTestMode))
        return;
    if (!isPress(value))
        return;
    stepVolume(code == kKeyVolumeDown ? -1 : 1, false);
    std::lock_guard<std::mutex> lock(keyTimeMutex_);
    if (!pressedAt)
        pressedAt = clock_.nowMs();
}

void KeyPower::stepBrightness(int direction) {
    tprintf(direction < 0 ? "brightness down\n" : "brightness up\n");
    const int next = std::clamp(slot(MONITOR_BRIGHTNESS), 0, kMaxBrightness) + direction;
    if (next < 0 || next > kMaxBrightness) {
        runScript(kBacklightMessage, std::to_string(next < 0 ? 0 : kMaxBrightness));
        return;
    }
    SetKeyShm(record_, MONITOR_BRIGHTNESS, next);
    setLCDBrightness(next);
    runScript(kBacklightMessage, std::to_string(next));
    save("brightness", next);
}

void KeyPower::brightnessKey(uint16_t code, int32_t value) {
    if (!isPress(value) || screenOff() || selectHeld_ || !startHeld_)
        return;
    stepBrightness(code == kKeyL ? -1 : 1);
}

void KeyPower::menuKey(uint16_t code, int32_t value) {
    if (screenOff())
        return;
    const bool held = value != 0;
    if (code == kKeySelect) {
        selectHeld_ = held;
        tprintf("select_pressed %d, menu_pressed %d\n", selectHeld_.load() ? 1 : 0, menuHeld_.load() ? 1 : 0);
    } else if (code == kKeyMenu) {
        menuHeld_ = held;
        tprintf("menu_pressed %d, select_pressed %d\n", menuHeld_.load() ? 1 : 0, selectHeld_.load() ? 1 : 0);
    } else {
        startHeld_ = held;
    }
}

void KeyPower::powerKey(int32_t value) {
    const int64_t now = clock_.nowMs();
    std::optional<int64_t> pressedAt;
    if (isRelease(value)) {
        std::lock_guard<std::mutex> lock(keyTimeMutex_);
        pressedAt = powerAt_;
        powerAt_.reset();
    }
    if (statora::flagExists(kKeyTestMode))
        return;
    tprintf("pressward power value %d\n", value);
    if (isPress(value)) {
        std::lock_guard<std::mutex> lock(keyTimeMutex_);
        if (!powerAt_)
            powerAt_ = now;
        return;
    }
    // A long press was the repeat thread's; a release without a press is
    // nothing.
    if (!isRelease(value) || !pressedAt || now - *pressedAt >= kLongPowerMs)
        return;
    shortPowerPress(now);
}

void KeyPower::shortPowerPress(int64_t now) {
    Screen was;
    int64_t wake;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        lastActivity_ = now;
        was = screen_;
        wake = lastWake_;
        if (was == Screen::Off)
            screen_ = Screen::On;
        else if (now - wake > kWakeIgnoreMs)
            screen_ = Screen::Off;
    }
    if (was == Screen::Off) {
        tprintf("power key up, turn on lcd\n");
        sunxi_set_volume(slot(MONITOR_VOLUME));
        setLCDBrightness(slot(MONITOR_BRIGHTNESS));
        setLEDEffectLR(1);
        statora::removeFlag(kSystemSuspend);
        if (wifiRan_)
            radio_.wifi_restart();
    } else if (now - wake <= kWakeIgnoreMs) {
        tprintf("power key up have been ignored, now(%ld)-lastwake(%ld)=%ld\n", static_cast<long>(now),
                static_cast<long>(wake), static_cast<long>(now - wake));
    } else {
        tprintf("power key up, turn off lcd\n");
        turnScreenOff(true);
    }
}

// The screen goes off (its state already set): sound, backlight and Wi-Fi
// off, the suspend flag left. The power key keeps the sound while something
// plays on ("/tmp/stay_alive") and leaves the flag last; the idle timer
// leaves it first.
void KeyPower::turnScreenOff(bool byPowerKey) {
    auto leaveFlag = [] {
        if (statora::createFlag(kSystemSuspend) != 0)
            tprintf("create %s fail: %s\n", kSystemSuspend, strerror(errno));
    };
    if (!byPowerKey)
        leaveFlag();
    if (!byPowerKey || !statora::flagExists(kStayAlive))
        sunxi_set_volume(0);
    setLCDKernelBrightness(0);
    setLEDEffectLR(5);
    wifiRan_ = radio_.wifi_stop();
    if (byPowerKey)
        leaveFlag();
}

void KeyPower::updateHotKeys(int code, int value) {
    const HotKeys::Update update = hotKeys_.update(code, value, clock_.nowMs());
    if (update.countChanged)
        writePressedCount(update.held);
    if (update.showPanel) {
        selectHeld_ = false;
        startHeld_ = false;
        menuHeld_ = false;
        requestPanel();
    }
}

void KeyPower::writePressedCount(int count) {
    if (count == 0) {
        if (statora::removeFlag(kKeyPressedCount) != 0)
            tprintf("cannot remove %s: %s\n", kKeyPressedCount, strerror(errno));
        return;
    }
    if (statora::replaceFile(kKeyPressedCount, (std::to_string(count) + "\n").c_str(), 0644) != 0)
        tprintf("cannot write %s: %s\n", kKeyPressedCount, strerror(errno));
}

void KeyPower::requestPanel() {
    if (services::check_process_exist("veilpane", true) < 0)
        return;
    tprintf("show veilpane\n");
    statora::createFlag(kShowPanel);
}

// ---- the key repeat thread ----

void KeyPower::repeatPass() {
    std::optional<int64_t> down, up, power;
    {
        std::lock_guard<std::mutex> lock(keyTimeMutex_);
        down = volumeDownAt_;
        up = volumeUpAt_;
        power = powerAt_;
    }
    const int64_t now = clock_.nowMs();
    if (power && now - *power > kPoweroffPowerMs) {
        tprintf("6seconds poweroff\n");
        statora::createFlag(kPoweroffFlag);
        services::runCommand({"poweroff"});
    } else if (power && now - *power >= kLongPowerMs) {
        const int game = services::check_process_exist("cmd_to_run.sh", false, true);
        tprintf("killapp %d\n", game);
        if (game >= 0)
            services::runCommand({kKillApps, std::to_string(game)});
        if (services::check_process_exist("veilpane") >= 0) {
            tprintf("hide veilpane\n");
            statora::createFlag(kHidePanel);
        }
    } else if (down && now - *down > kRepeatAfterMs) {
        stepVolume(-1, true);
    } else if (up && now - *up > kRepeatAfterMs) {
        stepVolume(1, true);
    }
}

// ---- the sleep thread ----

void KeyPower::loadShortcut() {
    char text[kShortcutTextMax + 1];
    Shortcut keys = {};
    if (services::read_to_buf(kHotKeyShow, text, kShortcutTextMax) >= 0)
        keys = parseShortcut(text);
    hotKeys_.setShortcut(keys);
    if (!shortcutLoaded_ || keys != loadedShortcut_)
        tprintf("osd shortcut %d %d %d %d\n", keys[0], keys[1], keys[2], keys[3]);
    loadedShortcut_ = keys;
    shortcutLoaded_ = true;
}

void KeyPower::sleepPass() {
    const bool grab = statora::flagExists(kGrabFlag);
    if (grab != grabSeen_)
        grabChanged_ = true;
    grabSeen_ = grab;

    const int dimSeconds = slot(MONITOR_DIM_TIME);
    const int64_t dimMs = dimSeconds > 0 ? static_cast<int64_t>(dimSeconds) * 1000 : 0;
    Screen state;
    int64_t last;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        state = screen_;
        last = lastActivity_;
    }
    const bool stayAlive = statora::flagExists(kStayAlive);
    loadShortcut();
    const int64_t now = clock_.nowMs();
    const int64_t idle = now - last;
    if (sleepPasses_++ % kDimLogEvery == 0) {
        tprintf("pressward dim seconds=%d, lcdoff=%d ms, sleep=%d ms, state=%d, %ld-%ld=%ld ms\n", dimSeconds,
                dimMs > 0 ? static_cast<int>(kOffAfterDimMs) : -1, static_cast<int>(kSuspendAfterOffMs),
                static_cast<int>(state), static_cast<long>(now), static_cast<long>(last),
                static_cast<long>(idle));
    }

    // A transition happens only while nothing has changed since the reading
    // (a key may have come in between).
    auto unchanged = [&] { return screen_ == state && lastActivity_ == last; };
    auto change = [&](Screen to) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (!unchanged())
            return false;
        screen_ = to;
        lastActivity_ = now;
        return true;
    };

    switch (state) {
        case Screen::On:
            if (dimMs > 0 && idle > dimMs && !statora::flagExists(kStayAwake) && change(Screen::Dimmed)) {
                tprintf("dim lcd now(%ld)-last(%ld)=%ld\n", static_cast<long>(now), static_cast<long>(last),
                        static_cast<long>(idle));
                setLCDKernelBrightness(1);
            }
            break;
        case Screen::Dimmed:
            if (dimMs > 0 && idle > kOffAfterDimMs && !statora::flagExists(kStayAwake)) {
                if (services::check_process_exist("mplayer") >= 0) {
                    tprintf("do not turn off lcd as mplayer is running. now(%ld)-last(%ld)=%ld\n",
                            static_cast<long>(now), static_cast<long>(last), static_cast<long>(idle));
                    change(Screen::Dimmed);
                } else if (change(Screen::Off)) {
                    tprintf("turn off lcd now(%ld)-last(%ld)=%ld\n", static_cast<long>(now),
                            static_cast<long>(last), static_cast<long>(idle));
                    turnScreenOff(false);
                }
            }
            break;
        case Screen::Off:
            if (!stayAlive && idle > kSuspendAfterOffMs) {
                bool still;
                {
                    std::lock_guard<std::mutex> lock(stateMutex_);
                    still = unchanged();
                }
                if (still)
                    suspend(now, last);
            }
            break;
    }
}

void KeyPower::suspend(int64_t now, int64_t last) {
    tprintf("preparing suspend now(%ld)-last(%ld)=%ld\n", static_cast<long>(now), static_cast<long>(last),
            static_cast<long>(now - last));
    sunxi_set_volume(0);
    setLCDKernelBrightness(0);
    const bool bluetooth = radio_.bluetooth_suspend();

    tprintf("system suspend\n");
    services::echoTo(kPowerStateNode, "mem");

    const bool wifi = wifiRan_;
    tprintf("system wakeup startbt %d , startwifi %d\n", bluetooth ? 1 : 0, wifi ? 1 : 0);
    sunxi_set_volume(slot(MONITOR_VOLUME));
    setLCDBrightness(slot(MONITOR_BRIGHTNESS));
    setLEDEffectLR(1);
    radio_.set_rfkill(true);
    if (wifi)
        radio_.wifi_restart();
    if (bluetooth)
        radio_.bluetooth_wake();

    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        screen_ = Screen::On;
        lastActivity_ = lastWake_ = clock_.nowMs();
    }
    statora::removeFlag(kSystemSuspend);
}

// ---- the routine check thread ----

void KeyPower::batteryChecks() {
    const int capacity = readBatteryCapacity();
    if (capacity < 0) {
        // An unreadable gauge is no empty battery.
        tprintf("battery capacity cannot be read, no battery check\n");
        return;
    }
    if (capacity < 2) {
        statora::createFlag(kPoweroffFlag);
        services::runCommand({"poweroff"});
    }
    const bool blinkTest = statora::flagExists(kBlinkTestFlag);
    if (capacity > 10 && !blinkTest)
        return;
    runScript(kLowBatteryLed, "1");
    const int level = blinkTest ? (capacity + 3) % 10 : capacity;
    if (lowMessages_ % (level > 5 ? 6 : 3) == 1)
        startScript(kBatteryLowMessage, std::to_string(level));
    ++lowMessages_;
    lowBatteryShown_ = true;
}

void KeyPower::routinePass() {
    radio_.bluetooth_audio_check();
    // The charger messages show the charge; 0 when it cannot be read.
    auto percent = [] { return std::to_string(std::max(readBatteryCapacity(), 0)) + "%"; };
    if (ischarging() || isUsbOnline()) {
        if (lowBatteryShown_) {
            setLEDEffectM(0);
            setLEDEffectLR(0);
            runScript(kLowBatteryLed, "0");
        }
        if (!chargingShown_)
            startScript(kChargerOnMessage, percent());
        chargingShown_ = true;
        lowBatteryShown_ = false;
    } else {
        if (routinePasses_ % 10 == 1)
            batteryChecks();
        if (chargingShown_) {
            startScript(kChargerOffMessage, percent());
            chargingShown_ = false;
        }
    }
    ++routinePasses_;
}

void KeyPower::startThreads() {
    std::thread([this] {
        for (;;) {
            clock_.sleepMs(100);
            repeatPass();
        }
    }).detach();
    std::thread([this] {
        for (;;) {
            clock_.sleepMs(1000);
            sleepPass();
        }
    }).detach();
    std::thread([this] {
        for (;;) {
            routinePass();
            clock_.sleepMs(1000);
        }
    }).detach();
}

}  // namespace pressward
