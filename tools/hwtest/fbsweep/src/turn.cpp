#include "turn.h"

#include "statora/quarter_turn.h"

namespace fbsweep {

SDL_Surface* rotateSurface90Degrees(SDL_Surface* source, int turns) {
    if (!source || !source->format || source->format->BitsPerPixel != 16)
        return nullptr;
    turns = statora::normalQuarterTurns(turns);
    const bool odd = turns % 2 == 1;
    const SDL_PixelFormat* f = source->format;
    SDL_Surface* result =
        SDL_CreateRGBSurface(source->flags, odd ? source->h : source->w, odd ? source->w : source->h, 16,
                             f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!result)
        return nullptr;
    const bool lockSource = SDL_MUSTLOCK(source), lockResult = SDL_MUSTLOCK(result);
    if (lockSource && SDL_LockSurface(source) != 0) {
        SDL_FreeSurface(result);
        return nullptr;
    }
    if (lockResult && SDL_LockSurface(result) != 0) {
        if (lockSource)
            SDL_UnlockSurface(source);
        SDL_FreeSurface(result);
        return nullptr;
    }
    statora::turnPixels16(source->pixels, source->pitch, source->w, source->h, result->pixels, result->pitch,
                          turns);
    if (lockResult)
        SDL_UnlockSurface(result);
    if (lockSource)
        SDL_UnlockSurface(source);
    return result;
}

}  // namespace fbsweep
