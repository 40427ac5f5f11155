// What the music service's widget and the music player draw alike: the
// cover tile, the progress bar's track and fill, and the round buttons, each
// sized by its canvas (the icons in proportion), and their glyphs.
#pragma once

#include "skinstyle.h"

namespace skinart {

inline constexpr Uint32 kAlbum = 0xE019;
inline constexpr Uint32 kMusicNote = 0xE405;
inline constexpr Uint32 kPause = 0xE034;
inline constexpr Uint32 kPlay = 0xE037;
inline constexpr Uint32 kSkipNext = 0xE044;
inline constexpr Uint32 kSkipPrevious = 0xE045;

// A tile in the cover box.
inline void tile(Canvas& c, Fonts& f, Uint32 icon, Rgba colour) {
    int w = c.width(), h = c.height();
    Mask body = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 14);
    c.paint(body, linear(rgb(0x233656), rgb(0x16223A), 0, 0, static_cast<float>(w), static_cast<float>(h)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 14, 1.5f),
            solid(faded(kWhite, 0.12f)));
    c.paint(Mask::glyph(w, h, f.icons(w * 5 / 8), icon, centreX(c), centreY(c)), solid(colour));
}
// The bar: a faint track, lit when focused.
template <bool Focused>
void track(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask pill = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r);
    c.paint(pill, solid(faded(kWhite, Focused ? 0.22f : 0.12f)));
    if (Focused)
        c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r, 1.5f), solid(kAccent));
}

// The fill's pieces: the accent (brighter when focused).
inline Rgba fillColour(bool focused) {
    return focused ? kAccent : kTeal;
}
template <bool Focused>
void fillLeft(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    c.paint(Mask::roundRect(w, h, 0, 0, w + r, static_cast<float>(h), r), solid(fillColour(Focused)));
}
template <bool Focused>
void fillMiddle(Canvas& c, Fonts&) {
    c.fill(solid(fillColour(Focused)));
}
// The right end: the fill's round end with a knob on it.
template <bool Focused>
void fillRight(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, -5, 0, w + 0.0f, static_cast<float>(h), h / 2.0f),
            solid(fillColour(Focused)));
    c.paint(Mask::circle(w, h, w - h / 2.0f, centreY(c), h / 2.0f), solid(kWhite));
}

// Buttons: an icon on a quiet disc; focused, an accent disc with a dark icon.
enum class Look { Focused, Normal, Disabled };
template <Uint32 Icon, Look Shown>
void button(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    Mask disc = Mask::circle(w, h, centreX(c), centreY(c), w / 2.0f - 2);
    Mask glyph = Mask::glyph(w, h, f.icons(w * 2 / 3), Icon, centreX(c), centreY(c));
    switch (Shown) {
        case Look::Focused:
            c.paint(disc.blurred(2), solid(faded(kAccent, 0.45f)));
            c.paint(disc, linear(kAccent, kTeal, 0, 0, 0, static_cast<float>(h)));
            c.paint(glyph, solid(rgb(0x0A0F19)));
            break;
        case Look::Normal:
            c.paint(disc, solid(faded(kWhite, 0.08f)));
            c.paint(glyph, solid(faded(kWhite, 0.85f)));
            break;
        case Look::Disabled:
            c.paint(disc, solid(faded(kWhite, 0.04f)));
            c.paint(glyph, solid(faded(kWhite, 0.25f)));
            break;
    }
}

}  // namespace skinart
