// Drawing the default skin's images: shapes with smooth edges as coverage
// masks, painted in flat colours or gradients onto an RGBA canvas, icons
// from an icon font and letters from a text font. Used by the skin
// generator at build time only.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace skinart {

// A colour with straight alpha, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
// 0xRRGGBB with an opacity.
Rgba rgb(unsigned hex, float alpha = 1.0f);

// The colour of a point.
using Paint = std::function<Rgba(float x, float y)>;
Paint solid(Rgba c);
// From `from` at (x0, y0) to `to` at (x1, y1), flat beyond the ends.
Paint linear(Rgba from, Rgba to, float x0, float y0, float x1, float y1);
// From `centre` at (cx, cy) to `edge` at distance r and beyond.
Paint radial(Rgba centre, Rgba edge, float cx, float cy, float r);

// How much of each pixel a shape covers, 0..1.
class Mask {
public:
    Mask(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    float at(int x, int y) const { return a_[static_cast<size_t>(y) * w_ + x]; }
    float& at(int x, int y) { return a_[static_cast<size_t>(y) * w_ + x]; }

    // The points where inside(x, y) holds, sampled 4 x 4 per pixel.
    static Mask shape(int w, int h, const std::function<bool(float x, float y)>& inside);
    static Mask roundRect(int w, int h, float x, float y, float rw, float rh, float radius);
    static Mask circle(int w, int h, float cx, float cy, float r);
    // The ring between r0 and r1 around (cx, cy), from angle a0 to a1 in
    // degrees (0 up, clockwise).
    static Mask arc(int w, int h, float cx, float cy, float r0, float r1, float a0, float a1);
    // A glyph of font centred on (cx, cy) by its inked box.
    static Mask glyph(int w, int h, TTF_Font* font, Uint32 codePoint, float cx, float cy);
    // A line of text centred on (cx, cy) by its inked box.
    static Mask text(int w, int h, TTF_Font* font, const std::string& utf8, float cx, float cy);

    // This less other (an outline from two shapes), this with other, this times other.
    Mask minus(const Mask& other) const;
    Mask plus(const Mask& other) const;
    Mask times(const Mask& other) const;
    // A soft copy: three box blurs of the radius.
    Mask blurred(int radius) const;
    // Moved by (dx, dy) pixels.
    Mask moved(int dx, int dy) const;

private:
    int w_, h_;
    std::vector<float> a_;
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // paint laid over the canvas where mask covers it, at opacity.
    void paint(const Mask& mask, const Paint& paint, float opacity = 1.0f);
    // paint over the whole canvas.
    void fill(const Paint& paint, float opacity = 1.0f);
    // A new ARGB8888 image of the canvas (the caller frees it).
    SDL_Surface* image() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// The fonts a skin is drawn with, opened at each size on first use.
class Fonts {
public:
    Fonts(std::string iconFile, std::string letterFile);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    // The icon font (null when it does not open).
    TTF_Font* icons(int px);
    // The bold text font for letters on images.
    TTF_Font* letters(int px);

private:
    TTF_Font* open(const std::string& file, int px);

    std::string iconFile_, letterFile_;
    std::vector<std::pair<std::string, TTF_Font*>> open_;
};

// One image of a skin: its file name below the skin folder, its size and
// how to draw it.
struct SkinImage {
    const char* name;
    int width;
    int height;
    void (*draw)(Canvas& canvas, Fonts& fonts);
};

// The toolkit's default skin.
const std::vector<SkinImage>& toolkitSkin();
// The settings store's in-game menu and loading bar.
const std::vector<SkinImage>& gameMenuSkin();
// The streaming front end's own images (over the toolkit's).
const std::vector<SkinImage>& streamingSkin();
// The photo viewer's own images (over the toolkit's).
const std::vector<SkinImage>& photosSkin();
// The music player's own images (over the toolkit's).
const std::vector<SkinImage>& musicSkin();
// The music player's effects (their folders below "skin/vis").
const std::vector<SkinImage>& musicVisSkin();
// The book reader's own images (over the photo viewer's).
const std::vector<SkinImage>& booksSkin();
// The music service's widget of the on-screen display.
const std::vector<SkinImage>& musicWidgetSkin();
// The video player's own images.
const std::vector<SkinImage>& videoSkin();
// The launcher's built-in theme (whole: it borrows from the tables above).
const std::vector<SkinImage>& launcherSkin();

}  // namespace skinart
