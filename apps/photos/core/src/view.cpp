#include "mediaview/view.h"

#include <statora/logger.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "appstart/appstart.h"
#include "mediaview/app.h"
#include "mediaview/browser.h"
#include "mediaview/options.h"
#include "mediaview/profile.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/text.h"

double gCurScale = 0;
double gFitScale = 0;
double gMatchWidthScale = 0;
double gMatchHeightScale = 0;
double gFitWidthScale = 0;
int gCurRotateDegree = 0;
bool gShowFilePath = true;

const double SCALE_TABLE[SCALE_TABLE_COUNT] = {0.05, 0.1, 0.25, 0.33, 0.5,  0.67, 0.75, 0.8,
                                               0.9,  1.0, 1.1,  1.25, 1.5,  2.0,  2.5,  3.0,
                                               4.0,  5.0, 6.0,  8.0,  10.0, 12.5, 15.0, 16.0};

namespace {

constexpr int kMapSide = 256;
// The room of the path in the information bar.
constexpr int kPathWidth = 960;
constexpr int kMapBorder = 4;

// The direction tables, indexed from the turn's quarter.
constexpr int kAllDirections[8] = {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT,
                                   KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT};
constexpr int kLeftRightOnly[8] = {0, KEY_RIGHT, 0, KEY_LEFT, 0, KEY_RIGHT, 0, KEY_LEFT};
constexpr int kUpDownOnly[8] = {KEY_UP, 0, KEY_DOWN, 0, KEY_UP, 0, KEY_DOWN, 0};

double percent(double scale) {
    return scale * 100;
}

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

}  // namespace

double calNextScaleZoomIn(double cur) {
    for (int i = 0; i < SCALE_TABLE_COUNT; ++i) {
        if (i < SCALE_TABLE_COUNT - 1 && cur < gFitScale && SCALE_TABLE[i] < gFitScale &&
            SCALE_TABLE[i + 1] > gFitScale)
            return gFitScale;
        if (cur < SCALE_TABLE[i])
            return SCALE_TABLE[i];
    }
    return cur > SCALE_TABLE[SCALE_TABLE_COUNT - 1] ? SCALE_TABLE[SCALE_TABLE_COUNT - 1] : cur;
}

double calNextScaleZoomOut(double cur) {
    for (int i = SCALE_TABLE_COUNT - 1; i >= 0; --i) {
        if (i > 0 && cur > gFitScale && SCALE_TABLE[i] > gFitScale && SCALE_TABLE[i - 1] < gFitScale)
            return gFitScale;
        if (cur > SCALE_TABLE[i])
            return SCALE_TABLE[i];
    }
    return cur < SCALE_TABLE[0] ? SCALE_TABLE[0] : cur;
}

ViewSpan viewSpan(int screen, int disp, double scale, float& offset) {
    if (scale <= 0)
        return {0, 0, 0, 0};
    if (disp <= screen) {
        offset = 0;
        return {0, static_cast<int>(disp / scale), (screen - disp) / 2, disp};
    }
    int overflow = disp - screen;
    int srcPos;
    if (offset == -1) {
        offset = static_cast<float>(overflow / 2) * 100.0f / static_cast<float>(overflow);
        srcPos = static_cast<int>((overflow / 2) / scale);
    } else {
        srcPos = static_cast<int>(overflow * offset / (scale * 100));
    }
    return {srcPos, static_cast<int>(screen / scale), 0, screen};
}

SDL_Rect mapRect(int rotation, int picW, int picH) {
    SDL_Point corner = {1024, 458};
    switch (((rotation % 360) + 360) % 360) {
        case 90:
            corner = {6, 464};
            break;
        case 180:
            corner = {0, 6};
            break;
        case 270:
            corner = {1018, 0};
            break;
        default:
            break;
    }
    int w = 0, h = 0;
    if (picW > 0 && picH > 0)
        getScaledSizeKeepRatio(picW, picH, kMapSide, kMapSide, w, h);
    return {corner.x + (kMapSide - w) / 2, corner.y + (kMapSide - h) / 2, w, h};
}

SDL_Rect mapPicture(const SDL_Rect& map) {
    return {map.x + kMapBorder, map.y + kMapBorder, std::max(0, map.w - 2 * kMapBorder),
            std::max(0, map.h - 2 * kMapBorder)};
}

SDL_Rect viewFrame(const SDL_Rect& map, const SDL_Rect& src, int picW, int picH) {
    if (picW <= 0 || picH <= 0)
        return {map.x, map.y, 0, 0};
    auto along = [](int pos, int mapLen, int picLen) {
        return static_cast<int>(static_cast<long long>(pos) * mapLen / picLen);
    };
    return {map.x + along(src.x, map.w, picW), map.y + along(src.y, map.h, picH), along(src.w, map.w, picW),
            along(src.h, map.h, picH)};
}

