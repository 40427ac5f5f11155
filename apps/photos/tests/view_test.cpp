// The full-screen view: the zoom steps, the part shown, the map and its
// view frame and the direction keys as plain functions; then the window on
// the headless screen over pictures put into the caches, its keys pushed as
// events and its frames read back.
#include "mediaview/view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browserscreen.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "images.h"
#include "mediaview/options.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbs.h"
#include "panora/lang.h"
#include "panora/screen.h"
#include "panora/surface.h"

namespace {

using browserscreen::kBase;

std::string rect(const SDL_Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

class ViewMath : public ::testing::Test {
protected:
    void SetUp() override {
        setMediaProfile(photoProfile());
        gZoomMode = 0;
        gCurRotateDegree = 0;
        gCurScale = 0;
    }
    void TearDown() override { gCurRotateDegree = 0; }
};

TEST_F(ViewMath, ZoomStepsPassThroughTheFitScale) {
    float x = -1, y = -1;
    applyOpeningZoom(4000, 3000, x, y);
    EXPECT_DOUBLE_EQ(gFitScale, 0.24);
    EXPECT_DOUBLE_EQ(gCurScale, 0.24);
    EXPECT_DOUBLE_EQ(gMatchWidthScale, 0.32);
    EXPECT_DOUBLE_EQ(gMatchHeightScale, 0.24);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    const struct {
        bool in;
        double from;
        double to;
    } cases[] = {
        {true, 0.24, 0.25},  {true, 0.25, 0.33},  {false, 0.33, 0.24}, {false, 0.24, 0.1}, {false, 0.1, 0.05},
        {false, 0.05, 0.05}, {false, 0.01, 0.05}, {true, 0.05, 0.24},  {true, 0.1, 0.24},  {true, 15.0, 16.0},
        {true, 16.0, 16.0},  {true, 20.0, 16.0},  {false, 16.0, 15.0}, {false, 1.0, 0.9},  {true, 0.9, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.in ? calNextScaleZoomIn(c.from) : calNextScaleZoomOut(c.from), c.to)
            << (c.in ? "in from " : "out from ") << c.from;
    // A fit scale on a table step is no step of its own.
    gFitScale = 0.5;
    EXPECT_DOUBLE_EQ(calNextScaleZoomIn(0.33), 0.5);
    EXPECT_DOUBLE_EQ(calNextScaleZoomIn(0.5), 0.67);
    EXPECT_DOUBLE_EQ(calNextScaleZoomOut(0.67), 0.5);
}

TEST_F(ViewMath, OpeningZoomByModeRotationAndProfile) {
    const struct {
        bool pages;
        int mode;
        int rotation;
        int w, h;
        double scale;
        float x, y;
    } cases[] = {
        {false, 0, 0, 4000, 3000, 0.24, 0, 0},
        {false, 1, 0, 4000, 3000, 0.32, 0, 0},
        // Turned a quarter, the texture is the turned copy: its height fills the screen's width.
        {false, 1, 90, 3000, 4000, 720.0 / 4000, 100, 0},
        {false, 1, 180, 4000, 3000, 0.32, 0, 100},
        {false, 1, 270, 3000, 4000, 720.0 / 4000, 0, 0},
        {false, 2, 0, 4000, 3000, 1.0, 0, 0},
        // The reader's modes 0 and 1 are the other way round.
        {true, 0, 0, 1488, 2105, 1280.0 / 1488, 0, 0},
        {true, 1, 0, 1488, 2105, 720.0 / 2105, 0, 0},
    };
    for (const auto& c : cases) {
        setMediaProfile(c.pages ? fixture::pagesProfile() : photoProfile());
        gZoomMode = c.mode;
        gCurRotateDegree = c.rotation;
        float x = 42, y = 42;
        applyOpeningZoom(c.w, c.h, x, y);
        EXPECT_NEAR(gCurScale, c.scale, 0.001) << c.mode << " " << c.rotation << " " << c.pages;
        EXPECT_EQ(x, c.x) << c.mode << " " << c.rotation;
        EXPECT_EQ(y, c.y) << c.mode << " " << c.rotation;
    }
}

TEST_F(ViewMath, LastChoiceKeepsTheScaleAndPanButStartsAsTheDefaultMode) {
    gZoomMode = 3;
    float x = -1, y = -1;
    applyOpeningZoom(4000, 3000, x, y);
    EXPECT_DOUBLE_EQ(gCurScale, 0.24);  // the fit scale, not 0, which would draw nothing
    EXPECT_EQ(x, 0);
    gCurScale = 1.5;
    x = 37.5;
    applyOpeningZoom(2000, 1000, x, y);
    EXPECT_DOUBLE_EQ(gCurScale, 1.5);
    EXPECT_EQ(x, 37.5);
    EXPECT_DOUBLE_EQ(gFitScale, 0.64);

    // The reader's default mode fits the page's width; turned a quarter,
    // the pan starts at the turned page's top.
    setMediaProfile(fixture::pagesProfile());
    gCurScale = 0;
    gCurRotateDegree = 90;
    x = y = -1;
    applyOpeningZoom(2105, 1488, x, y);
    EXPECT_DOUBLE_EQ(gCurScale, 720.0 / 1488);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
}

TEST_F(ViewMath, SpanOfTheScreenAlongAnAxis) {
    const struct {
        int disp;
        double scale;
        float offset;
        ViewSpan span;
        float offsetAfter;
    } cases[] = {
        // 4000 pixels at the fit scale: centred, the whole width read.
        {960, 0.24, -1, {0, 4000, 160, 960}, 0},
        {960, 0.24, 50, {0, 4000, 160, 960}, 0},
        // At 1.0 the 2720-pixel overflow: each 12.5 percent is 340 pixels.
        {4000, 1.0, 0, {0, 1280, 0, 1280}, 0},
        {4000, 1.0, 12.5, {340, 1280, 0, 1280}, 12.5},
        {4000, 1.0, 100, {2720, 1280, 0, 1280}, 100},
        // Not set yet: the middle.
        {4000, 1.0, -1, {1360, 1280, 0, 1280}, 50},
        // At 2.0 the source is half as many pixels.
        {8000, 2.0, 50, {1680, 640, 0, 1280}, 50},
    };
    for (const auto& c : cases) {
        float offset = c.offset;
        ViewSpan span = viewSpan(1280, c.disp, c.scale, offset);
        EXPECT_EQ(std::vector<int>({span.srcPos, span.srcLen, span.dstPos, span.dstLen}),
                  std::vector<int>({c.span.srcPos, c.span.srcLen, c.span.dstPos, c.span.dstLen}))
            << c.disp << " at " << c.scale << " offset " << c.offset;
        EXPECT_EQ(offset, c.offsetAfter);
    }
    float offset = 10;
    ViewSpan none = viewSpan(720, 0, 0, offset);
    EXPECT_EQ(none.srcLen, 0);
}

TEST_F(ViewMath, TheMapSitsInTheTurnsCornerWithTheFrameOfThePartShown) {
    const struct {
        int rotation;
        int w, h;
        const char* map;
        const char* frame;  // of the top left 1280 x 720 part
    } cases[] = {
        {0, 4000, 3000, "1024,490 256x192", "1028,494 79x44"},
        {90, 3000, 4000, "38,464 192x256", "42,468 78x44"},
        {180, 4000, 3000, "0,38 256x192", "4,42 79x44"},
        {270, 3000, 4000, "1050,0 192x256", "1054,4 78x44"},
        {0, 1000, 1000, "1024,458 256x256", "1028,462 317x178"},
    };
    for (const auto& c : cases) {
        SDL_Rect map = mapRect(c.rotation, c.w, c.h);
        EXPECT_EQ(rect(map), c.map) << c.rotation;
        SDL_Rect inner = mapPicture(map);
        EXPECT_EQ(rect(viewFrame(inner, SDL_Rect{0, 0, 1280, 720}, c.w, c.h)), c.frame) << c.rotation;
    }
    // The frame follows the part: the bottom right corner of the picture.
    SDL_Rect inner = mapPicture(mapRect(0, 4000, 3000));
    EXPECT_EQ(rect(viewFrame(inner, SDL_Rect{2720, 2280, 1280, 720}, 4000, 3000)), "1196,633 79x44");
}

TEST_F(ViewMath, DirectionKeysStepWhereThePictureFits) {
    // Scales against 1280 / width 0.32 and 720 / height 0.24 of 4000 x 3000.
    const double mw = 0.32, mh = 0.24;
    const struct {
        double scale;
        int rotation;
        int up, right, down, left;
    } cases[] = {
        // Fits both ways: every direction, turned with the picture.
        {0.24, 0, -1, 1, 1, -1},
        {0.24, 90, -1, -1, 1, 1},
        {0.24, 180, 1, -1, -1, 1},
        {0.24, 270, 1, 1, -1, -1},
        // Taller than the screen only: left and right.
        {0.3, 0, 0, 1, 0, -1},
        {0.3, 90, 0, -1, 0, 1},
        {0.3, 180, 0, -1, 0, 1},
        {0.3, 270, 0, 1, 0, -1},
        // Wider only (a tall picture's numbers): up and down.
        {0.3, 0, -1, 0, 1, 0},
        // Larger both ways: nothing.
        {1.0, 0, 0, 0, 0, 0},
        {1.0, 90, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The "wider only" row swaps the matching scales.
        double w = i == 8 ? mh : mw, h = i == 8 ? mw : mh;
        EXPECT_EQ(std::vector<int>({moveStep(KEY_UP, c.rotation, c.scale, w, h),
                                    moveStep(KEY_RIGHT, c.rotation, c.scale, w, h),
                                    moveStep(KEY_DOWN, c.rotation, c.scale, w, h),
                                    moveStep(KEY_LEFT, c.rotation, c.scale, w, h)}),
                  std::vector<int>({c.up, c.right, c.down, c.left}))
            << "case " << i;
    }
    EXPECT_EQ(moveStep(KEY_X, 0, 0.24, mw, mh), 0);
}

TEST_F(ViewMath, QuarterTurnsGoRound) {
    int clockwise = 0, counter = 0;
    std::vector<int> seenClockwise, seenCounter;
    for (int i = 0; i < 4; ++i) {
        seenClockwise.push_back(clockwise = turnedDegree(clockwise, true));
        seenCounter.push_back(counter = turnedDegree(counter, false));
    }
    EXPECT_EQ(seenClockwise, std::vector<int>({90, 180, 270, 0}));
    EXPECT_EQ(seenCounter, std::vector<int>({270, 180, 90, 0}));
}

// The window on the headless screen. Pictures come straight from the test
// into the caches, as the decoding job leaves them.
class View : public browserscreen::BrowserScreen {
protected:
    void SetUp() override {
        browserscreen::BrowserScreen::SetUp();
        gZoomMode = 0;
        gShowMap = 0;
        gShowInformationBar = true;
        gShowZoomScale = true;
        gCurRotateDegree = 0;
        gCurScale = 0;
    }
    void TearDown() override {
        mView.reset();
        dropOpenedWindows();
        gCurRotateDegree = 0;
        browserscreen::BrowserScreen::TearDown();
    }
    // A w x h picture of four colours, one a quarter: red top left, green
    // top right, blue bottom left, white bottom right.
    static SDL_Surface* quarters(int w, int h) {
        SDL_Surface* image = create_surface(w, h);
        const Uint32 colours[4] = {kRed, kGreen, kBlue, kWhite};
        for (int i = 0; i < 4; ++i) {
            SDL_Rect part = {i % 2 ? w / 2 : 0, i / 2 ? h / 2 : 0, w / 2, h / 2};
            SDL_FillRect(image, &part, colours[i]);
        }
        return image;
    }
    // The picture of path in the caches, as the decoding job leaves it, and
    // its grid thumbnail.
    static void decoded(const std::string& path, int w, int h) {
        gPhotoSurfaceCache.put(path, quarters(w, h));
        SDL_Point thumb = thumbSize(w, h, photoProfile().gridThumb);
        gPhotoThumbSurfaceCache.put(path, quarters(thumb.x, thumb.y));
    }
    void openView(const std::string& path, PhotoBrowserWindow* parent) {
        std::string shown = path;
        mView = std::make_unique<FullscreenPhotoWindow>(shown, parent);
    }
    // One frame of the view, read back.
    SDL_Surface* readFrame(const std::string& keep = "") { return frameOf(*mView, keep); }
    void drawView() {
        mView->draw();
        ScreenUpdateAndFlip();
    }
    // The view's answer to a key (or event code).
    int key(int code) {
        events::flush();
        events::push(events::user(code));
        return mView->eventHandling();
    }
    static Uint32 at(SDL_Surface* image, int x, int y) {
        return headless::pixelAt(image, x, y) | 0xFF000000u;
    }

    static constexpr Uint32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                            kWhite = 0xFFFFFFFFu, kGrey = 0xFF606060u;
    std::unique_ptr<FullscreenPhotoWindow> mView;
};

TEST_F(View, FitsThePictureAndShowsTheMapOnlyWhenItOverflows) {
    std::string path = std::string(kBase) + "/big.jpg";
    decoded(path, 4000, 3000);
    openView(path, nullptr);
    gShowInformationBar = false;
    SDL_Surface* fit = readFrame("glimlens_view_fit");
    EXPECT_DOUBLE_EQ(gCurScale, 0.24);
    // 960 x 720 in the middle: background left of x 160.
    EXPECT_EQ(at(fit, 170, 10), kRed);
    EXPECT_EQ(at(fit, 1100, 710), kWhite);
    EXPECT_NE(at(fit, 150, 10), kRed);
    EXPECT_EQ(at(fit, 1025, 491), kWhite);  // no map over it
    SDL_FreeSurface(fit);

    // Full size: the top left 1280 x 720 part, the map at the bottom right
    // with the frame in its top left corner.
    EXPECT_EQ(key(KEY_SELECT_COIN), 0);
    EXPECT_DOUBLE_EQ(gCurScale, 0.32);
    EXPECT_EQ(key(KEY_SELECT_COIN), 0);
    EXPECT_DOUBLE_EQ(gCurScale, 1.0);
    SDL_Surface* full = readFrame("glimlens_view_full");
    EXPECT_EQ(at(full, 5, 5), kRed);
    EXPECT_EQ(at(full, 1000, 700), kRed);
    EXPECT_EQ(at(full, 1025, 491), kGrey);   // the map's border
    EXPECT_EQ(at(full, 1270, 670), kWhite);  // its picture's bottom right quarter
    EXPECT_EQ(at(full, 1150, 550), kRed);    // its top left quarter, outside the frame
    EXPECT_NE(at(full, 1029, 495), kRed);    // the frame's edge
    SDL_FreeSurface(full);

    // Each right key pans 340 pixels of the 2720: the part shown moves.
    EXPECT_EQ(key(KEY_RIGHT), 0);
    EXPECT_EQ(mView->offsetX(), 12.5f);
    for (int i = 0; i < 3; ++i) key(KEY_RIGHT);
    EXPECT_EQ(mView->offsetX(), 50.0f);
    SDL_Surface* panned = readFrame();
    // Source x 1360 on: the quarters meet at picture x 2000, screen x 640.
    EXPECT_EQ(at(panned, 630, 300), kRed);
    EXPECT_EQ(at(panned, 650, 300), kGreen);
    SDL_FreeSurface(panned);
    EXPECT_EQ(key(KEY_SELECT_COIN), 0);
    EXPECT_DOUBLE_EQ(gCurScale, 0.24);

    // With the map closed it is left out.
    gShowMap = 1;
    gCurScale = 1.0;
    SDL_Surface* closed = readFrame();
    EXPECT_NE(at(closed, 1025, 491), kGrey);
    SDL_FreeSurface(closed);
}

TEST_F(View, AQuarterTurnShowsTheTurnedPictureAndMovesTheMap) {
    std::string path = std::string(kBase) + "/big.jpg";
    decoded(path, 4000, 3000);
    openView(path, nullptr);
    gShowInformationBar = false;
    drawView();
    EXPECT_EQ(key(KEY_HOTKEY4), 0);
    EXPECT_EQ(gCurRotateDegree, 90);
    SDL_Surface* turned = readFrame("glimlens_view_turned");
    // 3000 x 4000 fitted: 540 x 720 from x 370. Clockwise, the bottom left
    // (blue) comes to the top left.
    EXPECT_DOUBLE_EQ(gCurScale, 0.18);
    EXPECT_EQ(at(turned, 380, 10), kBlue);
    EXPECT_EQ(at(turned, 900, 10), kRed);
    EXPECT_EQ(at(turned, 380, 710), kWhite);
    EXPECT_NE(at(turned, 360, 10), kBlue);
    SDL_FreeSurface(turned);
    gCurScale = 1.0;
    SDL_Surface* map = readFrame("glimlens_view_turned_map");
    EXPECT_EQ(at(map, 39, 465), kGrey);
    // The map's picture is turned too: its top right quarter is red.
    EXPECT_EQ(at(map, 200, 520), kRed);
    EXPECT_EQ(at(map, 70, 700), kWhite);
    SDL_FreeSurface(map);
    for (int i = 0; i < 3; ++i) key(KEY_HOTKEY4);
    EXPECT_EQ(gCurRotateDegree, 0);
    key(KEY_HOTKEY3);
    EXPECT_EQ(gCurRotateDegree, 270);
}

TEST_F(View, TheBarKeyTogglesTheBarAndThePlaceholderStandsInWhileDecoding) {
    std::string path = std::string(kBase) + "/big.jpg";
    // No picture yet, its thumbnail cached: the thumbnail in the middle, in
    // its own size; and a job is queued for the picture.
    gPhotoThumbSurfaceCache.put(path, images::solid(200, 150, kGreen));
    KavlonSurface* thumb = promoteTexture(gPhotoThumbCache, gPhotoThumbSurfaceCache, path);
    ASSERT_NE(thumb, nullptr);
    gBGWorker = new BGWorkThread(100);
    openView(path, nullptr);
    SDL_Surface* waiting = readFrame("glimlens_view_placeholder");
    EXPECT_EQ(at(waiting, 640, 360), kGreen);
    EXPECT_EQ(at(waiting, 541, 286), kGreen);
    EXPECT_NE(at(waiting, 538, 283), kGreen);
    SDL_FreeSurface(waiting);
    // The file is not there: the job leaves the broken picture.
    ASSERT_TRUE(sandbox::waitUntil([&] { return !isInWork(path); }, 20000));
    EXPECT_NE(gPhotoSurfaceCache.get(path), nullptr);

    gPhotoSurfaceCache.put(path, quarters(4000, 3000));
    SDL_Surface* withBar = readFrame("glimlens_view_bar");
    EXPECT_EQ(key(KEY_A), 0);
    EXPECT_FALSE(gShowInformationBar);
    SDL_Surface* without = readFrame();
    // The bar covers the picture's top; without it the picture shows.
    EXPECT_NE(at(withBar, 600, 20), kRed);
    EXPECT_EQ(at(without, 600, 20), kRed);
    SDL_FreeSurface(withBar);
    SDL_FreeSurface(without);
    EXPECT_EQ(zoomLabel(gCurScale), "Match Screen(24%)");
    EXPECT_EQ(zoomLabel(0.33), "33%");
}

TEST_F(View, BackReturnsToFitThenCloses) {
    std::string path = std::string(kBase) + "/big.jpg";
    decoded(path, 4000, 3000);
    pictures(1);
    for (bool parent : {false, true}) {
        if (parent)
            open();
        openView(path, parent ? mWindow.get() : nullptr);
        drawView();
        key(KEY_X);
        EXPECT_DOUBLE_EQ(gCurScale, 0.25);
        EXPECT_EQ(key(KEY_B), 0);
        EXPECT_DOUBLE_EQ(gCurScale, 0.24);
        EXPECT_EQ(key(KEY_B), parent ? STACK_CLOSE : STACK_QUIT);
        // The fit-width mode goes back to the fit width.
        gZoomMode = 1;
        mView->reloadPhoto(0);
        drawView();
        EXPECT_DOUBLE_EQ(gCurScale, 0.32);
        key(KEY_Y);
        EXPECT_EQ(key(KEY_B), 0);
        EXPECT_DOUBLE_EQ(gCurScale, 0.32);
        EXPECT_EQ(key(KEY_B), parent ? STACK_CLOSE : STACK_QUIT);
        gZoomMode = 0;
    }
}

TEST_F(View, StepsThroughTheBrowsersPicturesAndShowsThePosition) {
    pictures(3);
    mkdir((std::string(kBase) + "/Trips").c_str(), 0777);
    open();
    ASSERT_EQ(mWindow->getItemCount(), 4);  // the folder first
    // The browser's own jobs are done before the test's pictures go in.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(sandbox::waitUntil([] {
        std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
        return gBGWorkingList.empty();
    }));
    for (int i = 0; i < 3; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s/p%02d.png", kBase, i);
        decoded(name, 400, 300);
    }
    mWindow->mMenu.updateCurrentPos(1);
    openView(std::string(kBase) + "/p00.png", mWindow.get());
    SDL_FreeSurface(readFrame("glimlens_view_counter"));
    // Right and down forward, left and up back, the shoulders too; round
    // the folder's pictures, past the folder.
    const struct {
        int code;
        const char* path;
    } steps[] = {
        {KEY_RIGHT, "p01"}, {KEY_DOWN, "p02"},    {KEY_RIGHT, "p00"},   {KEY_LEFT, "p02"},
        {KEY_UP, "p01"},    {KEY_HOTKEY2, "p02"}, {KEY_HOTKEY1, "p01"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(key(step.code), 0);
        drawView();
        EXPECT_EQ(mView->path(), std::string(kBase) + "/" + step.path + ".png") << step.code;
    }
    EXPECT_EQ(mWindow->getSelectedPos(), 2);
    // Zoomed in past the screen both ways, the direction keys pan instead.
    gCurScale = 2 * std::max(gMatchWidthScale, gMatchHeightScale);
    key(KEY_RIGHT);
    EXPECT_EQ(mView->path(), std::string(kBase) + "/p01.png");
}

TEST_F(View, AFolderWithOnePictureStaysOnIt) {
    pictures(1);
    open();
    decoded(std::string(kBase) + "/p00.png", 400, 300);
    openView(std::string(kBase) + "/p00.png", mWindow.get());
    drawView();
    for (int code : {KEY_RIGHT, KEY_LEFT, KEY_HOTKEY1, KEY_HOTKEY2}) {
        key(code);
        EXPECT_EQ(mView->path(), std::string(kBase) + "/p00.png");
    }
    // Alone ("-f"), stepping does nothing.
    openView(std::string(kBase) + "/p00.png", nullptr);
    key(KEY_RIGHT);
    EXPECT_EQ(mView->path(), std::string(kBase) + "/p00.png");
}

TEST_F(View, ARemovalClosesTheViewAndTheBrowserDropsTheRow) {
    pictures(2);
    open();
    std::string path = std::string(kBase) + "/p00.png";
    openView(path, mWindow.get());
    sRemovedFiles.push_back(path);
    EXPECT_EQ(key(EVENT_FILE_REMOVED), STACK_CLOSE);
    EXPECT_EQ(mWindow->getItemCount(), 1);
    EXPECT_TRUE(sRemovedFiles.empty());
    // Without a browser the program ends.
    openView(std::string(kBase) + "/p01.png", nullptr);
    EXPECT_EQ(key(EVENT_FILE_REMOVED), STACK_QUIT);
}

TEST_F(View, TheMenuKeyOpensTheOptionsForThePicture) {
    std::string path = std::string(kBase) + "/big.jpg";
    decoded(path, 400, 300);
    openView(path, nullptr);
    EXPECT_EQ(key(KEY_MENU_KEY), 0);
    ASSERT_EQ(gUIWindows.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(gUIWindows.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMenu()->getListNum(), 5);
}

}  // namespace
