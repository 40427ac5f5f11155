// The toolkit's default skin: every image the shared skin, the lists, the
// setting rows, the dialogs and the bars load, drawn in one palette. A dark
// night-blue ground, a mint accent (the skin's highlight colour) and white
// text and icons.
#include <cmath>

#include "skinstyle.h"

namespace skinart {

namespace {

// Icon font code points.
constexpr Uint32 kArrowBack = 0xE5C4;
constexpr Uint32 kBolt = 0xEA0B;
constexpr Uint32 kChevronLeft = 0xE5CB;
constexpr Uint32 kChevronRight = 0xE5CC;
constexpr Uint32 kDescription = 0xE873;
constexpr Uint32 kFolder = 0xE2C7;
constexpr Uint32 kHeadphones = 0xF01F;
constexpr Uint32 kMenu = 0xE5D2;
constexpr Uint32 kMovie = 0xE02C;
constexpr Uint32 kTethering = 0xE1E2;
constexpr Uint32 kVolumeOff = 0xE04F;
constexpr Uint32 kVolumeUp = 0xE050;

// Screens.

void background(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.fill(linear(kGroundTop, kGroundBottom, 0, 0, 0, static_cast<float>(h)));
    c.fill(radial(faded(kTeal, 0.22f), faded(kTeal, 0), 160, -80, 900));
    c.fill(radial(faded(kBlue, 0.18f), faded(kBlue, 0), 1200, 800, 820));
    // Two faint rings for depth.
    c.paint(Mask::arc(w, h, 1040, 200, 300, 302, -180, 180), solid(faded(kWhite, 0.035f)));
    c.paint(Mask::arc(w, h, 1040, 200, 430, 431, -180, 180), solid(faded(kWhite, 0.025f)));
    // The navigation and status bars.
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), 70, 0), solid(faded(kShadow, 0.30f)));
    c.paint(Mask::roundRect(w, h, 0, 650, static_cast<float>(w), 70, 0), solid(faded(kShadow, 0.30f)));
    hairline(c, 70, faded(kAccent, 0.55f));
    hairline(c, 649, faded(kWhite, 0.10f));
}

void floatMask(Canvas& c, Fonts&) {
    c.fill(radial(faded(kShadow, 0.55f), faded(kShadow, 0.80f), centreX(c), centreY(c), 820));
}

// Panels and buttons.

// A panel's body, inset 16 for its shadow.
void panelBody(Canvas& c) {
    int w = c.width(), h = c.height();
    constexpr float kMargin = 16, kRadius = 28;
    float bw = w - 2 * kMargin, bh = h - 2 * kMargin;
    Mask body = Mask::roundRect(w, h, kMargin, kMargin, bw, bh, kRadius);
    c.paint(body.moved(0, 6).blurred(6), solid(faded(kShadow, 0.55f)));
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, kMargin, 0, h - kMargin));
    c.paint(body, radial(faded(kAccent, 0.10f), faded(kAccent, 0), centreX(c), kMargin, 420));
    c.paint(outline(w, h, kMargin, kMargin, bw, bh, kRadius, 1.5f), solid(faded(kWhite, 0.10f)));
}

void popupPanel(Canvas& c, Fonts&) {
    panelBody(c);
    // Under the title.
    hairline(c, 150, faded(kAccent, 0.50f));
}

// The options menu's panel: a list without a title.
void menuPanel(Canvas& c, Fonts&) {
    panelBody(c);
}

void buttonFocused(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask pill = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r);
    c.paint(pill, linear(kFocusFrom, kFocusTo, 0, 0, static_cast<float>(w), static_cast<float>(h)));
    c.paint(pill, linear(faded(kWhite, 0.16f), faded(kWhite, 0), 0, 0, 0, h * 0.6f));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r, 2.5f),
            solid(faded(kAccent, 0.95f)));
}

