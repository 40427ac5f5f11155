// Picture files decoded with SDL_image, after their size was read from
// their header: a file that declares more than kPicturePixelBudget pixels is
// not decoded at all (it gets the broken picture), so a small file cannot
// make the decoder allocate gigabytes.
#ifndef MEDIAVIEW_PICTURE_H
#define MEDIAVIEW_PICTURE_H

#include <SDL2/SDL.h>

#include <string>

// The size a picture file declares, from its first bytes: true with width and
// height when the format is one that is read here (PNG, JPEG, GIF, BMP, WebP,
// TIFF, PCX, XCF, ILBM, QOI, the PNM family and XV thumbnails, XPM and SVG
// here; PSD, PIC, HDR and TGA through stb_image), false when the header does
// not tell or is broken.
bool probePictureSize(const std::string& path, int& width, int& height);

// The file decoded: a new surface, or null (logged) when it does not decode
// or declares or holds more pixels than the budget. SVG is drawn at its own
// size, held within the texture limit. Any thread.
SDL_Surface* decodePicture(const std::string& path);

#endif
