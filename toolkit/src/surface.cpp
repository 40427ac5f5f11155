// The toolkit's image object, its creation and image loading.
#include "panora/surface.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "internal.h"
#include "panora/hooks.h"
#include "panora/scale.h"
#include "panora/screen.h"
#include "statora/logger.h"

namespace {

// A decoded image with 4 bytes a pixel: images of other depths are replaced
// by an ARGB8888 copy; when no copy can be made the image stays as it came.
SDL_Surface* as4Bytes(SDL_Surface* image) {
    if (image->format->BytesPerPixel == 4)
        return image;
    SDL_Surface* copy = copy32(image, nullptr);
    if (!copy)
        return image;
    tprintf("copy %dx%d %d:%d->%dx%d %d:%d\n", image->w, image->h, image->pitch, image->format->BytesPerPixel,
            copy->w, copy->h, copy->pitch, copy->format->BytesPerPixel);
    SDL_FreeSurface(image);
    return copy;
}

KavlonSurface* loadFile(const std::string& path) {
    SDL_Surface* image = IMG_Load(path.c_str());
    return image ? surfaceFromImage(as4Bytes(image)) : nullptr;
}

SDL_Surface* decodeFile(const std::string& path) {
    return IMG_Load(path.c_str());
}

// The resource search: an absolute name as it is; otherwise themeDir + name,
// then defaultDir + name, the fallback logged when it works.
template <typename Load>
auto searchImage(const char* themeDir, const char* defaultDir, const char* name, Load load)
    -> decltype(load("")) {
    if (!name)
        return nullptr;
    if (name[0] == '/')
        return load(name);
    if (themeDir) {
        if (auto found = load(std::string(themeDir) + name))
            return found;
    }
    if (!defaultDir)
        return nullptr;
    auto found = load(std::string(defaultDir) + name);
    if (found)
        tprintf("%s/%s open fail, use %s/%s\n", themeDir ? themeDir : "", name, defaultDir, name);
    return found;
}

}  // namespace

SDL_Surface* copy32(SDL_Surface* src, const SDL_Rect* part) {
    SDL_Surface* copy = create_surface(part ? part->w : src->w, part ? part->h : src->h);
    if (!copy)
        return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(src, &mode);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect from = part ? *part : SDL_Rect{0, 0, src->w, src->h};
    SDL_BlitSurface(src, &from, copy, nullptr);
    SDL_SetSurfaceBlendMode(src, mode);
    return copy;
}

// Whether a 4-byte image keeps blue in the low byte's place of red (the
// blue-first packed orders), so the bilinear scaler swaps the two.
static int blueFirst(const SDL_Surface* image) {
    return SDL_PIXELORDER(image->format->format) >= SDL_PACKEDORDER_XBGR;
}

void scaleInto(SDL_Surface* image, SDL_Surface* target) {
    resizeBilinear_cpu(static_cast<unsigned*>(image->pixels), static_cast<unsigned*>(target->pixels),
                       image->w, image->h, target->w, target->h, blueFirst(image));
}

KavlonSurface* surfaceFromImage(SDL_Surface* image, const char* failure) {
    if (!image)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, image);
    if (!texture) {
        if (failure)
            tprintf("%s : %s\n", failure, SDL_GetError());
        SDL_FreeSurface(image);
        return nullptr;
    }
    return new SDL2KavlonSurface(texture, image);
}

int saveBmp(SDL_Surface* image, const char* path) {
    if (!image || !path)
        return -1;
    if (SDL_SaveBMP_RW(image, SDL_RWFromFile(path, "wb"), 1) != 0) {
        tprintf("save %s fail : %s\n", path, SDL_GetError());
        return -1;
    }
    return 0;
}

SDL2KavlonSurface::SDL2KavlonSurface(SDL_Texture* texture, SDL_Surface* surface)
    : mTexture(texture), mSurface(surface), mWidth(0), mHeight(0), mScreen(currentScreen()) {
    if (texture)
        SDL_QueryTexture(texture, nullptr, nullptr, &mWidth, &mHeight);
}

