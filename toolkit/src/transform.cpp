// Copies of surfaces (scaled, turned, cropped), rectangle fills and BMP files.
#include <algorithm>
#include <cmath>

#include "internal.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "statora/logger.h"

namespace {

SDL2KavlonSurface* impl(KavlonSurface* s) {
    return static_cast<SDL2KavlonSurface*>(s);
}

}  // namespace

SDL_Surface* drawIntoTarget(SDL_Texture* target, SDL_Texture* source, const SDL_Rect& dst, double angle) {
    SDL_Texture* previous = SDL_GetRenderTarget(gRenderer);
    SDL_Rect previousView;
    SDL_RenderGetViewport(gRenderer, &previousView);

    int tw = 0, th = 0;
    SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
    SDL_SetRenderTarget(gRenderer, target);
    SDL_Rect view = {0, 0, tw, th};
    SDL_RenderSetViewport(gRenderer, &view);
    // A new target holds no defined pixels: what the copy leaves uncovered
    // is transparent.
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(gRenderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 0);
    SDL_RenderClear(gRenderer);
    SDL_SetRenderDrawColor(gRenderer, r, g, b, a);
    // The source's pixels replace the cleared ones: blended over transparent
    // black, translucent colours would come back darkened.
    SDL_BlendMode sourceMode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &sourceMode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopyEx(gRenderer, source, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    SDL_SetTextureBlendMode(source, sourceMode);
    SDL_Surface* image = readRenderTarget();

    SDL_SetRenderTarget(gRenderer, previous);
    SDL_RenderSetViewport(gRenderer, &previousView);
    return image;
}

KavlonSurface* ScaleSurface(KavlonSurface* s, int w, int h) {
    SDL_Surface* target = create_surface(w, h);
    if (!target)
        return nullptr;
    SDL_Surface* image = s ? impl(s)->mSurface : nullptr;
    if (!image) {
        SDL_FreeSurface(target);
        return nullptr;
    }
    if (image->format->BytesPerPixel == 4) {
        scaleInto(image, target);
    } else {
        SDL_Surface* copy = copy32(image, nullptr);
        if (!copy) {
            SDL_FreeSurface(target);
            return nullptr;
        }
        scaleInto(copy, target);
        SDL_FreeSurface(copy);
    }
    return surfaceFromImage(target);
}

namespace {

// The pixels of a texture as an ARGB8888 image: its CPU copy when it has
// one of its size, else read back from a target it is copied into as it is.
// Null on failure; own is set when the caller frees the image.
SDL_Surface* texturePixels(SDL2KavlonSurface* s, int w, int h, bool& own) {
    SDL_Surface* image = s->mSurface;
    own = false;
    if (image && image->w == w && image->h == h && image->format->format == SDL_PIXELFORMAT_ARGB8888)
        return image;
    SDL_Texture* copy =
        SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy)
        return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(gRenderer);
    SDL_Rect previousView;
    SDL_RenderGetViewport(gRenderer, &previousView);
    SDL_SetRenderTarget(gRenderer, copy);
    SDL_Rect whole = {0, 0, w, h};
    SDL_RenderSetViewport(gRenderer, &whole);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(s->mTexture, &mode);
    SDL_SetTextureBlendMode(s->mTexture, SDL_BLENDMODE_NONE);
    image = SDL_RenderCopy(gRenderer, s->mTexture, nullptr, nullptr) == 0 ? readRenderTarget() : nullptr;
    SDL_SetTextureBlendMode(s->mTexture, mode);
    SDL_SetRenderTarget(gRenderer, previous);
    SDL_RenderSetViewport(gRenderer, &previousView);
    SDL_DestroyTexture(copy);
    own = image != nullptr;
    return image;
}

// A quarter turn (90, 180 or 270 degrees clockwise) as a plain move of
// every pixel, in tiles that stay in the cache: the renderer's turn at any
// angle samples each pixel and is far slower on large pictures.
SDL_Surface* quarterTurned(SDL_Surface* image, int degrees) {
    const int w = image->w, h = image->h;
    const bool sideways = degrees != 180;
    SDL_Surface* turned = create_surface(sideways ? h : w, sideways ? w : h);
    if (!turned)
        return nullptr;
    const size_t from = image->pitch / 4, to = turned->pitch / 4;
    const auto* src = static_cast<const Uint32*>(image->pixels);
    auto* dst = static_cast<Uint32*>(turned->pixels);
    constexpr int kTile = 64;
    for (int ty = 0; ty < h; ty += kTile) {
        for (int tx = 0; tx < w; tx += kTile) {
            const int endY = std::min(h, ty + kTile), endX = std::min(w, tx + kTile);
            for (int y = ty; y < endY; ++y) {
                const Uint32* row = src + y * from;
                for (int x = tx; x < endX; ++x) {
                    size_t at = degrees == 90    ? x * to + (h - 1 - y)
                                : degrees == 180 ? (h - 1 - y) * to + (w - 1 - x)
                                                 : (w - 1 - x) * to + y;
                    dst[at] = row[x];
                }
            }
        }
    }
    return turned;
}

}  // namespace

