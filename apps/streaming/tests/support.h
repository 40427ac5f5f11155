// What farglass's widget tests share: a headless screen over the program's
// own folder (its generated skin and font, made current), the settings
// record attached with A confirming, the program's skin, and made-up
// images.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include <panora/surface.h>

#include "headless.h"
#include "skinfolder.h"

namespace farglass_test {

inline constexpr const char* kProgramDir = "/tmp/farglass";

class ScreenFixture : public headless::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Black, with nothing drawn.
    static void clear();
    // B confirms (the settings record's slot is 1), or A.
    static void bConfirms(bool on);
    std::unique_ptr<skinfolder::ProgramFolder> folder;
};

// The same with the program's strings and skin loaded.
class SkinFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A surface of one colour (owned by the caller).
KavlonSurface* solidSurface(int w, int h, Uint32 argb);
// Writes a one-colour PNG into the program folder under name (not below
// "skin/", which is the generated skin itself).
void writeImage(const std::string& name, int w, int h, Uint32 argb);

// The window's pixel at (x, y), read back.
Uint32 screenPixel(int x, int y);

}  // namespace farglass_test