SDL2KavlonSurface::~SDL2KavlonSurface() {
    if (sTargetSurface == this)
        SetRenderTarget(nullptr);
    if (mTexture && mScreen == currentScreen())
        SDL_DestroyTexture(mTexture);
    if (mSurface)
        SDL_FreeSurface(mSurface);
}

int SDL2KavlonSurface::setBlendMode(SDL_BlendMode mode) {
    return SDL_SetTextureBlendMode(mTexture, mode);
}

int SDL2KavlonSurface::setAlpha(Uint8 alpha) {
    return SDL_SetTextureAlphaMod(mTexture, alpha);
}

int SDL2KavlonSurface::getBlendMode(SDL_BlendMode* mode) {
    return SDL_GetTextureBlendMode(mTexture, mode);
}

int SDL2KavlonSurface::getAlpha(Uint8* alpha) {
    return SDL_GetTextureAlphaMod(mTexture, alpha);
}

int SDL2KavlonSurface::getWidth() {
    return mWidth;
}

int SDL2KavlonSurface::getHeight() {
    return mHeight;
}

int SDL2KavlonSurface::render(SDL_Rect* src, SDL_Rect* dst, bool keepSize, const char* dumpPath) {
    SDL_Rect to;
    SDL_Rect* toPtr = nullptr;
    if (dst) {
        to = *dst;
        if (keepSize) {
            to.w = mWidth;
            to.h = mHeight;
        }
        toPtr = &to;
    }
    if (!sTargetTexture)
        return SDL_RenderCopy(gRenderer, mTexture, src, toPtr);

    if (SDL_SetRenderTarget(gRenderer, sTargetTexture) != 0) {
        // The chosen target cannot be drawn into: nothing goes to the screen
        // in its place.
        tprintf("render: not a render target : %s\n", SDL_GetError());
        return -1;
    }
    int result = SDL_RenderCopy(gRenderer, mTexture, src, toPtr);
    if (dumpPath) {
        // The buffer is the target's own size, whatever the screen's is.
        SDL_Surface* image = readRenderTarget();
        saveBmp(image, dumpPath);
        SDL_FreeSurface(image);
    }
    if (result != 0)
        tprintf("SDL_RenderCopy fail : %s\n", SDL_GetError());
    SDL_SetRenderTarget(gRenderer, nullptr);
    return result;
}

void* SDL2KavlonSurface::getPixels(int* pitch, int* bytesPerPixel, int* width, int* height) {
    Uint32 format = 0;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(mTexture, &format, nullptr, &tw, &th) != 0) {
        tprintf("SDL_QueryTexture fail : %s\n", SDL_GetError());
        return nullptr;
    }
    int wantW = tw, wantH = th;
    if (width && height && *width > 0 && *height > 0) {
        int maxW = *width, maxH = *height;
        if (mSurface && mSurface->w == maxW && mSurface->h == maxH) {
            if (pitch)
                *pitch = mSurface->pitch;
            if (bytesPerPixel)
                *bytesPerPixel = mSurface->format->BytesPerPixel;
            return mSurface->pixels;
        }
        getScaledSizeKeepRatio(tw, th, maxW, maxH, wantW, wantH);
        tprintf("getPixels %dx%d -> %dx%d max(%dx%d)\n", tw, th, wantW, wantH, maxW, maxH);
    }
    mWidth = tw;
    mHeight = th;
    SDL_Texture* scratch = SDL_CreateTexture(gRenderer, format, SDL_TEXTUREACCESS_TARGET, wantW, wantH);
    if (!scratch) {
        tprintf("SDL_CreateTexture fail : %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* image = drawIntoTarget(scratch, mTexture, SDL_Rect{0, 0, wantW, wantH}, 0.0);
    SDL_DestroyTexture(scratch);
    if (!image)
        return nullptr;
    if (mSurface)
        SDL_FreeSurface(mSurface);
    mSurface = image;
    if (bytesPerPixel)
        *bytesPerPixel = image->format->BytesPerPixel;
    if (pitch)
        *pitch = image->pitch;
    if (width)
        *width = image->w;
    if (height)
        *height = image->h;
    return image->pixels;
}

void release_surface(void* surface) {
    delete static_cast<KavlonSurface*>(surface);
}

void release_kavlonsurface(void* surface) {
    delete static_cast<KavlonSurface*>(surface);
}

SDL_Surface* create_surface(int w, int h) {
    return SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

KavlonSurface* CreateSurface(SDL_Surface* s) {
    if (!s)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, s);
    return texture ? new SDL2KavlonSurface(texture, nullptr) : nullptr;
}

KavlonSurface* CreateSurface(int w, int h) {
    SDL_Texture* texture =
        SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        tprintf("Unable to create texture: %s\n", SDL_GetError());
        return nullptr;
    }
    return new SDL2KavlonSurface(texture, nullptr);
}

