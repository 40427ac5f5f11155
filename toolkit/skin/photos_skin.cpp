// The photo viewer's own images, beside the toolkit's default skin in the
// program's folder, in the skins' one palette; and the book reader's, over
// the viewer's (the reader shares its bars, map frame and menus).
//
// Geometry the viewer gives: a grid cell is 155 x 145 (a folder's name takes
// a 20-pixel band at its bottom), the focus frame is drawn centred on the
// focused cell in its own size, the information bar is drawn across the
// top and the bottom of the screen, the overview map's frame is stretched
// over the visible part, and the options menu's rows are 604 wide. The
// reader's cell is 200 x 285 with its frame drawn over the whole cell, the
// cover in a 140 x 200 inner rectangle 30 in and 20 down (an icon centred
// there in its own size) and the name in the 65 pixels below.
#include "skinstyle.h"

namespace skinart {

namespace {

constexpr Uint32 kBook = 0xE865;
constexpr Uint32 kBrokenImage = 0xE3AD;
constexpr Uint32 kCollections = 0xE3B6;
constexpr Uint32 kLibraryBooks = 0xE02F;
constexpr Uint32 kFolder = 0xE2C7;
constexpr Uint32 kImage = 0xE3F4;
constexpr Uint32 kPhotoLibrary = 0xE413;

const Rgba kPhotoTop = rgb(0x8FD3FF);
const Rgba kPhotoBottom = rgb(0x3F7BE0);
const Rgba kBookTop = rgb(0xFFC98F);
const Rgba kBookBottom = rgb(0xD9683A);

// The program's background with its large faint mark behind the grid.
void backgroundWith(Canvas& c, Fonts& f, Uint32 mark) {
    int w = c.width(), h = c.height();
    c.fill(linear(kGroundTop, kGroundBottom, 0, 0, 0, static_cast<float>(h)));
    c.fill(radial(faded(kBlue, 0.24f), faded(kBlue, 0), 1100, -60, 860));
    c.fill(radial(faded(kTeal, 0.14f), faded(kTeal, 0), 120, 760, 760));
    c.paint(Mask::glyph(w, h, f.icons(420), mark, 1010, 420), solid(faded(kWhite, 0.025f)));
    // The navigation and status bars.
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), 66, 0), solid(faded(kShadow, 0.30f)));
    c.paint(Mask::roundRect(w, h, 0, 658, static_cast<float>(w), 62, 0), solid(faded(kShadow, 0.30f)));
    hairline(c, 66, faded(kAccent, 0.55f));
    hairline(c, 657, faded(kWhite, 0.10f));
}

void background(Canvas& c, Fonts& f) {
    backgroundWith(c, f, kCollections);
}

void gradientGlyph(Canvas& c, Fonts& f, Uint32 glyph, int px, float cy, Rgba top, Rgba bottom) {
    int w = c.width(), h = c.height();
    Mask shape = Mask::glyph(w, h, f.icons(px), glyph, centreX(c), cy);
    c.paint(shape.moved(0, 2).blurred(2), solid(faded(kShadow, 0.35f)));
    c.paint(shape, linear(top, bottom, 0, cy - px / 2.0f, 0, cy + px / 2.0f));
}

void backIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kPhotoLibrary, c.width() - 4, centreY(c), kPhotoTop, kPhotoBottom);
}

void rowIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kImage, c.width(), centreY(c), kPhotoTop, kPhotoBottom);
}

// A grid cell's card: a soft panel with a glyph above its middle.
void card(Canvas& c, float bottom) {
    int w = c.width(), h = c.height();
    Mask body = Mask::roundRect(w, h, 3, 3, w - 6.0f, bottom - 6, 12);
    c.paint(body, linear(faded(kWhite, 0.10f), faded(kWhite, 0.04f), 0, 0, 0, bottom));
    c.paint(outline(w, h, 3, 3, w - 6.0f, bottom - 6, 12, 1.5f), solid(faded(kWhite, 0.14f)));
}

void folderCell(Canvas& c, Fonts& f) {
    card(c, static_cast<float>(c.height()));
    gradientGlyph(c, f, kFolder, 84, c.height() / 2.0f, rgb(0xFFD36E), rgb(0xF0962E));
}

void photoCell(Canvas& c, Fonts& f) {
    card(c, static_cast<float>(c.height()));
    gradientGlyph(c, f, kImage, 72, c.height() / 2.0f, faded(kPhotoTop, 0.55f), faded(kPhotoBottom, 0.55f));
}

void brokenPhoto(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    c.fill(linear(rgb(0x2A2F3A), rgb(0x1A1D25), 0, 0, 0, static_cast<float>(h)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, 2),
            solid(faded(kRed, 0.6f)));
    gradientGlyph(c, f, kBrokenImage, 72, centreY(c), rgb(0xFF8A8F), kRed);
}

