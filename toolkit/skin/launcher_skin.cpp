// The launcher's built-in theme: every image its windows load, in the
// palette of the default skin. Images the launcher draws where the toolkit
// or the streaming front end draws the same thing (dialogs, status icons,
// setting rows, grid cells, the keyboard) are those tables' drawings, at the
// launcher's sizes where they differ; the rest are its own.
//
// Geometry the launcher gives (a 1280 x 720 screen, a 70-pixel navigation
// bar on top and a 70-pixel status bar from y 650):
// - the home row: 200 x 200 cells from (80, 320), icons centred in them, the
//   810-wide search field centred above at y 120;
// - the tab bar: the focused title's pill from 17 left of the title, as high
//   as the bar; while the content has the focus an underline at y 45;
// - the carousel: a 320 x 320 focused cell at y 240, 250 x 250 cells at
//   y 275; the icon grids: 295 x 270 cells (2 x 4), 100 x 100 cells (5 x 10)
//   under a 1090-wide title band at (95, 90); the best-of carousel's cells
//   stretched to 400 or 500 square;
// - lists of 96-pixel rows drawn 10 pixels in: the ROM list 850 wide beside
//   its 400 x 580 preview frame at (868, 80), full-width setting rows, the
//   store's 145-pixel rows; popup menus of n 60-pixel rows 604 wide on a
//   panel centred on the screen;
// - the dialog panel 820 x 500 with its 260 x 72 buttons at its y + 390;
// - the waiting dots at y 355 above the title of a progress dialog at y 370.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "skinstyle.h"

