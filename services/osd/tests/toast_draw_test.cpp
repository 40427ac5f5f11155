// Toasts drawn into the canvas and turned into the toast layer, read back
// by pixel from the fake frame buffer's memory.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <limits.h>

#include <string>

#include "layers.h"
#include "osd_fixture.h"
#include "testsupport/sandbox.h"
#include "toast.h"

namespace veilpane {
namespace {

using osdtest::findColour;
using osdtest::iconColour;
using osdtest::kBackgroundColours;

class ToastDrawing : public osdtest::ToastModuleTest {
protected:
    void SetUp() override {
        osdtest::ToastModuleTest::SetUp();
        canvas = osdtest::pictureOver(kavlon_get_layer_vaddr(kSlotToastCanvas), 1280, 720);
        layer = osdtest::pictureOver(kavlon_get_layer_vaddr(kSlotToastLayer), 720, 1280);
        font = TTF_OpenFont("regular.ttf", 32);
        ASSERT_TRUE(canvas && layer && font);
    }
    void TearDown() override {
        TTF_CloseFont(font);
        SDL_FreeSurface(canvas);
        SDL_FreeSurface(layer);
        osdtest::ToastModuleTest::TearDown();
    }

    int textWidth(const char* text) const {
        int w = 0;
        TTF_SizeUTF8(font, text, &w, nullptr);
        return w;
    }
    // Where a canvas rectangle lands on the layer after the quarter turn
    // counter-clockwise: canvas (x, y) is layer (y, 1279 - x).
    static SDL_Rect turned(const SDL_Rect& r) { return SDL_Rect{r.y, 1280 - r.x - r.w, r.h, r.w}; }
    static void expectRect(const SDL_Rect& got, const SDL_Rect& want) {
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.w, want.w);
        EXPECT_EQ(got.h, want.h);
    }
    // Pixels in `r` of the canvas that are neither transparent nor `colour`.
    int otherPixels(const SDL_Rect& r, Uint32 colour) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                Uint32 p = static_cast<Uint32*>(canvas->pixels)[y * 1280 + x];
                n += p != colour && (p >> 24) != 0;
            }
        return n;
    }

    SDL_Surface* canvas = nullptr;
    SDL_Surface* layer = nullptr;
    TTF_Font* font = nullptr;
};

TEST_F(ToastDrawing, IconAndTextCentredInTheBackgroundThenTurnedIntoTheLayer) {
    add(R"({"type":"info","message":"Saved","duration":3000,"x":100,"y":50})");
    osdtest::keepPicture(canvas, "toast-canvas");
    osdtest::keepPicture(layer, "toast-layer");

    const SDL_Rect box{100, 50, 300, 80};
    expectRect(findColour(canvas, kBackgroundColours[0]), box);
    // Size 0: icon (40 + 8) and text centred together.
    const int tw = textWidth("Saved");
    const int start = 100 + (300 - 48 - tw) / 2 + 4;
    const SDL_Rect icon{start, 50 + (80 - 40) / 2, 40, 40};
    expectRect(findColour(canvas, iconColour(1)), icon);
    const SDL_Rect text{start + 48, 50, tw, 80};
    EXPECT_GT(otherPixels(text, kBackgroundColours[0]), 50) << "the text is drawn right of the icon";
    EXPECT_EQ(otherPixels(SDL_Rect{100, 50, start - 100, 80}, kBackgroundColours[0]), 0);
    EXPECT_EQ(osdtest::countOpaque(canvas), 300 * 80) << "nothing outside the box";

    // The layer is the canvas turned: the box at x, y lands where the
    // quarter turn puts it.
    expectRect(findColour(layer, kBackgroundColours[0]), turned(box));
    expectRect(findColour(layer, iconColour(1)), turned(icon));
    EXPECT_EQ(osdtest::countOpaque(layer), 300 * 80);
}

TEST_F(ToastDrawing, SizesTypesAndPicturesOfTheirOwn) {
    osdtest::writePicture("/tmp/own_bg.png", 200, 60, 0xFF11AA11);
    osdtest::writePicture("/tmp/own_icon.png", 30, 30, 0xFFAA11AA);
    // Size 4 without "bg": no background, icon and text placed within w x h
    // (with a type's icon the start is x + 24).
    add(R"({"id":"1","type":"success","size":4,"message":"Done","duration":3000,"x":200,"y":300,"w":400,"h":100})");
    EXPECT_EQ(findColour(canvas, kBackgroundColours[0]).w, 0);
    expectRect(findColour(canvas, iconColour(4)), SDL_Rect{224, 300 + 30, 40, 40});
    // Without a type: no icon, the text centred in w.
    const int tw = textWidth("Letter B");
    add(R"({"id":"2","type":"letter","size":4,"message":"Letter B","duration":3000,"x":200,"y":500,"w":400,"h":100})");
    const SDL_Rect centred{200 + (400 - tw) / 2 + 4, 500, tw, 100};
    EXPECT_GT(otherPixels(centred, 0), 50);
    EXPECT_EQ(otherPixels(SDL_Rect{200, 500, centred.x - 200 - 2, 100}, 0), 0);
    // Pictures of its own, whatever the size; a missing icon of its own
    // gives the type's.
    add(R"({"id":"3","type":"volume","size":1,"bg":"/tmp/own_bg.png","icon":"/tmp/own_icon.png",
            "message":"Volume","duration":3000,"x":700,"y":20})");
    expectRect(findColour(canvas, 0xFF11AA11), SDL_Rect{700, 20, 200, 60});
    expectRect(findColour(canvas, 0xFFAA11AA), SDL_Rect{724, 20 + 15, 30, 30});
    add(R"({"id":"4","type":"backlight","size":3,"icon":"/tmp/missing.png","message":"Light","duration":3000,
            "x":600,"y":560})");
    expectRect(findColour(canvas, kBackgroundColours[3]), SDL_Rect{600, 560, 600, 140});
    expectRect(findColour(canvas, iconColour(6)), SDL_Rect{624, 560 + 50, 40, 40});
    osdtest::keepPicture(canvas, "toast-canvas-kinds");
    osdtest::keepPicture(layer, "toast-layer-kinds");
}

