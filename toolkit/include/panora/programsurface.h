// Image loading of the toolkit's program layer, bound to the toolkit
// programs' own folder ("./"). A program family with its own folder (the
// launcher) defines its own form instead and never includes this header.
#ifndef PANORA_PROGRAMSURFACE_H
#define PANORA_PROGRAMSURFACE_H

#include "panora/surface.h"

// Loads path at w x h (keepRatio: fitted into that box). When path does not
// load and useFallback is set, name is tried as an absolute path, then in
// gThemePath, then in the toolkit's own folder.
PANORA_API KavlonSurface* LoadKavlonSurfaceSpecSized(const char* path, int w, int h, const char* name,
                                                     bool useFallback = false, bool keepRatio = false);

#endif
