// The music player's two effects, one folder each below "skin/vis": "fft1",
// a spectrum of 48 bars, and "wave1", a waveform.
//
// Geometry the player gives: the spectrum's foreground holds the 48 full
// bars side by side (20 pixels a bar) and stands on the screen's bottom; its
// mask, one bar wide and twice the foreground's height, is opaque over its
// upper half, so that drawn above a bar's top it clears the foreground
// there; the peak marker is centred over its bar. The mask squares the
// colours it keeps, so the bars are drawn bright. The waveform stretches
// its sample picture over each column and takes its base line from the
// middle of its foreground, which it does not draw. Each effect lays its
// background over the blurred cover, stretched over the screen.
#include "skinart.h"
#include "skinstyle.h"

namespace skinart {

namespace {

constexpr int kBarWidth = 20;
constexpr int kBars = 48;

// A shade laid over the blurred cover: lighter at the top, where the
// title is, darker under the effect.
void shade(Canvas& c, Fonts&) {
    c.fill(linear(rgb(0x000000, 0.30f), rgb(0x000000, 0.62f), 0, 0, 0, static_cast<float>(c.height())));
}

void bars(Canvas& c, Fonts&) {
    const float h = static_cast<float>(c.height());
    for (int k = 0; k < kBars; ++k) {
        const float x = static_cast<float>(k * kBarWidth + 3);
        c.paint(Mask::roundRect(c.width(), c.height(), x, 0, kBarWidth - 6.0f, h, 3.0f),
                linear(rgb(0xF4FBFF), rgb(0xB8E4FF), 0, 0, 0, h));
    }
}

void barMask(Canvas& c, Fonts&) {
    c.paint(Mask::shape(c.width(), c.height(), [&c](float, float y) { return y < c.height() / 2.0f; }),
            solid(rgb(0x000000)));
}

void peakMarker(Canvas& c, Fonts&) {
    c.paint(Mask::roundRect(c.width(), c.height(), 0, 0, static_cast<float>(c.width()),
                            static_cast<float>(c.height()), 2.0f),
            solid(rgb(0xFFFFFF, 0.95f)));
}

void waveColumn(Canvas& c, Fonts&) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.paint(Mask::roundRect(c.width(), c.height(), 0, 0, w, h, w / 2),
            linear(rgb(0x9FE8FF), rgb(0x5B8CFF), 0, 0, 0, h));
}

// Only its height counts: the base line is at its middle.
void waveBase(Canvas& c, Fonts&) {
    c.fill(solid(rgb(0x000000, 0.0f)));
}

}  // namespace

const std::vector<SkinImage>& musicVisSkin() {
    static const std::vector<SkinImage> kImages = {
        {"skin/vis/fft1/bg.png", 320, 180, shade},
        {"skin/vis/fft1/fg.png", kBars * kBarWidth, 200, bars},
        {"skin/vis/fft1/mask.png", kBarWidth, 400, barMask},
        {"skin/vis/fft1/peak.png", 14, 4, peakMarker},
        {"skin/vis/wave1/bg.png", 320, 180, shade},
        {"skin/vis/wave1/fg.png", 16, 300, waveBase},
        {"skin/vis/wave1/sample.png", 9, 32, waveColumn},
    };
    return kImages;
}

}  // namespace skinart
