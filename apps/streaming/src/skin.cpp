#include "farglass/skin.h"

#include <panora/hooks.h>
#include <panora/resources.h>
#include <panora/skin.h>
#include <panora/text.h>

TTF_Font* gListFontLarge = nullptr;
TTF_Font* gListFontTxtSel = nullptr;
TTF_Font* gListFontSubtxtSel = nullptr;
KavlonSurface* main_nav_bg2 = nullptr;
KavlonSurface* main_nav_nbg2 = nullptr;

namespace {

struct FontRow {
    TTF_Font** global;
    int size;
};
const FontRow kFonts[] = {{&gListFontLarge, 48}, {&gListFontTxtSel, 40}, {&gListFontSubtxtSel, 28}};

struct ImageRow {
    KavlonSurface** global;
    const char* name;
};
const ImageRow kImages[] = {{&main_nav_bg2, "skin/grid-item-bg-f.png"},
                            {&main_nav_nbg2, "skin/grid-item-bg-n.png"}};

void releaseOwn() {
    for (const FontRow& row : kFonts) {
        // The text cache keys rendered texts by font: close_font drops them.
        close_font(*row.global);
        *row.global = nullptr;
    }
    for (const ImageRow& row : kImages) {
        delete *row.global;
        *row.global = nullptr;
    }
}

}  // namespace

void init_skin() {
    releaseOwn();
    init_shared_skin();
    for (const FontRow& row : kFonts) *row.global = open_font(kPanoraResourceDir, "regular.ttf", row.size);
    for (const ImageRow& row : kImages)
        *row.global = LoadKavlonSurface(gThemePath, kPanoraResourceDir, row.name);
}

void uninit_skin() {
    uninit_shared_skin();
    releaseOwn();
}
