// reelwright's start and end: the command line, the UI layer, SDL and the
// screen, the settings, the player window's frame loop and the shutdown.
#pragma once

#include <SDL2/SDL.h>

#include <string>

// The browser's base folder: "/mnt/" by default, the -d folder, or the
// folder of the -f file.
extern std::string gUserPath;
// The one file given with -f; empty when none.
extern std::string gUserFile;
// The last joystick opened by initJoyStick.
extern SDL_Joystick* gJoystick;

// The base folder and the file of "-d" and "-f": a -f file with a '/' makes
// its folder the base (the root folder "/" for a file there).
void takeUserFile();

// The folder the list opens at: the saved folder, only while the base
// folder is exactly "/mnt/" (a -d or -f folder wins over it); else null.
const char* savedStartFolder();

// The whole program; its exit status (0, or 2 when SDL, the font library or
// the screen cannot be set up).
int reelwrightMain(int argc, char** argv);
