// Quarter turns of 16-bit SDL 1.2 surfaces.
#pragma once

#include <SDL.h>

namespace fbsweep {

// A new surface holding `source` turned by `turns` clockwise quarter turns
// (brought into 0..3, negative counts by adding 4), with the source's flags,
// depth and colour masks and the width and height swapped for an odd number
// of turns. Null for a missing or non-16-bit source, or when the new surface
// cannot be made or locked.
SDL_Surface* rotateSurface90Degrees(SDL_Surface* source, int turns);

}  // namespace fbsweep
