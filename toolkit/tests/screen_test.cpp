// The screen opened headless, upright and turned; snapshots, render targets,
// dumps and the release hooks run at shut-down.
#include <gtest/gtest.h>

#include "headless.h"
#include "images.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "testsupport/sandbox.h"

using headless::ScreenTest;

namespace {

constexpr Uint32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// A 1280 x 720 picture: white, with a red top-left 10 x 10 corner.
void drawMarkedPicture() {
    SetRenderTarget(nullptr);
    FillRect(nullptr, nullptr, 255, 255, 255, 255);
    SDL_Rect corner = {0, 0, 10, 10};
    FillRect(nullptr, &corner, 255, 0, 0, 255);
}

}  // namespace

TEST_F(ScreenTest, UprightScreenShowsThePictureAsDrawn) {
    ASSERT_TRUE(openScreen(0));
    int w = 0, h = 0;
    SDL_GetWindowSize(sWindow, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(sRotatedTexture, nullptr);
    EXPECT_EQ(sTargetTexture, nullptr);

    drawMarkedPicture();
    ScreenUpdateAndFlip();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "upright");
    EXPECT_EQ(frame->w, 1280);
    EXPECT_EQ(headless::pixelAt(frame, 0, 0), kRed);
    EXPECT_EQ(headless::pixelAt(frame, 10, 10), kWhite);
    EXPECT_EQ(headless::pixelAt(frame, 1279, 719), kWhite);
    SDL_FreeSurface(frame);
}

TEST_F(ScreenTest, TurnedScreenFillsTheSidewaysWindowCentred) {
    ASSERT_TRUE(openScreen(1));
    int w = 0, h = 0;
    SDL_GetWindowSize(sWindow, &w, &h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    ASSERT_NE(sRotatedTexture, nullptr);
    EXPECT_EQ(sTargetTexture, sRotatedTexture);

    drawMarkedPicture();
    ScreenUpdateAndFlip();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "turned");
    ASSERT_EQ(frame->w, 720);
    ASSERT_EQ(frame->h, 1280);
    // Turned by 270 degrees: the picture's top-left corner is the window's
    // bottom-left one, and every edge column and row of the window is
    // covered (nothing lost to an off-centre copy).
    EXPECT_EQ(headless::pixelAt(frame, 0, 1279), kRed);
    EXPECT_EQ(headless::pixelAt(frame, 9, 1270), kRed);
    EXPECT_EQ(headless::pixelAt(frame, 10, 1269), kWhite);
    for (int y : {0, 640, 1279}) EXPECT_EQ(headless::pixelAt(frame, 719, y), kWhite) << y;
    for (int x : {100, 719}) EXPECT_EQ(headless::pixelAt(frame, x, 0), kWhite) << x;
    SDL_FreeSurface(frame);
}

TEST_F(ScreenTest, SnapshotHoldsTheLogicalPicture) {
    for (int rotate : {0, 1}) {
        SCOPED_TRACE(rotate);
        ASSERT_TRUE(openScreen(rotate));
        drawMarkedPicture();
        ScreenUpdateAndFlip();
        auto* snapshot = static_cast<SDL2KavlonSurface*>(ScreenSnapshot());
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->getWidth(), 1280);
        EXPECT_EQ(snapshot->getHeight(), 720);
        ASSERT_NE(snapshot->mSurface, nullptr);
        EXPECT_EQ(images::pixel(snapshot->mSurface, 0, 0), kRed);
        EXPECT_EQ(images::pixel(snapshot->mSurface, 1279, 719), kWhite);
        delete snapshot;
        ScreenUninit();
    }
}

TEST_F(ScreenTest, RenderWithOwnSizeKeepsOnlyThePosition) {
    ASSERT_TRUE(openScreen(0));
    SDL_Surface* red = images::solid(10, 10, kRed);
    KavlonSurface* s = CreateSurface(red);
    SDL_FreeSurface(red);
    ASSERT_NE(s, nullptr);
    FillRect(nullptr, nullptr, 0, 0, 255, 255);
    SDL_Rect dst = {100, 50, 200, 200};
    EXPECT_EQ(s->render(nullptr, &dst, true, nullptr), 0);
    SDL_Surface* frame = headless::readWindow();
    EXPECT_EQ(headless::pixelAt(frame, 100, 50), kRed);
    EXPECT_EQ(headless::pixelAt(frame, 109, 59), kRed);
    EXPECT_EQ(headless::pixelAt(frame, 110, 60), kBlue);
    SDL_FreeSurface(frame);
    delete s;
}

TEST_F(ScreenTest, DrawingGoesToTheChosenTarget) {
    ASSERT_TRUE(openScreen(0));
    KavlonSurface* target = CreateSurface(40, 30);
    ASSERT_NE(target, nullptr);
    SetRenderTarget(target);
    EXPECT_EQ(GetRenderTarget(), target);
    EXPECT_EQ(sTargetTexture, static_cast<SDL2KavlonSurface*>(target)->mTexture);
    ClearRect(nullptr, nullptr, 0, 255, 0, 255);
    SetRenderTarget(nullptr);
    EXPECT_EQ(GetRenderTarget(), nullptr);
    EXPECT_EQ(sTargetTexture, nullptr);

    int pitch = 0, bpp = 0, w = 0, h = 0;
    auto* pixels = static_cast<Uint32*>(target->getPixels(&pitch, &bpp, &w, &h));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(bpp, 4);
    EXPECT_EQ(pixels[29 * (pitch / 4) + 39], kGreen);
    delete target;
}

