// The streaming front end's own images, drawn over the toolkit's default
// skin in the same palette: the app grid's cell backgrounds and app icons,
// and the on-screen keyboard in its two sizes (its panel, text fields, key
// backgrounds, function key symbols and the hints of the pad buttons that do
// the same).
//
// Geometry the front end gives: grid cells of 295 x 270; the big keyboard's
// rectangle 1196 x 516 at (42, 110) with 116 x 80 character keys and
// 236 x 80 function keys 4 pixels apart, its panel drawn at (10, 80); the
// small one's 518 x 498 with 50 x 80 and 102 x 70 keys 2 pixels apart. A
// function key shows its symbol and its hint side by side in the halves of
// a big function key, or (the small OK key) the hint under the symbol, 12
// pixels from the top and 6 apart.
#include "skinstyle.h"

namespace skinart {

namespace {

// Icon font code points.
constexpr Uint32 kBackspace = 0xE14A;
constexpr Uint32 kCapsLock = 0xE318;
constexpr Uint32 kCheck = 0xE5CA;
constexpr Uint32 kDesktop = 0xE30C;
constexpr Uint32 kGamepad = 0xE338;
constexpr Uint32 kSpaceBar = 0xE256;

// The app grid's cells.

void cellFocused(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kInset = 6, kRadius = 24;
    float rw = w - 2 * kInset, rh = h - 2 * kInset;
    Mask body = Mask::roundRect(w, h, kInset, kInset, rw, rh, kRadius);
    c.paint(outline(w, h, kInset, kInset, rw, rh, kRadius, 3).blurred(4), solid(faded(kAccent, 0.45f)));
    c.paint(body, linear(faded(kFocusFrom, 0.55f), faded(kFocusTo, 0.55f), 0, 0, fw(c), fh(c)));
    c.paint(body, linear(faded(kWhite, 0.12f), faded(kWhite, 0), 0, kInset, 0, h * 0.5f));
    c.paint(outline(w, h, kInset, kInset, rw, rh, kRadius, 3), solid(kAccent));
}

void cellNormal(Canvas& c, Fonts&) {
    quietCard(c, 6, 24, 0.07f, 0.03f, 1.5f, 0.12f);
}

// An app icon: a rounded square tile in two colours with a white glyph.
void appTile(Canvas& c, Fonts& f, Uint32 glyph, Rgba top, Rgba bottom) {
    constexpr float kInset = 8;
    float side = c.width() - 2 * kInset;
    colourTile(c, kInset, side, {4, 5, 0.45f}, top, bottom);
    shadowedGlyph(c, f, glyph, static_cast<int>(side * 0.62f));
}
void desktopIcon(Canvas& c, Fonts& f) {
    appTile(c, f, kDesktop, rgb(0x3F8CFF), rgb(0x1E4FA8));
}
void gameIcon(Canvas& c, Fonts& f) {
    appTile(c, f, kGamepad, rgb(0x8E63F0), rgb(0x4B2D9E));
}

// The keyboard.

void keyboardPanel(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 26;
    Mask body = Mask::roundRect(w, h, 0, 0, fw(c), fh(c), kRadius);
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, 0, 0, fh(c)));
    c.paint(body, radial(faded(kAccent, 0.08f), faded(kAccent, 0), centreX(c), 0, 520));
    c.paint(outline(w, h, 0, 0, fw(c), fh(c), kRadius, 1.5f), solid(faded(kWhite, 0.10f)));
}

// A text field: a dark well with an accent outline and a caret mark at its
// start.
void inputField(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 16;
    Mask field = Mask::roundRect(w, h, 0, 0, fw(c), fh(c), kRadius);
    c.paint(field, solid(faded(kShadow, 0.38f)));
    c.paint(field.minus(field.moved(0, 3)), solid(faded(kShadow, 0.35f)));
    c.paint(outline(w, h, 0, 0, fw(c), fh(c), kRadius, 2), solid(faded(kAccent, 0.60f)));
    c.paint(Mask::roundRect(w, h, 8, h * 0.3f, 3, h * 0.4f, 1.5f), solid(faded(kAccent, 0.80f)));
}

// A key: normal a faint raised cap, focused the focus gradient with an
// accent outline.
void keyCap(Canvas& c, bool focused) {
    int w = c.width(), h = c.height();
    float radius = std::fmin(w, h) * 0.2f;
    Mask cap = Mask::roundRect(w, h, 1, 1, w - 2.0f, h - 4.0f, radius);
    if (focused) {
        c.paint(cap, linear(kFocusFrom, kFocusTo, 0, 0, fw(c), fh(c)));
        c.paint(cap, linear(faded(kWhite, 0.18f), faded(kWhite, 0), 0, 0, 0, h * 0.6f));
        c.paint(outline(w, h, 1, 1, w - 2.0f, h - 4.0f, radius, 2.5f), solid(kAccent));
        return;
    }
    c.paint(cap.moved(0, 3), solid(faded(kShadow, 0.40f)));
    c.paint(cap, linear(faded(kWhite, 0.13f), faded(kWhite, 0.07f), 0, 0, 0, fh(c)));
    c.paint(outline(w, h, 1, 1, w - 2.0f, h - 4.0f, radius, 1.2f), solid(faded(kWhite, 0.16f)));
}
void keyFocused(Canvas& c, Fonts&) {
    keyCap(c, true);
}
void keyNormal(Canvas& c, Fonts&) {
    keyCap(c, false);
}

