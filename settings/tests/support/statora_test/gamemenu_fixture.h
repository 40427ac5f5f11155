// What the tests of the in-game menu and the loading bar share: a skin of
// made-up images in known colours, the font, the settings document, a fake
// pad on the fake input devices (statora/evdev.h) and the frames presented.
#pragma once

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "images.h"
#include "testsupport/sandbox.h"

namespace menutest {

inline const std::string kResources = "/usr/kavlon/res";
inline const std::string kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kSettings = "/mnt/UDISK/system.json";

// The made-up skin: sizes and colours tests find again in the frames.
inline constexpr int kPanelW = 560, kPanelH = 600;
inline constexpr int kPanelX = (1280 - kPanelW) / 2, kPanelY = (720 - kPanelH) / 2;
inline constexpr int kCardW = 600, kCardH = 434;
inline constexpr int kSelW = 520, kSelH = 56;
inline constexpr int kArrow = 24;
inline constexpr Uint32 kPanel = 0xFF203040;
inline constexpr Uint32 kCard = 0xFF405060;
inline constexpr Uint32 kCardFocus = 0xFFE0A020;  // a 6-pixel frame, clear inside
inline constexpr Uint32 kSelection = 0xFF2060C0;
inline constexpr Uint32 kArrowColour = 0xFFC0C0C0;
inline constexpr Uint32 kArrowActive = 0xFF00C0C0;
inline constexpr Uint32 kMask = 0x80000000;
inline constexpr Uint32 kSnapshot = 0xFF00A000;

// The bar's skin: a 600x60 background, caps 10 wide and a 24-wide middle
// piece (its left half bright, its right half dark), 40 high.
inline constexpr int kBarBgW = 600, kBarBgH = 60, kCapW = 10, kMidW = 24, kPieceH = 40;
inline constexpr Uint32 kBarBg = 0xFF303030;
inline constexpr Uint32 kBarLeft = 0xFFFF0000;
inline constexpr Uint32 kBarMid = 0xFF00FF00;
inline constexpr Uint32 kBarMidRight = 0xFF008000;
inline constexpr Uint32 kBarRight = 0xFF0000FF;
inline constexpr Uint32 kBarMask = 0xFF101010;

// A w x h frame `border` pixels wide in colour, clear inside.
inline SDL_Surface* frameImage(int w, int h, int border, Uint32 colour) {
    std::vector<Uint32> pixels(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < border || y < border || x >= w - border || y >= h - border)
                pixels[static_cast<size_t>(y) * w + x] = colour;
    return images::argb(w, h, pixels);
}

// A made-up image and the name it is written under.
struct MadeImage {
    const char* name;
    SDL_Surface* (*make)();
};

inline void writeImages(const std::string& dir, const std::vector<MadeImage>& made) {
    for (const MadeImage& m : made) images::savePng(m.make(), dir + "/" + m.name);
}

// The menu's images.
inline void writeMenuSkin(const std::string& dir) {
    writeImages(dir,
                {
                    {"skin/menu-bg.png", [] { return images::solid(kPanelW, kPanelH, kPanel); }},
                    {"skin/bg-record-n.png", [] { return images::solid(kCardW, kCardH, kCard); }},
                    {"skin/bg-record-f.png", [] { return frameImage(kCardW, kCardH, 6, kCardFocus); }},
                    {"skin/menu-list-sel.png", [] { return images::solid(kSelW, kSelH, kSelection); }},
                    {"skin/ic-right-arrow-f.png", [] { return images::solid(kArrow, kArrow, kArrowColour); }},
                    {"skin/ic-right-arrow-a.png", [] { return images::solid(kArrow, kArrow, kArrowActive); }},
                    {"skin/background-mask.png", [] { return images::solid(1280, 720, kMask); }},
                });
}

// The bar's images.
inline void writeBarSkin(const std::string& dir) {
    writeImages(
        dir, {
                 {"skin/background-mask.png", [] { return images::solid(1280, 720, kBarMask); }},
                 {"skin/loading-bg.png", [] { return images::solid(kBarBgW, kBarBgH, kBarBg); }},
                 {"skin/loading-progress-left.png", [] { return images::solid(kCapW, kPieceH, kBarLeft); }},
                 {"skin/loading-progress-mid.png",
                  [] {
                      std::vector<Uint32> pixels(static_cast<size_t>(kMidW) * kPieceH);
                      for (size_t i = 0; i < pixels.size(); ++i)
                          pixels[i] = static_cast<int>(i % kMidW) < kMidW / 2 ? kBarMid : kBarMidRight;
                      return images::argb(kMidW, kPieceH, pixels);
                  }},
                 {"skin/loading-progress-right.png", [] { return images::solid(kCapW, kPieceH, kBarRight); }},
             });
}

inline void installFont(const std::string& dir, const std::string& name = "regular.ttf") {
    sandbox::writeFile(dir + "/" + name, sandbox::readFile(kFontSource));
}

// A fresh resource folder and settings document (no theme unless given).
inline void freshDevice(const std::string& theme = "") {
    sandbox::removeAll(kResources);
    sandbox::removeAll("/mnt/SDCARD/Themes");
    sandbox::makeDirs(kResources);
    std::string doc = "{\"vol\": 10, \"language\": \"en.lang\"";
    if (!theme.empty())
        doc += ", \"theme\": \"" + theme + "\"";
    sandbox::writeFile(kSettings, doc + "}");
}

// The generated resources of the menu and the bar (the device's
// /usr/kavlon/res: skin/ and the fonts) installed in place of the made-up
// ones.
inline void installGeneratedSkin() {
    sandbox::removeAll(kResources);
    for (const char* name :
         {"regular.ttf", "full.ttf", "skin/background-mask.png", "skin/menu-bg.png", "skin/menu-list-sel.png",
          "skin/ic-right-arrow-a.png", "skin/ic-right-arrow-f.png", "skin/bg-record-n.png",
          "skin/bg-record-f.png", "skin/loading-bg.png", "skin/loading-progress-left.png",
          "skin/loading-progress-mid.png", "skin/loading-progress-right.png"}) {
        std::string from = std::string(STATORA_MENU_RES_DIR) + "/" + name;
        ASSERT_TRUE(sandbox::exists(from)) << from;
        sandbox::writeFile(kResources + "/" + name, sandbox::readFile(from));
    }
}

// A picture with something to see in it: a sky, hills and a few blocks, in
// the tint's hue.
inline SDL_Surface* scenery(int w, int h, Uint32 tint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sky = 80 + 120 * y / h;
            bool hill = y > h * 2 / 3 - (x * 37 / w % 9) * h / 60;
            Uint32 p = hill ? 0xFF2E8B3A
                            : (0xFF000000 | static_cast<Uint32>(sky / 3) << 16 |
                               static_cast<Uint32>(sky / 2) << 8 | static_cast<Uint32>(sky));
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = p | tint;
        }
    }
    for (int i = 0; i < 5; ++i) {
        SDL_Rect block = {w / 8 + i * w / 6, h / 3 + (i % 2) * h / 10, w / 16, w / 16};
        SDL_FillRect(s, &block, 0xFFE0A030);
    }
    return s;
}

