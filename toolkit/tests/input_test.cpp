// wait_event over events pushed into SDL's queue: the pad's buttons, hat and
// sticks, the keyboard, user events, the hot-key suppression, the grab and
// display-panel flags and the key tone.
#include "panora/input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "headless.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

using events::axis;
using events::buttonDown;
using events::buttonUp;
using events::hat;
using events::keyDown;
using events::keyUp;

namespace {

const char kGrabFlag[] = "/tmp/padrelay/grab";
const char kPanelFlag[] = "/tmp/kavlon_osd/dezu_show_up";

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        sandbox::removeAll(kPanelFlag);
        // A change of the grab flag clears the hot keys: come and go once.
        sandbox::writeFile(kGrabFlag, "");
        wait_event();
        sandbox::removeAll(kGrabFlag);
        wait_event();
        events::flush();
        reset_repeat_key();
    }
    void TearDown() override {
        reset_repeat_key();
        events::flush();
    }

    // Pushes the event and reads it back through wait_event.
    int codeOf(const SDL_Event& event, SDL_Event* copy = nullptr) {
        events::push(event);
        return wait_event(copy);
    }

    stepped::SteppedClock clock;
};

struct EventCase {
    const char* what;
    SDL_Event event;
    int code;
};

TEST_F(InputTest, EachEventGivesItsCode) {
    const EventCase cases[] = {
        {"hat up", hat(SDL_HAT_UP), KEY_UP},
        {"hat right", hat(SDL_HAT_RIGHT), KEY_RIGHT},
        {"hat down", hat(SDL_HAT_DOWN), KEY_DOWN},
        {"hat left", hat(SDL_HAT_LEFT), KEY_LEFT},
        {"hat centred", hat(SDL_HAT_CENTERED), 0},
        {"hat diagonal", hat(SDL_HAT_RIGHTUP), 0},
        {"button 0 released", buttonUp(0), KEY_B},
        {"button 1 released", buttonUp(1), KEY_A},
        {"button 2 released", buttonUp(2), KEY_Y},
        {"button 3 released", buttonUp(3), KEY_X},
        {"button 4 (L) released", buttonUp(4), KEY_HOTKEY1},
        {"button 5 (R) released", buttonUp(5), KEY_HOTKEY2},
        {"button 6 (SELECT) released", buttonUp(6), KEY_SELECT_COIN},
        {"button 7 (START) released", buttonUp(7), KEY_START},
        {"button 8 released", buttonUp(8), KEY_MENU_KEY},
        {"button 9 released", buttonUp(9), 0},
        {"button 1 pressed", buttonDown(1), 0},
        {"arrow right pressed", keyDown(SDLK_RIGHT), KEY_RIGHT},
        {"arrow left pressed", keyDown(SDLK_LEFT), KEY_LEFT},
        {"arrow down pressed", keyDown(SDLK_DOWN), KEY_DOWN},
        {"arrow up pressed", keyDown(SDLK_UP), KEY_UP},
        {"arrow up released", keyUp(SDLK_UP), 0},
        {"space released", keyUp(SDLK_SPACE), KEY_A},
        {"left ctrl released", keyUp(SDLK_LCTRL), KEY_B},
        {"left shift released", keyUp(SDLK_LSHIFT), KEY_X},
        {"left alt released", keyUp(SDLK_LALT), KEY_Y},
        {"tab released", keyUp(SDLK_TAB), KEY_HOTKEY1},
        {"backspace released", keyUp(SDLK_BACKSPACE), KEY_HOTKEY2},
        {"right ctrl released", keyUp(SDLK_RCTRL), KEY_SELECT_COIN},
        {"return released", keyUp(SDLK_RETURN), KEY_START},
        {"escape released", keyUp(SDLK_ESCAPE), KEY_MENU_KEY},
        {"space pressed", keyDown(SDLK_SPACE), 0},
        {"another key released", keyUp(SDLK_q), 0},
        {"power key pressed", keyDown(SDLK_POWER), 0},
        {"user event", events::user(EVENT_PLAY_COMPLETE), EVENT_PLAY_COMPLETE},
        {"user event of a program's own", events::user(KEY_MAX_KEY + 7), KEY_MAX_KEY + 7},
        {"quit event", events::ofType(SDL_QUIT), 0},
        {"window event", events::ofType(SDL_WINDOWEVENT), 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codeOf(c.event), c.code);
    }
    EXPECT_EQ(wait_event(), 0) << "nothing left: 0";
}

