#include "mediaview/browser.h"
#include "mediaview/thumbs.h"
#include "pagewick.h"
#include "panora/skin.h"
#include "panora/text.h"

namespace {

// The name's band under the inner rectangle.
constexpr int kLabelBand = 65;

void drawCentred(KavlonSurface* icon, const SDL_Rect& in) {
    if (!icon)
        return;
    SDL_Rect at = {in.x + (in.w - icon->getWidth()) / 2, in.y + (in.h - icon->getHeight()) / 2, 0, 0};
    icon->render(nullptr, &at, true);
}

}  // namespace

SDL_Rect innerRect(const SDL_Rect& cell) {
    return {cell.x + 30, cell.y + 20, cell.w - 60, cell.h - 20 - kLabelBand};
}

void paintFramedCell(PhotoBrowserMenu& menu, const GridCell& cell) {
    SDL_Rect at = {cell.rect.x, cell.rect.y, 0, 0};
    if (KavlonSurface* frame = cell.focused ? menu.mGridSelectedBG : menu.mGridNormalBG)
        frame->render(nullptr, &at, true);
    SDL_Rect inner = innerRect(cell.rect);
    if (cell.row->isFolder()) {
        drawCentred(menu.mGridFolderIcon, inner);
    } else if (KavlonSurface* cover =
                   promoteTexture(gPhotoThumbCache, gPhotoThumbSurfaceCache, cell.row->mPath)) {
        cover->render(nullptr, &inner);
    } else {
        drawCentred(menu.mGridPhotoIcon, inner);
        retrieveSurface(cell.row->mPath);
    }
    SDL_Rect band = {cell.rect.x, inner.y + inner.h, cell.rect.w, kLabelBand};
    std::string name = fitLabel(gListFontSubtxt, fileNameOf(cell.row->mPath), cell.rect.w);
    DrawString(gListFontSubtxt, band, name.c_str(), gListColorTxt, 1, false, false);
}
