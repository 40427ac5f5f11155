// The world keyslate runs in, made inside the test sandbox: its working
// folder with a skin of flat, known colours, the scene folder, the switch
// and rumble GPIO files and a recording scene script.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "keyslate.h"

namespace fixture {

inline constexpr const char* kAppDir = "/tmp/app";

// Colours (ARGB) and sizes of the test skin.
inline constexpr Uint32 kBackground = 0xFF102030;
inline constexpr Uint32 kFnKey = 0xFF303030;
inline constexpr Uint32 kRow = 0xFF0000A0;
inline constexpr Uint32 kCursorRow = 0xFFC00000;
inline constexpr Uint32 kChecked = 0xFF00C000;
inline constexpr Uint32 kUnchecked = 0xFF808080;
inline constexpr Uint32 kTipsA = 0xFF00C0C0;
inline constexpr Uint32 kTipsB = 0xFFC0C000;
inline constexpr int kBoxSize = 48;
inline constexpr int kTipsSize = 40;

// The eight pictures, in the order the program loads them.
extern const std::vector<std::string> kPictures;

// Sets the headless SDL drivers (keeping ones already set) and lets the pad
// reach a window without keyboard focus.
void useHeadlessSdl();
// A fresh working folder with the skin, the font and a key tone, entered.
void makeAppDir();
void writeScriptList(const std::string& json);
// A script file in the working folder.
void writeScript(const std::string& name, const std::string& content, unsigned mode = 0755);
// A list of entries "Entry <n>" launching "<letter>.sh", one script each.
void writeEntries(int count);

// The scene folder, empty.
void makeSceneDir();
void installScene(const std::string& name, const std::string& content = "installed\n");
std::string sceneFile(const std::string& name);
// Names in the scene folder, hidden ones too.
std::set<std::string> sceneNames();

// A scene script at /usr/kavlon/bin/scene.sh recording its arguments.
void fakeSceneScript();
std::vector<std::vector<std::string>> sceneCalls();

// The switch GPIO holding `text`; the rumble GPIO as a plain file.
void setSwitch(const std::string& text);
void makeRumbleFile();

// Saves a frame as PNG under $KEYSLATE_TEST_FRAMES when that is set.
void keepFrame(SDL_Surface* frame, const std::string& name);
// Pixel (x, y) of an ARGB8888 surface.
Uint32 pixelAt(SDL_Surface* frame, int x, int y);

// Queues a key press of the keyboard.
void pushKey(SDL_Keycode key);
// Queues a stick movement.
void pushAxis(Uint8 axis, Sint16 value);
// The keyboard key that gives a code.
SDL_Keycode keyFor(int code);

}  // namespace fixture
