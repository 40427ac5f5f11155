#include "inkspan.h"

#include <algorithm>
#include <cstdlib>

#include "headless.h"

namespace ink {

bool isHighlight(Uint32 p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g > 120 && g - r > 60 && g - b > 30;
}

bool isWhite(Uint32 p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 120 && std::abs(r - g) < 30 && std::abs(r - b) < 30;
}

Span spanOf(SDL_Surface* image, SDL_Rect area, bool (*kind)(Uint32)) {
    Span span;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, image->h); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, image->w); ++x) {
            if (kind(headless::pixelAt(image, x, y))) {
                span.minX = std::min(span.minX, x);
                span.maxX = std::max(span.maxX, x);
                span.minY = std::min(span.minY, y);
                span.maxY = std::max(span.maxY, y);
            }
        }
    }
    return span;
}

}  // namespace ink