// Function key symbols, white (the active shift in the accent).
void symbolGlyph(Canvas& c, Fonts& f, Uint32 glyph, Rgba colour) {
    c.paint(Mask::glyph(c.width(), c.height(), f.icons(34), glyph, centreX(c), centreY(c)), solid(colour));
}
void symbolText(Canvas& c, Fonts& f, const char* text) {
    c.paint(Mask::text(c.width(), c.height(), f.letters(18), text, centreX(c), centreY(c)), solid(kWhite));
}
void abcIcon(Canvas& c, Fonts& f) {
    symbolText(c, f, "abc");
}
void symbolIcon(Canvas& c, Fonts& f) {
    symbolText(c, f, "#+=");
}
void deleteIcon(Canvas& c, Fonts& f) {
    symbolGlyph(c, f, kBackspace, kWhite);
}
void okIcon(Canvas& c, Fonts& f) {
    symbolGlyph(c, f, kCheck, kAccent);
}
void spaceIcon(Canvas& c, Fonts& f) {
    symbolGlyph(c, f, kSpaceBar, kWhite);
}
void shiftIcon(Canvas& c, Fonts& f) {
    symbolGlyph(c, f, kCapsLock, kWhite);
}
void shiftActiveIcon(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, 2, 0, w - 4.0f, fh(c), h / 2.0f), solid(faded(kAccent, 0.20f)));
    symbolGlyph(c, f, kCapsLock, kAccent);
}

// A pad button's hint: a small pill with its name.
void buttonHint(Canvas& c, Fonts& f, const char* name) {
    namePill(c, f, name, 14);
}
void hintL(Canvas& c, Fonts& f) {
    buttonHint(c, f, "L");
}
void hintR(Canvas& c, Fonts& f) {
    buttonHint(c, f, "R");
}
void hintX(Canvas& c, Fonts& f) {
    buttonHint(c, f, "X");
}
void hintY(Canvas& c, Fonts& f) {
    buttonHint(c, f, "Y");
}
void hintStart(Canvas& c, Fonts& f) {
    buttonHint(c, f, "START");
}

}  // namespace

const std::vector<SkinImage>& streamingSkin() {
    static const std::vector<SkinImage> kImages = {
        // The app grid: one cell each, and the two kinds of app.
        {"skin/grid-item-bg-f.png", 295, 270, cellFocused},
        {"skin/grid-item-bg-n.png", 295, 270, cellNormal},
        {"skin/ic-desktop-big.png", 136, 136, desktopIcon},
        {"skin/ic-steam-big.png", 136, 136, gameIcon},
        // The big keyboard: its panel (down to the status bar), text field
        // and keys.
        {"skin/bg-wifi-keyboard.png", 1260, 560, keyboardPanel},
        {"skin/input-wifi-assword.png", 1196, 84, inputField},
        {"skin/bg-wifi-button-01-selected.png", 116, 80, keyFocused},
        {"skin/bg-wifi-button-01-unselect.png", 116, 80, keyNormal},
        {"skin/bg-wifi-button-02-selected.png", 236, 80, keyFocused},
        {"skin/bg-wifi-button-02-unselect.png", 236, 80, keyNormal},
        // The small one.
        {"skin/bg-search-input.png", 518, 84, inputField},
        {"skin/bg-button-01-selected.png", 50, 80, keyFocused},
        {"skin/bg-button-01-unselect.png", 50, 80, keyNormal},
        {"skin/bg-button-02-selected.png", 102, 70, keyFocused},
        {"skin/bg-button-02-unselect.png", 102, 70, keyNormal},
        // Symbols of both (44 x 28: a hint fits under one in a small key).
        {"skin/ic-abc.png", 44, 28, abcIcon},
        {"skin/ic-symbol.png", 44, 28, symbolIcon},
        {"skin/ic-delete.png", 44, 28, deleteIcon},
        {"skin/ic-OK.png", 44, 28, okIcon},
        {"skin/ic-space.png", 44, 28, spaceIcon},
        {"skin/ic-shift.png", 44, 28, shiftIcon},
        {"skin/ic-shift-active.png", 44, 28, shiftActiveIcon},
        // Button hints.
        {"skin/button-tips-L.png", 36, 24, hintL},
        {"skin/button-tips-R.png", 36, 24, hintR},
        {"skin/button-tips-X.png", 36, 24, hintX},
        {"skin/button-tips-Y.png", 36, 24, hintY},
        {"skin/button-tips-START.png", 64, 24, hintStart},
    };
    return kImages;
}

}  // namespace skinart
