// Image fixtures for toolkit tests: small images of known pixels in the
// layouts image files come in, written as PNG or BMP.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace images {

// An ARGB8888 image whose pixel (x, y) is pixels[y * w + x].
SDL_Surface* argb(int w, int h, const std::vector<Uint32>& pixels);
// An ARGB8888 image of one colour.
SDL_Surface* solid(int w, int h, Uint32 argb);
// The same picture as 24-bit RGB (alpha dropped) and as an 8-bit palette
// image (palette entries keep their alpha).
SDL_Surface* rgb24(SDL_Surface* argb);
SDL_Surface* palette8(SDL_Surface* argb);

// Write the image (then freed) as a file; parent folders are made.
void savePng(SDL_Surface* image, const std::string& path);
void saveBmp(SDL_Surface* image, const std::string& path);

// Pixel (x, y) of any image, as ARGB8888.
Uint32 pixel(SDL_Surface* image, int x, int y);

}  // namespace images
