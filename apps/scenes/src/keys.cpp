// The key map: keyboard keys, joystick buttons (on release), the hat and
// the stick axes, and the key tone.
#include <stdio.h>

#include <chrono>
#include <cstdlib>

#include "keyslate.h"

namespace keyslate {

Mix_Chunk* gKeyChunk = nullptr;

namespace {

AxisGate sAxisGate;

uint64_t monotonicMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int keyboardCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return KEY_A;
        case SDLK_LCTRL:
            return KEY_B;
        case SDLK_LSHIFT:
            return KEY_X;
        case SDLK_LALT:
            return KEY_Y;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_RETURN:
            return KEY_START;
        case SDLK_RCTRL:
            return KEY_SELECT_COIN;
        case SDLK_ESCAPE:
            return KEY_MENU_KEY;
        case SDLK_TAB:
            return KEY_HOTKEY1;
        case SDLK_BACKSPACE:
            return KEY_HOTKEY2;
        default:
            return KEY_NONE;
    }
}

int buttonCode(Uint8 button) {
    switch (button) {
        case 0:
            return KEY_B;
        case 1:
            return KEY_A;
        case 2:
            return KEY_Y;
        case 3:
            return KEY_X;
        case 4:
            return KEY_HOTKEY1;
        case 5:
            return KEY_HOTKEY2;
        case 6:
            return KEY_SELECT_COIN;
        case 7:
            return KEY_START;
        case 8:
            return KEY_MENU_KEY;
        default:
            return KEY_NONE;
    }
}

int hatCode(Uint8 value) {
    switch (value) {
        case SDL_HAT_UP:
            return KEY_UP;
        case SDL_HAT_DOWN:
            return KEY_DOWN;
        case SDL_HAT_LEFT:
            return KEY_LEFT;
        case SDL_HAT_RIGHT:
            return KEY_RIGHT;
        default:
            return KEY_NONE;
    }
}

int axisCode(Uint8 axis, Sint16 value) {
    // Beyond half of full scale only.
    if (std::abs(static_cast<int>(value)) / 32768.0 <= 0.5)
        return KEY_NONE;
    switch (axis) {
        case 0:
        case 3:
            return value < 0 ? KEY_LEFT : KEY_RIGHT;
        case 1:
        case 4:
            return value < 0 ? KEY_UP : KEY_DOWN;
        default:
            return KEY_NONE;
    }
}

void playKeyTone() {
    if (!gKeyChunk)
        return;
    Mix_HaltChannel(-1);
    if (Mix_PlayChannel(-1, gKeyChunk, 0) < 0)
        printf("Mix_PlayChunk: %s\n", Mix_GetError());
}

}  // namespace

int mapEvent(const SDL_Event& event, AxisGate& gate, uint64_t nowMs) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return keyboardCode(event.key.keysym.sym);
        case SDL_JOYBUTTONUP:
            return buttonCode(event.jbutton.button);
        case SDL_JOYHATMOTION:
            return hatCode(event.jhat.value);
        case SDL_JOYAXISMOTION: {
            int code = axisCode(event.jaxis.axis, event.jaxis.value);
            if (code == KEY_NONE)
                return KEY_NONE;
            if (gate.passedOnce && nowMs - gate.lastMs < static_cast<uint64_t>(kAxisGateMs))
                return KEY_NONE;
            gate.passedOnce = true;
            gate.lastMs = nowMs;
            return code;
        }
        default:
            return KEY_NONE;
    }
}

int wait_event() {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) {
        printf("SDL_WaitEvent: %s\n", SDL_GetError());
        SDL_Delay(10);
        return KEY_NONE;
    }
    if ((event.type == SDL_JOYHATMOTION && event.jhat.value != SDL_HAT_CENTERED) ||
        event.type == SDL_JOYBUTTONDOWN)
        playKeyTone();
    return mapEvent(event, sAxisGate, monotonicMs());
}

void resetAxisGate() {
    sAxisGate = AxisGate{};
}

}  // namespace keyslate
