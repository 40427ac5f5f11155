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