namespace skinart {

namespace {

// Icon font code points.
constexpr Uint32 kApps = 0xE5C3;
constexpr Uint32 kBluetooth = 0xE1A7;
constexpr Uint32 kCheckBox = 0xE834;
constexpr Uint32 kCheckBoxBlank = 0xE835;
constexpr Uint32 kCheckCircle = 0xE86C;
constexpr Uint32 kDesktop = 0xE30C;
constexpr Uint32 kEsports = 0xEA28;
constexpr Uint32 kExtension = 0xE87B;
constexpr Uint32 kFavorite = 0xE87D;
constexpr Uint32 kFolder = 0xE2C7;
constexpr Uint32 kGamepad = 0xE30F;
constexpr Uint32 kGroup = 0xE7EF;
constexpr Uint32 kHistory = 0xE889;
constexpr Uint32 kHome = 0xE88A;
constexpr Uint32 kLock = 0xE897;
constexpr Uint32 kMemory = 0xE322;
constexpr Uint32 kPalette = 0xE40A;
constexpr Uint32 kSearch = 0xE8B6;
constexpr Uint32 kSettings = 0xE8B8;
constexpr Uint32 kStar = 0xE838;
constexpr Uint32 kTethering = 0xE1E2;
constexpr Uint32 kTrophy = 0xEA23;
constexpr Uint32 kVideogame = 0xE338;
constexpr Uint32 kVolumeUp = 0xE050;
constexpr Uint32 kWifi = 0xE63E;

// A row of another table, under its own name or another, at its own size or
// another (its drawing fills any canvas).
SkinImage borrowed(const std::vector<SkinImage>& table, const char* name, const char* as = nullptr, int w = 0,
                   int h = 0) {
    for (const SkinImage& row : table) {
        if (strcmp(row.name, name) == 0)
            return {as ? as : row.name, w > 0 ? w : row.width, h > 0 ? h : row.height, row.draw};
    }
    fprintf(stderr, "panora_skingen: no image %s to draw the launcher's with\n", name);
    abort();
}

// The bars.

// The product's mark: a mint tile with a pad, then the name.
void logo(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float side = fh(c) - 4;
    Mask tile = Mask::roundRect(w, h, 2, 2, side, side, side * 0.26f);
    c.paint(tile, linear(kAccent, kTeal, 0, 2, 0, side + 2));
    c.paint(Mask::glyph(w, h, f.icons(static_cast<int>(side * 0.72f)), kEsports, 2 + side / 2, 2 + side / 2),
            solid(kGroundBottom));
    float textX = side + 14;
    c.paint(Mask::text(w, h, f.letters(26), "KAVLON", textX + (w - textX) / 2, centreY(c)), solid(kWhite));
}

void hintL(Canvas& c, Fonts& f) {
    namePill(c, f, "L", 16);
}
void hintR(Canvas& c, Fonts& f) {
    namePill(c, f, "R", 16);
}
void hintL2(Canvas& c, Fonts& f) {
    namePill(c, f, "L2", 20);
}
void hintR2(Canvas& c, Fonts& f) {
    namePill(c, f, "R2", 20);
}
void hintSelect(Canvas& c, Fonts& f) {
    namePill(c, f, "SELECT", 16);
}

// The focused tab title's pill, in three pieces: its left end, a middle
// piece repeated, its right end. Each piece is the part of one pill that
// falls on its canvas.
enum class Piece { Left, Middle, Right };
void tabPill(Canvas& c, Piece piece) {
    int w = c.width(), h = c.height();
    constexpr float kTop = 12, kHeight = 46, kRadius = 23, kReach = 60;
    float x = piece == Piece::Left ? 0 : -kReach;
    float width = (piece == Piece::Right ? w : w + kReach) - x;
    Mask pill = Mask::roundRect(w, h, x, kTop, width, kHeight, kRadius);
    c.paint(pill, linear(faded(kFocusFrom, 0.95f), faded(kFocusTo, 0.90f), 0, kTop, 0, kTop + kHeight));
    c.paint(pill, linear(faded(kWhite, 0.14f), faded(kWhite, 0), 0, kTop, 0, kTop + kHeight / 2));
    c.paint(outline(w, h, x, kTop, width, kHeight, kRadius, 2), solid(faded(kAccent, 0.85f)));
}
void tabPillLeft(Canvas& c, Fonts&) {
    tabPill(c, Piece::Left);
}
void tabPillMiddle(Canvas& c, Fonts&) {
    tabPill(c, Piece::Middle);
}
void tabPillRight(Canvas& c, Fonts&) {
    tabPill(c, Piece::Right);
}

// The underline of the current tab while its content has the focus.
void tabLine(Canvas& c, Piece piece) {
    int w = c.width(), h = c.height();
    constexpr float kTop = 7, kHeight = 4, kReach = 20;
    float x = piece == Piece::Left ? 2 : -kReach;
    float width = (piece == Piece::Right ? w - 2.0f : w + kReach) - x;
    c.paint(Mask::roundRect(w, h, x, kTop, width, kHeight, kHeight / 2), solid(kAccent));
}
void tabLineLeft(Canvas& c, Fonts&) {
    tabLine(c, Piece::Left);
}
void tabLineMiddle(Canvas& c, Fonts&) {
    tabLine(c, Piece::Middle);
}
void tabLineRight(Canvas& c, Fonts&) {
    tabLine(c, Piece::Right);
}

void statusGlyph(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kBluetooth);
}
void gamepadStatus(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kEsports);
}

// The home row.

// A tab's icon: focused in the accent with a glow, else plain white.
template <Uint32 Glyph, bool Focused>
void navIcon(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    Mask shape = Mask::glyph(w, h, f.icons(static_cast<int>(w * 0.8f)), Glyph, centreX(c), centreY(c));
    if (Focused) {
        c.paint(shape.blurred(6), solid(faded(kAccent, 0.45f)));
        c.paint(shape, linear(rgb(0xB8FFE0), kAccent, 0, 0, 0, fh(c)));
    } else {
        c.paint(shape.moved(0, 2).blurred(2), solid(faded(kShadow, 0.35f)));
        c.paint(shape, solid(faded(kWhite, 0.78f)));
    }
}

