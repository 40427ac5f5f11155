// glimlens, the photo viewer: the media-view core over pictures.
#ifndef GLIMLENS_GLIMLENS_H
#define GLIMLENS_GLIMLENS_H

#include "mediaview/profile.h"

// The viewer's strings after the two the core shows itself
// (STRING_PHOTOVIEWER 8, STRING_NO_FILES 9, mediaview/skin.h).
enum {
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
    STRING_WIDTH,
    STRING_HEIGHT,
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
    STRING_MAX
};
static_assert(STRING_INFORMATION_BAR == 35 && STRING_MAX == 36, "the viewer's strings end at 35");

// The picture suffixes listed, in their order.
extern const char* const photoFileType[19];

// What makes the core the photo viewer.
const MediaProfile& photoProfile();

#endif
