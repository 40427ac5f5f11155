// The panel drawn, read back by pixel: the background and block frames, a
// toggle's icon by its status, a slider's bar by its value, a static tile's
// icon and text, the focus frame; then the panel layer after the 2D
// engine's turn.
#include <gtest/gtest.h>

#include <string>

#include "images.h"
#include "layers.h"
#include "panel.h"
#include "panel_fixture.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

using osdtest::kBlockColour;
using osdtest::kFocusColour;
using osdtest::kPanelBackground;

constexpr int KEY_A = 1;
constexpr Uint32 kOff = 0xFFC02020, kOn = 0xFF20C020, kSliderIcon = 0xFF2020C0, kTileIcon = 0xFFC0C020;
constexpr Uint32 kSliderBig = 0xFF702070, kTileBig = 0xFF207070;
constexpr Uint32 kWhite = 0xFFFFFFFF;

TEST(SliderBar, WidthsHeldToTheBar) {
    struct Case {
        const char* value;
        int width;
    };
    const Case cases[] = {
        {"50/100", 207},
        {"0/100", 15},
        {"100/100", 400},
        {"900/100", 400},
        {"-5/100", 15},
        {"30", 130},
        {"", 207},
        {"abc", 207},
        {"7/0", 15},
        {"10/-3", 15},
        {" 20/ 40\n", 207},
        {"2147483647/1", 400},
        {"99999999999999999999/100", 400},
        {"3/7", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        EXPECT_EQ(osd_slider_bar_width(c.value), c.width);
    }
}

class PanelDraw : public osdtest::PanelTest {
protected:
    void SetUp() override {
        osdtest::PanelTest::SetUp();
        sandbox::removeAll("/tmp/w");
        sandbox::makeDirs("/tmp/w");
        // Row 0: a toggle at 0, a 4x1 slider at 1..4, a 2x1 static tile at
        // 5..6 and a toggle without its "on" picture at 7.
        const std::string toggle = osdtest::makePackage(
            "t", osdtest::widgetConfig("toggle", "t", 1, 1,
                                       R"("icon0":"off.png","icon1":"on.png","status":"/tmp/w/t")"));
        osdtest::writePicture(toggle + "/off.png", 40, 40, kOff);
        osdtest::writePicture(toggle + "/on.png", 40, 40, kOn);
        const std::string slider = osdtest::makePackage(
            "s",
            osdtest::widgetConfig("slider", "s", 4, 1,
                                  R"("icon0":"/tmp/w/level.png","icon1":"big.png","status":"/tmp/w/s")"));
        osdtest::writePicture("/tmp/w/level.png", 40, 40, kSliderIcon);
        osdtest::writePicture(slider + "/big.png", 8, 80, kSliderBig);
        const std::string tile = osdtest::makePackage(
            "i", osdtest::widgetConfig("static", "i", 2, 1,
                                       R"("icon0":"i.png","icon1":"big.png","status":"/tmp/w/i")"));
        osdtest::writePicture(tile + "/i.png", 30, 30, kTileIcon);
        osdtest::writePicture(tile + "/big.png", 80, 8, kTileBig);
        const std::string half = osdtest::makePackage(
            "h", osdtest::widgetConfig("toggle", "h", 1, 1,
                                       R"("icon0":"off.png","icon1":"on.png","status":"/tmp/w/h")"));
        osdtest::writePicture(half + "/off.png", 40, 40, kOff);
        osdtest::writeLayout({"t", "s", "i", "h"});
        status("t", "0");
        status("s", "50/100");
        status("i", "");
        status("h", "1");
        startPanel();
    }
    static void status(const std::string& widget, const std::string& value) {
        sandbox::writeFile("/tmp/w/" + widget, value);
        osd_update_widgets();
    }
    Uint32 at(int x, int y) { return images::pixel(canvas, x, y); }
    // The fill of the slider's bar (row 0, cells 1..4): its colour's
    // extent along the bar's middle row.
    SDL_Rect fill(Uint32 colour) {
        SDL_Surface* row = SDL_CreateRGBSurfaceWithFormat(0, 540, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from{220, 90 + 45 + 15, 540, 1};
        SDL_BlitSurface(canvas, &from, row, nullptr);
        SDL_Rect r = osdtest::findColour(row, colour);
        SDL_FreeSurface(row);
        r.x += 220;
        return r;
    }
};

TEST_F(PanelDraw, WidgetsByTheirKindAndStatus) {
    render();
    osdtest::keepPicture(canvas, "panel-widgets");
    EXPECT_EQ(at(40, 40), kPanelBackground);
    // The focus is on the toggle at cell 0: its frame is the focus frame,
    // the others' their block frame.
    EXPECT_EQ(at(81, 91), kFocusColour);
    EXPECT_EQ(at(221, 91), kBlockColour);
    EXPECT_EQ(at(80 + 60, 90 + 60), kOff) << "status 0: icon0, centred";
    EXPECT_EQ(osdtest::findColour(canvas, kOff).x, 80 + 40) << "centred";
    EXPECT_EQ(at(1060 + 60, 90 + 60), kOff) << "status 1 without an icon1: icon0";

    status("t", "1\n");
    render();
    EXPECT_EQ(at(80 + 60, 90 + 60), kOn);

    // The slider: icon1 centred, icon0 in its cell at 30..90, the bar
    // from x + 120 at the middle.
    EXPECT_EQ(at(220 + 270, 90 + 25), kSliderBig);
    EXPECT_EQ(at(220 + 270, 90 + 60), osdtest::kBarFill) << "the bar over it";
    EXPECT_EQ(at(220 + 30 + 10, 90 + 40), kSliderIcon);
    const SDL_Rect bar = fill(osdtest::kBarFill);
    EXPECT_EQ(bar.x, 220 + 120);
    EXPECT_EQ(bar.w, 207);
    EXPECT_EQ(at(220 + 120 + 207, 90 + 60), osdtest::kBarBackground);
    struct Case {
        const char* value;
        int width;
    };
    for (const Case& c : {Case{"900/100", 400}, Case{"-20/100", 15}, Case{"25/50", 207}}) {
        SCOPED_TRACE(c.value);
        status("s", c.value);
        render();
        EXPECT_EQ(fill(osdtest::kBarFill).w, c.width);
        EXPECT_EQ(at(220 + 120 + 401, 90 + 60), kPanelBackground) << "nothing past the bar";
    }

    // The static tile: icon1 centred; icon0 centred without a value...
    EXPECT_EQ(at(780 + 95, 90 + 60), kTileBig);
    EXPECT_EQ(at(780 + 130, 90 + 60), kTileIcon) << "icon0 over it";
    EXPECT_EQ(osdtest::findColour(canvas, kTileIcon).x, 780 + 115);
    EXPECT_EQ(osdtest::findColour(canvas, kWhite).w, 0) << "no text without a value";
    // ...and at the left with one, its text in white from x + 140.
    status("i", "On\n");
    render();
    osdtest::keepPicture(canvas, "panel-widgets-values");
    EXPECT_EQ(osdtest::findColour(canvas, kTileIcon).x, 780 + 45);
    const SDL_Rect text = osdtest::findColour(canvas, kWhite);
    EXPECT_GE(text.x, 780 + 140);
    EXPECT_GT(text.w, 10);
    EXPECT_LT(text.x + text.w, 780 + 260) << "one line, in the tile";
    EXPECT_GE(text.y, 90 + (120 - 32) / 2 - 10);
}

TEST_F(PanelDraw, TheFocusedAndActivatedSliderUsesItsSelectedBar) {
    press(OSD_RIGHT);
    render();
    EXPECT_EQ(at(81, 91), kBlockColour);
    EXPECT_EQ(at(221, 91), kFocusColour);
    EXPECT_EQ(at(220 + 120 + 300, 90 + 60), osdtest::kBarBackgroundFocused);
    EXPECT_EQ(fill(osdtest::kBarFill).w, 207);
    press(KEY_A);
    render();
    EXPECT_EQ(fill(osdtest::kBarFillActive).w, 207);
    EXPECT_EQ(fill(osdtest::kBarFill).w, 0);
}

TEST_F(PanelDraw, ThePanelLayerIsTheCanvasTurned) {
    status("t", "1");
    render();
    ASSERT_GE(tg2d_rotate_90_argb8888(kavlon_get_layer_paddr(kSlotPanelCanvas),
                                      kavlon_get_layer_paddr(kSlotPanelLayer), kCanvasWidth, kCanvasHeight),
              0);
    SDL_Surface* layer = osdtest::slotPicture(kSlotPanelLayer);
    osdtest::keepPicture(layer, "panel-layer");
    // The "on" icon at (120, 130, 40, 40) of the canvas, turned a quarter
    // counter-clockwise into the 720x1280 layer.
    const SDL_Rect on = osdtest::findColour(layer, kOn);
    EXPECT_EQ(std::vector<int>({on.x, on.y, on.w, on.h}), std::vector<int>({130, 1280 - 120 - 40, 40, 40}));
    EXPECT_EQ(images::pixel(layer, 91, 1280 - 81 - 1), kFocusColour);
    SDL_FreeSurface(layer);
}

TEST_F(PanelDraw, WithoutPicturesOnlyWhatIsThereIsDrawn) {
    osd_ui_free_res();
    sandbox::removeAll(std::string(osdtest::kWorkDir) + "/bg.png");
    sandbox::removeAll(std::string(osdtest::kWorkDir) + "/progress_fg.png");
    osd_ui_load_res("");
    render();
    EXPECT_EQ(at(40, 40), 0u) << "a missing bg.png leaves the background clear";
    EXPECT_EQ(at(81, 91), kFocusColour);
    EXPECT_EQ(fill(osdtest::kBarFill).w, 0);
    EXPECT_EQ(at(80 + 60, 90 + 60), kOff);
}

}  // namespace
}  // namespace veilpane