KavlonSurface* RotateSurface(KavlonSurface* s, int degrees) {
    int w = 0, h = 0;
    if (!s || SDL_QueryTexture(impl(s)->mTexture, nullptr, nullptr, &w, &h) != 0) {
        tprintf("SDL_QueryTexture fail : %s\n", SDL_GetError());
        return nullptr;
    }
    const int quarter = ((degrees % 360) + 360) % 360;
    if (quarter == 90 || quarter == 180 || quarter == 270) {
        bool own = false;
        SDL_Surface* pixels = texturePixels(impl(s), w, h, own);
        SDL_Surface* image = pixels ? quarterTurned(pixels, quarter) : nullptr;
        if (own)
            SDL_FreeSurface(pixels);
        if (image) {
            SDL_Texture* canvas = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888,
                                                    SDL_TEXTUREACCESS_TARGET, image->w, image->h);
            if (canvas && SDL_UpdateTexture(canvas, nullptr, image->pixels, image->pitch) == 0)
                return new SDL2KavlonSurface(canvas, image);
            if (canvas)
                SDL_DestroyTexture(canvas);
            SDL_FreeSurface(image);
        }
        // Otherwise the renderer turns it, as any other angle.
    }
    double a = degrees * 3.141592653589793 / 180;
    int newW = static_cast<int>(std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a)));
    int newH = static_cast<int>(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a)));
    SDL_Texture* canvas =
        SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, newW, newH);
    if (!canvas) {
        tprintf("SDL_CreateTexture fail : %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Rect dst = {(newW - w) / 2, (newH - h) / 2, w, h};
    SDL_Surface* image = drawIntoTarget(canvas, impl(s)->mTexture, dst, degrees);
    if (!image) {
        SDL_DestroyTexture(canvas);
        return nullptr;
    }
    return new SDL2KavlonSurface(canvas, image);
}

KavlonSurface* CropSurface(KavlonSurface* s, SDL_Rect* rect) {
    SDL_Surface* image = s ? impl(s)->mSurface : nullptr;
    if (!rect || !image)
        return nullptr;
    tprintf("crop surface s->mSurface->format is %p\n", static_cast<void*>(image->format));
    tprintf("crop surface s->mSurface->format->format is %x\n", image->format->format);
    // Only the part inside the image is copied: a rectangle larger than the
    // image must not make a copy of its own size.
    SDL_Rect whole = {0, 0, image->w, image->h}, part;
    if (!SDL_IntersectRect(rect, &whole, &part)) {
        tprintf("crop %d,%d %dx%d lies outside the %dx%d image\n", rect->x, rect->y, rect->w, rect->h,
                image->w, image->h);
        return nullptr;
    }
    return surfaceFromImage(copy32(image, &part), "CropSurface create texture fail");
}

int FillRectInternal(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a,
                     SDL_BlendMode mode) {
    SDL_Texture* texture = s ? impl(s)->mTexture : sTargetTexture;
    SDL_Texture* previous = nullptr;
    if (texture) {
        previous = SDL_GetRenderTarget(gRenderer);
        // A texture made without target access cannot be drawn into; the
        // fill must not land on the screen instead.
        if (SDL_SetRenderTarget(gRenderer, texture) != 0) {
            tprintf("fill: not a render target : %s\n", SDL_GetError());
            return -1;
        }
    }
    Uint8 oldR, oldG, oldB, oldA;
    SDL_BlendMode oldMode;
    SDL_GetRenderDrawColor(gRenderer, &oldR, &oldG, &oldB, &oldA);
    SDL_GetRenderDrawBlendMode(gRenderer, &oldMode);
    SDL_SetRenderDrawColor(gRenderer, r, g, b, a);
    SDL_SetRenderDrawBlendMode(gRenderer, mode);
    int result = SDL_RenderFillRect(gRenderer, rect);
    SDL_SetRenderDrawColor(gRenderer, oldR, oldG, oldB, oldA);
    SDL_SetRenderDrawBlendMode(gRenderer, oldMode);
    if (texture)
        SDL_SetRenderTarget(gRenderer, previous);
    return result;
}

int FillRect(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return FillRectInternal(s, rect, r, g, b, a, SDL_BLENDMODE_BLEND);
}

int ClearRect(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return FillRectInternal(s, rect, r, g, b, a, SDL_BLENDMODE_NONE);
}

int SaveSurface2BMP(KavlonSurface* s, const char* path) {
    SDL_Surface* image = s ? impl(s)->mSurface : nullptr;
    return image ? saveBmp(image, path) : -1;
}
