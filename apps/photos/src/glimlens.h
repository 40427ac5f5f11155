// glimlens, the photo viewer: the media-view core over pictures.
#ifndef GLIMLENS_GLIMLENS_H
#define GLIMLENS_GLIMLENS_H

#include "mediaview/profile.h"

// The picture suffixes listed, in their order.
extern const char* const photoFileType[19];

// What makes the core the photo viewer.
const MediaProfile& photoProfile();

#endif