void buttonNormal(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r),
            solid(faded(kWhite, 0.08f)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r, 1.5f),
            solid(faded(kWhite, 0.22f)));
}

// List and setting rows.

void rowFocused(Canvas& c, Fonts&) {
    focusedRow(c);
}

// The options menu's focused row: the focus on the panel, no mark.
void menuRowFocused(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask pill = Mask::roundRect(w, h, 1, 1, w - 2.0f, h - 2.0f, r);
    c.paint(pill, linear(faded(kFocusFrom, 0.95f), faded(kFocusTo, 0.90f), 0, 0, static_cast<float>(w), 0));
    c.paint(pill, linear(faded(kWhite, 0.14f), faded(kWhite, 0), 0, 1, 0, h / 2.0f));
    c.paint(outline(w, h, 1, 1, w - 2.0f, h - 2.0f, r, 2), solid(faded(kAccent, 0.85f)));
}

void rowNormal(Canvas& c, Fonts&) {
    quietCard(c, 2, 16, 0.075f, 0.035f, 1, 0.08f);
}

void valueField(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask field = Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r);
    c.paint(field, solid(faded(kShadow, 0.32f)));
    c.paint(field.minus(field.moved(0, 3)), solid(faded(kShadow, 0.35f)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), r, 1.5f),
            solid(faded(kAccent, 0.45f)));
}

void chevron(Canvas& c, Fonts& f, Uint32 glyph, bool focused) {
    int w = c.width(), h = c.height();
    if (focused)
        c.paint(Mask::circle(w, h, centreX(c), centreY(c), 22), solid(faded(kAccent, 0.14f)));
    c.paint(Mask::glyph(w, h, f.icons(40), glyph, centreX(c), centreY(c)),
            solid(focused ? kAccent : faded(kWhite, 0.50f)));
}
void leftArrowFocused(Canvas& c, Fonts& f) {
    chevron(c, f, kChevronLeft, true);
}
void leftArrowNormal(Canvas& c, Fonts& f) {
    chevron(c, f, kChevronLeft, false);
}
void rightArrowFocused(Canvas& c, Fonts& f) {
    chevron(c, f, kChevronRight, true);
}
void rightArrowNormal(Canvas& c, Fonts& f) {
    chevron(c, f, kChevronRight, false);
}

void toggle(Canvas& c, bool on) {
    int w = c.width(), h = c.height();
    float trackH = 32, trackY = (h - trackH) / 2, r = trackH / 2;
    Mask track = Mask::roundRect(w, h, 4, trackY, w - 8.0f, trackH, r);
    if (on) {
        c.paint(track, linear(kTeal, kAccent, 4, 0, w - 4.0f, 0));
    } else {
        c.paint(track, solid(faded(kWhite, 0.14f)));
        c.paint(outline(w, h, 4, trackY, w - 8.0f, trackH, r, 1.5f), solid(faded(kWhite, 0.22f)));
    }
    float knobX = on ? w - 4 - r : 4 + r;
    Mask knob = Mask::circle(w, h, knobX, centreY(c), r - 3);
    c.paint(knob.moved(0, 2).blurred(2), solid(faded(kShadow, 0.45f)));
    c.paint(knob, solid(on ? kWhite : rgb(0xC9D2DE)));
}
void switchOn(Canvas& c, Fonts&) {
    toggle(c, true);
}
void switchOff(Canvas& c, Fonts&) {
    toggle(c, false);
}

// Row icons: a glyph in a two-colour gradient.
void folderIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kFolder, rgb(0xFFD36E), rgb(0xF0962E));
}
void videoIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kMovie, rgb(0xFF9A76), rgb(0xE8485A));
}
void fileIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kDescription, rgb(0xB8D4F0), rgb(0x6F93C8));
}

// Bar icons and hints.