int moveStep(int key, int rotation, double scale, double matchWidth, double matchHeight) {
    if (key == 0 || (scale > matchWidth && scale > matchHeight))
        return 0;
    const int* table = scale > matchWidth    ? kUpDownOnly
                       : scale > matchHeight ? kLeftRightOnly
                                             : kAllDirections;
    int r = ((rotation % 360 + 360) % 360) / 90;
    if (key == table[r + 1] || key == table[r + 2])
        return 1;
    if (key == table[r] || key == table[r + 3])
        return -1;
    return 0;
}

int turnedDegree(int degree, bool clockwise) {
    int turned = degree + (clockwise ? 90 : 270);
    return turned % 360;
}

void applyOpeningZoom(int texW, int texH, float& offsetX, float& offsetY) {
    if (texW <= 0 || texH <= 0)
        return;
    int fitW = 0, fitH = 0;
    getScaledSizeKeepRatio(texW, texH, kViewW, kViewH, fitW, fitH);
    gFitScale = static_cast<double>(fitW) / texW;
    gMatchWidthScale = static_cast<double>(kViewW) / texW;
    gMatchHeightScale = static_cast<double>(kViewH) / texH;
    bool quarter = gCurRotateDegree == 90 || gCurRotateDegree == 270;
    gFitWidthScale = quarter ? gMatchHeightScale : gMatchWidthScale;
    const ZoomStart* starts = mediaProfile().zoomStarts;
    ZoomStart start = gZoomMode >= 0 && gZoomMode < 4 ? starts[gZoomMode] : ZoomStart::FitScreen;
    // The first picture of a run has no scale to keep: it opens as the
    // default mode (0) opens.
    if (start == ZoomStart::LastChoice && gCurScale <= 0)
        start = starts[0] == ZoomStart::LastChoice ? ZoomStart::FitScreen : starts[0];
    switch (start) {
        case ZoomStart::FitScreen:
            gCurScale = gFitScale;
            offsetX = offsetY = 0;
            break;
        case ZoomStart::FitWidth:
            gCurScale = gFitWidthScale;
            offsetX = gCurRotateDegree == 90 ? 100 : 0;
            offsetY = gCurRotateDegree == 180 ? 100 : 0;
            break;
        case ZoomStart::Original:
            gCurScale = 1.0;
            offsetX = offsetY = 0;
            break;
        case ZoomStart::LastChoice:
            break;
    }
}

std::string zoomLabel(double scale) {
    char text[128];
    if (std::fabs(scale - gFitScale) < 0.01)
        snprintf(text, sizeof text, "%s(%.0f%%)", getLangStr(STRING_MATCH_SCREEN), percent(scale));
    else
        snprintf(text, sizeof text, "%.0f%%", percent(scale));
    return text;
}

FullscreenPhotoWindow::FullscreenPhotoWindow(std::string& path, PhotoBrowserWindow* parent)
    : MediaWindow(STRING_PHOTOVIEWER, WIN_PHOTO_BROWSER_WINDOW), mPath(path), mParentBrowser(parent) {
    mPhotoTipsBG = loadImage("skin/tips-bar-bg.png");
    mCurrentViewMap = loadImage("skin/current-view-map.png");
    reloadPhoto(0);
}

FullscreenPhotoWindow::~FullscreenPhotoWindow() {
    delete mPhotoTipsBG;
    delete mCurrentViewMap;
    delete mRotatedPhoto;
}

void FullscreenPhotoWindow::reloadPhoto(int dropRotated) {
    if (dropRotated) {
        delete mRotatedPhoto;
        mRotatedPhoto = nullptr;
    }
    photoInvalidate = 1;
}

void FullscreenPhotoWindow::nextPhoto() {
    if (!mParentBrowser)
        return;
    if (PhotoTextMenuItem* row = mParentBrowser->nextItem()) {
        mPath = row->mPath;
        tprintf("next photo:%s\n", mPath.c_str());
        reloadPhoto(1);
    }
}

void FullscreenPhotoWindow::previousPhoto() {
    if (!mParentBrowser)
        return;
    if (PhotoTextMenuItem* row = mParentBrowser->previousItem()) {
        mPath = row->mPath;
        reloadPhoto(1);
    }
}

int FullscreenPhotoWindow::closeCode() const {
    return mParentBrowser ? STACK_CLOSE : STACK_QUIT;
}

