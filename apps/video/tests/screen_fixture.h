// A screen for reelwright's windows: SDL headless, the program's folder
// (its generated skin and font) as the working folder, the shared skin and
// the program's texts loaded, the settings record attached (A confirms), the
// stand-in player idling on the search path and a clock the test moves.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "playerwindow.h"

namespace vtest {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A player window over base (the start folder given), its list loaded.
    PlayerWindow* open(const std::string& base, const char* start = nullptr);
    // One code as the pad or a worker sends it, handled by the top window of
    // the stack; the window's result.
    int send(int code);
    // Handles what waits in SDL's queue (the events the windows post).
    void pump();
    // Moves the toolkit's clock.
    void advance(int ms);
    // The top window's frame, drawn into an off-screen picture that keeps
    // its alpha (the caller frees it); kept as PNG under name when
    // PANORA_TEST_FRAMES names a folder.
    SDL_Surface* frame(const std::string& name = "");

    std::vector<KavlonWindow*> stack;
    PlayerWindow* window = nullptr;

private:
    std::string mPrevious;
};

// Pixel (x, y) of an ARGB8888 picture.
Uint32 pixelAt(SDL_Surface* image, int x, int y);

}  // namespace vtest