void backIcon(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float r = w / 2.0f - 2;
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), r), solid(faded(kWhite, 0.10f)));
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), r)
                .minus(Mask::circle(w, h, centreX(c), centreY(c), r - 1.5f)),
            solid(faded(kWhite, 0.22f)));
    c.paint(Mask::glyph(w, h, f.icons(30), kArrowBack, centreX(c), centreY(c)), solid(kWhite));
}

void faceButton(Canvas& c, Fonts& f, const char* letter, Rgba colour) {
    int w = c.width(), h = c.height();
    float r = w / 2.0f - 2;
    Mask disc = Mask::circle(w, h, centreX(c), centreY(c), r);
    c.paint(disc.moved(0, 1).blurred(1), solid(faded(kShadow, 0.40f)));
    Rgba light = {colour.r + (1 - colour.r) * 0.25f, colour.g + (1 - colour.g) * 0.25f,
                  colour.b + (1 - colour.b) * 0.25f, 1};
    c.paint(disc, linear(light, colour, 0, 2, 0, h - 2.0f));
    c.paint(Mask::text(w, h, f.letters(24), letter, centreX(c), centreY(c)), solid(kWhite));
}
void tipA(Canvas& c, Fonts& f) {
    faceButton(c, f, "A", kGreen);
}
void tipB(Canvas& c, Fonts& f) {
    faceButton(c, f, "B", kRed);
}

void tipMenu(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float r = (h - 4) / 2.0f;
    c.paint(Mask::roundRect(w, h, 2, 2, w - 4.0f, h - 4.0f, r), solid(faded(kWhite, 0.20f)));
    c.paint(outline(w, h, 2, 2, w - 4.0f, h - 4.0f, r, 1.5f), solid(faded(kWhite, 0.30f)));
    c.paint(Mask::glyph(w, h, f.icons(30), kMenu, centreX(c), centreY(c)), solid(kWhite));
}

// Status icons, white on the bar.

void battery(Canvas& c, float level, Rgba frame, Rgba fill) {
    int w = c.width(), h = c.height();
    constexpr float kX = 2, kY = 9, kW = 25, kH = 14;
    c.paint(outline(w, h, kX, kY, kW, kH, 3.5f, 2), solid(frame));
    c.paint(Mask::roundRect(w, h, kX + kW + 0.5f, kY + 4, 2.5f, kH - 8, 1), solid(frame));
    constexpr float kGap = 3.5f;
    float full = kW - 2 * kGap;
    if (level > 0)
        c.paint(Mask::roundRect(w, h, kX + kGap, kY + kGap, full * level, kH - 2 * kGap, 1.5f), solid(fill));
}
void battery100(Canvas& c, Fonts&) {
    battery(c, 1.0f, kIconWhite, kIconWhite);
}
void battery75(Canvas& c, Fonts&) {
    battery(c, 0.72f, kIconWhite, kIconWhite);
}
void battery50(Canvas& c, Fonts&) {
    battery(c, 0.5f, kIconWhite, kIconWhite);
}
void battery25(Canvas& c, Fonts&) {
    battery(c, 0.28f, kIconWhite, kAmber);
}
void battery0(Canvas& c, Fonts&) {
    battery(c, 0.08f, kRed, kRed);
}

void charging(Canvas& c, Fonts& f) {
    c.paint(Mask::glyph(c.width(), c.height(), f.icons(28), kBolt, centreX(c), centreY(c)),
            solid(rgb(0xFFD45C)));
}

// The Wi-Fi fan: a dot and three arcs, the first `lit` of them bright.
void wifi(Canvas& c, int lit) {
    int w = c.width(), h = c.height();
    float cx = centreX(c), cy = 26;
    c.paint(Mask::circle(w, h, cx, cy - 0.5f, 2.6f), solid(kIconWhite));
    for (int arc = 0; arc < 3; ++arc) {
        float inner = 6.5f + arc * 6;
        Mask ring = Mask::arc(w, h, cx, cy, inner, inner + 3.2f, -46, 46);
        c.paint(ring, solid(arc < lit ? kIconWhite : faded(kWhite, 0.28f)));
    }
}
void wifi1(Canvas& c, Fonts&) {
    wifi(c, 1);
}
void wifi2(Canvas& c, Fonts&) {
    wifi(c, 2);
}
void wifi3(Canvas& c, Fonts&) {
    wifi(c, 3);
}