// The search field: a dark well, a magnifier at its start and a faint rule
// where the words would go.
void searchField(Canvas& c, Fonts& f, bool focused) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    Mask field = Mask::roundRect(w, h, 4, 4, w - 8.0f, h - 8.0f, r - 4);
    if (focused)
        c.paint(outline(w, h, 4, 4, w - 8.0f, h - 8.0f, r - 4, 3).blurred(4), solid(faded(kAccent, 0.50f)));
    c.paint(field, solid(faded(kShadow, focused ? 0.45f : 0.32f)));
    c.paint(field.minus(field.moved(0, 3)), solid(faded(kShadow, 0.35f)));
    c.paint(outline(w, h, 4, 4, w - 8.0f, h - 8.0f, r - 4, focused ? 2.5f : 1.5f),
            solid(focused ? kAccent : faded(kWhite, 0.22f)));
    c.paint(Mask::glyph(w, h, f.icons(40), kSearch, r + 10, centreY(c)),
            solid(focused ? kAccent : faded(kWhite, 0.70f)));
    c.paint(Mask::roundRect(w, h, r + 44, centreY(c) - 1, w * 0.35f, 2, 1), solid(faded(kWhite, 0.12f)));
}
void searchNormal(Canvas& c, Fonts& f) {
    searchField(c, f, false);
}
void searchFocused(Canvas& c, Fonts& f) {
    searchField(c, f, true);
}

// Cells.

// The carousel's focus cell while the row has not the focus: a card with a
// white outline.
void cellResting(Canvas& c, Fonts&) {
    quietCard(c, 6, 24, 0.10f, 0.04f, 2.5f, 0.55f);
}

// The title band above the small grid.
void titleBand(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    Mask band = Mask::roundRect(w, h, 0, 0, fw(c), fh(c), 18);
    c.paint(band, linear(faded(kWhite, 0.08f), faded(kWhite, 0.02f), 0, 0, 0, fh(c)));
    c.paint(Mask::roundRect(w, h, 24, h - 3.0f, w - 48.0f, 2, 1), solid(faded(kAccent, 0.55f)));
}

// A coloured tile behind an icon, as tall as the canvas allows.
void iconTile(Canvas& c, Rgba top, Rgba bottom) {
    constexpr float kInset = 6;
    colourTile(c, kInset, c.height() - 2 * kInset, {3, 4, 0.40f}, top, bottom);
}
void tileRed(Canvas& c, Fonts&) {
    iconTile(c, rgb(0xFF7A7F), kRed);
}
void tileBlue(Canvas& c, Fonts&) {
    iconTile(c, rgb(0x6FA2FF), kBlue);
}
void tileOrange(Canvas& c, Fonts&) {
    iconTile(c, rgb(0xFFD07A), kAmber);
}

// An icon on a tile (the default application, the default game picture).
void glyphTile(Canvas& c, Fonts& f, Uint32 glyph, Rgba top, Rgba bottom) {
    iconTile(c, top, bottom);
    shadowedGlyph(c, f, glyph, static_cast<int>(c.width() * 0.55f));
}
void appDefault(Canvas& c, Fonts& f) {
    glyphTile(c, f, kApps, rgb(0x8E63F0), rgb(0x4B2D9E));
}
void gameDefault(Canvas& c, Fonts& f) {
    glyphTile(c, f, kEsports, kTeal, rgb(0x14606E));
}

// Lists.

void gameIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kEsports, rgb(0x9CFFD4), kTeal);
}
void gameTypeIcon(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, 1, 1, w - 2.0f, h - 2.0f, 9), solid(faded(kAccent, 0.16f)));
    c.paint(Mask::glyph(w, h, f.icons(w - 10), kVideogame, centreX(c), centreY(c)), solid(kAccent));
}

void numberBox(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    float r = h / 2.0f;
    c.paint(Mask::roundRect(w, h, 0, 0, fw(c), fh(c), r), solid(faded(kWhite, 0.07f)));
    c.paint(outline(w, h, 0, 0, fw(c), fh(c), r, 1.2f), solid(faded(kAccent, 0.35f)));
}

void star(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    Mask shape = Mask::glyph(w, h, f.icons(w), kStar, centreX(c), centreY(c));
    c.paint(shape.moved(0, 1).blurred(1), solid(faded(kShadow, 0.40f)));
    c.paint(shape, linear(rgb(0xFFE08A), kAmber, 0, 0, 0, fh(c)));
}

