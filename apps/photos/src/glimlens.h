// glimlens, the photo viewer: the media-view core over pictures.
#ifndef GLIMLENS_GLIMLENS_H
#define GLIMLENS_GLIMLENS_H

#include "mediaview/profile.h"
#include "mediaview/skin.h"

static_assert(STRING_INFORMATION_BAR == 35 && STRING_MAX == 36, "the viewer's strings end at 35");

// The picture suffixes listed, in their order.
extern const char* const photoFileType[19];

// What makes the core the photo viewer.
const MediaProfile& photoProfile();

#endif