TEST_F(InputTest, SticksAndTriggersGiveCodesPastHalfWayAtMostEvery150Ms) {
    struct AxisCase {
        const char* what;
        int advance;  // ms before the event
        SDL_Event event;
        int code;
    };
    const AxisCase cases[] = {
        {"exactly half way is nothing", 1000, axis(0, 16384), 0},
        {"left stick right", 0, axis(0, 16385), KEY_RIGHT},
        {"150 ms later: too soon", 150, axis(0, 32767), 0},
        {"151 ms after the last code", 1, axis(0, 32767), KEY_RIGHT},
        {"one gap for all axes", 50, axis(1, -20000), 0},
        {"left stick left", 1000, axis(0, -32768), KEY_LEFT},
        {"right stick right", 1000, axis(3, 20000), KEY_RIGHT},
        {"left stick down", 1000, axis(1, 20000), KEY_DOWN},
        {"right stick up", 1000, axis(4, -20000), KEY_UP},
        {"L2 trigger", 1000, axis(2, 20000), KEY_HOTKEY3},
        {"R2 trigger", 1000, axis(5, 20000), KEY_HOTKEY4},
        {"a trigger pushed back is nothing", 1000, axis(2, -20000), 0},
        {"...and does not hold back the next code", 1, axis(5, 20000), KEY_HOTKEY4},
        {"another axis", 1000, axis(6, 30000), 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        clock.advance(c.advance);
        EXPECT_EQ(codeOf(c.event), c.code);
    }
    // Stick codes do not repeat by themselves.
    for (int key = KEY_UP; key <= KEY_RIGHT; ++key) EXPECT_EQ(panoraKeyRepeat().pressedTime(key), 0) << key;
}

TEST_F(InputTest, SystemCombinationsKeepLRAndStartQuiet) {
    struct Sequence {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<int> codes;
    };
    const Sequence cases[] = {
        {"L released while SELECT is held",
         {buttonDown(6), buttonUp(4), buttonUp(6)},
         {0, 0, KEY_SELECT_COIN}},
        {"R released while START is held", {buttonDown(7), buttonUp(5), buttonUp(7)}, {0, 0, KEY_START}},
        {"START with L: neither the L nor the START release, then START works again",
         {buttonDown(7), buttonDown(4), buttonUp(4), buttonUp(7), buttonDown(7), buttonUp(7)},
         {0, 0, 0, 0, 0, KEY_START}},
        {"START with R: SELECT released meanwhile gives nothing",
         {buttonDown(7), buttonDown(5), buttonDown(6), buttonUp(6), buttonUp(5), buttonUp(7)},
         {0, 0, 0, 0, 0, 0}},
        {"L pressed without START is no combination",
         {buttonDown(4), buttonDown(7), buttonUp(7), buttonUp(4)},
         {0, 0, KEY_START, KEY_HOTKEY1}},
        {"the keyboard's START and L",
         {keyDown(SDLK_RETURN), keyDown(SDLK_TAB), keyUp(SDLK_TAB), keyUp(SDLK_RETURN), keyDown(SDLK_RETURN),
          keyUp(SDLK_RETURN)},
         {0, 0, 0, 0, 0, KEY_START}},
        {"the keyboard's START and R",
         {keyDown(SDLK_RETURN), keyDown(SDLK_BACKSPACE), keyUp(SDLK_BACKSPACE), keyUp(SDLK_RETURN)},
         {0, 0, 0, 0}},
        {"the keyboard's SELECT and R",
         {keyDown(SDLK_RCTRL), keyUp(SDLK_BACKSPACE), keyUp(SDLK_RCTRL)},
         {0, 0, KEY_SELECT_COIN}},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> got;
        for (const SDL_Event& event : c.events) got.push_back(codeOf(event));
        EXPECT_EQ(got, c.codes);
    }
}

TEST_F(InputTest, GrabFlagComingOrGoingForgetsHeldButtons) {
    EXPECT_EQ(codeOf(buttonDown(7)), 0);
    sandbox::writeFile(kGrabFlag, "");
    EXPECT_EQ(codeOf(buttonUp(4)), KEY_HOTKEY1) << "START's release was lost while grabbed";
    EXPECT_EQ(codeOf(buttonDown(6)), 0);
    EXPECT_EQ(codeOf(buttonUp(5)), 0) << "SELECT held, the flag unchanged";
    sandbox::removeAll(kGrabFlag);
    EXPECT_EQ(codeOf(buttonUp(5)), KEY_HOTKEY2);
}

TEST_F(InputTest, EventsAreDroppedUncopiedWhileTheDisplayPanelIsShown) {
    int folder = 0;
    sandbox::writeFile(kPanelFlag, "");
    for (const SDL_Event& event : {events::user(EVENT_CHDIR, &folder), buttonUp(1), hat(SDL_HAT_UP)}) {
        SDL_Event copy = events::ofType(SDL_FIRSTEVENT);
        EXPECT_EQ(codeOf(event, &copy), 0);
        EXPECT_EQ(copy.type, SDL_FIRSTEVENT);
    }
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "taken, not left";
    EXPECT_EQ(panoraKeyRepeat().pressedTime(KEY_UP), 0);

    sandbox::removeAll(kPanelFlag);
    SDL_Event copy;
    EXPECT_EQ(codeOf(events::user(EVENT_CHDIR, &folder), &copy), EVENT_CHDIR);
    EXPECT_EQ(copy.type, SDL_USEREVENT);
    EXPECT_EQ(copy.user.code, EVENT_CHDIR);
    EXPECT_EQ(copy.user.data1, &folder);
}

TEST_F(InputTest, JoystickComingOrGoingCallsTheProgramsHook) {
    int before = events::initJoyStickCalls;
    EXPECT_EQ(codeOf(events::ofType(SDL_JOYDEVICEADDED)), 0);
    EXPECT_EQ(codeOf(events::ofType(SDL_JOYDEVICEREMOVED)), 0);
    EXPECT_EQ(events::initJoyStickCalls, before + 2);
}

// The dummy audio driver plays in real time, so a long chunk is still
// playing when the test looks.
class KeyToneTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0)
            GTEST_SKIP() << "no audio: " << SDL_GetError();
        mSamples.assign(44100 * 2 * 10, 0);
        mChunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(mSamples.data()),
                                   static_cast<Uint32>(mSamples.size() * sizeof(Sint16)));
        ASSERT_NE(mChunk, nullptr) << Mix_GetError();
        events::flush();  // the audio device's arrival
    }
    void TearDown() override {
        gKeyChunk = nullptr;
        if (mChunk) {
            Mix_HaltChannel(-1);
            Mix_FreeChunk(mChunk);
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        InputTest::TearDown();
    }
    // Whether the event sounded the tone.
    bool toneFor(const SDL_Event& event) {
        Mix_HaltChannel(-1);
        codeOf(event);
        return Mix_Playing(-1) > 0;
    }

    std::vector<Sint16> mSamples;
    Mix_Chunk* mChunk = nullptr;
};