int FullscreenPhotoWindow::actionBKey() {
    int mode = gZoomMode >= 0 && gZoomMode < 4 ? gZoomMode : 0;
    if (mediaProfile().zoomStarts[mode] == ZoomStart::FitWidth) {
        if (gCurScale != gFitWidthScale) {
            gCurScale = gFitWidthScale;
            tprintf("return gCurScale to fit width scale:%.1f\n", percent(gCurScale));
            return 0;
        }
    } else if (gCurScale != gFitScale) {
        gCurScale = gFitScale;
        tprintf("return gCurScale to fit scale:%.1f\n", percent(gCurScale));
        return 0;
    }
    return closeCode();
}

void FullscreenPhotoWindow::checkMoveAction(int key) {
    int step = moveStep(key, gCurRotateDegree, gCurScale, gMatchWidthScale, gMatchHeightScale);
    if (step > 0)
        nextPhoto();
    else if (step < 0)
        previousPhoto();
}

int FullscreenPhotoWindow::eventHandling() {
    int code = wait_event(nullptr);
    const int backKey = bConfirms() ? KEY_A : KEY_B;
    const int barKey = bConfirms() ? KEY_B : KEY_A;
    if (code == 0)
        return 0;
    if (code == backKey)
        return actionBKey();
    if (code == barKey) {
        gShowInformationBar = !gShowInformationBar;
        return 0;
    }
    switch (code) {
        case KEY_X:
            gCurScale = calNextScaleZoomIn(gCurScale);
            tprintf("set gCurScale to:%.1f\n", percent(gCurScale));
            break;
        case KEY_Y:
            gCurScale = calNextScaleZoomOut(gCurScale);
            tprintf("set gCurScale to:%.1f\n", percent(gCurScale));
            break;
        case KEY_SELECT_COIN:
            if (gCurScale == gFitScale)
                gCurScale = gFitWidthScale;
            else if (gCurScale == gFitWidthScale)
                gCurScale = 1.0;
            else
                gCurScale = gFitScale;
            break;
        case KEY_RIGHT:
            if (mOffsetXPercentage >= 0)
                mOffsetXPercentage = std::min(100.0f, mOffsetXPercentage + mMoveSpeedPercentage);
            checkMoveAction(code);
            break;
        case KEY_DOWN:
            if (mOffsetYPercentage >= 0)
                mOffsetYPercentage = std::min(100.0f, mOffsetYPercentage + mMoveSpeedPercentage);
            checkMoveAction(code);
            break;
        case KEY_LEFT:
            if (mOffsetXPercentage > 0)
                mOffsetXPercentage = std::max(0.0f, mOffsetXPercentage - mMoveSpeedPercentage);
            checkMoveAction(code);
            break;
        case KEY_UP:
            if (mOffsetYPercentage > 0)
                mOffsetYPercentage = std::max(0.0f, mOffsetYPercentage - mMoveSpeedPercentage);
            checkMoveAction(code);
            break;
        case KEY_HOTKEY1:
            previousPhoto();
            break;
        case KEY_HOTKEY2:
            nextPhoto();
            break;
        case KEY_HOTKEY3:
            gCurRotateDegree = turnedDegree(gCurRotateDegree, false);
            reloadPhoto(1);
            break;
        case KEY_HOTKEY4:
            gCurRotateDegree = turnedDegree(gCurRotateDegree, true);
            reloadPhoto(1);
            break;
        case KEY_MENU_KEY:
            popupMenu(mPath, true);
            break;
        case EVENT_REFRESH:
            // A job has finished (the picture, its thumbnail): drawn now.
            return STACK_REDRAW;
        case EVENT_FILE_REMOVED:
            if (mParentBrowser)
                mParentBrowser->mMenu.handleFileRemoved();
            return closeCode();
        default:
            break;
    }
    return 0;
}

void FullscreenPhotoWindow::requestPicture() {
    if (!markInWork(mPath))
        return;
    auto* job = new LoadSurfaceWorker(mPath);
    if (gBGWorker)
        gBGWorker->addWorker(job);
    else
        delete job;
}

void FullscreenPhotoWindow::drawPlaceholder() {
    KavlonSurface* shown = static_cast<KavlonSurface*>(gPhotoThumbCache.get(thumbKey()));
    if (!shown)
        shown = gIconPhoto;
    if (!shown)
        return;
    SDL_Rect at = {(kViewW - shown->getWidth()) / 2, (kViewH - shown->getHeight()) / 2, 0, 0};
    shown->render(nullptr, &at, true);
}

bool FullscreenPhotoWindow::position(int& current, int& total) {
    if (!mParentBrowser)
        return false;
    current = mParentBrowser->getSelectedPos() + 1;
    total = mParentBrowser->getItemCount();
    return true;
}

void FullscreenPhotoWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    KavlonSurface* texture = promoteTexture(gPhotoCache, gPhotoSurfaceCache, pictureKey());
    if (texture) {
        if (gCurRotateDegree != 0 && !mRotatedPhoto)
            mRotatedPhoto = RotateSurface(texture, gCurRotateDegree);
        KavlonSurface* picture = mRotatedPhoto ? mRotatedPhoto : texture;
        if (photoInvalidate) {
            photoInvalidate = 0;
            applyOpeningZoom(picture->getWidth(), picture->getHeight(), mOffsetXPercentage,
                             mOffsetYPercentage);
        }
        int dispW = static_cast<int>(picture->getWidth() * gCurScale);
        int dispH = static_cast<int>(picture->getHeight() * gCurScale);
        drawPhoto(dispW, dispH, static_cast<float>(gCurScale), picture);
    } else {
        drawPlaceholder();
        requestPicture();
    }
    if (gShowInformationBar)
        drawInformationBar();
    appstart::keepFrame();
}

void FullscreenPhotoWindow::drawPhoto(int dispW, int dispH, float scale, KavlonSurface* photo) {
    if (!photo || scale <= 0)
        return;
    ViewSpan h = viewSpan(kViewW, dispW, scale, mOffsetXPercentage);
    ViewSpan v = viewSpan(kViewH, dispH, scale, mOffsetYPercentage);
    SDL_Rect src = {h.srcPos, v.srcPos, h.srcLen, v.srcLen};
    SDL_Rect dst = {h.dstPos, v.dstPos, h.dstLen, v.dstLen};
    photo->render(&src, &dst);
    if (gShowMap == 1 || !mCurrentViewMap || (dispW <= kViewW && dispH <= kViewH))
        return;
    KavlonSurface* thumb = promoteTexture(gPhotoThumbCache, gPhotoThumbSurfaceCache, thumbKey());
    if (!thumb)
        return;
    int picW = photo->getWidth(), picH = photo->getHeight();
    SDL_Rect map = mapRect(gCurRotateDegree, picW, picH);
    FillRect(nullptr, &map, 96, 96, 96, 255);
    SDL_Rect inner = mapPicture(map);
    // The thumbnail is of the picture as stored: turned like the view.
    if (gCurRotateDegree == 0) {
        thumb->render(nullptr, &inner);
    } else if (SDL2KavlonSurface* plain = dynamic_cast<SDL2KavlonSurface*>(thumb)) {
        SDL_Rect unturned = inner;
        if (gCurRotateDegree != 180) {
            unturned.w = inner.h;
            unturned.h = inner.w;
            unturned.x = inner.x + (inner.w - inner.h) / 2;
            unturned.y = inner.y + (inner.h - inner.w) / 2;
        }
        SDL_RenderCopyEx(gRenderer, plain->mTexture, nullptr, &unturned, gCurRotateDegree, nullptr,
                         SDL_FLIP_NONE);
    }
    SDL_Rect frame = viewFrame(inner, src, picW, picH);
    mCurrentViewMap->render(nullptr, &frame);
}

void FullscreenPhotoWindow::drawInformationBar() {
    int barH = 0;
    if (mPhotoTipsBG) {
        barH = mPhotoTipsBG->getHeight();
        SDL_Rect top = {0, 0, 0, 0};
        mPhotoTipsBG->render(nullptr, &top, true);
    }
    int current = 0, total = 0;
    bool counter = position(current, total);
    if (counter && mPhotoTipsBG) {
        SDL_Rect bottom = {0, kViewH - barH, 0, 0};
        mPhotoTipsBG->render(nullptr, &bottom, true);
    }
    if (gShowFilePath) {
        // Cut so that a long path leaves the zoom label alone.
        std::string shown = fitLabel(gNavFont, pathUnderBase(mPath), kPathWidth);
        DrawString(gNavFont, SDL_Rect{20, 12, 0, 0}, shown.c_str(), gNavColorTxt, 0, false, false);
    }
    if (!gShowZoomScale)
        return;
    // No label before the run's first picture has a scale.
    if (gCurScale > 0)
        DrawString(gNavFont, SDL_Rect{1260, 12, 0, 0}, zoomLabel(gCurScale).c_str(), gNavColorTxt, 2, false,
                   false);
    if (counter) {
        char text[128];
        snprintf(text, sizeof text, "%d / %d", current, total);
        DrawString(gNavFont, SDL_Rect{1260, kViewH - barH, 0, 0}, text, gNavColorTxt, 2, false, false);
    }
}
