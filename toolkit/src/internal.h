// Screen state and image helpers shared inside the toolkit.
#pragma once

#include <SDL2/SDL.h>

#include "panora/surface.h"

extern int sRotate;
extern int sWidth;
extern int sHeight;
extern KavlonSurface* sTargetSurface;

// Identifies the open screen: changes at every ScreenUninit, so a texture
// made on an earlier screen (gone with its renderer) is recognised.
unsigned currentScreen();

// The renderer's current SDL target read back whole as a new ARGB8888 image
// sized to that target (its viewport), or null.
SDL_Surface* readRenderTarget();

// Draws the whole of source into dst of target (cleared to transparent
// first, turned by angle degrees about dst's middle, the source's pixels
// copied unblended), reads the target back and puts the renderer's target
// and viewport back as they were.
SDL_Surface* drawIntoTarget(SDL_Texture* target, SDL_Texture* source, const SDL_Rect& dst, double angle);

// Writes an image as BMP: 0, or -1 with a log line.
int saveBmp(SDL_Surface* image, const char* path);

// A 32-bit ARGB8888 copy of the part of src (all of it when part is null):
// the pixels are copied as they are, without blending. Null on failure.
SDL_Surface* copy32(SDL_Surface* src, const SDL_Rect* part);

// Bilinear scale of a 4-byte image into target (an ARGB8888 image), red and
// blue exchanged for the blue-first packed orders.
void scaleInto(SDL_Surface* image, SDL_Surface* target);
