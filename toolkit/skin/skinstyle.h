// The look every generated skin shares: one palette (a dark night-blue
// ground, a mint accent as the highlight, white text and icons) and the
// small drawing helpers the tables use. Used by the skin generator at build
// time only.
#pragma once

#include <cmath>

#include "skinart.h"

namespace skinart {

// The palette.
inline const Rgba kGroundTop = rgb(0x101A2B);
inline const Rgba kGroundBottom = rgb(0x0A0F19);
inline const Rgba kAccent = rgb(0x36FFA0);
inline const Rgba kTeal = rgb(0x1FB89A);
inline const Rgba kFocusFrom = rgb(0x168F74);
inline const Rgba kFocusTo = rgb(0x1B5C9E);
inline const Rgba kBlue = rgb(0x2F6FD6);
inline const Rgba kWhite = rgb(0xFFFFFF);
inline const Rgba kRed = rgb(0xF0525C);
inline const Rgba kAmber = rgb(0xF5B93E);
inline const Rgba kGreen = rgb(0x2BC275);
inline const Rgba kShadow = rgb(0x000000);
// Panels: the body's gradient, top to bottom.
inline const Rgba kPanelTop = rgb(0x1E2D48, 0.98f);
inline const Rgba kPanelBottom = rgb(0x131C2E, 0.98f);

inline Rgba faded(Rgba c, float alpha) {
    c.a = alpha;
    return c;
}

// The canvas's size as floats.
inline float fw(const Canvas& c) {
    return static_cast<float>(c.width());
}
inline float fh(const Canvas& c) {
    return static_cast<float>(c.height());
}

inline float centreX(const Canvas& c) {
    return c.width() / 2.0f;
}
inline float centreY(const Canvas& c) {
    return c.height() / 2.0f;
}

// A rounded rectangle's outline of the given width, inside its box.
inline Mask outline(int w, int h, float x, float y, float rw, float rh, float radius, float width) {
    return Mask::roundRect(w, h, x, y, rw, rh, radius)
        .minus(Mask::roundRect(w, h, x + width, y + width, rw - 2 * width, rh - 2 * width, radius - width));
}

// A horizontal line one pixel high at y, brightest at the middle.
inline void hairline(Canvas& c, int y, Rgba colour) {
    Mask line = Mask::shape(c.width(), c.height(), [y](float, float py) { return py >= y && py < y + 1; });
    float middle = centreX(c);
    c.paint(line, [=](float x, float) {
        return faded(colour, colour.a * (1.0f - std::fabs(x - middle) / middle));
    });
}

// A focused row: the focus gradient with a sheen, an accent outline and an
// accent mark at the left.
inline void focusedRow(Canvas& c) {
    int w = c.width(), h = c.height();
    constexpr float kInset = 2, kRadius = 16;
    float rw = w - 2 * kInset, rh = h - 2 * kInset;
    Mask body = Mask::roundRect(w, h, kInset, kInset, rw, rh, kRadius);
    c.paint(body, linear(faded(kFocusFrom, 0.95f), faded(kFocusTo, 0.90f), 0, 0, static_cast<float>(w), 0));
    c.paint(body, linear(faded(kWhite, 0.14f), faded(kWhite, 0), 0, kInset, 0, h / 2.0f));
    c.paint(outline(w, h, kInset, kInset, rw, rh, kRadius, 2), solid(faded(kAccent, 0.85f)));
    float mark = std::fmax(h - 44.0f, 12.0f);
    c.paint(Mask::roundRect(w, h, 8, (h - mark) / 2, 5, mark, 2.5f), solid(kAccent));
}

// A quiet card inset into the canvas: a faint white fill fading from
// fillTop to fillBottom (alphas) inside a white outline `line` wide.
inline void quietCard(Canvas& c, float inset, float radius, float fillTop, float fillBottom, float line,
                      float lineAlpha) {
    int w = c.width(), h = c.height();
    float rw = w - 2 * inset, rh = h - 2 * inset;
    Mask body = Mask::roundRect(w, h, inset, inset, rw, rh, radius);
    c.paint(body, linear(faded(kWhite, fillTop), faded(kWhite, fillBottom), 0, inset, 0, h - inset));
    c.paint(outline(w, h, inset, inset, rw, rh, radius, line), solid(faded(kWhite, lineAlpha)));
}

// A shadow under a tile or glyph: its shape moved down and blurred.
struct Shadow {
    int drop;
    int blur;
    float alpha;
};

// A rounded tile in a two-colour gradient over its shadow, with a sheen on
// its upper half: inset from the sides and the top, tileH tall.
inline void colourTile(Canvas& c, float inset, float tileH, Shadow shadow, Rgba top, Rgba bottom) {
    int w = c.width(), h = c.height();
    float side = w - 2 * inset;
    Mask tile = Mask::roundRect(w, h, inset, inset, side, tileH, side * 0.22f);
    c.paint(tile.moved(0, shadow.drop).blurred(shadow.blur), solid(faded(kShadow, shadow.alpha)));
    c.paint(tile, linear(top, bottom, 0, inset, 0, h - inset));
    c.paint(tile, linear(faded(kWhite, 0.18f), faded(kWhite, 0), 0, inset, 0, h * 0.55f));
}

// A white glyph px tall in the canvas's middle, over a soft shadow.
inline void shadowedGlyph(Canvas& c, Fonts& f, Uint32 glyph, int px) {
    Mask shape = Mask::glyph(c.width(), c.height(), f.icons(px), glyph, centreX(c), centreY(c));
    c.paint(shape.moved(0, 2).blurred(2), solid(faded(kShadow, 0.30f)));
    c.paint(shape, solid(kWhite));
}

// A glyph filling the canvas in a two-colour gradient, with a soft shadow.
inline void gradientGlyph(Canvas& c, Fonts& f, Uint32 glyph, Rgba top, Rgba bottom) {
    int w = c.width(), h = c.height();
    Mask shape = Mask::glyph(w, h, f.icons(w), glyph, centreX(c), centreY(c));
    c.paint(shape.moved(0, 2).blurred(2), solid(faded(kShadow, 0.35f)));
    c.paint(shape, linear(top, bottom, 0, 0, 0, static_cast<float>(h)));
}

// Status icons: white glyphs on the bar.
inline const Rgba kIconWhite = faded(kWhite, 0.95f);
inline void whiteGlyph(Canvas& c, Fonts& f, Uint32 glyph) {
    c.paint(Mask::glyph(c.width(), c.height(), f.icons(30), glyph, centreX(c), centreY(c)),
            solid(kIconWhite));
}

// How strongly a name pill's fill, outline and name show (white's alphas).
struct PillLook {
    float fill = 0.22f;
    float line = 0.35f;
    float name = 1.0f;
};

// A pad button's name on a pill filling the canvas.
inline void namePill(Canvas& c, Fonts& f, const char* name, int letterPx, PillLook look = {}) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    c.paint(Mask::roundRect(w, h, 0, 0, fw(c), fh(c), r), solid(faded(kWhite, look.fill)));
    c.paint(outline(w, h, 0, 0, fw(c), fh(c), r, 1.2f), solid(faded(kWhite, look.line)));
    c.paint(Mask::text(w, h, f.letters(letterPx), name, centreX(c), centreY(c)),
            solid(faded(kWhite, look.name)));
}

}  // namespace skinart
