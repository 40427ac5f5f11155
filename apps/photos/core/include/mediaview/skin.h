// The viewer's strings and skin: the profile's strings appended to the
// toolkit's built-in ones, and the toolkit's background and back icon
// replaced by the profile's images.
#ifndef MEDIAVIEW_SKIN_H
#define MEDIAVIEW_SKIN_H

#include "panora/surface.h"

// The strings the core itself shows (indices after the toolkit's eight).
enum {
    STRING_PHOTOVIEWER = 8,  // the windows' title
    STRING_NO_FILES = 9,     // an empty browser folder
    // The view's, the options menu's and the property and setting windows'.
    STRING_MATCH_SCREEN = 10,
    STRING_TO_LIST_MODE,
    STRING_TO_GRID_MODE,
    STRING_DELETE_FILE,
    STRING_PROPERTY,
    STRING_SETTING,
    STRING_QUIT,
    STRING_DELETE_PROMPT,
    STRING_DELETION,
    STRING_FILENAME,
    STRING_FILETYPE,
    STRING_FILEPATH,
    STRING_FILESIZE,
    STRING_WIDTH,   // the reader: the file's status-change time
    STRING_HEIGHT,  // the reader: the file's modification time
    STRING_DEFAULT_ZOOM,
    STRING_DEFAULT_VIEW,
    STRING_SHOW_MAP,
    STRING_SHOW_ZOOM_LEVEL,
    STRING_SHOW_FILE_NAME,
    STRING_LAST_CHOICE,
    STRING_LIST_MODE,
    STRING_GRID_MODE,
    STRING_AUTOMATIC,
    STRING_CLOSED,
    STRING_INFORMATION_BAR,
    STRING_MAX,
    STRING_CREATED_TIME = STRING_WIDTH,
    STRING_MODIFIED_TIME = STRING_HEIGHT,
};

// The default icon of file rows and the placeholder of the full-screen view.
extern KavlonSurface* gIconPhoto;

// Appends the profile's strings to gDefaultStringList in one insertion; once,
// before initLang().
void initDefLang();
// The toolkit's shared skin, with its background and back icon replaced by
// the profile's, and gIconPhoto loaded.
void init_skin();
// Frees all of it.
void uninit_skin();

#endif