// The pad the fake input devices play: each press is one step (pressed and
// released, as a pad sends it), read by the menu's next wait.
class FakePad {
public:
    explicit FakePad(std::string script = "/tmp/pad.script") : script_(std::move(script)) {
        sandbox::removeAll(script_);
        sandbox::removeAll(script_ + ".log");
        // A menu still waiting when the steps ran out fails the test at once.
        lines_ = "abort-at-end\ndevice event0 0003 045e 028e 0110 Test Pad\n";
        setenv("KAVLON_EVDEV", ("fake:" + script_).c_str(), 1);
    }
    ~FakePad() { unsetenv("KAVLON_EVDEV"); }

    // Any line of the script format.
    FakePad& line(const std::string& text) {
        lines_ += text + "\n";
        return *this;
    }
    FakePad& a() { return line("key event0 305 1 ; key event0 305 0"); }
    FakePad& b() { return line("key event0 304 1 ; key event0 304 0"); }
    FakePad& up() { return line("abs event0 17 -1 ; abs event0 17 0"); }
    FakePad& down() { return line("abs event0 17 1 ; abs event0 17 0"); }
    FakePad& left() { return line("abs event0 16 -1 ; abs event0 16 0"); }
    FakePad& right() { return line("abs event0 16 1 ; abs event0 16 0"); }
    FakePad& times(int n, FakePad& (FakePad::*press)()) {
        for (int i = 0; i < n; ++i) (this->*press)();
        return *this;
    }
    // Writes the script; the menu reads it when it opens.
    void write() const { sandbox::writeFile(script_, lines_); }
    std::string log() const {
        return sandbox::exists(script_ + ".log") ? sandbox::readFile(script_ + ".log") : "";
    }

private:
    std::string script_;
    std::string lines_;
};

// Every frame presented, as copies.
class Frames {
public:
    static std::vector<SDL_Surface*>& list() {
        static std::vector<SDL_Surface*> frames;
        return frames;
    }
    static void present(SDL_Surface* screen) { list().push_back(SDL_DuplicateSurface(screen)); }
    static void clear() {
        for (SDL_Surface* f : list()) SDL_FreeSurface(f);
        list().clear();
    }
    static SDL_Surface* last() { return list().empty() ? nullptr : list().back(); }
};

// Pixels of rect brighter than 0xC0 in every channel (drawn text).
inline int lightPixels(SDL_Surface* image, SDL_Rect rect) {
    int n = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            Uint32 p = images::pixel(image, x, y);
            if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0)
                ++n;
        }
    }
    return n;
}

// The width of the light pixels' span in rect (drawn text): the text's
// advance less its side bearings.
inline int textSpan(SDL_Surface* frame, SDL_Rect rect) {
    int first = -1, last = -1;
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
        if (lightPixels(frame, {x, rect.y, 1, rect.h}) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The advance of text in the test font at a size.
inline int fontWidth(const std::string& text, int size) {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(kFontSource.c_str(), size);
    int w = 0, h = 0;
    if (font && !text.empty())
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (font)
        TTF_CloseFont(font);
    TTF_Quit();
    return w;
}

// RGB of a pixel, alpha dropped (the screen's alpha is not shown).
inline Uint32 rgbAt(SDL_Surface* image, int x, int y) {
    return images::pixel(image, x, y) & 0xFFFFFF;
}

// Saves a frame as PNG under $STATORA_TEST_FRAMES when that is set, as the
// panel shows it (its alpha is not shown).
inline void keepFrame(SDL_Surface* image, const std::string& name) {
    const char* dir = getenv("STATORA_TEST_FRAMES");
    if (!dir || !image)
        return;
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    if (opaque)
        IMG_SavePNG(opaque, (std::string(dir) + "/" + name + ".png").c_str());
    SDL_FreeSurface(opaque);
}

}  // namespace menutest