void hotspot(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kTethering);
}
void headphones(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kHeadphones);
}
void soundOn(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kVolumeUp);
}
void soundMuted(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kVolumeOff);
}

}  // namespace

const std::vector<SkinImage>& toolkitSkin() {
    static const std::vector<SkinImage> kImages = {
        // Screens: the background and the mask behind floating windows.
        {"skin/bg.png", 1280, 720, background},
        {"skin/float-win-mask.png", 1280, 720, floatMask},
        // Dialogs: the panel (its body inset 16 for the shadow) and buttons.
        {"skin/pop-bg.png", 820, 500, popupPanel},
        {"skin/btn-bg-f.png", 260, 72, buttonFocused},
        {"skin/btn-bg-n.png", 260, 72, buttonNormal},
        // Options menus: a list of up to five 60-pixel rows in the box
        // x 338, y 208, 604 x 304, the rows' text centred, 20 pixels in.
        {"skin/bg-menu-06.png", 700, 400, menuPanel},
        {"skin/bg-menu-item.png", 564, 56, menuRowFocused},
        // List rows (96-pixel rows, drawn 10 pixels in from the list's edge):
        // half width and full width, and the setting rows' parts.
        {"skin/bg-list-f.png", 600, 84, rowFocused},
        {"skin/bg-list-n.png", 600, 84, rowNormal},
        {"skin/bg-list-long-a.png", 1260, 84, rowFocused},
        {"skin/bg-list-long-n.png", 1260, 84, rowNormal},
        {"skin/bg-setting-textfield.png", 476, 60, valueField},
        {"skin/ic-left-arrow-a.png", 48, 48, leftArrowFocused},
        {"skin/ic-left-arrow-n.png", 48, 48, leftArrowNormal},
        {"skin/ic-right-arrow-a.png", 48, 48, rightArrowFocused},
        {"skin/ic-right-arrow-n.png", 48, 48, rightArrowNormal},
        {"skin/sw-on.png", 96, 48, switchOn},
        {"skin/sw-off.png", 96, 48, switchOff},
        {"skin/ic-folder.png", 56, 56, folderIcon},
        {"skin/ic-video.png", 56, 56, videoIcon},
        {"skin/ic-file.png", 56, 56, fileIcon},  // a file row of no kind of its own
        // The bars: back arrow and button hints.
        {"skin/icon-back.png", 48, 48, backIcon},
        {"skin/tips-A.png", 44, 44, tipA},
        {"skin/tips-B.png", 44, 44, tipB},
        {"skin/tips-MENU2.png", 60, 44, tipMenu},
        // Status icons, each within the 33 x 32 icon box.
        {"skin/ic-batery-100%.png", 32, 32, battery100},
        {"skin/ic-batery-75%.png", 32, 32, battery75},
        {"skin/ic-batery-50%.png", 32, 32, battery50},
        {"skin/ic-batery-25%.png", 32, 32, battery25},
        {"skin/ic-batery-0%.png", 32, 32, battery0},
        {"skin/ic-charging.png", 16, 28, charging},
        {"skin/ic-wifi-01.png", 32, 32, wifi1},
        {"skin/ic-wifi-02.png", 32, 32, wifi2},
        {"skin/ic-wifi-03.png", 32, 32, wifi3},
        {"skin/icon-hotspot.png", 32, 32, hotspot},
        {"skin/icon-bluetooth-headphone.png", 32, 32, headphones},
        {"skin/ic-sound-n.png", 32, 32, soundOn},
        {"skin/ic-sound-mute.png", 32, 32, soundMuted},
    };
    return kImages;
}

}  // namespace skinart
