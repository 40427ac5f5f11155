// The music player's own images, drawn over the toolkit's default skin in
// the same palette: the browser's row icons (an audio file in place of the
// toolkit's video icon, the file playing and the file paused) and the
// SELECT hint of its status bar.
//
// Geometry the player gives: row icons of 56 x 56 on 96-pixel rows, drawn
// left of the label; the hint centred in the 70-pixel status bar beside the
// toolkit's hints (44 pixels high like them).
#include "skinstyle.h"

namespace skinart {

namespace {

constexpr Uint32 kMusicNote = 0xE405;
constexpr Uint32 kPauseCircle = 0xE035;
constexpr Uint32 kPlayCircle = 0xE038;

// A row icon: a glyph in a two-colour gradient, as the toolkit's row icons.
void gradientGlyph(Canvas& c, Fonts& f, Uint32 glyph, Rgba top, Rgba bottom) {
    int w = c.width(), h = c.height();
    Mask shape = Mask::glyph(w, h, f.icons(w), glyph, centreX(c), centreY(c));
    c.paint(shape.moved(0, 2).blurred(2), solid(faded(kShadow, 0.35f)));
    c.paint(shape, linear(top, bottom, 0, 0, 0, static_cast<float>(h)));
}

void audioIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kMusicNote, rgb(0x8FD8FF), rgb(0x4A7FE0));
}

// The playing and paused rows: a glow of the state's colour behind its glyph.
void stateIcon(Canvas& c, Fonts& f, Uint32 glyph, Rgba colour) {
    int w = c.width(), h = c.height();
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), w / 2.0f - 2).blurred(3), solid(faded(colour, 0.25f)));
    gradientGlyph(c, f, glyph, colour, faded(colour, 0.80f));
}
void playingIcon(Canvas& c, Fonts& f) {
    stateIcon(c, f, kPlayCircle, kAccent);
}
void pausedIcon(Canvas& c, Fonts& f) {
    stateIcon(c, f, kPauseCircle, kAmber);
}

// The SELECT hint: the toolkit's pill of the MENU hint with the button's name.
void tipSelect(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float r = (h - 4) / 2.0f;
    c.paint(Mask::roundRect(w, h, 2, 2, w - 4.0f, h - 4.0f, r), solid(faded(kWhite, 0.20f)));
    c.paint(outline(w, h, 2, 2, w - 4.0f, h - 4.0f, r, 1.5f), solid(faded(kWhite, 0.30f)));
    c.paint(Mask::text(w, h, f.letters(15), "SELECT", centreX(c), centreY(c)), solid(kWhite));
}

}  // namespace

const std::vector<SkinImage>& musicSkin() {
    static const std::vector<SkinImage> kImages = {
        {"skin/ic-video.png", 56, 56, audioIcon},
        {"skin/ic-playing.png", 56, 56, playingIcon},
        {"skin/ic-paused.png", 56, 56, pausedIcon},
        {"skin/tips-SELECT.png", 84, 44, tipSelect},
    };
    return kImages;
}

}  // namespace skinart
