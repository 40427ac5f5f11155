#include "screen_fixture.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include <panora/clock.h>
#include <panora/hooks.h>
#include <panora/input.h>
#include <panora/lang.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <statora/keyshm.h>

#include "app.h"
#include "fixture.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "texts.h"

namespace vtest {

namespace {

std::atomic<uint64_t> sNow{5000000};

uint64_t steppedNow() {
    return sNow.load();
}

void steppedSleep(unsigned ms) {
    sNow += ms;
}

}  // namespace

void ScreenTest::SetUp() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    ASSERT_EQ(ScreenInit(1280, 720, 32, 0), 1) << SDL_GetError();
    // The window's own events: every code a test sends is its own.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    makeProgramFolder();
    if (HasFatalFailure())
        return;
    char cwd[4096];
    mPrevious = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(kProgramFolder), 0);
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    gThemePath = strdup("./");
    initDefLang();
    init_shared_skin();
    initLang();
    ASSERT_NE(gBackground, nullptr);
    useStandin();
    standinIdles(true);
    setPanoraClock(steppedNow, steppedSleep);
    gWinList = &stack;
}

void ScreenTest::TearDown() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        (*it)->quit();
        delete *it;
    }
    stack.clear();
    gWinList = nullptr;
    setPanoraClock(nullptr, nullptr);
    standinIdles(false);
    uninit_shared_skin();
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    UninitKeyShm(&gShmInfo);
    free(gThemePath);
    gThemePath = nullptr;
    if (chdir(mPrevious.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to " << mPrevious;
}

PlayerWindow* ScreenTest::open(const std::string& base, const char* start) {
    gUserPath = base;
    window = new PlayerWindow(start);
    window->player().setDelays(quickDelays());
    stack.push_back(window);
    window->init();
    EXPECT_TRUE(sandbox::waitUntil([] { return !sLoading.load(); }));
    pump();
    return window;
}

int ScreenTest::send(int code) {
    pushUserEvent(code);
    return stack.back()->eventHandling();
}

void ScreenTest::pump() {
    while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        stack.back()->eventHandling();
}

void ScreenTest::advance(int ms) {
    sNow += static_cast<uint64_t>(ms);
}

SDL_Surface* ScreenTest::frame(const std::string& name) {
    KavlonSurface* target = CreateSurface(1280, 720);
    SetRenderTarget(target);
    stack.back()->draw();
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* previous = SDL_GetRenderTarget(gRenderer);
    SDL_SetRenderTarget(gRenderer, static_cast<SDL2KavlonSurface*>(target)->mTexture);
    SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch);
    SDL_SetRenderTarget(gRenderer, previous);
    SetRenderTarget(nullptr);
    delete target;
    const char* dir = getenv("PANORA_TEST_FRAMES");
    if (dir && !name.empty())
        IMG_SavePNG(image, (std::string(dir) + "/" + name + ".png").c_str());
    return image;
}

Uint32 pixelAt(SDL_Surface* image, int x, int y) {
    return static_cast<Uint32*>(image->pixels)[y * (image->pitch / 4) + x];
}

}  // namespace vtest