TEST_F(ToastDrawing, FontColours) {
    // Six digits leave the alpha 0: the text is fully transparent.
    add(R"({"id":"a","type":"info","message":"Hidden","fontcolor":"FFFFFF","duration":3000,"x":100,"y":50})");
    const SDL_Rect box{100, 50, 300, 80};
    EXPECT_EQ(otherPixels(box, kBackgroundColours[0]), 40 * 40) << "only the icon";
    // The launcher's FFFFFFFF, and 0, are opaque white.
    for (const char* colour : {"FFFFFFFF", "0"}) {
        SCOPED_TRACE(colour);
        add(std::string(
                R"({"id":"a","type":"info","message":"Shown","duration":3000,"x":100,"y":50,"fontcolor":")") +
            colour + "\"}");
        const SDL_Rect whites = findColour(canvas, 0xFFFFFFFF);
        EXPECT_GT(whites.w, 20);
        EXPECT_GE(whites.x, 100 + 48);
    }
}

TEST_F(ToastDrawing, ThemePicturesComeFirst) {
    osdtest::writePicture("/tmp/theme-a/bg_msg_w1.png", 320, 90, 0xFF0000EE);
    sandbox::makeDirs("/tmp/theme-empty");
    struct Case {
        const char* theme;
        Uint32 background;
        int w, h;
    };
    const Case cases[] = {
        {"/tmp/theme-a", 0xFF0000EE, 320, 90},
        {"/tmp/theme-empty", kBackgroundColours[0], 300, 80},  // not there: the built-in
        {"../res/", kBackgroundColours[0], 300, 80},           // a relative theme: the built-in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        osd_msg_init(c.theme);
        add(R"({"message":"Theme","duration":3000,"x":10,"y":10})");
        expectRect(findColour(canvas, c.background), SDL_Rect{10, 10, c.w, c.h});
    }
}

TEST_F(ToastDrawing, HostileValuesDrawWhatFitsAndNothingElse) {
    // A FIFO named as font or picture is never waited on: built-in font,
    // no picture.
    ASSERT_TRUE(sandbox::returnsWithFifoAt("/tmp/font.fifo", [] {
        add(R"({"type":"info","message":"Font","font":"/tmp/font.fifo","fontsize":40,"duration":3000,"x":100,"y":50})");
    }));
    EXPECT_GT(findColour(canvas, 0xFFFFFFFF).w, 10) << "drawn with the built-in font";
    ASSERT_TRUE(sandbox::returnsWithFifoAt("/tmp/icon.fifo", [] {
        add(R"({"id":"i","type":"info","icon":"/tmp/icon.fifo","message":"I","duration":3000,"x":100,"y":300})");
    }));
    const SDL_Rect icons = findColour(canvas, iconColour(1));
    EXPECT_EQ(icons.y + icons.h, 300 + 20 + 40) << "the type's icon, below the first toast's";

    // Boxes far outside the canvas, a font size past int, a long text.
    osd_msg_init("");
    add(R"({"id":"o","size":4,"message":"Out","duration":3000,"x":-2147483648,"y":2147483647,
            "w":2147483647,"h":2147483647})");
    add(R"({"id":"n","size":4,"type":"info","message":"Out","duration":3000,"x":1e40,"y":-1e40,"w":9,"h":9})");
    EXPECT_EQ(osdtest::countOpaque(canvas), 0);
    add(R"({"id":"big","size":4,"font":"regular.ttf","fontsize":1e12,"duration":3000,"x":0,"y":0,"w":1280,"h":720,
            "message":")" +
        std::string(1000, 'W') + "\"}");
    EXPECT_GT(osdtest::countOpaque(canvas), 0);
    EXPECT_TRUE(kavlon_osd_is_msg_actived());
    osdtest::keepPicture(canvas, "toast-canvas-hostile");
}

TEST_F(ToastDrawing, TheLastToastGoneLeavesAClearLayer) {
    add(R"({"type":"info","message":"Bye","duration":100,"x":100,"y":50})");
    pass();
    EXPECT_GT(osdtest::countOpaque(layer), 0);
    pass(200);
    pass();
    EXPECT_EQ(osdtest::countOpaque(canvas), 0);
    EXPECT_EQ(osdtest::countOpaque(layer), 0) << "the cleared canvas is turned into the layer too";
}

}  // namespace
}  // namespace veilpane
