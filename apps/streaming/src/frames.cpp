#include "farglass/frames.h"

#include <SDL2/SDL_image.h>
#include <stdlib.h>

#include <string>

#include <panora/screen.h>
#include <statora/logger.h>

namespace {

std::string sLastFrame;

}  // namespace

void keepFrameOf(const char* name) {
    static const char* const sFolder = getenv("FARGLASS_FRAMES");
    if (!sFolder || !*sFolder || sLastFrame == name || !gRenderer)
        return;
    sLastFrame = name;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(gRenderer, &w, &h) != 0)
        return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame)
        return;
    const std::string path = std::string(sFolder) + "/farglass-" + name + ".png";
    if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) !=
            0 ||
        IMG_SavePNG(frame, path.c_str()) != 0)
        tprintf("cannot keep the frame %s: %s\n", path.c_str(), SDL_GetError());
    else
        tprintf("frame kept: %s\n", path.c_str());
    SDL_FreeSurface(frame);
}
