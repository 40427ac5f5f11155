// Headless SDL for toolkit tests: the dummy video driver, the software
// renderer and the dummy audio driver, set before SDL starts so a bare run of
// a test binary works like a run under the test script.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace headless {

// Sets the driver variables (keeping ones already set) and starts SDL video.
void initSdl();

// A test fixture with SDL started and the screen open at 1280 x 720 (turned
// when the parameter of openScreen says so); closed again after each test.
class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Opens the screen; false (with a failure) when it does not open.
    bool openScreen(int rotate = 0, int width = 1280, int height = 720);
};

// The window's current picture as a new ARGB8888 image (caller frees).
SDL_Surface* readWindow();
// One pixel of an ARGB8888 image.
Uint32 pixelAt(SDL_Surface* image, int x, int y);
// The bounding box of the pixels of one colour in an ARGB8888 image (w 0
// when there are none).
SDL_Rect boundsOf(SDL_Surface* image, Uint32 colour);
// Saves an image as PNG into $PANORA_TEST_FRAMES (when set) under name, to
// look at it; a no-op otherwise.
void keepFrame(SDL_Surface* image, const std::string& name);

}  // namespace headless
