#include "portico/input.h"

#include <stdlib.h>

#include <string>

#include <panora/clock.h>
#include <panora/devstatus.h>
#include <panora/inputcore.h>
#include <statora/flagfile.h>
#include <statora/keycodes.h>
#include <statora/logger.h>
#include <statora/volume.h>

#include "portico/events.h"
#include "portico/settings.h"
#include "portico/system/bluetooth.h"
#include "portico/window.h"

std::atomic<bool> smixeropend{true};
SDL_Joystick* gJoystick[kJoystickSlots] = {};

namespace {

// wait_event's state between calls (UI thread only).
struct LauncherInput {
    GrabWatch grab;
    HotKeyState keys;
    // A stick direction is past its threshold and its code was given
    // (entries KEY_UP to KEY_RIGHT).
    bool lastPressed[KEY_RIGHT + 1] = {};
    bool triggerSeen = false;
    uint64_t lastms = 0;          // the last trigger motion past its threshold
    uint64_t powerpressedms = 0;  // the last first press of the power key
};

LauncherInput sInput;

bool keyToneOn() {
    return gEnableKeyTone && gKeyChunk && smixeropend;
}

void launcherTone() {
    if (keyToneOn())
        playKeyTone(gKeyChunk);
}

bool anyStickDirection() {
    for (int key = KEY_UP; key <= KEY_RIGHT; ++key)
        if (sInput.lastPressed[key])
            return true;
    return false;
}

// The stick axes the "usejoystick" setting lets move the cursor.
bool horizontalAxis(int axis) {
    return (axis == 0 && (gUseJoystick == 1 || gUseJoystick == 3)) ||
           (axis == 3 && (gUseJoystick == 2 || gUseJoystick == 3));
}

bool verticalAxis(int axis) {
    return (axis == 1 && (gUseJoystick == 1 || gUseJoystick == 3)) ||
           (axis == 4 && (gUseJoystick == 2 || gUseJoystick == 3));
}

int triggerCode(int key) {
    uint64_t now = panoraClockMs();
    bool paused = !sInput.triggerSeen || now - sInput.lastms > static_cast<uint64_t>(portico::kTriggerGapMs);
    sInput.triggerSeen = true;
    sInput.lastms = now;
    return paused ? key : KEY_NONE;
}

int stickDirection(int key, int opposite) {
    // A stick flicked straight across gives the new direction even when no
    // motion event near the centre came between.
    sInput.lastPressed[opposite] = false;
    if (sInput.lastPressed[key])
        return KEY_NONE;  // held: the repeat thread repeats it
    sInput.lastPressed[key] = true;
    update_repeat_key(key);
    return key;
}

void stickCentred(int first, int second) {
    bool before = anyStickDirection();
    sInput.lastPressed[first] = sInput.lastPressed[second] = false;
    if (before && !anyStickDirection())
        reset_repeat_key();
}

int axisCode(const SDL_JoyAxisEvent& event) {
    int value = event.value;
    if (event.axis == 2 && value > portico::kTriggerPressed)
        return triggerCode(KEY_HOTKEY3);
    if (event.axis == 5 && value > portico::kTriggerPressed)
        return triggerCode(KEY_HOTKEY4);
    if (gUseJoystick == 0)
        return KEY_NONE;
    if (horizontalAxis(event.axis)) {
        if (value > portico::kStickThreshold)
            return stickDirection(KEY_RIGHT, KEY_LEFT);
        if (value < -portico::kStickThreshold)
            return stickDirection(KEY_LEFT, KEY_RIGHT);
        stickCentred(KEY_LEFT, KEY_RIGHT);
    } else if (verticalAxis(event.axis)) {
        if (value > portico::kStickThreshold)
            return stickDirection(KEY_DOWN, KEY_UP);
        if (value < -portico::kStickThreshold)
            return stickDirection(KEY_UP, KEY_DOWN);
        stickCentred(KEY_UP, KEY_DOWN);
    }
    return KEY_NONE;
}

int powerKey(const SDL_KeyboardEvent& event) {
    uint64_t now = panoraClockMs();
    tprintf("sdlk_power_down %d %d , %d - %d = %d\n", event.repeat, sPoweroffdialogshow.load() ? 1 : 0,
            static_cast<int>(now), static_cast<int>(sInput.powerpressedms),
            static_cast<int>(now - sInput.powerpressedms));
    if (sPoweroffdialogshow)
        return KEY_NONE;
    if (!event.repeat) {
        sInput.powerpressedms = now;
        return KEY_NONE;
    }
    if (now - sInput.powerpressedms <= static_cast<uint64_t>(portico::kPowerHoldMs))
        return KEY_NONE;
    KavlosWindow* (*makeDialog)() = portico::loopHooks().powerOffDialog;
    if (!makeDialog || !gWinList)
        return KEY_NONE;
    tprintf("show poweroff dialog\n");
    KavlosWindow* dialog = makeDialog();
    if (!dialog)
        return KEY_NONE;
    dialog->init();
    gWinList->push_back(dialog);
    sPoweroffdialogshow = true;
    return portico::EVENT_REFRESH;
}

void joysticksChanged(const char* what, int which) {
    tprintf("joystick %s %d\n", what, which);
    closeJoyStick();
    initJoyStick();
}

// Under the Bluetooth lock: the audio device that could not be opened counts
// as not connected.
void markDisconnected(const std::string& address) {
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList)
        if (address == device.addr)
            device.connected = false;
    pthread_mutex_unlock(&sLock);
}

}  // namespace

