// pagewick, the book reader: the media-view core over document pages, which
// the document adapter (docdecode.h) renders.
#ifndef PAGEWICK_PAGEWICK_H
#define PAGEWICK_PAGEWICK_H

#include <SDL2/SDL.h>

#include <string>

#include "mediaview/profile.h"

class PhotoBrowserMenu;

// The document suffixes listed, in their order. A JPEG picture opens as a
// document of one page.
extern const char* const bookFileType[9];

// What makes the core the book reader.
const MediaProfile& bookProfile();

// A document's cover as its thumbnails' source: page 0 at 32 dpi.
SDL_Surface* renderCover(const std::string& path);

// A grid cell of the reader: its frame (the focused cell's or the normal
// one) at the cell's place, the cover stretched into the inner rectangle
// (or the folder or default icon centred in it) and the name below.
void paintFramedCell(PhotoBrowserMenu& menu, const GridCell& cell);
// The inner rectangle of a cell: 30 in from the left and right, 20 from the
// top and 65 from the bottom, where the name goes.
SDL_Rect innerRect(const SDL_Rect& cell);

#endif
