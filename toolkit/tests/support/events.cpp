#include "events.h"

#include <gtest/gtest.h>

namespace events {

std::atomic<int> initJoyStickCalls{0};

namespace {

SDL_Event blank(Uint32 type) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    return event;
}

SDL_Event button(Uint32 type, Uint8 number) {
    SDL_Event event = blank(type);
    event.jbutton.button = number;
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat) {
    SDL_Event event = blank(type);
    event.key.keysym.sym = sym;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

}  // namespace

SDL_Event hat(Uint8 value) {
    SDL_Event event = blank(SDL_JOYHATMOTION);
    event.jhat.value = value;
    return event;
}

SDL_Event buttonDown(Uint8 number) {
    return button(SDL_JOYBUTTONDOWN, number);
}

SDL_Event buttonUp(Uint8 number) {
    return button(SDL_JOYBUTTONUP, number);
}

SDL_Event axis(Uint8 number, Sint16 value) {
    SDL_Event event = blank(SDL_JOYAXISMOTION);
    event.jaxis.axis = number;
    event.jaxis.value = value;
    return event;
}

SDL_Event keyDown(SDL_Keycode sym, bool repeat) {
    return key(SDL_KEYDOWN, sym, repeat);
}

SDL_Event keyUp(SDL_Keycode sym) {
    return key(SDL_KEYUP, sym, false);
}

SDL_Event user(int code, void* data1) {
    SDL_Event event = blank(SDL_USEREVENT);
    event.user.code = code;
    event.user.data1 = data1;
    return event;
}

SDL_Event ofType(Uint32 type) {
    return blank(type);
}

void push(const SDL_Event& event) {
    SDL_Event copy = event;
    EXPECT_EQ(SDL_PushEvent(&copy), 1) << "event type " << event.type << ": " << SDL_GetError();
}

void flush() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

std::vector<int> takeUserCodes() {
    std::vector<int> codes;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT) > 0)
        codes.push_back(event.user.code);
    return codes;
}

}  // namespace events
