// What the on-screen display's tests share: the fake devices chosen by
// their variables (a frame buffer in a file holding the four slots, the
// recording display driver, the fake 2D engine, the recording grab), a
// working folder with the built-in resources made at test time, and readers
// of what the devices were asked and hold.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "services/clock.h"

namespace osdtest {

inline constexpr const char* kWorkDir = "/tmp/osd-work";
inline constexpr const char* kFrameBufferFile = "/tmp/fb0";
inline constexpr const char* kDispRecord = "/tmp/disp.record";
inline constexpr const char* kG2dLog = "/tmp/g2d.log";
inline constexpr const char* kGrabRecord = "/tmp/grab.record";
inline constexpr uint64_t kPhysical = 0x40000000;
// A 1280-pixel 32-bit frame buffer of whole lines that holds the four slots.
inline constexpr size_t kMemory = 4717 * 5120;

// The KAVLON_FB value of a fake 1280x720 32-bit frame buffer of `memory`
// bytes in kFrameBufferFile starting at kPhysical.
std::string frameBufferChoice(size_t memory = kMemory);

// Selects the fakes (the frame buffer as `frameBuffer` says, "" for none)
// and removes what earlier runs left of their files.
void useFakeDevices(const std::string& frameBuffer = frameBufferChoice());
// The same settings as "NAME=VALUE" texts, for a program a test starts.
std::vector<std::string> fakeDeviceEnvironment(const std::string& frameBuffer = frameBufferChoice());

// Built-in resources: "regular.ttf" (DejaVu Sans) and the toast pictures,
// each of one colour (see below), in `dir`, which becomes the working
// directory when `enter`.
void makeResources(const std::string& dir = kWorkDir, bool enter = true);
// The colours and sizes of the built-in pictures.
inline constexpr Uint32 kBackgroundColours[4] = {0xFF203040, 0xFF304050, 0xFF405060, 0xFF506070};
inline constexpr int kBackgroundWidths[4] = {300, 400, 500, 600};
inline constexpr int kBackgroundHeights[4] = {80, 100, 120, 140};
inline constexpr int kIconSize = 40;
// Icon colour by toast type (1..9).
Uint32 iconColour(int type);
// A picture of one colour written as PNG.
void writePicture(const std::string& path, int w, int h, Uint32 argb);

// What the recording display driver was asked, line by line.
struct DispCall {
    std::string verb;  // open, get, set, request, close
    std::map<std::string, uint64_t> fields;
    std::string line;
};
std::vector<DispCall> dispCalls();
// The layer writes (set) of one channel, oldest first.
std::vector<DispCall> layerSets(uint32_t channel);
// The global alphas those writes set.
std::vector<uint64_t> alphasSet(uint32_t channel);

// A picture out of the frame-buffer file: `w` x `h` ARGB pixels at `offset`.
SDL_Surface* frameBufferPicture(size_t offset, int w, int h);
// A frame-buffer slot's picture: the layers are 720x1280, the canvases 1280x720.
SDL_Surface* slotPicture(int slot);

// Keeps the picture as NAME.png in the folder VEILPANE_TEST_FRAMES names,
// when it names one.
void keepPicture(SDL_Surface* picture, const std::string& name);

// Bounds of the pixels of `colour` in a picture: x, y, w, h (w 0 when none).
SDL_Rect findColour(SDL_Surface* picture, Uint32 colour);
// Pixels that are not fully transparent.
int countOpaque(SDL_Surface* picture, const SDL_Rect* within = nullptr);

// A picture over memory it does not own: w x h ARGB pixels at `pixels`.
SDL_Surface* pictureOver(void* pixels, int w, int h);

// The toast module on the fake devices and the built-in resources, its time
// on a stepped clock.
class ToastModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The document put into a slot, the canvas redrawn.
    static void add(const std::string& document);
    // One pass of the toast steps, then `ms` of sleep.
    void pass(int64_t ms = 33);
    // The toast layer's alphas applied since the last call.
    static std::vector<int> toastLayerSteps();

    services::SteppedClock clock{5000};
};

}  // namespace osdtest
