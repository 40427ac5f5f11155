#ifndef PANORA_HOOKS_H
#define PANORA_HOOKS_H

// The four symbols every program that uses the toolkit defines. The toolkit
// calls them but never defines them: they resolve to the program.

#include "panora/export.h"

class TextMenuItem;

// Whether a regular file counts (name: the entry's own, path: the folder,
// "/" and the name). Kept by the file browser beside file_handler; listing
// does not call it, CountNumber takes a filter of its kind.
PANORA_API bool file_filter(const char* name, const char* path);
// One row for a directory entry kept by the folder loader (kind 101 for a
// regular file, 102 for a folder; path as above), or null to leave the
// entry out. The row then belongs to the browser, which deletes it; its
// action is a FileAction, whose type orders the rows (panora/dirbrowser.h).
// Called on the thread that loads the folder.
PANORA_API TextMenuItem* file_handler(const char* name, const char* path, int kind);
// Opens the game controller; called again when a joystick comes or goes.
PANORA_API void initJoyStick();
// The current theme folder, ending in '/'; images are looked up there first.
PANORA_API extern char* gThemePath;

#endif
