// The music service's widget of the on-screen display: the pictures of its
// package ("skin/..." and the idle picture "music_default.png" in
// "/usr/kavlon/osd/widgets/app_music/" on the device), in the skins' one
// palette.
//
// Geometry the widget gives (a 540 x 260 canvas): the cover box 90 x 90 at
// (30, 30), the title and the artist from x 140, the progress bar at
// (30, 132) with its times below it from y 150, and the 60 x 60 buttons at
// y 180 from x 100, 240 and 380. The bar's right end is drawn over the last
// piece of the fill.
#include "musicart.h"

namespace skinart {

namespace {

// The widget's ground: the panel's gradient with a touch of the accent.
void ground(Canvas& c) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Opaque: the idle picture replaces the canvas's pixels, alpha included.
    c.fill(solid(kGroundBottom));
    c.fill(linear(kPanelTop, kPanelBottom, 0, 0, 0, h));
    c.fill(radial(faded(kAccent, 0.10f), faded(kAccent, 0), 75, 75, 260));
    c.fill(radial(faded(kBlue, 0.12f), faded(kBlue, 0), w, h, 320));
}

void widgetBackground(Canvas& c, Fonts&) {
    ground(c);
    hairline(c, 0, faded(kWhite, 0.10f));
}

// The idle picture: the ground, a large note and a row of quiet bars.
void idlePicture(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    ground(c);
    c.paint(Mask::glyph(w, h, f.icons(120), kMusicNote, 140, centreY(c)), solid(faded(kAccent, 0.55f)));
    for (int i = 0; i < 12; ++i) {
        float bar = 24 + 60 * std::fabs(std::sin(i * 0.9f));
        c.paint(Mask::roundRect(w, h, 250 + i * 22.0f, centreY(c) - bar / 2, 12, bar, 6),
                solid(faded(kWhite, 0.12f)));
    }
}

void idleVisual(Canvas& c, Fonts& f) {
    tile(c, f, kMusicNote, faded(kAccent, 0.85f));
}
void defaultCover(Canvas& c, Fonts& f) {
    tile(c, f, kAlbum, faded(kWhite, 0.70f));
}

}  // namespace

const std::vector<SkinImage>& musicWidgetSkin() {
    static const std::vector<SkinImage> kImages = {
        {"music_default.png", 540, 260, idlePicture},
        {"skin/block4x2.png", 540, 260, widgetBackground},
        {"skin/block-music-visual.png", 90, 90, idleVisual},
        {"skin/widget-cover-default.png", 90, 90, defaultCover},
        // The bar: 480 wide, the fill 10 high in 8-pixel pieces.
        {"skin/progress-bg-f.png", 480, 10, track<true>},
        {"skin/progress-bg-n.png", 480, 10, track<false>},
        {"skin/progress-slider-left-f.png", 5, 10, fillLeft<true>},
        {"skin/progress-slider-left-n.png", 5, 10, fillLeft<false>},
        {"skin/progress-slider-middle-f.png", 8, 10, fillMiddle<true>},
        {"skin/progress-slider-middle-n.png", 8, 10, fillMiddle<false>},
        {"skin/progress-slider-right-f.png", 10, 10, fillRight<true>},
        {"skin/progress-slider-right-n.png", 10, 10, fillRight<false>},
        {"skin/btn-prev-f.png", 60, 60, button<kSkipPrevious, Look::Focused>},
        {"skin/btn-prev-n.png", 60, 60, button<kSkipPrevious, Look::Normal>},
        {"skin/btn-previous-disabled.png", 60, 60, button<kSkipPrevious, Look::Disabled>},
        {"skin/btn-play-f.png", 60, 60, button<kPlay, Look::Focused>},
        {"skin/btn-play-n.png", 60, 60, button<kPlay, Look::Normal>},
        {"skin/btn-play-disabled.png", 60, 60, button<kPlay, Look::Disabled>},
        {"skin/btn-pause-f.png", 60, 60, button<kPause, Look::Focused>},
        {"skin/btn-pause-n.png", 60, 60, button<kPause, Look::Normal>},
        {"skin/ic-next-f.png", 60, 60, button<kSkipNext, Look::Focused>},
        {"skin/ic-next-n.png", 60, 60, button<kSkipNext, Look::Normal>},
        {"skin/btn-next-disabled.png", 60, 60, button<kSkipNext, Look::Disabled>},
    };
    return kImages;
}

}  // namespace skinart
