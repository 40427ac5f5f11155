// The video player's own images, beside the toolkit's default skin in the
// program's folder, in the skins' one palette.
//
// Geometry the player gives (all drawn at their own size): the video area
// is x 650, y 85, 610 x 360 (the icon-player image centred in it); the
// control panel lies below it at y 455 with its progress track at (670,
// 475), 570 long, the times at y 497, five buttons 110 apart from x 705 at
// y 540 and a hint under each at y 610. In full screen the panel stands at
// (20, 596) with a 1200-pixel track at (40, 616) and the title band at
// (20, 20). The progress bar is a left cap, a 2-pixel middle piece drawn
// once for every 2 pixels played, and a knob. The list's play and pause
// marks stand 30 pixels down in a 96-pixel row.
#include "skinstyle.h"

namespace skinart {

namespace {

constexpr Uint32 kFullscreen = 0xE5D0;
constexpr Uint32 kPause = 0xE034;
constexpr Uint32 kPlay = 0xE037;
constexpr Uint32 kSettings = 0xE8B8;
constexpr Uint32 kSkipNext = 0xE044;
constexpr Uint32 kSkipPrevious = 0xE045;

constexpr float kTrack = 12;  // height of the progress pieces

// The area the video takes before a file plays: a dark screen.
void videoWindow(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    Mask body = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 14);
    c.paint(body, linear(rgb(0x060A12), rgb(0x0D1626), 0, 0, 0, static_cast<float>(h)));
    c.paint(body, radial(faded(kBlue, 0.16f), faded(kBlue, 0), centreX(c), centreY(c), 340));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 14, 1.5f),
            solid(faded(kWhite, 0.12f)));
}

void bigPlay(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float r = w / 2.0f - 6;
    Mask disc = Mask::circle(w, h, centreX(c), centreY(c), r);
    c.paint(disc.moved(0, 4).blurred(5), solid(faded(kShadow, 0.55f)));
    c.paint(disc, solid(faded(kWhite, 0.12f)));
    c.paint(disc.minus(Mask::circle(w, h, centreX(c), centreY(c), r - 3)), solid(faded(kAccent, 0.85f)));
    c.paint(Mask::glyph(w, h, f.icons(84), kPlay, centreX(c) + 4, centreY(c)), solid(kWhite));
}

void panel(Canvas& c, float radius) {
    int w = c.width(), h = c.height();
    Mask body = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), radius);
    c.paint(body,
            linear(faded(kPanelTop, 0.92f), faded(kPanelBottom, 0.92f), 0, 0, 0, static_cast<float>(h)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), radius, 1.5f),
            solid(faded(kWhite, 0.10f)));
}
void controlPanel(Canvas& c, Fonts&) {
    panel(c, 16);
}
void controlPanelFull(Canvas& c, Fonts&) {
    panel(c, 20);
}
void titleBand(Canvas& c, Fonts&) {
    panel(c, 20);
    hairline(c, c.height() - 2, faded(kAccent, 0.55f));
}

// A round button with a white glyph.
void button(Canvas& c, Fonts& f, Uint32 glyph, bool accent) {
    int w = c.width(), h = c.height();
    float r = w / 2.0f - 2;
    Mask disc = Mask::circle(w, h, centreX(c), centreY(c), r);
    if (accent) {
        c.paint(disc.moved(0, 2).blurred(3), solid(faded(kShadow, 0.45f)));
        c.paint(disc, linear(kFocusFrom, kFocusTo, 0, 0, static_cast<float>(w), static_cast<float>(h)));
        c.paint(disc.minus(Mask::circle(w, h, centreX(c), centreY(c), r - 2)), solid(faded(kAccent, 0.95f)));
    } else {
        c.paint(disc, solid(faded(kWhite, 0.08f)));
        c.paint(disc.minus(Mask::circle(w, h, centreX(c), centreY(c), r - 1.5f)),
                solid(faded(kWhite, 0.25f)));
    }
    c.paint(Mask::glyph(w, h, f.icons(36), glyph, centreX(c), centreY(c)), solid(kWhite));
}
void fullscreenButton(Canvas& c, Fonts& f) {
    button(c, f, kFullscreen, false);
}
void previousButton(Canvas& c, Fonts& f) {
    button(c, f, kSkipPrevious, false);
}
void playButton(Canvas& c, Fonts& f) {
    button(c, f, kPlay, true);
}
void pauseButton(Canvas& c, Fonts& f) {
    button(c, f, kPause, true);
}
void nextButton(Canvas& c, Fonts& f) {
    button(c, f, kSkipNext, false);
}
void configButton(Canvas& c, Fonts& f) {
    button(c, f, kSettings, false);
}

