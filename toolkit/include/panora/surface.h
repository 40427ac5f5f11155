#ifndef PANORA_SURFACE_H
#define PANORA_SURFACE_H

// The toolkit's image object and the ways to make one. Every drawing call of
// the toolkit goes through a KavlonSurface: theme images, rendered text,
// screen snapshots and off-screen drawing targets. Surfaces are made, drawn
// and deleted on the UI thread, after ScreenInit and before ScreenUninit.

#include <SDL2/SDL.h>

#include "panora/export.h"

class PANORA_API KavlonSurface {
public:
    virtual ~KavlonSurface() = default;
    virtual int setBlendMode(SDL_BlendMode mode) = 0;
    virtual int setAlpha(Uint8 alpha) = 0;
    virtual int getBlendMode(SDL_BlendMode* mode) = 0;
    virtual int getAlpha(Uint8* alpha) = 0;
    // Draws the src part (all when null) into dst (the whole target when
    // null) on the current render target. With keepSize only the position of
    // dst counts. A dumpPath also saves the whole target as BMP there. -1,
    // with nothing drawn, when the target cannot be drawn into.
    virtual int render(SDL_Rect* src, SDL_Rect* dst, bool keepSize = false,
                       const char* dumpPath = nullptr) = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // CPU pixels (ARGB8888 once rendered here). With a box (width and height
    // pointing at values above 0) the picture is fitted into it, aspect kept.
    // The pixels stay valid until the next call or the surface's deletion.
    virtual void* getPixels(int* pitch, int* bytesPerPixel, int* width, int* height) = 0;
};

// A texture with its CPU copy (which may be null). Owns both.
class PANORA_API SDL2KavlonSurface : public KavlonSurface {
public:
    SDL2KavlonSurface(SDL_Texture* texture, SDL_Surface* surface);
    ~SDL2KavlonSurface() override;
    SDL2KavlonSurface(const SDL2KavlonSurface&) = delete;
    SDL2KavlonSurface& operator=(const SDL2KavlonSurface&) = delete;

    int setBlendMode(SDL_BlendMode mode) override;
    int setAlpha(Uint8 alpha) override;
    int getBlendMode(SDL_BlendMode* mode) override;
    int getAlpha(Uint8* alpha) override;
    int render(SDL_Rect* src, SDL_Rect* dst, bool keepSize = false, const char* dumpPath = nullptr) override;
    int getWidth() override;
    int getHeight() override;
    void* getPixels(int* pitch, int* bytesPerPixel, int* width, int* height) override;

    SDL_Texture* mTexture;
    SDL_Surface* mSurface;
    int mWidth;
    int mHeight;

private:
    // The screen the texture was made on; a texture of a screen already shut
    // down went with its renderer and is not destroyed again.
    unsigned mScreen;
};

// Release callbacks of image caches: delete the surface; null is ignored.
PANORA_API void release_surface(void* surface);
PANORA_API void release_kavlonsurface(void* surface);

// A new ARGB8888 CPU image (pitch w * 4), or null. Any thread.
PANORA_API SDL_Surface* create_surface(int w, int h);
// A texture made from s; s stays the caller's.
PANORA_API KavlonSurface* CreateSurface(SDL_Surface* s);
// A surface that takes image (a rendered text, a decoded file) and a texture
// made from it; the image is freed when the texture cannot be made, and
// "<failure> : <SDL's error>" is logged when failure is given. Null image
// gives null.
PANORA_API KavlonSurface* surfaceFromImage(SDL_Surface* image, const char* failure = nullptr);
// An empty ARGB8888 render target of w x h.
PANORA_API KavlonSurface* CreateSurface(int w, int h);
// A surface holding a copy of the caller's pixels in their own layout.
PANORA_API KavlonSurface* CreateFromPixels(void* pixels, int w, int h, int depth, int pitch, Uint32 rmask,
                                           Uint32 gmask, Uint32 bmask, Uint32 amask);

// Loads name from themeDir, then from defaultDir (plain concatenation; the
// folders end in '/'); an absolute name is loaded as it is. Images that are
// not 4 bytes a pixel become ARGB8888. Null when nothing loads.
PANORA_API KavlonSurface* LoadKavlonSurface(const char* themeDir, const char* defaultDir, const char* name);
// The decoded image of the same search (as the file holds it: not turned
// into ARGB8888, no texture); the caller frees it. Null when nothing loads.
PANORA_API SDL_Surface* LoadImageSurface(const char* themeDir, const char* defaultDir, const char* name);
// Loads path at w x h (keepRatio: fitted into that box; null when the fit
// leaves no pixel). When path does not load and useFallback is set, name is
// looked for as LoadKavlonSurface does with gThemePath and defaultDir. (A program's own form binding its
// folder is in its program layer: panora/programsurface.h for the toolkit's.)
PANORA_API KavlonSurface* LoadKavlonSurfaceSpecSizedFrom(const char* defaultDir, const char* path, int w,
                                                         int h, const char* name, bool useFallback,
                                                         bool keepRatio);
// The largest size of the source's aspect ratio that fits maxW x maxH; small
// sources are enlarged to touch the box.
PANORA_API void getScaledSizeKeepRatio(int srcW, int srcH, int maxW, int maxH, int& outW, int& outH);

// Copies of a surface (the caller owns the result), or null.
PANORA_API KavlonSurface* ScaleSurface(KavlonSurface* s, int w, int h);
// Turned clockwise by degrees on a transparent canvas that holds the turned image.
PANORA_API KavlonSurface* RotateSurface(KavlonSurface* s, int degrees);
// The part of rect that lies inside the image; none when nothing does.
PANORA_API KavlonSurface* CropSurface(KavlonSurface* s, SDL_Rect* rect);

// Fills rect (null: all) of s (null: the current render target). SDL's
// result; -1, with nothing drawn, when that target cannot be drawn into (a
// loaded image, say).
PANORA_API int FillRectInternal(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a,
                                SDL_BlendMode mode);
// Blends the colour over the pixels.
PANORA_API int FillRect(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
// Replaces the pixels with the colour, alpha included.
PANORA_API int ClearRect(KavlonSurface* s, SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
// Writes the surface's CPU image as BMP: 0, or -1 (no image, write failed).
PANORA_API int SaveSurface2BMP(KavlonSurface* s, const char* path);

#endif
