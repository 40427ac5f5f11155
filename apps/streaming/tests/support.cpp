#include "support.h"

#include <SDL2/SDL_ttf.h>
#include <panora/screen.h>
#include <statora/keyshm.h>

#include "farglass/skin.h"
#include "farglass/strings.h"
#include "images.h"

namespace farglass_test {

void ScreenFixture::SetUp() {
    folder = std::make_unique<skinfolder::ProgramFolder>(kProgramDir, FARGLASS_RES_DIR);
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    bConfirms(false);
    ASSERT_TRUE(openScreen());
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    clear();
}

void ScreenFixture::TearDown() {
    TTF_Quit();
    headless::ScreenTest::TearDown();
    UninitKeyShm(&gShmInfo);
    folder.reset();
}

void ScreenFixture::clear() {
    SetRenderTarget(nullptr);
    ClearRect(nullptr, nullptr, 0, 0, 0, 255);
}

void ScreenFixture::bConfirms(bool on) {
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, on ? 1 : 0);
}

void SkinFixture::SetUp() {
    ScreenFixture::SetUp();
    initDefLang();
    init_skin();
}

void SkinFixture::TearDown() {
    uninit_skin();
    ScreenFixture::TearDown();
}

KavlonSurface* solidSurface(int w, int h, Uint32 argb) {
    SDL_Surface* image = images::solid(w, h, argb);
    KavlonSurface* surface = CreateSurface(image);
    SDL_FreeSurface(image);
    return surface;
}

void writeImage(const std::string& name, int w, int h, Uint32 argb) {
    images::savePng(images::solid(w, h, argb), std::string(kProgramDir) + "/" + name);
}

Uint32 screenPixel(int x, int y) {
    SDL_Surface* frame = headless::readWindow();
    if (!frame)
        return 0;
    Uint32 p = headless::pixelAt(frame, x, y);
    SDL_FreeSurface(frame);
    return p;
}

}  // namespace farglass_test
