// The settings store's in-game menu and loading bar: the images they load
// from their resource folder ("/usr/kavlon/res/skin/" on the device), in
// the skins' one palette.
//
// Geometry the menu and the bar give: the menu's panel is centred, its rows
// 60 pixels high from 60 pixels below its top, the selection drawn 20 pixels
// in from its left edge and the arrows 20 pixels in from its right; a save
// card is 600 wide, its thumbnail at (20, 20) 560 x 315 and its label at
// (20, 365) 560 x 39; the bar's pieces start 10 pixels inside its
// background's top-left corner and fill its width less 20.
#include "skinstyle.h"

namespace skinart {

namespace {

constexpr Uint32 kChevronRight = 0xE5CC;
constexpr Uint32 kPause = 0xE034;
constexpr Uint32 kPhoto = 0xE410;

// The dimmed game behind the menu and the bar: darker at the edges.
void dimMask(Canvas& c, Fonts&) {
    c.fill(radial(rgb(0x04070D, 0.52f), rgb(0x04070D, 0.80f), centreX(c), centreY(c), 760));
}

// The main view's panel: a header with the pause mark above the rows.
void menuPanel(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 28;
    Mask body = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), kRadius);
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, 0, 0, static_cast<float>(h)));
    c.paint(body, radial(faded(kAccent, 0.10f), faded(kAccent, 0), centreX(c), 0, 380));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), kRadius, 1.5f),
            solid(faded(kWhite, 0.12f)));
    c.paint(Mask::glyph(w, h, f.icons(34), kPause, centreX(c), 29), solid(faded(kAccent, 0.90f)));
    hairline(c, 55, faded(kAccent, 0.50f));
}

void selectedRow(Canvas& c, Fonts&) {
    focusedRow(c);
}

void rightArrow(Canvas& c, Fonts& f, Rgba colour) {
    c.paint(Mask::glyph(c.width(), c.height(), f.icons(32), kChevronRight, centreX(c), centreY(c)),
            solid(colour));
}
void rightArrowActive(Canvas& c, Fonts& f) {
    rightArrow(c, f, kAccent);
}
void rightArrowNormal(Canvas& c, Fonts& f) {
    rightArrow(c, f, faded(kWhite, 0.65f));
}

// A save card: the thumbnail's well (an empty picture until a save shows its
// own) and the label's band under it.
void recordCard(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 22;
    Mask body = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), kRadius);
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, 0, 0, static_cast<float>(h)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), kRadius, 1.5f),
            solid(faded(kWhite, 0.10f)));
    Mask well = Mask::roundRect(w, h, 20, 20, 560, 315, 10);
    c.paint(well, linear(rgb(0x0A111E, 0.95f), rgb(0x0E1728, 0.95f), 0, 20, 0, 335));
    c.paint(well.minus(well.moved(0, 3)), solid(faded(kShadow, 0.35f)));
    c.paint(Mask::glyph(w, h, f.icons(96), kPhoto, centreX(c), 20 + 315 / 2.0f), solid(faded(kWhite, 0.10f)));
    hairline(c, 352, faded(kWhite, 0.12f));
}

// The card in the middle: an accent frame with a glow inside it, over the
// card.
void recordFocus(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 22;
    Mask frame = outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), kRadius, 3);
    c.paint(frame.blurred(4), solid(faded(kAccent, 0.45f)));
    c.paint(frame, solid(kAccent));
    // The label's band lit.
    c.paint(Mask::roundRect(w, h, 20, 360, w - 40.0f, 50, 12), solid(faded(kAccent, 0.12f)));
}

// The loading bar: a light pill (the black percentage stays readable on it)
// and the mint fill's three pieces.
void barTrack(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask pill = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r);
    c.paint(pill, linear(rgb(0xE4EAF2, 0.95f), rgb(0xC3CEDC, 0.95f), 0, 0, 0, static_cast<float>(h)));
    c.paint(Mask::roundRect(w, h, 8, 8, w - 16.0f, h - 16.0f, r - 8), solid(faded(kShadow, 0.16f)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r, 1.5f),
            solid(faded(kWhite, 0.8f)));
}

// The fill's colour, top to bottom, with a sheen on its upper half.
void fill(Canvas& c, const Mask& shape) {
    float h = static_cast<float>(c.height());
    c.paint(shape, linear(kAccent, kTeal, 0, 0, 0, h));
    c.paint(shape, linear(faded(kWhite, 0.30f), faded(kWhite, 0), 0, 0, 0, h * 0.55f));
}
void fillLeft(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    fill(c, Mask::roundRect(w, h, 0, 0, w + r, static_cast<float>(h), r));
}
void fillMiddle(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    fill(c, Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 0));
}
void fillRight(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    fill(c, Mask::roundRect(w, h, -r, 0, w + r, static_cast<float>(h), r));
}

}  // namespace

const std::vector<SkinImage>& gameMenuSkin() {
    static const std::vector<SkinImage> kImages = {
        // Behind both: the game, dimmed.
        {"skin/background-mask.png", 1280, 720, dimMask},
        // The main view: room for eight rows under the header.
        {"skin/menu-bg.png", 560, 600, menuPanel},
        {"skin/menu-list-sel.png", 520, 52, selectedRow},
        {"skin/ic-right-arrow-a.png", 32, 32, rightArrowActive},
        {"skin/ic-right-arrow-f.png", 32, 32, rightArrowNormal},
        // The save and load views' cards.
        {"skin/bg-record-n.png", 600, 434, recordCard},
        {"skin/bg-record-f.png", 600, 434, recordFocus},
        // The loading bar: a 600-pixel track of 24-pixel pieces.
        {"skin/loading-bg.png", 620, 44, barTrack},
        {"skin/loading-progress-left.png", 12, 24, fillLeft},
        {"skin/loading-progress-mid.png", 16, 24, fillMiddle},
        {"skin/loading-progress-right.png", 12, 24, fillRight},
    };
    return kImages;
}

}  // namespace skinart
