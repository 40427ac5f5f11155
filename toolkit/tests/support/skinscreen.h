// A test fixture for drawing in the default skin: the screen open headless,
// SDL_ttf started, a private settings record (A confirms), a program folder
// with the generated skin made current and the shared skin loaded; all
// released again after each test.
#pragma once

#include <memory>

#include "headless.h"
#include "skinfolder.h"

namespace skinscreen {

class SkinScreenTest : public headless::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Fills the screen with one colour (black by default).
    static void clear(Uint8 r = 0, Uint8 g = 0, Uint8 b = 0);

    std::unique_ptr<skinfolder::ProgramFolder> folder;
};

}  // namespace skinscreen