// A key's name on a small pill, quieter than the bars' hints.
void tip(Canvas& c, Fonts& f, const char* name, int px) {
    namePill(c, f, name, px, {0.16f, 0.26f, 0.9f});
}
void tipSelect(Canvas& c, Fonts& f) {
    tip(c, f, "SELECT", 14);
}
void tipStart(Canvas& c, Fonts& f) {
    tip(c, f, "START", 14);
}
void tipMenu(Canvas& c, Fonts& f) {
    tip(c, f, "MENU", 14);
}
void tipL(Canvas& c, Fonts& f) {
    tip(c, f, "L", 16);
}
void tipR(Canvas& c, Fonts& f) {
    tip(c, f, "R", 16);
}

void progressTrack(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), kTrack, kTrack / 2),
            solid(faded(kWhite, 0.16f)));
}
void progressLeft(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    // The cap's right half is square, so the middle pieces join it.
    c.paint(Mask::roundRect(w, h, 0, 0, w + kTrack, kTrack, kTrack / 2), solid(kTeal));
}
void progressMiddle(Canvas& c, Fonts&) {
    c.fill(linear(kTeal, kAccent, 0, 0, 0, kTrack));
}
void progressKnob(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    Mask knob = Mask::circle(w, h, centreX(c), centreY(c), kTrack / 2);
    c.paint(knob, solid(kWhite));
    c.paint(knob.minus(Mask::circle(w, h, centreX(c), centreY(c), kTrack / 2 - 2)), solid(kAccent));
}

// The marks of the playing row in the list.
void rowMark(Canvas& c, Fonts& f, Uint32 glyph, Rgba colour) {
    int w = c.width(), h = c.height();
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), w / 2.0f - 1), solid(faded(colour, 0.22f)));
    c.paint(Mask::glyph(w, h, f.icons(26), glyph, centreX(c), centreY(c)), solid(colour));
}
void playingMark(Canvas& c, Fonts& f) {
    rowMark(c, f, kPlay, kAccent);
}
void pausedMark(Canvas& c, Fonts& f) {
    rowMark(c, f, kPause, kAmber);
}

}  // namespace

const std::vector<SkinImage>& videoSkin() {
    static const std::vector<SkinImage> kImages = {
        // The window: the video area, the big play mark in its middle, the
        // control panel with its buttons and key hints.
        {"skin/bg-video-window.png", 610, 360, videoWindow},
        {"skin/icon-player.png", 120, 120, bigPlay},
        {"skin/bg-control-panel.png", 610, 190, controlPanel},
        {"skin/btn-full-screen.png", 60, 60, fullscreenButton},
        {"skin/btn-previous.png", 60, 60, previousButton},
        {"skin/btn-play.png", 60, 60, playButton},
        {"skin/btn-pause.png", 60, 60, pauseButton},
        {"skin/btn-next.png", 60, 60, nextButton},
        {"skin/btn-config.png", 60, 60, configButton},
        {"skin/tips-SELECT.png", 80, 28, tipSelect},
        {"skin/tips-L.png", 32, 28, tipL},
        {"skin/tips-START.png", 80, 28, tipStart},
        {"skin/tips-R.png", 32, 28, tipR},
        {"skin/tips-MENU.png", 80, 28, tipMenu},
        // The progress bar, in the window and in full screen.
        {"skin/progress-bg.png", 570, 12, progressTrack},
        {"skin/progress-slider-left.png", 6, 12, progressLeft},
        {"skin/progress-slider-middle.png", 2, 12, progressMiddle},
        {"skin/progress-slider-right.png", 12, 12, progressKnob},
        {"skin/bg-control-panel-full.png", 1240, 104, controlPanelFull},
        {"skin/progress-bg-full.png", 1200, 12, progressTrack},
        {"skin/bg-full-screen-title.png", 1240, 60, titleBand},
        // The list's marks of the playing and the paused row.
        {"skin/show-player.png", 36, 36, playingMark},
        {"skin/show-pause.png", 36, 36, pausedMark},
    };
    return kImages;
}

}  // namespace skinart
