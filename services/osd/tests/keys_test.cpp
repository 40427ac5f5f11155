// The panel's keys: SDL joystick events as keys, through the input thread
// into the pending key, then the key's action on the focused or activated
// widget, with and without B as the confirm key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daemon.h"
#include "layers.h"
#include "panel.h"
#include "panel_fixture.h"
#include "statora/keyshm.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "widgets.h"

namespace veilpane {
namespace {

using osdtest::scriptCalls;
using Calls = std::vector<std::string>;

constexpr int KEY_A = 1, KEY_B = 2, KEY_X = 3, KEY_Y = 4;

SDL_Event hat(Uint8 value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

SDL_Event button(Uint8 number, bool released) {
    SDL_Event e{};
    e.type = released ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN;
    e.jbutton.button = number;
    e.jbutton.state = released ? SDL_RELEASED : SDL_PRESSED;
    return e;
}

TEST(Keys, EventsGiveTheKeysOfTheVirtualPad) {
    struct Case {
        const char* what;
        SDL_Event event;
        int key;
    };
    SDL_Event keyboard{};
    keyboard.type = SDL_KEYUP;
    const Case cases[] = {
        {"hat up", hat(SDL_HAT_UP), OSD_UP},
        {"hat right", hat(SDL_HAT_RIGHT), OSD_RIGHT},
        {"hat down", hat(SDL_HAT_DOWN), OSD_DOWN},
        {"hat left", hat(SDL_HAT_LEFT), OSD_LEFT},
        {"hat centred", hat(SDL_HAT_CENTERED), 0},
        {"hat up and right", hat(SDL_HAT_RIGHTUP), 0},
        {"hat down and left", hat(SDL_HAT_LEFTDOWN), 0},
        {"button 1 (key 305, A) released", button(1, true), KEY_A},
        {"button 0 (key 304, B) released", button(0, true), KEY_B},
        {"button 3 (key 308, X) released", button(3, true), KEY_X},
        {"button 2 (key 307, Y) released", button(2, true), KEY_Y},
        {"button 1 pressed", button(1, false), 0},
        {"button 0 pressed", button(0, false), 0},
        {"button 4 released", button(4, true), 0},
        {"a keyboard key", keyboard, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(osd_event_key(c.event), c.key);
    }
}

class PanelKeys : public osdtest::PanelTest {
protected:
    void SetUp() override {
        osdtest::PanelTest::SetUp();
        sandbox::removeAll("/tmp/w");
        sandbox::makeDirs("/tmp/w");
    }
    // A toggle first (focused), then a slider, each with a recording
    // control script.
    void twoWidgets() {
        osdtest::makePackage("t", osdtest::widgetConfig("toggle", "t", 1, 1, R"("launch":"t.sh")"));
        osdtest::makeScript("t", "t.sh", "t");
        osdtest::makePackage("s", osdtest::widgetConfig("slider", "s", 4, 1, R"("launch":"s.sh")"));
        osdtest::makeScript("s", "s.sh", "s");
        osdtest::writeLayout({"t", "s"});
        startPanel();
        ASSERT_EQ(std::string(osd_layout_get_focus_wg()->package), "t");
    }
    // Whether the panel was closed since it was shown: its hide applied.
    static bool closed() {
        while (kavlon_layer_apply_next(kPanelLayer)) {
        }
        return !kavlon_osd_is_actived();
    }
};

TEST_F(PanelKeys, TheInputThreadLeavesThePendingKeyWhileThePanelIsShown) {
    do_osd_input_thread();
    showPanel(true);
    for (const SDL_Event& e : {hat(SDL_HAT_DOWN), button(0, false), button(1, true)}) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
    // The press gives nothing; the release of A replaces the unhandled down.
    EXPECT_TRUE(sandbox::waitUntil([] { return osd_pending_key() == KEY_A; }));
    EXPECT_EQ(osd_input(), 1);
    EXPECT_EQ(osd_pending_key(), 0);

    // Hidden: dropped.
    showPanel(false);
    EXPECT_FALSE(osd_input_event(button(1, true)));
    EXPECT_EQ(osd_pending_key(), 0);
}

TEST_F(PanelKeys, AJoystickComingIsOpenedAndItsButtonsGiveKeys) {
    do_osd_input_thread();
    showPanel(true);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 11, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED), 0);
    EXPECT_TRUE(sandbox::waitUntil([pad] { return SDL_JoystickGetButton(pad, 0) == 1; }));
    EXPECT_EQ(osd_pending_key(), 0) << "a press gives nothing";
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED), 0);
    EXPECT_TRUE(sandbox::waitUntil([] { return osd_pending_key() == KEY_B; }));
    ASSERT_EQ(SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFT), 0);
    EXPECT_TRUE(sandbox::waitUntil([] { return osd_pending_key() == OSD_LEFT; }));
    SDL_JoystickClose(pad);
    osd_stop_input_thread();
    SDL_JoystickDetachVirtual(index);
}

TEST_F(PanelKeys, ConfirmAndCancelByTheConfirmSetting) {
    ASSERT_NO_FATAL_FAILURE(twoWidgets());
    struct Case {
        int bConfirm, key;
        bool confirmed, closed;
    };
    const Case cases[] = {
        {0, KEY_A, true, false}, {0, KEY_B, false, true},  {1, KEY_A, false, true},
        {1, KEY_B, true, false}, {0, KEY_X, false, false}, {1, KEY_Y, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("confirm setting " + std::to_string(c.bConfirm) + ", key " + std::to_string(c.key));
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirm);
        showPanel(true);
        const size_t before = scriptCalls("t").size();
        press(c.key);
        EXPECT_EQ(scriptCalls("t").size() - before, c.confirmed ? 1u : 0u);
        EXPECT_EQ(closed(), c.closed);
    }
    EXPECT_EQ(scriptCalls("t").back(), "[toggle]");
}

TEST_F(PanelKeys, AnActivatedSliderStaysActivatedAcrossACloseAndAnOpen) {
    ASSERT_NO_FATAL_FAILURE(twoWidgets());
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    showPanel(true);
    press(OSD_RIGHT);
    press(KEY_B);  // confirm with B
    ASSERT_EQ(std::string(osd_layout_get_active_wg()->package), "s");

    osd_close_panel();
    ASSERT_TRUE(closed());
    osd_open_panel();
    showPanel(true);
    press(OSD_LEFT);
    press(OSD_RIGHT);
    EXPECT_EQ(scriptCalls("s"), (Calls{"[]", "[0]", "[1]"}));
    EXPECT_EQ(std::string(osd_layout_get_focus_wg()->package), "s");

    press(KEY_A);  // cancel with A: deactivates, the panel stays
    EXPECT_EQ(osd_layout_get_active_wg(), nullptr);
    EXPECT_FALSE(closed());
    press(KEY_A);  // nothing left to deactivate: closes
    EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace veilpane
