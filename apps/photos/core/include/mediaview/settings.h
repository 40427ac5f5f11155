// The viewer's settings: process globals that the windows read, kept between
// runs in the profile's settings file (read before the first window, written
// at a normal exit).
#ifndef MEDIAVIEW_SETTINGS_H
#define MEDIAVIEW_SETTINGS_H

// gListMode: the browser's mode; every value but GRID_MODE is a list.
enum { GRID_MODE = 0, LIST_MODE = 1, MODE_LAST_CHOICE = 2 };

extern int gListMode;             // GRID_MODE
extern int gZoomMode;             // 0
extern int gShowMap;              // 0, the map shown
extern bool gShowInformationBar;  // on
extern bool gShowZoomScale;       // on

// Reads the profile's settings file: each key present as a number sets its
// global (a switch: on when non-zero; a number outside its key's values
// takes the key's fallback); anything else keeps the defaults. Keys are
// found as the settings store finds them (letter case ignored, a variant of
// the language first). 0.
int loadPhotoConfig();
// Writes every key in the profile's order as formatted JSON, replacing the
// file whole (a failure keeps the old file and is not reported). 0.
int savePhotoConfig();

#endif
