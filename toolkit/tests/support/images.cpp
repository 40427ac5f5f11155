#include "images.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "testsupport/sandbox.h"

namespace images {

SDL_Surface* argb(int w, int h, const std::vector<Uint32>& pixels) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<char*>(image->pixels) + y * image->pitch, &pixels[y * w], w * 4);
    return image;
}

SDL_Surface* solid(int w, int h, Uint32 colour) {
    return argb(w, h, std::vector<Uint32>(w * h, colour));
}

SDL_Surface* rgb24(SDL_Surface* source) {
    SDL_Surface* image = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(source);
    return image;
}

SDL_Surface* palette8(SDL_Surface* source) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, 8, SDL_PIXELFORMAT_INDEX8);
    std::map<Uint32, int> index;
    std::vector<SDL_Color> colours;
    for (int y = 0; y < source->h; ++y) {
        for (int x = 0; x < source->w; ++x) {
            Uint32 p = pixel(source, x, y);
            auto found = index.find(p);
            if (found == index.end()) {
                found = index.emplace(p, static_cast<int>(colours.size())).first;
                colours.push_back(SDL_Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)});
            }
            static_cast<Uint8*>(image->pixels)[y * image->pitch + x] = Uint8(found->second);
        }
    }
    SDL_SetPaletteColors(image->format->palette, colours.data(), 0, int(colours.size()));
    SDL_FreeSurface(source);
    return image;
}

// Makes the parent folders and removes what stands at path: an image put
// where a link is (the generated skin of a program folder) replaces the
// link, never the file it leads to.
static void makeParent(const std::string& path) {
    sandbox::makeDirs(path.substr(0, path.rfind('/')));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void savePng(SDL_Surface* image, const std::string& path) {
    makeParent(path);
    EXPECT_EQ(IMG_SavePNG(image, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(image);
}

void saveBmp(SDL_Surface* image, const std::string& path) {
    makeParent(path);
    EXPECT_EQ(SDL_SaveBMP(image, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(image);
}

Uint32 pixel(SDL_Surface* image, int x, int y) {
    const Uint8* p =
        static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * image->format->BytesPerPixel;
    Uint32 raw = 0;
    std::memcpy(&raw, p, image->format->BytesPerPixel);
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, image->format, &r, &g, &b, &a);
    return Uint32(a) << 24 | Uint32(r) << 16 | Uint32(g) << 8 | b;
}

}  // namespace images
