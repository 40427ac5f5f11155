// The key map: keyboard keys, joystick buttons on release, the hat, the
// stick axes with their gate, and the key tone.
#include <gtest/gtest.h>

#include <vector>

#include "keyslate.h"
#include "support/fixture.h"

using namespace keyslate;

namespace {

class KeyslateKeys : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::useHeadlessSdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        resetAxisGate();
    }
    void TearDown() override {
        if (gKeyChunk)
            Mix_FreeChunk(gKeyChunk);
        gKeyChunk = nullptr;
        Mix_CloseAudio();
        SDL_Quit();
    }

    // A virtual pad as joystick 0: 6 axes, 9 buttons, 1 hat.
    SDL_Joystick* attachPad() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 9, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return pad;
    }
};

TEST_F(KeyslateKeys, KeyboardKeysGiveTheirCodesOnPress) {
    const struct {
        SDL_Keycode key;
        int code;
    } cases[] = {{SDLK_SPACE, KEY_A},
                 {SDLK_LCTRL, KEY_B},
                 {SDLK_LSHIFT, KEY_X},
                 {SDLK_LALT, KEY_Y},
                 {SDLK_UP, KEY_UP},
                 {SDLK_DOWN, KEY_DOWN},
                 {SDLK_LEFT, KEY_LEFT},
                 {SDLK_RIGHT, KEY_RIGHT},
                 {SDLK_RETURN, KEY_START},
                 {SDLK_RCTRL, KEY_SELECT_COIN},
                 {SDLK_ESCAPE, KEY_MENU_KEY},
                 {SDLK_TAB, KEY_HOTKEY1},
                 {SDLK_BACKSPACE, KEY_HOTKEY2},
                 {SDLK_a, KEY_NONE},
                 {SDLK_RALT, KEY_NONE}};
    for (const auto& c : cases) {
        fixture::pushKey(c.key);
        EXPECT_EQ(wait_event(), c.code) << SDL_GetKeyName(c.key);
    }
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&release);
    EXPECT_EQ(wait_event(), KEY_NONE) << "a key release gives no code";
}

TEST_F(KeyslateKeys, JoystickButtonsGiveTheirCodesOnRelease) {
    SDL_Joystick* pad = attachPad();
    ASSERT_NE(pad, nullptr);
    const int codes[] = {KEY_B,       KEY_A,           KEY_Y,     KEY_X,       KEY_HOTKEY1,
                         KEY_HOTKEY2, KEY_SELECT_COIN, KEY_START, KEY_MENU_KEY};
    for (int button = 0; button < 9; ++button) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        EXPECT_EQ(wait_event(), KEY_NONE) << "press of button " << button;
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        EXPECT_EQ(wait_event(), codes[button]) << "release of button " << button;
    }
}

TEST_F(KeyslateKeys, HatDirectionsGiveOneCodePerPress) {
    SDL_Joystick* pad = attachPad();
    ASSERT_NE(pad, nullptr);
    const struct {
        Uint8 hat;
        int code;
    } cases[] = {{SDL_HAT_UP, KEY_UP},         {SDL_HAT_CENTERED, KEY_NONE}, {SDL_HAT_DOWN, KEY_DOWN},
                 {SDL_HAT_CENTERED, KEY_NONE}, {SDL_HAT_LEFT, KEY_LEFT},     {SDL_HAT_RIGHT, KEY_RIGHT},
                 {SDL_HAT_RIGHTUP, KEY_NONE}};
    for (const auto& c : cases) {
        SDL_JoystickSetVirtualHat(pad, 0, c.hat);
        EXPECT_EQ(wait_event(), c.code) << "hat " << int(c.hat);
    }
}

TEST_F(KeyslateKeys, AxesBeyondHalfOfFullScaleGiveDirections) {
    const struct {
        Uint8 axis;
        Sint16 value;
        int code;
    } cases[] = {{0, -20000, KEY_LEFT}, {0, 20000, KEY_RIGHT}, {3, -32768, KEY_LEFT}, {3, 32767, KEY_RIGHT},
                 {1, -20000, KEY_UP},   {1, 20000, KEY_DOWN},  {4, -20000, KEY_UP},   {4, 20000, KEY_DOWN},
                 {0, 16384, KEY_NONE},  {0, 16385, KEY_RIGHT}, {1, -16384, KEY_NONE}, {1, -16385, KEY_UP},
                 {2, 32767, KEY_NONE},  {5, 32767, KEY_NONE},  {0, 0, KEY_NONE}};
    for (const auto& c : cases) {
        resetAxisGate();
        fixture::pushAxis(c.axis, c.value);
        EXPECT_EQ(wait_event(), c.code) << "axis " << int(c.axis) << " at " << c.value;
    }
}

TEST(KeyslateAxisGate, PassesOneMovementPer150Milliseconds) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    const struct {
        uint64_t ms;
        Uint8 axis;
        Sint16 value;
        int code;
    } steps[] = {
        {1000, 0, 30000, KEY_RIGHT},                               // the first always passes
        {1001, 0, 30000, KEY_NONE},  {1149, 1, -30000, KEY_NONE},  // one gate for every axis
        {1150, 1, -30000, KEY_UP},   {1200, 0, 1000, KEY_NONE},    // small values never pass
        {1299, 4, 30000, KEY_NONE},  {1300, 4, 30000, KEY_DOWN},
    };
    AxisGate gate;
    for (const auto& s : steps) {
        event.jaxis.axis = s.axis;
        event.jaxis.value = s.value;
        EXPECT_EQ(mapEvent(event, gate, s.ms), s.code) << "at " << s.ms << " ms";
    }

    // A stick held down, reporting every 10 ms for a second.
    AxisGate held;
    event.jaxis.axis = 1;
    event.jaxis.value = 32767;
    std::vector<uint64_t> moves;
    for (uint64_t ms = 5000; ms < 6000; ms += 10) {
        if (mapEvent(event, held, ms) == KEY_DOWN)
            moves.push_back(ms - 5000);
    }
    EXPECT_EQ(moves, (std::vector<uint64_t>{0, 150, 300, 450, 600, 750, 900}));
}

TEST_F(KeyslateKeys, KeyTonePlaysForHatAndButtonPressesOnly) {
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 64), 0) << Mix_GetError();
    // A second of silence: still playing when the test looks.
    static Uint8 silence[44100 * 4] = {};
    gKeyChunk = Mix_QuickLoad_RAW(silence, sizeof silence);
    ASSERT_NE(gKeyChunk, nullptr);
    SDL_Joystick* pad = attachPad();
    ASSERT_NE(pad, nullptr);

    const struct {
        const char* what;
        void (*act)(SDL_Joystick*);
        bool tone;
    } cases[] = {
        {"button press", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 1, SDL_PRESSED); }, true},
        {"button release", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 1, SDL_RELEASED); }, false},
        {"hat press", [](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_UP); }, true},
        {"hat centred", [](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_CENTERED); }, false},
        {"keyboard key", [](SDL_Joystick*) { fixture::pushKey(SDLK_SPACE); }, false},
    };
    for (const auto& c : cases) {
        Mix_HaltChannel(-1);
        c.act(pad);
        wait_event();
        EXPECT_EQ(Mix_Playing(-1) > 0, c.tone) << c.what;
    }
}

}  // namespace
