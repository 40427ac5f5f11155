// What the toolkit's applications share at start and at exit: the command
// line ("-d base-folder", "-f single-file"), the joystick hook's body, the
// display driver held open, the "LOADING..." screen shown while the program
// shuts down and the shutdown of SDL itself. Each program keeps its own
// globals and calls these with them.
#ifndef APPSTART_APPSTART_H
#define APPSTART_APPSTART_H

#include <SDL2/SDL.h>

#include <string>

namespace appstart {

// SDL with its timer, video and joystick parts, then the font library: 0,
// or 2 with "Couldn't initialize SDL: %s" or "Couldn't initialize TTF: %s"
// logged (SDL quit again when the font library fails).
int startSdl();
// initJoyStick(), the mouse cursor hidden, "sdl inited" logged, then the
// 1280 x 720 screen, unturned. False, with "Couldn't set video mode in UI:
// %s" logged and the screen released, when it does not open.
bool openScreen();

// Parses "d:f:" with getopt. Prints "usage: %s [-d base-path] [-f single-file]"
// first, on every start; "-d" prints "user path:%s" and replaces userPath,
// "-f" prints "user file:%s" and replaces userFile (paths of any length);
// other options are ignored. The first argument left after the options is
// printed as "argv single:%s". May be called again (getopt starts afresh).
void check_opts(int argc, char** argv, std::string& userPath, std::string& userFile);

// The first steps of a program that browses a base folder: check_opts,
// logging to the system log, the base folder made when missing (one level,
// mode 0777), "start %ld" logged with the time and the display driver held.
void beginProgram(int argc, char** argv, std::string& userPath, std::string& userFile);
// startSdl, then openScreen: 0, or 2 with what was set up undone (cleanup).
int startSdlAndScreen();

// Shuts SDL_ttf and SDL down with their log lines; a non-zero code then ends
// the process with that status, 0 returns.
void cleanup(int code);

// The body of the initJoyStick hook: closes held when open, logs the number
// of joysticks and opens each in turn into held, which ends up holding the
// last one opened (the earlier ones stay open; a failed open is logged and
// leaves held as it was).
void openJoysticks(SDL_Joystick*& held);
// Closes held when open and clears it.
void closeJoystick(SDL_Joystick*& held);

// The display driver as the applications hold it: opened read-write (through
// the display layer's back ends) and kept open for the life of the process.
// The UI layer's configuration is prepared for channel 1, layer 0 (per-pixel
// alpha when on is non-zero, else global; alpha value 255) but neither read
// from nor written to the driver: the layer stays as the system set it. The
// descriptor, or -1 when the driver does not open (logged).
int holdDisplay(int on);

// The exit screen, drawn into both buffers: the toolkit's background over the
// whole screen and "LOADING..." (shared string 3) centred in the list font
// and colour. Nothing without a background.
void drawExitScreen();

// Frames kept for looking at them: when KAVLON_FRAME_FILE names a file, each
// call saves the frame drawn so far there as PNG (through a temporary file
// renamed over it) when its picture differs from the last one saved. For the
// simulated device and tests; nothing when the variable is unset.
void keepFrame();

}  // namespace appstart

#endif