// The preview pane's frame: a panel with a well where the picture goes, and
// the kind of row faintly in it when there is no picture.
void previewFrame(Canvas& c, Fonts& f, Uint32 glyph) {
    int w = c.width(), h = c.height();
    Mask body = Mask::roundRect(w, h, 0, 0, fw(c), fh(c), 18);
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, 0, 0, fh(c)));
    c.paint(outline(w, h, 0, 0, fw(c), fh(c), 18, 1.5f), solid(faded(kWhite, 0.14f)));
    Mask well = Mask::roundRect(w, h, 5, 5, w - 10.0f, h - 10.0f, 14);
    c.paint(well, solid(faded(kShadow, 0.35f)));
    c.paint(Mask::glyph(w, h, f.icons(w / 2), glyph, centreX(c), centreY(c)), solid(faded(kWhite, 0.10f)));
}
void gamePreview(Canvas& c, Fonts& f) {
    previewFrame(c, f, kEsports);
}
void folderPreview(Canvas& c, Fonts& f) {
    previewFrame(c, f, kFolder);
}

void checkbox(Canvas& c, Fonts& f, bool checked) {
    int w = c.width(), h = c.height();
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), w / 2.0f - 1), solid(faded(kGroundBottom, 0.80f)));
    c.paint(Mask::glyph(w, h, f.icons(w - 12), checked ? kCheckBox : kCheckBoxBlank, centreX(c), centreY(c)),
            solid(checked ? kAccent : faded(kWhite, 0.75f)));
}
void checked(Canvas& c, Fonts& f) {
    checkbox(c, f, true);
}
void unchecked(Canvas& c, Fonts& f) {
    checkbox(c, f, false);
}

void lockIcon(Canvas& c, Fonts& f) {
    whiteGlyph(c, f, kLock);
}
void connectedIcon(Canvas& c, Fonts& f) {
    c.paint(Mask::glyph(c.width(), c.height(), f.icons(28), kCheckCircle, centreX(c), centreY(c)),
            solid(kAccent));
}

// The waiting animation: four dots, the first n of them lit.
template <int Lit>
void dots(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kRadius = 6;
    float step = (w - 2 * kRadius) / 3;
    for (int i = 0; i < 4; ++i) {
        Mask dot = Mask::circle(w, h, kRadius + step * i, centreY(c), i < Lit ? kRadius : kRadius - 2);
        c.paint(dot, solid(i < Lit ? kAccent : faded(kWhite, 0.25f)));
    }
}

// The hardware tests: a held button lit in the accent with its name, the
// panel behind them, the stick window's pad and spot.
constexpr const char* kTestKeyNames[] = {"A",     "B",     "X",      "Y",    "UP",    "DOWN", "LEFT",
                                         "RIGHT", "START", "SELECT", "MENU", "L",     "R",    "L2",
                                         "R2",    "POWER", "VOL+",   "VOL-", "STICK", "FN"};
template <int Key>
void testKey(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    float r = std::min(fw(c), fh(c)) / 2;
    c.paint(Mask::roundRect(w, h, 0, 0, fw(c), fh(c), r), solid(kAccent));
    c.paint(Mask::text(w, h, f.letters(h > 50 ? 22 : 16), kTestKeyNames[Key], centreX(c), centreY(c)),
            solid(kGroundBottom));
}
void hintStart(Canvas& c, Fonts& f) {
    namePill(c, f, "START", 16);
}
void vibration(Canvas& c, Fonts& f) {
    namePill(c, f, "RUMBLE", 16, PillLook{0.9f, 1.0f, 1.0f});
}
// The device's outline over the screen, below the bars.
void testPanel(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.paint(outline(w, h, 120, 100, 1040, 520, 120, 3), solid(faded(kWhite, 0.30f)));
    c.paint(outline(w, h, 160, 300, 180, 180, 90, 2), solid(faded(kWhite, 0.18f)));
    c.paint(outline(w, h, 860, 250, 200, 200, 100, 2), solid(faded(kWhite, 0.18f)));
}
void stickPad(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), fw(c) / 2 - 2), solid(faded(kWhite, 0.08f)));
    c.paint(outline(w, h, 2, 2, fw(c) - 4, fh(c) - 4, fw(c) / 2 - 2, 3), solid(faded(kWhite, 0.45f)));
}
void stickSpot(Canvas& c, Fonts&) {
    c.paint(Mask::circle(c.width(), c.height(), centreX(c), centreY(c), fw(c) / 2 - 1), solid(kAccent));
}

}  // namespace

