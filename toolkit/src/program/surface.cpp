// Image loading bound to the toolkit's own folder.
#include "panora/programsurface.h"
#include "panora/resources.h"

KavlonSurface* LoadKavlonSurfaceSpecSized(const char* path, int w, int h, const char* name, bool useFallback,
                                          bool keepRatio) {
    return LoadKavlonSurfaceSpecSizedFrom(kPanoraResourceDir, path, w, h, name, useFallback, keepRatio);
}