KeyRepeat& launcherKeyRepeat() {
    static KeyRepeat sRepeat(KeyRepeat::ClearOn::ButtonPress, launcherTone);
    return sRepeat;
}

void update_repeat_key(int key) {
    launcherKeyRepeat().update(key);
}

void reset_repeat_key() {
    launcherKeyRepeat().reset();
}

int check_repeat_thread(void*) {
    return KeyRepeat::threadMain(&launcherKeyRepeat());
}

void reopenAudio() {
    if (!statora::flagExists(portico::kSuspendFlag))
        sunxi_set_volume(GetKeyShm(&gShmInfo, MONITOR_VOLUME));
    Mix_CloseAudio();

    std::string address;
    bool bluetooth = check_process_exist("pairwell", 0) > 0 && getSpecifcBTDev("audio", address) == 1;
    int rate = 44100;
    if (bluetooth) {
        tprintf("use bluetooth : bluealsa");
        setenv("AUDIODEV", "bluealsa", 1);
        if (statora::flagExists(portico::kBtHeadphone48k))
            rate = 48000;
        tprintf("quit audio for bluealsa\n");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        panoraSleepMs(50);
        tprintf("init audio for bluealsa\n");
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        panoraSleepMs(50);
    } else {
        setenv("AUDIODEV", "default", 1);
    }

    if (Mix_OpenAudio(rate, AUDIO_S16LSB, 2, 64) != 0) {
        tprintf("open auido fail: %s\n", Mix_GetError());
        smixeropend = false;
        Mix_PauseMusic();
        if (bluetooth)
            markDisconnected(address);
        return;
    }
    if (gBGMMusic)
        Mix_PlayMusic(gBGMMusic, -1);
    smixeropend = true;
    if (!bluetooth) {
        remove_bt_volume_dev();
        return;
    }
    create_bt_volume_dev();
    sunxi_set_bt_volume(GetKeyShm(&gShmInfo, MONITOR_VOLUME));
}

int wait_event(SDL_Event* ev) {
    SDL_Event event;
    if (!takeInputEvent(sInput.grab, sInput.keys, event))
        return KEY_NONE;
    if (wantsKeyTone(event) && keyToneOn())
        playKeyTone(gKeyChunk);
    if (ev)
        *ev = event;

    switch (event.type) {
        case SDL_JOYAXISMOTION:
            return axisCode(event.jaxis);
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_POWER)
                return powerKey(event.key);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_e)
                return KEY_HOTKEY3;
            if (event.key.keysym.sym == SDLK_t)
                return KEY_HOTKEY4;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_CONTROLLERDEVICEADDED:
            // Both records begin with the device's number.
            joysticksChanged("add", event.jdevice.which);
            return KEY_NONE;
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED:
            joysticksChanged("remove", event.jdevice.which);
            return KEY_NONE;
        case SDL_USEREVENT:
            if (event.user.code == portico::EVENT_HOTPLUG)
                reopenAudio();
            // A folder event no caller can take: its own copy of the path
            // is released here.
            if (event.user.code == portico::EVENT_CHDIR && !ev)
                takeDirChange(event);
            return event.user.code;
        default:
            break;
    }
    // The hat, the pad's buttons and the keyboard's; the quit event and
    // anything else give nothing: the launcher is left only through its
    // windows.
    return padEventCode(event, sInput.keys, launcherKeyRepeat()).value_or(KEY_NONE);
}

Uint32 global_play_set_sound(Uint32, void*) {
    tprintf("global_play_set_sound %p\n", static_cast<void*>(gKeyChunk));
    playKeyTone(gKeyChunk);
    return 0;
}

int sdlKeyToKey(int sym) {
    switch (sym) {
        case SDLK_UP:
            return KEY_UP;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_e:
            return KEY_HOTKEY3;
        case SDLK_t:
            return KEY_HOTKEY4;
        case SDLK_POWER:
            tprintf("pwr\n");
            return TEST_KEY_PWR;
        case SDLK_VOLUMEUP:
            return TEST_KEY_VOL_UP;
        case SDLK_VOLUMEDOWN:
            return TEST_KEY_VOL_DOWN;
        default: {
            int button = padButtonOfKey(sym);
            return button >= 0 ? padButtonCode(button) : -1;
        }
    }
}

void initJoyStick() {
    int count = SDL_NumJoysticks();
    tprintf("num of joysticks %d\n", count);
    for (SDL_Joystick*& slot : gJoystick) slot = nullptr;
    for (int i = 0; i < count && i < kJoystickSlots; ++i) {
        gJoystick[i] = SDL_JoystickOpen(i);
        if (!gJoystick[i]) {
            tprintf("open joystick fail: %s\n", SDL_GetError());
            continue;
        }
        tprintf(
            "opened joystick name[%d]: %s, number of axes: %d, number of buttons: %d, number of balls: %d\n",
            i, SDL_JoystickName(gJoystick[i]), SDL_JoystickNumAxes(gJoystick[i]),
            SDL_JoystickNumButtons(gJoystick[i]), SDL_JoystickNumBalls(gJoystick[i]));
    }
}

void closeJoyStick() {
    for (SDL_Joystick*& slot : gJoystick) {
        if (slot)
            SDL_JoystickClose(slot);
        slot = nullptr;
    }
}
