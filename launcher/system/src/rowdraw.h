// Drawing the parts of a settings row: pictures and texts placed from the
// row's left edge and centred vertically in it.
#pragma once

#include <SDL2/SDL.h>

#include <panora/surface.h>
#include <panora/text.h>

#include "portico/theme.h"

namespace portico {

// Draws image (when there is one) at x, centred vertically in rect and
// lowered by drop pixels.
inline void drawImageAt(KavlonSurface* image, int x, const SDL_Rect& rect, int drop = 0) {
    if (!image)
        return;
    SDL_Rect at = {x, rect.y + (rect.h - image->getHeight()) / 2 + drop, image->getWidth(),
                   image->getHeight()};
    image->render(nullptr, &at);
}

// The text in the list font and colour from x to the row's right edge,
// left-aligned.
inline void drawRowText(const char* text, int x, const SDL_Rect& rect) {
    DrawString(gListFontTxt, SDL_Rect{x, rect.y, rect.x + rect.w - x, rect.h}, text, gListColorTxt, 3, false,
               false);
}

}  // namespace portico