KavlonSurface* CreateFromPixels(void* pixels, int w, int h, int depth, int pitch, Uint32 rmask, Uint32 gmask,
                                Uint32 bmask, Uint32 amask) {
    SDL_Surface* wrapper = SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, rmask, gmask, bmask, amask);
    if (!wrapper) {
        fprintf(stderr, "SDL_CreateRGBSurfaceFrom failed: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* copy = SDL_ConvertSurface(wrapper, wrapper->format, 0);
    SDL_FreeSurface(wrapper);
    return surfaceFromImage(copy);
}

KavlonSurface* LoadKavlonSurface(const char* themeDir, const char* defaultDir, const char* name) {
    return searchImage(themeDir, defaultDir, name, loadFile);
}

SDL_Surface* LoadImageSurface(const char* themeDir, const char* defaultDir, const char* name) {
    return searchImage(themeDir, defaultDir, name, decodeFile);
}

KavlonSurface* LoadKavlonSurfaceSpecSizedFrom(const char* defaultDir, const char* path, int w, int h,
                                              const char* name, bool useFallback, bool keepRatio) {
    SDL_Surface* image = path ? IMG_Load(path) : nullptr;
    if (!image && useFallback)
        image = LoadImageSurface(gThemePath, defaultDir, name);
    if (!image)
        return nullptr;
    if (image->w == w && image->h == h)
        return surfaceFromImage(image);

    if (keepRatio) {
        int fitW = image->w * h / image->h;
        if (w >= fitW)
            w = fitW;
        else
            h = image->h * w / image->w;
        // A picture far narrower or flatter than the box fits it with no
        // pixel at all: there is nothing to show.
        if (w <= 0 || h <= 0) {
            tprintf("fit %dx%d into nothing\n", image->w, image->h);
            SDL_FreeSurface(image);
            return nullptr;
        }
    }
    SDL_Surface* target = create_surface(w, h);
    if (!target) {
        SDL_FreeSurface(image);
        return nullptr;
    }
    tprintf("thumb3bytes pixel %d\n", image->format->BytesPerPixel);
    image = as4Bytes(image);
    if (image->format->BytesPerPixel != 4) {
        SDL_FreeSurface(image);
        SDL_FreeSurface(target);
        return nullptr;
    }
    scaleInto(image, target);
    SDL_FreeSurface(image);
    return surfaceFromImage(target);
}

void getScaledSizeKeepRatio(int srcW, int srcH, int maxW, int maxH, int& outW, int& outH) {
    if (srcW <= 0 || srcH <= 0 || maxW <= 0 || maxH <= 0) {
        outW = outH = 0;
        return;
    }
    float scale = std::max(static_cast<float>(srcW) / maxW, static_cast<float>(srcH) / maxH);
    outW = static_cast<int>(srcW / scale);
    outH = static_cast<int>(srcH / scale);
}
