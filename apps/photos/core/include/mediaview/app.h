// The program around the core: its globals, the rules behind the toolkit's
// hooks, and main's start-up and exit.
#ifndef MEDIAVIEW_APP_H
#define MEDIAVIEW_APP_H

#include <SDL2/SDL.h>

#include <string>
#include <vector>

class KavlonWindow;
class TextMenuItem;

// The browser's base folder (the profile's unless "-d" names another), which
// holds the thumbnail database too, and the one file "-f" opens (empty: none).
extern std::string gUserPath;
extern std::string gUserFile;
extern std::vector<KavlonWindow*> gUIWindows;
extern SDL_Joystick* gJoystick;

// Whether name's text from its last '.' is one of the profile's suffixes
// (case-sensitive); never for a name without '.'.
bool matchesFileType(const char* name);
// The browser row of a folder entry (type 102 a folder, 101 a regular
// file); null for a file of another type, a name beginning with "._" and any
// other type.
TextMenuItem* makeFileRow(const char* name, const char* path, int type);
// path relative to the base folder (gUserPath) when it lies below it;
// any other path whole.
std::string pathUnderBase(const std::string& path);
// The joystick hook's body over gJoystick.
void openMediaJoysticks();

// main: start-up, the frame loop and the exit; the exit status (0, or 2 when
// SDL, the fonts or the screen cannot start).
int runMediaApp(int argc, char** argv);

#endif