const std::vector<SkinImage>& launcherSkin() {
    static const std::vector<SkinImage> kImages = [] {
        const std::vector<SkinImage>& toolkit = toolkitSkin();
        const std::vector<SkinImage>& streaming = streamingSkin();
        return std::vector<SkinImage>{
            // Screens and floating windows.
            borrowed(toolkit, "skin/bg.png"),
            borrowed(toolkit, "skin/float-win-mask.png"),
            borrowed(toolkit, "skin/pop-bg.png"),
            borrowed(toolkit, "skin/btn-bg-f.png"),
            borrowed(toolkit, "skin/btn-bg-n.png"),
            // Popup menus of 1 to 5 rows (panel 100 higher than the rows)
            // and their focused row, drawn 20 in from the 604-wide list.
            borrowed(toolkit, "skin/bg-menu-06.png", "skin/bg-menu-02.png", 700, 160),
            borrowed(toolkit, "skin/bg-menu-06.png", "skin/bg-menu-03.png", 700, 220),
            borrowed(toolkit, "skin/bg-menu-06.png", "skin/bg-menu-04.png", 700, 280),
            borrowed(toolkit, "skin/bg-menu-06.png", "skin/bg-menu-05.png", 700, 340),
            borrowed(toolkit, "skin/bg-menu-06.png"),
            borrowed(toolkit, "skin/bg-menu-item.png"),
            // The navigation bar: logo, back arrow, status icons.
            {"skin/nav-logo.png", 240, 40, logo},
            borrowed(toolkit, "skin/icon-back.png"),
            borrowed(toolkit, "skin/ic-batery-100%.png"),
            borrowed(toolkit, "skin/ic-batery-75%.png"),
            borrowed(toolkit, "skin/ic-batery-50%.png"),
            borrowed(toolkit, "skin/ic-batery-25%.png"),
            borrowed(toolkit, "skin/ic-batery-0%.png"),
            borrowed(toolkit, "skin/ic-charging.png"),
            borrowed(toolkit, "skin/ic-wifi-01.png"),
            borrowed(toolkit, "skin/ic-wifi-02.png"),
            borrowed(toolkit, "skin/ic-wifi-03.png"),
            borrowed(toolkit, "skin/icon-hotspot.png"),
            borrowed(toolkit, "skin/icon-bluetooth-headphone.png"),
            {"skin/icon-bluetooth.png", 32, 32, statusGlyph},
            {"skin/icon-bluetooth-gamepad.png", 32, 32, gamepadStatus},
            borrowed(toolkit, "skin/ic-sound-n.png"),
            borrowed(toolkit, "skin/ic-sound-mute.png"),
            // The status bar's hints.
            borrowed(toolkit, "skin/tips-A.png"),
            borrowed(toolkit, "skin/tips-B.png"),
            borrowed(toolkit, "skin/tips-MENU2.png", "skin/tips-MENU.png"),
            {"skin/tips-SELECT.png", 96, 44, hintSelect},
            {"skin/tips-L2.png", 60, 44, hintL2},
            {"skin/tips-R2.png", 60, 44, hintR2},
            // The tab bar: shoulder hints, the focused title's pill and the
            // underline.
            {"skin/tips-L.png", 44, 28, hintL},
            {"skin/tips-R.png", 44, 28, hintR},
            {"skin/main-nav-sel-left.png", 24, 70, tabPillLeft},
            {"skin/main-nav-sel-mid.png", 4, 70, tabPillMiddle},
            {"skin/main-nav-sel-right.png", 24, 70, tabPillRight},
            {"skin/main-nav-light-left.png", 8, 12, tabLineLeft},
            {"skin/main-nav-light-mid.png", 4, 12, tabLineMiddle},
            {"skin/main-nav-light-right.png", 8, 12, tabLineRight},
            // The home row.
            {"skin/nav-search-n.png", 810, 80, searchNormal},
            {"skin/nav-search-f.png", 810, 80, searchFocused},
            borrowed(streaming, "skin/grid-item-bg-f.png", "skin/nav-item-bg-f.png", 200, 200),
            borrowed(streaming, "skin/grid-item-bg-n.png", "skin/nav-item-bg-n.png", 200, 200),
            {"skin/nav-icon-favorites-f.png", 120, 120, navIcon<kFavorite, true>},
            {"skin/nav-icon-favorites-n.png", 120, 120, navIcon<kFavorite, false>},
            {"skin/nav-icon-recent-f.png", 120, 120, navIcon<kHistory, true>},
            {"skin/nav-icon-recent-n.png", 120, 120, navIcon<kHistory, false>},
            {"skin/nav-icon-best-f.png", 120, 120, navIcon<kTrophy, true>},
            {"skin/nav-icon-best-n.png", 120, 120, navIcon<kTrophy, false>},
            {"skin/nav-icon-games-f.png", 120, 120, navIcon<kEsports, true>},
            {"skin/nav-icon-games-n.png", 120, 120, navIcon<kEsports, false>},
            {"skin/nav-icon-ports-f.png", 120, 120, navIcon<kExtension, true>},
            {"skin/nav-icon-ports-n.png", 120, 120, navIcon<kExtension, false>},
            {"skin/nav-icon-app-f.png", 120, 120, navIcon<kApps, true>},
            {"skin/nav-icon-app-n.png", 120, 120, navIcon<kApps, false>},
            {"skin/nav-icon-netplay-f.png", 120, 120, navIcon<kGroup, true>},
            {"skin/nav-icon-netplay-n.png", 120, 120, navIcon<kGroup, false>},
            {"skin/nav-icon-settings-f.png", 120, 120, navIcon<kSettings, true>},
            {"skin/nav-icon-settings-n.png", 120, 120, navIcon<kSettings, false>},
            // Icon menus: the carousel's cells, the grids' cells and title
            // band, the best-of cells, the editors' check boxes.
            borrowed(streaming, "skin/grid-item-bg-f.png", "skin/flow-item-bg-f-320.png", 320, 320),
            borrowed(streaming, "skin/grid-item-bg-n.png", "skin/flow-item-bg-n-250.png", 250, 250),
            {"skin/flow-item-bg-n-320.png", 320, 320, cellResting},
            borrowed(streaming, "skin/grid-item-bg-f.png"),
            borrowed(streaming, "skin/grid-item-bg-n.png"),
            borrowed(streaming, "skin/grid-item-bg-f.png", "skin/grid2-item-bg-f.png", 100, 100),
            borrowed(streaming, "skin/grid-item-bg-n.png", "skin/grid2-item-bg-n.png", 100, 100),
            {"skin/bg-grid2-title.png", 1090, 80, titleBand},
            borrowed(streaming, "skin/grid-item-bg-n.png", "skin/best-mask-unselected.png", 500, 500),
            {"skin/best-mask-selected.png", 500, 500, cellResting},
            {"skin/icon-bg-red.png", 100, 100, tileRed},
            {"skin/icon-bg-blue.png", 100, 100, tileBlue},
            {"skin/icon-bg-orange.png", 100, 100, tileOrange},
            {"skin/checkbox-checked.png", 48, 48, checked},
            {"skin/checkbox-uncheck.png", 48, 48, unchecked},
            // The settings groups, in 100 x 100 boxes of the grid.
            {"skin/ic-display.png", 100, 100, navIcon<kDesktop, true>},
            {"skin/ic-display-n.png", 100, 100, navIcon<kDesktop, false>},
            {"skin/ic-volume.png", 100, 100, navIcon<kVolumeUp, true>},
            {"skin/ic-volume-n.png", 100, 100, navIcon<kVolumeUp, false>},
            {"skin/ic-wifi.png", 100, 100, navIcon<kWifi, true>},
            {"skin/ic-wifi-n.png", 100, 100, navIcon<kWifi, false>},
            {"skin/ic-hotspot.png", 100, 100, navIcon<kTethering, true>},
            {"skin/ic-hotspot-n.png", 100, 100, navIcon<kTethering, false>},
            {"skin/ic-bluetooth.png", 100, 100, navIcon<kBluetooth, true>},
            {"skin/ic-bluetooth-n.png", 100, 100, navIcon<kBluetooth, false>},
            {"skin/ic-theme.png", 100, 100, navIcon<kPalette, true>},
            {"skin/ic-theme-n.png", 100, 100, navIcon<kPalette, false>},
            {"skin/ic-keymap.png", 100, 100, navIcon<kGamepad, true>},
            {"skin/ic-keymap-n.png", 100, 100, navIcon<kGamepad, false>},
            {"skin/ic-homepage.png", 100, 100, navIcon<kHome, true>},
            {"skin/ic-homepage-n.png", 100, 100, navIcon<kHome, false>},
            {"skin/ic-system.png", 100, 100, navIcon<kMemory, true>},
            {"skin/ic-system-n.png", 100, 100, navIcon<kMemory, false>},
            // Lists: the ROM list's rows and preview frames, row numbers,
            // the favourite star and the default game picture, the store's
            // two-line rows and default icon, the long setting rows and
            // their switch, the file browser's icons.
            borrowed(toolkit, "skin/bg-list-f.png", "skin/list-item-1line-sort-bg-f.png", 850, 84),
            borrowed(toolkit, "skin/bg-list-n.png", "skin/list-item-1line-sort-bg-n.png", 850, 84),
            {"skin/ic-game-580.png", 400, 580, gamePreview},
            {"skin/ic-folder-580.png", 400, 580, folderPreview},
            {"skin/list-item-1line-num-bg.png", 64, 40, numberBox},
            {"skin/icon-star.png", 32, 32, star},
            {"skin/ic-game-530.png", 90, 90, gameDefault},
            borrowed(toolkit, "skin/bg-list-long-a.png", "skin/list-item-2line-long-bg-f.png", 1260, 130),
            borrowed(toolkit, "skin/bg-list-long-n.png", "skin/list-item-2line-long-bg-n.png", 1260, 130),
            // The search windows' result rows, right of the keyboard.
            borrowed(toolkit, "skin/bg-list-long-a.png", "skin/list-item-2line-short-bg-f.png", 700, 110),
            borrowed(toolkit, "skin/bg-list-long-n.png", "skin/list-item-2line-short-bg-n.png", 700, 110),
            {"skin/icon-app-default.png", 40, 40, appDefault},
            borrowed(toolkit, "skin/bg-list-long-a.png"),
            borrowed(toolkit, "skin/bg-list-long-n.png"),
            borrowed(toolkit, "skin/sw-on.png"),
            borrowed(toolkit, "skin/sw-off.png"),
            {"skin/ic-game.png", 56, 56, gameIcon},
            borrowed(toolkit, "skin/ic-folder.png"),
            borrowed(toolkit, "skin/ic-file.png"),
            {"skin/icon-game-type.png", 40, 40, gameTypeIcon},
            // The Wi-Fi list's marks and signal levels.
            {"skin/wifi-locked.png", 32, 32, lockIcon},
            {"skin/wifi-connected.png", 32, 32, connectedIcon},
            // The current theme's tick and the hotspot page's value field.
            {"skin/tick-focused.png", 40, 40, connectedIcon},
            borrowed(toolkit, "skin/bg-setting-textfield.png"),
            borrowed(toolkit, "skin/ic-wifi-01.png", "skin/ic-setting-wifi-01.png"),
            borrowed(toolkit, "skin/ic-wifi-02.png", "skin/ic-setting-wifi-02.png"),
            borrowed(toolkit, "skin/ic-wifi-03.png", "skin/ic-setting-wifi-03.png"),
            // The waiting animation.
            {"skin/progress-dot1.png", 120, 14, dots<1>},
            {"skin/progress-dot2.png", 120, 14, dots<2>},
            {"skin/progress-dot3.png", 120, 14, dots<3>},
            {"skin/progress-dot4.png", 120, 14, dots<4>},
            // The on-screen keyboards; the big one's panel fills the window
            // down to the status bar.
            borrowed(streaming, "skin/bg-wifi-keyboard.png", nullptr, 1260, 582),
            // The search windows' keyboard panel, left of the results.
            borrowed(streaming, "skin/bg-wifi-keyboard.png", "skin/search-keyboard-bg.png", 560, 582),
            borrowed(streaming, "skin/input-wifi-assword.png"),
            borrowed(streaming, "skin/bg-wifi-button-01-selected.png"),
            borrowed(streaming, "skin/bg-wifi-button-01-unselect.png"),
            borrowed(streaming, "skin/bg-wifi-button-02-selected.png"),
            borrowed(streaming, "skin/bg-wifi-button-02-unselect.png"),
            borrowed(streaming, "skin/bg-search-input.png"),
            borrowed(streaming, "skin/bg-button-01-selected.png"),
            borrowed(streaming, "skin/bg-button-01-unselect.png"),
            borrowed(streaming, "skin/bg-button-02-selected.png"),
            borrowed(streaming, "skin/bg-button-02-unselect.png"),
            borrowed(streaming, "skin/ic-abc.png"),
            borrowed(streaming, "skin/ic-symbol.png"),
            borrowed(streaming, "skin/ic-delete.png"),
            borrowed(streaming, "skin/ic-OK.png"),
            borrowed(streaming, "skin/ic-space.png"),
            borrowed(streaming, "skin/ic-shift.png"),
            borrowed(streaming, "skin/ic-shift-active.png"),
            borrowed(streaming, "skin/button-tips-L.png"),
            borrowed(streaming, "skin/button-tips-R.png"),
            borrowed(streaming, "skin/button-tips-X.png"),
            borrowed(streaming, "skin/button-tips-Y.png"),
            borrowed(streaming, "skin/button-tips-START.png"),
            // The hardware tests: the held buttons, by key, at the places
            // the button test gives them; the panel; the stick window's pad
            // (300 square) and spot.
            {"skin/iotesting-key-A.png", 64, 64, testKey<0>},
            {"skin/iotesting-key-B.png", 64, 64, testKey<1>},
            {"skin/iotesting-key-X.png", 64, 64, testKey<2>},
            {"skin/iotesting-key-Y.png", 64, 64, testKey<3>},
            {"skin/iotesting-key-up.png", 64, 64, testKey<4>},
            {"skin/iotesting-key-down.png", 64, 64, testKey<5>},
            {"skin/iotesting-key-left.png", 64, 64, testKey<6>},
            {"skin/iotesting-key-right.png", 64, 64, testKey<7>},
            {"skin/iotesting-key-start.png", 100, 40, testKey<8>},
            {"skin/iotesting-key-select.png", 100, 40, testKey<9>},
            {"skin/iotesting-key-menu.png", 100, 40, testKey<10>},
            {"skin/iotesting-key-L.png", 100, 40, testKey<11>},
            {"skin/iotesting-key-R.png", 100, 40, testKey<12>},
            {"skin/iotesting-key-L2.png", 100, 40, testKey<13>},
            {"skin/iotesting-key-R2.png", 100, 40, testKey<14>},
            {"skin/iotesting-key-power.png", 100, 40, testKey<15>},
            {"skin/iotesting-key-add.png", 100, 40, testKey<16>},
            {"skin/iotesting-key-minus.png", 100, 40, testKey<17>},
            {"skin/iotesting-key-joystick.png", 100, 100, testKey<18>},
            {"skin/iotesting-key-fn.png", 100, 40, testKey<19>},
            {"skin/bg-iotesting.png", 1280, 720, testPanel},
            {"skin/tips-START.png", 96, 44, hintStart},
            {"skin/ic-vibration.png", 96, 44, vibration},
            {"skin/joypad-pad.png", 300, 300, stickPad},
            {"skin/joypad-spot.png", 40, 40, stickSpot},
        };
    }();
    return kImages;
}

}  // namespace skinart
