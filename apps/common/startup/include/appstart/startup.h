// The start-up and shutdown steps the toolkit's full-screen applications
// share, in the order a program's main takes them:
//   if (int code = startSdl()) return code;
//   if (!openScreen()) { ...; cleanup(); return 2; }
//   ... windows ...
//   showExitScreen(); ... cleanup();
// The program hook initJoyStick of each program calls openJoysticks().
#pragma once

#include <SDL2/SDL.h>

// The joystick openJoysticks opened last; null when that one did not open.
extern SDL_Joystick* gJoystick;

// Closes gJoystick when set, logs the number of joysticks, then opens every
// index in turn into gJoystick, logging each one's name and its numbers of
// axes, buttons and balls, or the SDL error. The others stay open.
void openJoysticks();
// Closes gJoystick when set (the others stay open until SDL quits).
void closeJoystick();

// SDL with its timer, video and joystick parts, then the font library: 0,
// or 2 with "Couldn't initialize SDL: %s" or "Couldn't initialize TTF: %s"
// logged (SDL quit again when the font library fails).
int startSdl();
// initJoyStick(), the mouse cursor hidden, "sdl inited" logged, then the
// 1280 x 720 screen, unturned. False, with "Couldn't set video mode in UI:
// %s" logged and the screen released, when it does not open.
bool openScreen();

// The screen while the program shuts down: twice (for both display
// buffers), the shared background over the whole screen with "LOADING..."
// (string 3) centred in the list font, presented. Nothing without the
// background.
void showExitScreen();
// The font library and SDL quit, with "cleanup close ttf", "cleanup close
// sdl" and "quit" logged. The program then returns its exit code.
void cleanup();
