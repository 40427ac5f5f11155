#include "panora/inputcore.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <statora/keyshm.h>
#include <statora/logger.h>

#include "panora/input.h"
#include "panora/keyrepeat.h"

namespace {

constexpr int kButtonCodes[PAD_BUTTON_COUNT] = {
    KEY_B, KEY_A, KEY_Y, KEY_X, KEY_HOTKEY1, KEY_HOTKEY2, KEY_SELECT_COIN, KEY_START, KEY_MENU_KEY,
};

struct KeyButton {
    SDL_Keycode sym;
    int button;
};

constexpr KeyButton kKeyButtons[] = {
    {SDLK_SPACE, PAD_BUTTON_A},      {SDLK_LCTRL, PAD_BUTTON_B},      {SDLK_LSHIFT, PAD_BUTTON_X},
    {SDLK_LALT, PAD_BUTTON_Y},       {SDLK_TAB, PAD_BUTTON_L},        {SDLK_BACKSPACE, PAD_BUTTON_R},
    {SDLK_RCTRL, PAD_BUTTON_SELECT}, {SDLK_RETURN, PAD_BUTTON_START}, {SDLK_ESCAPE, PAD_BUTTON_MENU},
};

}  // namespace

int padButtonCode(int button) {
    if (button < 0 || button >= PAD_BUTTON_COUNT)
        return KEY_NONE;
    return kButtonCodes[button];
}

int padButtonOfKey(SDL_Keycode sym) {
    for (const KeyButton& entry : kKeyButtons)
        if (entry.sym == sym)
            return entry.button;
    return -1;
}

int hatDirectionKey(Uint8 value) {
    switch (value) {
        case SDL_HAT_UP:
            return KEY_UP;
        case SDL_HAT_RIGHT:
            return KEY_RIGHT;
        case SDL_HAT_DOWN:
            return KEY_DOWN;
        case SDL_HAT_LEFT:
            return KEY_LEFT;
        default:
            return KEY_NONE;
    }
}

void HotKeyState::clear() {
    startpressed = selectpressed = ladjusted = radjusted = false;
}

void HotKeyState::press(int button) {
    switch (button) {
        case PAD_BUTTON_L:
            if (startpressed)
                ladjusted = true;
            break;
        case PAD_BUTTON_R:
            if (startpressed)
                radjusted = true;
            break;
        case PAD_BUTTON_SELECT:
            selectpressed = true;
            break;
        case PAD_BUTTON_START:
            startpressed = true;
            break;
        default:
            break;
    }
}

int HotKeyState::release(int button) {
    switch (button) {
        case PAD_BUTTON_L:
            tprintf("hotkey1 select=%d, start=%d\n", selectpressed, startpressed);
            return selectpressed || startpressed ? KEY_NONE : KEY_HOTKEY1;
        case PAD_BUTTON_R:
            tprintf("hotkey2 select=%d, start=%d\n", selectpressed, startpressed);
            return selectpressed || startpressed ? KEY_NONE : KEY_HOTKEY2;
        case PAD_BUTTON_SELECT:
            selectpressed = false;
            return ladjusted || radjusted ? KEY_NONE : KEY_SELECT_COIN;
        case PAD_BUTTON_START:
            startpressed = false;
            if (ladjusted || radjusted) {
                ladjusted = radjusted = false;
                return KEY_NONE;
            }
            return KEY_START;
        default:
            return padButtonCode(button);
    }
}

bool GrabWatch::changed(const char* path) {
    int now = access(path, F_OK) == 0 ? 1 : 0;
    if (now == mLast)
        return false;
    mLast = now;
    return true;
}

bool takeInputEvent(GrabWatch& grab, HotKeyState& keys, SDL_Event& event) {
    if (grab.changed())
        keys.clear();
    // Pump and take rather than SDL_PollEvent: a poll may hand back the end
    // marker of its previous cycle instead of an event that is waiting.
    SDL_PumpEvents();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
        return false;
    return access(kDisplayPanelFlag, F_OK) != 0;
}

std::optional<int> padEventCode(const SDL_Event& event, HotKeyState& keys, KeyRepeat& repeat) {
    switch (event.type) {
        case SDL_JOYHATMOTION: {
            int key = hatDirectionKey(event.jhat.value);
            if (key != KEY_NONE)
                repeat.update(key);
            else
                repeat.reset();
            return key;
        }
        case SDL_JOYBUTTONDOWN:
            repeat.button(true);
            keys.press(event.jbutton.button);
            return KEY_NONE;
        case SDL_JOYBUTTONUP:
            tprintf("joybuttonup %d\n", event.jbutton.button);
            repeat.button(false);
            return keys.release(event.jbutton.button);
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_RIGHT:
                    return KEY_RIGHT;
                case SDLK_LEFT:
                    return KEY_LEFT;
                case SDLK_DOWN:
                    return KEY_DOWN;
                case SDLK_UP:
                    return KEY_UP;
                default: {
                    int button = padButtonOfKey(event.key.keysym.sym);
                    if (button >= 0)
                        keys.press(button);
                    return KEY_NONE;
                }
            }
        case SDL_KEYUP: {
            int button = padButtonOfKey(event.key.keysym.sym);
            return button >= 0 ? keys.release(button) : KEY_NONE;
        }
        default:
            return std::nullopt;
    }
}

bool bConfirms() {
    return GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 1;
}

bool wantsKeyTone(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYHATMOTION:
            return event.jhat.value != SDL_HAT_CENTERED;
        case SDL_JOYBUTTONDOWN:
            return true;
        case SDL_KEYDOWN:
            return event.key.keysym.sym == SDLK_POWER && !event.key.repeat;
        default:
            return false;
    }
}

void playKeyTone(Mix_Chunk* chunk) {
    if (!chunk)
        return;
    Mix_HaltChannel(-1);
    if (Mix_PlayChannelTimed(-1, chunk, 0, -1) == -1)
        tprintf("Mix_PlayChunk: %s\n", Mix_GetError());
}

int pushUserEventWith(const char* failure, int code, void* data1, void* data2) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_USEREVENT;
    event.user.code = code;
    event.user.data1 = data1;
    event.user.data2 = data2;
    int queued = SDL_PushEvent(&event);
    if (queued < 0) {
        if (failure)
            tprintf("%s", failure);
        else
            tprintf("Failed to push SDL event %d: %s\n", code, SDL_GetError());
    }
    return queued;
}

namespace {

// The mark of an EVENT_CHDIR whose text is the event's own.
char sOwnedDirText;

}  // namespace

bool postDirChange(const char* path, const char* failure) {
    char* copy = strdup(path ? path : "");
    if (!copy)
        return false;
    if (pushUserEventWith(failure, EVENT_CHDIR, copy, &sOwnedDirText) > 0)
        return true;
    free(copy);
    return false;
}

std::string takeDirChange(const SDL_Event& event) {
    const char* text = static_cast<const char*>(event.user.data1);
    if (!text)
        return std::string();
    std::string dir = text;
    if (event.user.data2 == &sOwnedDirText)
        free(const_cast<char*>(text));
    return dir;
}

int pushUserEvent(int code, void* data1, void* data2) {
    return pushUserEventWith(nullptr, code, data1, data2) < 0 ? -1 : 0;
}
