// Where ink of one kind lies in a part of a frame: the box around the
// pixels a test picks (white text, the highlight green), to place texts and
// images drawn headless without comparing whole pictures.
#pragma once

#include <SDL2/SDL.h>

namespace ink {

struct Span {
    int minX = 100000, maxX = -1, minY = 100000, maxY = -1;
    bool empty() const { return maxX < 0; }
    int centreX() const { return (minX + maxX) / 2; }
    int centreY() const { return (minY + maxY) / 2; }
};

// Light, nearly grey pixels (white text on a dark ground).
bool isWhite(Uint32 argb);
// The skin's mint highlight (also the dialogs' title colour).
bool isHighlight(Uint32 argb);

// The box of the pixels of area (clipped to the image) for which kind holds.
Span spanOf(SDL_Surface* image, SDL_Rect area, bool (*kind)(Uint32));

}  // namespace ink
