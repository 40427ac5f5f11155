// The full-screen view: one picture on the 1280 x 720 screen, fitted or at
// the zoom the settings ask for, zoomed in fixed steps, panned, turned by
// quarter turns, with an overview map of the part shown and an information
// bar. The full picture is decoded by a job on the background worker; the
// view draws a placeholder until the job has put it into the caches.
//
// The scale and the turn are process globals: they carry over from picture
// to picture and from one view to the next. What the view computes from
// them (the zoom steps, the part of the picture shown, the map and its view
// frame, what the direction keys step to) are plain functions of their own.
#ifndef MEDIAVIEW_VIEW_H
#define MEDIAVIEW_VIEW_H

#include <SDL2/SDL.h>

#include <string>

#include "mediaview/window.h"
#include "panora/surface.h"

class PhotoBrowserWindow;

extern double gCurScale;          // 1.0: one picture pixel a screen pixel; 0 at start
extern double gFitScale;          // the whole picture on the screen
extern double gMatchWidthScale;   // 1280 / picture width
extern double gMatchHeightScale;  // 720 / picture height
extern double gFitWidthScale;  // the picture's width (its height when turned a quarter) filling the screen's
extern int gCurRotateDegree;   // 0, 90, 180 or 270, clockwise
extern bool gShowFilePath;     // the path in the information bar; on

inline constexpr int kViewW = 1280;
inline constexpr int kViewH = 720;

inline constexpr int SCALE_TABLE_COUNT = 24;
extern const double SCALE_TABLE[SCALE_TABLE_COUNT];

// The next zoom step in or out from cur; the fit scale is a step of its own
// between the two table steps around it. At or past the last step nothing
// changes (beyond it the step is the last one).
double calNextScaleZoomIn(double cur);
double calNextScaleZoomOut(double cur);

// One axis of the picture as drawn: the part of the picture (source) and
// where it goes on the screen (destination).
struct ViewSpan {
    int srcPos;
    int srcLen;
    int dstPos;
    int dstLen;
};
// The span of an axis of screen pixels for a picture drawn disp pixels long
// at scale: centred when it fits (offset becomes 0), else the part at offset
// percent of the overflow (an unset offset, -1, becomes 50: the middle).
ViewSpan viewSpan(int screen, int disp, double scale, float& offset);

// The overview map of a picW x picH picture with the view turned by
// rotation: the picture fitted into the 256 x 256 box of that turn's corner,
// centred in it (the grey border included).
SDL_Rect mapRect(int rotation, int picW, int picH);
// The map's picture inside its border (4 pixels in on every side).
SDL_Rect mapPicture(const SDL_Rect& map);
// The frame of the part src of the picture on the map's picture.
SDL_Rect viewFrame(const SDL_Rect& mapPicture, const SDL_Rect& src, int picW, int picH);

// What a direction key does while the picture fits the screen in its
// direction: 1 the next picture, -1 the previous, 0 nothing. The keys
// follow the turned picture; a picture larger than the screen both ways
// steps with no key.
int moveStep(int key, int rotation, double scale, double matchWidth, double matchHeight);

// Turns by a quarter: clockwise 0, 90, 180, 270, 0; or the other way.
int turnedDegree(int degree, bool clockwise);

// The scales of a texW x texH texture (the turned copy when turned), and the
// zoom the settings ask for on opening: gFitScale, gMatchWidthScale,
// gMatchHeightScale and gFitWidthScale set, gCurScale and the offsets by the
// profile's start of gZoomMode. While the last-choice mode has no scale to
// keep yet (the first picture of a run), the picture opens as in mode 0.
void applyOpeningZoom(int texW, int texH, float& offsetX, float& offsetY);

// The information bar's zoom label: "Match Screen(24%)" near the fit scale,
// else "33%".
std::string zoomLabel(double scale);

class FullscreenPhotoWindow : public MediaWindow {
public:
    // parent: the browser to step through; null when opened alone ("-f").
    FullscreenPhotoWindow(std::string& path, PhotoBrowserWindow* parent);
    ~FullscreenPhotoWindow() override;

    int eventHandling() override;
    void draw() override;

    void drawPhoto(int dispW, int dispH, float scale, KavlonSurface* photo);
    // The scales are computed again at the next draw; dropRotated drops the
    // turned copy too.
    void reloadPhoto(int dropRotated);
    // The parent's next or previous picture; nothing without a parent.
    virtual void nextPhoto();
    virtual void previousPhoto();
    // Back to the fit scale (the fit width in the fit-width mode) when the
    // scale is elsewhere (0); else closing: STACK_CLOSE with a parent,
    // STACK_QUIT without.
    int actionBKey();
    void checkMoveAction(int key);
    // The code after a deletion: the view closes, and without a parent the
    // program ends.
    int closeCode() const;

    const std::string& path() const { return mPath; }
    float offsetX() const { return mOffsetXPercentage; }
    float offsetY() const { return mOffsetYPercentage; }

protected:
    // The key of the picture's texture in the full-picture caches.
    virtual std::string pictureKey() { return mPath; }
    // The key of the grid thumbnail the map and the placeholder show.
    virtual std::string thumbKey() { return mPath; }
    // Asks for the picture while it is not in the caches.
    virtual void requestPicture();
    // Drawn while the picture is not there yet.
    virtual void drawPlaceholder();
    // The position counter of the bar's second line (false: no second line).
    virtual bool position(int& current, int& total);
    void drawInformationBar();

    std::string mPath;
    KavlonSurface* mPhotoTipsBG = nullptr;
    KavlonSurface* mCurrentViewMap = nullptr;
    KavlonSurface* mRotatedPhoto = nullptr;
    float mOffsetXPercentage = -1;
    float mOffsetYPercentage = -1;
    PhotoBrowserWindow* mParentBrowser;
    int photoInvalidate = 1;
    float mMoveSpeedPercentage = 12.5f;
};

#endif