TEST_F(KeyToneTest, PressesSoundTheToneWhenTheProgramSetOne) {
    struct ToneCase {
        const char* what;
        SDL_Event event;
        bool tone;
    };
    const ToneCase cases[] = {
        {"hat up", hat(SDL_HAT_UP), true},
        {"hat diagonal", hat(SDL_HAT_LEFTDOWN), true},
        {"hat centred", hat(SDL_HAT_CENTERED), false},
        {"button pressed", buttonDown(3), true},
        {"button released", buttonUp(3), false},
        {"power key pressed", keyDown(SDLK_POWER), true},
        {"power key held (repeat)", keyDown(SDLK_POWER, true), false},
        {"return pressed", keyDown(SDLK_RETURN), false},
        {"stick", axis(0, 30000), false},
        {"user event", events::user(EVENT_REFRESH), false},
    };
    gKeyChunk = mChunk;
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toneFor(c.event), c.tone);
    }
    gKeyChunk = nullptr;
    EXPECT_FALSE(toneFor(buttonDown(3))) << "no chunk, no tone";

    // A repeat sent by the repeat thread sounds it too.
    gKeyChunk = mChunk;
    EXPECT_EQ(codeOf(hat(SDL_HAT_DOWN)), KEY_DOWN);
    Mix_HaltChannel(-1);
    EXPECT_EQ(panoraKeyRepeat().pass(clock.now() + 501), 1);
    EXPECT_GT(Mix_Playing(-1), 0);
}

}  // namespace
