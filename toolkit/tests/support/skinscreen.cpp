#include "skinscreen.h"

#include <SDL2/SDL_ttf.h>
#include <statora/keyshm.h>

#include "panora/skin.h"

void SkinScreenTest::SetUp() {
    ASSERT_TRUE(openScreen());
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
    folder = std::make_unique<skinfolder::ProgramFolder>();
    init_shared_skin();
    ASSERT_NE(gListFontTxt, nullptr);
}

void SkinScreenTest::TearDown() {
    uninit_shared_skin();
    TTF_Quit();
    UninitKeyShm(&gShmInfo);
    folder.reset();
    ScreenTest::TearDown();
}