void frameIn(Canvas& c, Rgba colour, float glow) {
    int w = c.width(), h = c.height();
    Mask frame = outline(w, h, 1, 1, w - 2.0f, h - 2.0f, 12, 4);
    if (glow > 0)
        c.paint(frame.blurred(3), solid(faded(colour, glow)));
    c.paint(frame, solid(colour));
}

void selectFrame(Canvas& c, Fonts&) {
    frameIn(c, kAccent, 0.45f);
}

// The reader's cells: a card behind the whole cell, the focused one lit.
void bookFrame(Canvas& c, Fonts&) {
    card(c, static_cast<float>(c.height()));
}

void bookSelectFrame(Canvas& c, Fonts& f) {
    bookFrame(c, f);
    frameIn(c, kAccent, 0.45f);
}

void bookBackground(Canvas& c, Fonts& f) {
    backgroundWith(c, f, kLibraryBooks);
}

void bookBackIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kLibraryBooks, c.width() - 4, centreY(c), kBookTop, kBookBottom);
}

void bookRowIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kBook, c.width(), centreY(c), kBookTop, kBookBottom);
}

void bookFolder(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kFolder, c.width(), centreY(c), rgb(0xFFD36E), rgb(0xF0962E));
}

void bookCover(Canvas& c, Fonts& f) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 6),
            solid(faded(kWhite, 0.06f)));
    gradientGlyph(c, f, kBook, w - 20, centreY(c), faded(kBookTop, 0.6f), faded(kBookBottom, 0.6f));
}

void tipsBar(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.fill(linear(rgb(0x05080F, 0.78f), rgb(0x05080F, 0.62f), 0, 0, 0, static_cast<float>(h)));
    hairline(c, h - 1, faded(kAccent, 0.40f));
    (void)w;
}

void viewFrame(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    c.paint(Mask::roundRect(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 0),
            solid(faded(kAccent, 0.12f)));
    c.paint(outline(w, h, 0, 0, static_cast<float>(w), static_cast<float>(h), 0, 3), solid(kAccent));
}

void menuRow(Canvas& c, Fonts&) {
    focusedRow(c);
}

void menuPanel(Canvas& c, Fonts&) {
    int w = c.width(), h = c.height();
    constexpr float kMargin = 12, kRadius = 24;
    float bw = w - 2 * kMargin, bh = h - 2 * kMargin;
    Mask body = Mask::roundRect(w, h, kMargin, kMargin, bw, bh, kRadius);
    c.paint(body.moved(0, 5).blurred(5), solid(faded(kShadow, 0.55f)));
    c.paint(body, linear(kPanelTop, kPanelBottom, 0, kMargin, 0, h - kMargin));
    c.paint(outline(w, h, kMargin, kMargin, bw, bh, kRadius, 1.5f), solid(faded(kWhite, 0.12f)));
}

}  // namespace

const std::vector<SkinImage>& booksSkin() {
    static const std::vector<SkinImage> kImages = {
        {"skin/book-bg.png", 1280, 720, bookBackground},
        {"skin/icon-books.png", 48, 48, bookBackIcon},
        {"skin/ic-book-default.png", 56, 56, bookRowIcon},
        // The grid: the cells' frames, a folder and a document without its
        // cover yet (both centred in the inner rectangle), and what stands
        // for a document that cannot be opened, a page's shape.
        {"skin/select-frame.png", 200, 285, bookSelectFrame},
        {"skin/normal-frame.png", 200, 285, bookFrame},
        {"skin/book-folder.png", 120, 120, bookFolder},
        {"skin/book-default.png", 120, 170, bookCover},
        {"skin/book-broken.png", 140, 200, brokenPhoto},
    };
    return kImages;
}

const std::vector<SkinImage>& photosSkin() {
    static const std::vector<SkinImage> kImages = {
        {"skin/photo-app-bg.png", 1280, 720, background},
        {"skin/icon-photos.png", 48, 48, backIcon},
        {"skin/ic-photo-default.png", 56, 56, rowIcon},
        // The grid: a folder cell (above its name), a picture not drawn yet,
        // the focus frame 4 pixels around a cell, and what stands for a
        // picture that cannot be decoded.
        {"skin/photo-folder.png", 155, 125, folderCell},
        {"skin/photo-default.png", 155, 145, photoCell},
        {"skin/select-frame.png", 163, 153, selectFrame},
        {"skin/photo-broken.png", 160, 120, brokenPhoto},
        // The full-screen view's bar and map frame, the options menu.
        {"skin/tips-bar-bg.png", 1280, 60, tipsBar},
        {"skin/current-view-map.png", 64, 64, viewFrame},
        {"skin/bg-menu-item.png", 604, 60, menuRow},
        {"skin/bg-menu-06.png", 660, 380, menuPanel},
    };
    return kImages;
}

}  // namespace skinart
