// farglass's start-up, run and shutdown: what main does.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include <panora/window.h>

// The joystick the program hook opened last.
extern SDL_Joystick* gJoystick;

// The first windows: the main window (its worker started) and, while no
// host address is known, the keyboard over it.
void pushStartWindows(std::vector<KavlonWindow*>& stack);

// Starts SDL, the screen, the strings, the settings and the skin, runs the
// windows until the user leaves, and shuts down, saving the settings. The
// program's exit status: 0, or 2 when SDL, the font library or the screen
// cannot start.
int farglassMain();
