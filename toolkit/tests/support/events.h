// SDL events as the virtual pad, a keyboard and worker threads send them,
// pushed into SDL's queue without a device.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <vector>

namespace events {

SDL_Event hat(Uint8 value);
SDL_Event buttonDown(Uint8 button);
SDL_Event buttonUp(Uint8 button);
SDL_Event axis(Uint8 axis, Sint16 value);
SDL_Event keyDown(SDL_Keycode sym, bool repeat = false);
SDL_Event keyUp(SDL_Keycode sym);
SDL_Event user(int code, void* data1 = nullptr);
SDL_Event ofType(Uint32 type);

// Pushes the event (failing the test when SDL refuses it).
void push(const SDL_Event& event);
// Empties the queue.
void flush();
// Takes every queued user event and returns their codes in order.
std::vector<int> takeUserCodes();

// How many times the program hook initJoyStick has been called.
extern std::atomic<int> initJoyStickCalls;

}  // namespace events
