#include "panora/input.h"

#include <cstdlib>

#include <statora/logger.h>

#include "panora/clock.h"
#include "panora/hooks.h"
#include "panora/inputcore.h"
#include "toolkit.h"

Mix_Chunk* gKeyChunk = nullptr;

namespace {

// A stick or trigger gives a code beyond this magnitude, at most one code
// per kAxisGapMs over all axes.
constexpr int kAxisThreshold = 16384;
constexpr int kAxisDirection = 10;
constexpr int64_t kAxisGapMs = 150;

// wait_event's state between calls (UI thread only).
struct ToolkitInput {
    GrabWatch grab;
    HotKeyState keys;
    bool axisCoded = false;  // an axis code was given at lastms
    uint64_t lastms = 0;
};

ToolkitInput sInput;

void toolkitTone() {
    playKeyTone(gKeyChunk);
}

int axisKey(Uint8 axis, int value) {
    switch (axis) {
        case 0:
        case 3:
            return value > kAxisDirection ? KEY_RIGHT : value < -kAxisDirection ? KEY_LEFT : KEY_NONE;
        case 1:
        case 4:
            return value > kAxisDirection ? KEY_DOWN : value < -kAxisDirection ? KEY_UP : KEY_NONE;
        case 2:
            return value > kAxisDirection ? KEY_HOTKEY3 : KEY_NONE;
        case 5:
            return value > kAxisDirection ? KEY_HOTKEY4 : KEY_NONE;
        default:
            return KEY_NONE;
    }
}

int axisCode(const SDL_JoyAxisEvent& event) {
    int value = event.value;
    if (std::abs(value) <= kAxisThreshold)
        return KEY_NONE;
    tprintf("joyaxis %d, value %d\n", event.axis, value);
    int key = axisKey(event.axis, value);
    if (key == KEY_NONE)
        return KEY_NONE;
    uint64_t now = panoraClockMs();
    if (sInput.axisCoded && static_cast<int64_t>(now - sInput.lastms) <= kAxisGapMs)
        return KEY_NONE;
    sInput.axisCoded = true;
    sInput.lastms = now;
    return key;
}

}  // namespace

KeyRepeat& panoraKeyRepeat() {
    static KeyRepeat sRepeat(KeyRepeat::ClearOn::ButtonRelease, toolkitTone);
    return sRepeat;
}

void update_repeat_key(int key) {
    panoraKeyRepeat().update(key);
}

void reset_repeat_key() {
    panoraKeyRepeat().reset();
}

int check_repeat_thread(void*) {
    return KeyRepeat::threadMain(&panoraKeyRepeat());
}

int wait_event(SDL_Event* ev) {
    SDL_Event event;
    if (!takeInputEvent(sInput.grab, sInput.keys, event))
        return KEY_NONE;
    if (gKeyChunk && wantsKeyTone(event))
        playKeyTone(gKeyChunk);
    if (ev)
        *ev = event;

    switch (event.type) {
        case SDL_JOYAXISMOTION:
            return axisCode(event.jaxis);
        case SDL_JOYDEVICEADDED:
            tprintf("joystick add %d\n", event.jdevice.which);
            initJoyStick();
            return KEY_NONE;
        case SDL_JOYDEVICEREMOVED:
            tprintf("joystick remove %d\n", event.jdevice.which);
            initJoyStick();
            return KEY_NONE;
        case SDL_USEREVENT:
            return event.user.code;
        case SDL_QUIT:
            // The program shuts SDL down itself, once; the loop just ends.
            toolkitLoop().requestLeave();
            return KEY_NONE;
        default:
            return padEventCode(event, sInput.keys, panoraKeyRepeat()).value_or(KEY_NONE);
    }
}
