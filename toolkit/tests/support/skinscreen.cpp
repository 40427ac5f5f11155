#include "skinscreen.h"

#include <SDL2/SDL_ttf.h>
#include <statora/keyshm.h>

#include "panora/screen.h"
#include "panora/skin.h"

namespace skinscreen {

void SkinScreenTest::SetUp() {
    ASSERT_TRUE(openScreen());
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    folder = std::make_unique<skinfolder::ProgramFolder>();
    init_shared_skin();
    ASSERT_NE(gListFontTxt, nullptr);
    ASSERT_NE(gPopupFontTxt, nullptr);
}

void SkinScreenTest::TearDown() {
    uninit_shared_skin();
    TTF_Quit();
    UninitKeyShm(&gShmInfo);
    folder.reset();
    ScreenTest::TearDown();
}

void SkinScreenTest::clear(Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderDrawColor(gRenderer, r, g, b, 255);
    SDL_RenderClear(gRenderer);
}

}  // namespace skinscreen
