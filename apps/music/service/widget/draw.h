// SDL 1.2 helpers of the widget's drawing: pictures loaded from regular
// files only, the cover's fit into its box, texts and surface dumps.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace tunewell {

// The widget's surfaces: ARGB with alpha in the top byte.
inline constexpr Uint32 kRedMask = 0xFF0000;
inline constexpr Uint32 kGreenMask = 0xFF00;
inline constexpr Uint32 kBlueMask = 0xFF;
inline constexpr Uint32 kAlphaMask = 0xFF000000;

// A software surface of that size and depth with the widget's masks, or null.
SDL_Surface* newWidgetSurface(int width, int height, int bpp);

// The picture at path in the widget's pixel format, or null; anything but
// a regular file (a FIFO put in a picture's place) is not read.
SDL_Surface* loadPicture(const std::string& path);

// The cover's box.
inline constexpr int kCoverBox = 90;

// The size of a cover scaled to fit the box keeping its aspect, in single
// precision (300 x 150 gives 89 x 44, 500 x 500 gives 89 x 89); never below
// 1 x 1.
void coverFit(int width, int height, int* fitWidth, int* fitHeight);
// A new ARGB picture of `picture` scaled bilinearly into the box (the
// picture stays the caller's), or null.
SDL_Surface* fittedCover(SDL_Surface* picture);

// Text that SDL_ttf can read: each byte that does not begin a well-formed
// UTF-8 sequence becomes U+FFFD.
std::string displayableText(const std::string& text);

// The text drawn with its top-left corner at (x, y) at its natural size;
// only the characters that can reach the surface's right edge are rendered
// (the picture is the same).
void drawText(SDL_Surface* surface, TTF_Font* font, const std::string& text, SDL_Color colour, int x, int y);

// The picture drawn at (x, y), blended; nothing when it is null.
void drawPicture(SDL_Surface* surface, SDL_Surface* picture, int x, int y);

// The surface saved as BMP at path: a file beside it renamed over it, so a
// link at path is replaced, never followed. False when it cannot be saved.
bool saveSurfaceBmp(SDL_Surface* surface, const char* path);

}  // namespace tunewell