TEST_F(ScreenTest, DumpOfATargetLargerThanTheScreenHasTheTargetsSize) {
    ASSERT_TRUE(openScreen(0));
    KavlonSurface* big = CreateSurface(2000, 1000);
    ASSERT_NE(big, nullptr);
    SDL_Surface* red = images::solid(4, 4, kRed);
    KavlonSurface* dot = CreateSurface(red);
    SDL_FreeSurface(red);
    SetRenderTarget(big);
    SDL_Rect at = {1990, 990, 4, 4};
    EXPECT_EQ(dot->render(nullptr, &at, false, "/tmp/dump.bmp"), 0);
    SetRenderTarget(nullptr);

    SDL_Surface* dump = SDL_LoadBMP("/tmp/dump.bmp");
    ASSERT_NE(dump, nullptr) << SDL_GetError();
    EXPECT_EQ(dump->w, 2000);
    EXPECT_EQ(dump->h, 1000);
    EXPECT_EQ(images::pixel(dump, 1991, 991) & 0xFFFFFF, kRed & 0xFFFFFF);
    SDL_FreeSurface(dump);
    delete dot;
    delete big;
}

TEST_F(ScreenTest, TurnedScreenWithoutItsPictureFails) {
    // The turned picture is a texture of the logical size; one of no width
    // cannot be made, though window and renderer can.
    headless::initSdl();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScreenInit(0, 720, 32, 1), 0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(gRenderer, nullptr);
    EXPECT_EQ(sRotatedTexture, nullptr);
    EXPECT_NE(log.find("Unable to create texture: "), std::string::npos) << log;
}

TEST_F(ScreenTest, SurfacesMadeBeforeTheScreenIsOpenAreNone) {
    headless::initSdl();
    EXPECT_EQ(CreateSurface(8, 8), nullptr);
    SDL_Surface* red = images::solid(2, 2, kRed);
    EXPECT_EQ(CreateSurface(red), nullptr);
    SDL_FreeSurface(red);
}

namespace {

struct Cache {
    KavlonSurface* held = nullptr;
    bool rendererAliveAtRelease = false;
};

void emptyCache(void* arg) {
    auto* cache = static_cast<Cache*>(arg);
    cache->rendererAliveAtRelease = gRenderer != nullptr;
    release_surface(cache->held);
    cache->held = nullptr;
}

}  // namespace

TEST_F(ScreenTest, CachesEmptyWhileTheRendererExists) {
    ASSERT_TRUE(openScreen(0));
    Cache cache;
    cache.held = CreateSurface(16, 16);
    addScreenReleaseHook(emptyCache, &cache);
    addScreenReleaseHook(emptyCache, &cache);
    ScreenUninit();
    EXPECT_TRUE(cache.rendererAliveAtRelease);
    EXPECT_EQ(cache.held, nullptr);

    // Hooks are forgotten once run, and a removed hook does not run.
    ASSERT_TRUE(openScreen(0));
    cache.held = CreateSurface(16, 16);
    KavlonSurface* kept = cache.held;
    addScreenReleaseHook(emptyCache, &cache);
    removeScreenReleaseHook(emptyCache, &cache);
    ScreenUninit();
    EXPECT_EQ(cache.held, kept);
    // Its texture went with the renderer; deleting the surface later is safe.
    delete kept;
}

TEST_F(ScreenTest, ASurfaceDeletedWhileItIsTheTargetLeavesTheScreenAsTarget) {
    ASSERT_TRUE(openScreen(1));
    KavlonSurface* target = CreateSurface(8, 8);
    SetRenderTarget(target);
    delete target;
    EXPECT_EQ(GetRenderTarget(), nullptr);
    EXPECT_EQ(sTargetTexture, sRotatedTexture);
}

namespace {

struct FrameWatch {
    int calls = 0;
    Uint32 corner = 0;
    bool removeItself = false;
};

void watchFrame(void* arg) {
    auto* watch = static_cast<FrameWatch*>(arg);
    ++watch->calls;
    if (SDL_Surface* frame = headless::readWindow()) {
        watch->corner = headless::pixelAt(frame, 0, 0);
        SDL_FreeSurface(frame);
    }
    if (watch->removeItself)
        removeScreenPresentHook(watchFrame, arg);
}

}  // namespace

TEST_F(ScreenTest, PresentHooksSeeEachFrameBeforeItIsShown) {
    ASSERT_TRUE(openScreen(0));
    FrameWatch watch, once;
    once.removeItself = true;
    addScreenPresentHook(watchFrame, &watch);
    addScreenPresentHook(watchFrame, &watch);
    addScreenPresentHook(watchFrame, &once);

    drawMarkedPicture();
    ScreenUpdateAndFlip();
    EXPECT_EQ(watch.calls, 1);
    EXPECT_EQ(watch.corner, kRed);
    EXPECT_EQ(once.calls, 1);

    SetRenderTarget(nullptr);
    FillRect(nullptr, nullptr, 0, 0, 255, 255);
    ScreenUpdateAndFlip();
    EXPECT_EQ(watch.calls, 2);
    EXPECT_EQ(watch.corner, kBlue);
    EXPECT_EQ(once.calls, 1);

    // A removed hook runs no more.
    removeScreenPresentHook(watchFrame, &watch);
    ScreenUpdateAndFlip();
    EXPECT_EQ(watch.calls, 2);
}
