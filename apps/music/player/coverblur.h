// The play window's cover background: a strongly blurred copy of the cover,
// made once per cover on a copy reduced to fit 256 x 256 (three box passes
// each way, an approximation of a Gaussian of deviation 20), cropped to the
// screen's 16:9 shape and stretched over it under a mask picture.
#pragma once

#include <SDL2/SDL.h>

class KavlonSurface;

// Blurs the w x h picture of 4-byte pixels (rows packed) in `in`, with `out`
// (as large) as work space; both are overwritten. On return the pointers are
// exchanged: `out` holds the result.
void fast_gaussian_blur(unsigned char*& in, unsigned char*& out, int w, int h);

// One box pass of radius r over every row (the four bytes of a pixel are
// four channels); indices beyond a row mirror about its end pixels without
// repeating them.
void boxBlurRows(const unsigned char* in, unsigned char* out, int w, int h, int r);

// The blurred copy of cover (its CPU pixels are replaced by the reduced
// copy), or null: no cover, a reduced copy of 16 pixels or less either
// way, or pixels that cannot be read or are not 4 packed bytes each.
KavlonSurface* makeCoverBlur(KavlonSurface* cover);

// The centred part of a bw x bh picture with the 1280 x 720 screen's shape.
SDL_Rect coverCrop(int bw, int bh);

// The crop of blur stretched over the screen, with overlay (when given)
// stretched over it.
void drawCoverBackground(KavlonSurface* blur, KavlonSurface* overlay);

// The same background kept as one screen-sized picture, composed at its
// first draw and then copied unscaled each frame.
class CoverBackground {
public:
    CoverBackground() = default;
    ~CoverBackground() { reset(); }
    CoverBackground(const CoverBackground&) = delete;
    CoverBackground& operator=(const CoverBackground&) = delete;
    // To be called when the blurred picture or the overlay changes.
    void reset();
    void draw(KavlonSurface* blur, KavlonSurface* overlay);

private:
    KavlonSurface* mScreen = nullptr;
};
