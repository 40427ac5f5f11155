// The launcher's input on pushed SDL events and SDL's virtual joystick: the
// codes of pad, keyboard and user events, the display panel's drop, the
// sticks by "usejoystick", the triggers, the held power key, the key tone,
// the audio re-open and the joystick hooks.
#include "portico/input.h"

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events.h"
#include "fakemixer.h"
#include "headless.h"
#include "panora/inputcore.h"
#include "portico/events.h"
#include "portico/settings.h"
#include "portico/system/bluetooth.h"
#include "portico/window.h"
#include "steppedclock.h"
#include "testsupport/sandbox.h"

namespace {

class LauncherInput : public testing::Test {
protected:
    void SetUp() override {
        headless::initSdl();
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        events::flush();
        reset_repeat_key();
        gUseJoystick = 0;
        gEnableKeyTone = 0;
        sPoweroffdialogshow = false;
    }
    void TearDown() override {
        drain();
        reset_repeat_key();
        portico::loopHooks() = portico::LoopHooks();
        UninitKeyShm(&gShmInfo);
    }
    // wait_event on each event pushed alone (whatever SDL queued itself
    // before, such as the audio device's events, dropped); the codes in
    // order.
    static std::vector<int> codesOf(const std::vector<SDL_Event>& input) {
        std::vector<int> codes;
        for (const SDL_Event& event : input) {
            events::flush();
            events::push(event);
            codes.push_back(wait_event());
        }
        return codes;
    }
    // wait_event while events wait: each event's type and code.
    static std::vector<std::pair<Uint32, int>> takeAll() {
        std::vector<std::pair<Uint32, int>> taken;
        SDL_PumpEvents();
        for (int i = 0;
             i < 100 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i) {
            SDL_Event ev;
            SDL_zero(ev);
            int code = wait_event(&ev);
            taken.emplace_back(ev.type, code);
        }
        return taken;
    }
    // Takes whatever waits, so no hot key stays held for the next test.
    static void drain() {
        for (int i = 0;
             i < 1000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
            wait_event();
    }

    stepped::SteppedClock clock;
};

using events::axis;
using events::buttonDown;
using events::buttonUp;
using events::hat;
using events::keyDown;
using events::keyUp;
using events::user;

struct InputCase {
    const char* what;
    std::vector<SDL_Event> input;
    std::vector<int> codes;
};

TEST_F(LauncherInput, EventsGiveTheirCodes) {
    const InputCase cases[] = {
        {"the hat's four directions; centred and diagonal give nothing",
         {hat(SDL_HAT_UP), hat(SDL_HAT_RIGHT), hat(SDL_HAT_DOWN), hat(SDL_HAT_LEFT), hat(SDL_HAT_CENTERED),
          hat(SDL_HAT_RIGHTUP)},
         {5, 8, 6, 7, 0, 0}},
        {"buttons give their code when released, nothing when pressed",
         {buttonDown(1), buttonUp(0), buttonUp(1), buttonUp(2), buttonUp(3), buttonUp(4), buttonUp(5),
          buttonUp(6), buttonUp(7), buttonUp(8), buttonUp(9)},
         {0, 2, 1, 4, 3, 12, 13, 10, 9, 11, 0}},
        {"START held: R and the START release give nothing; the next START gives 9",
         {buttonDown(7), buttonDown(5), buttonUp(5), buttonUp(7), buttonDown(7), buttonUp(7)},
         {0, 0, 0, 0, 0, 9}},
        {"SELECT held: L gives nothing, SELECT still gives 10",
         {buttonDown(6), buttonDown(4), buttonUp(4), buttonUp(6)},
         {0, 0, 0, 10}},
        {"the keyboard's arrows on their press, the buttons' keys on their release",
         {keyDown(SDLK_LEFT), keyDown(SDLK_RIGHT), keyDown(SDLK_UP), keyDown(SDLK_DOWN), keyDown(SDLK_SPACE),
          keyUp(SDLK_SPACE), keyUp(SDLK_LCTRL), keyUp(SDLK_LSHIFT), keyUp(SDLK_LALT), keyUp(SDLK_ESCAPE),
          keyUp(SDLK_e), keyUp(SDLK_t), keyUp(SDLK_RCTRL), keyUp(SDLK_RETURN), keyUp(SDLK_a)},
         {7, 8, 5, 6, 0, 1, 2, 3, 4, 11, 14, 15, 10, 9, 0}},
        {"Return held: Tab and the Return release give nothing",
         {keyDown(SDLK_RETURN), keyDown(SDLK_TAB), keyUp(SDLK_TAB), keyUp(SDLK_RETURN), keyUp(SDLK_TAB)},
         {0, 0, 0, 0, 12}},
        {"user events give their code; the quit event and others nothing",
         {user(33), user(57), user(61), events::ofType(SDL_QUIT), events::ofType(SDL_MOUSEMOTION)},
         {33, 57, 61, 0, 0}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codesOf(c.input), c.codes);
    }
    // Nothing waiting: 0 at once.
    EXPECT_EQ(wait_event(), 0);
}

TEST_F(LauncherInput, TakenEventIsCopiedWhole) {
    int marker = 0;
    events::push(user(portico::EVENT_CHDIR, &marker));
    SDL_Event ev;
    SDL_zero(ev);
    EXPECT_EQ(wait_event(&ev), portico::EVENT_CHDIR);
    EXPECT_EQ(ev.type, static_cast<Uint32>(SDL_USEREVENT));
    EXPECT_EQ(ev.user.data1, &marker);
}

TEST_F(LauncherInput, DisplayPanelSwallowsEveryEventUncopied) {
    sandbox::writeFile(kDisplayPanelFlag, "");
    SDL_Event ev;
    SDL_zero(ev);
    for (const SDL_Event& event : {hat(SDL_HAT_UP), buttonUp(1), keyUp(SDLK_SPACE),
                                   user(portico::EVENT_BATTERY), user(portico::EVENT_HOTPLUG)}) {
        events::push(event);
        EXPECT_EQ(wait_event(&ev), 0);
        EXPECT_EQ(ev.type, 0u);
    }
    EXPECT_EQ(launcherKeyRepeat().pressedTime(KEY_UP), 0);
    sandbox::removeAll(kDisplayPanelFlag);
    EXPECT_EQ(codesOf({user(portico::EVENT_BATTERY)}), std::vector<int>{19});
}

TEST_F(LauncherInput, GrabFlagComingClearsTheHeldStart) {
    events::push(buttonDown(7));
    wait_event();
    sandbox::writeFile(kInputGrabFlag, "");
    // The START release was lost while the display daemon held the pad.
    EXPECT_EQ(codesOf({buttonUp(5)}), std::vector<int>{13});
    sandbox::removeAll(kInputGrabFlag);
}

TEST_F(LauncherInput, TriggersGiveTheirCodeAgainOnlyAfterAPause) {
    struct Motion {
        int64_t after;  // ms after the one before
        Uint8 axis;
        Sint16 value;
        int code;
    };
    const Motion motions[] = {
        {0, 5, 20000, KEY_HOTKEY4},  {10, 5, 30000, 0},  {66, 5, 30000, 0},
        {67, 5, 30000, KEY_HOTKEY4}, {67, 5, 10, 0},     {0, 2, 11, KEY_HOTKEY3},
        {30, 5, 32767, 0},           {200, 2, -5000, 0}, {70, 2, 12000, KEY_HOTKEY3},
    };
    for (const Motion& m : motions) {
        SCOPED_TRACE("axis " + std::to_string(m.axis) + " at " + std::to_string(m.value));
        clock.advance(m.after);
        EXPECT_EQ(codesOf({axis(m.axis, m.value)}), std::vector<int>{m.code});
    }

    // Continuous motion every 10 ms for 300 ms: one code.
    clock.advance(100);
    int given = 0;
    for (int i = 0; i < 30; ++i) {
        clock.advance(10);
        given += codesOf({axis(5, static_cast<Sint16>(15000 + i))})[0] == KEY_HOTKEY4;
    }
    EXPECT_EQ(given, 1);
}

TEST_F(LauncherInput, SticksMoveTheCursorByTheirSetting) {
    struct StickCase {
        int mode;
        Uint8 axis;
        Sint16 value;
        int code;
    };
    const StickCase cases[] = {
        {0, 0, 32767, 0},  {0, 4, -32767, 0}, {1, 0, 32767, 8},  {1, 0, -20000, 7}, {1, 1, 10001, 6},
        {1, 1, -32767, 5}, {1, 3, 32767, 0},  {1, 4, 32767, 0},  {2, 3, 32767, 8},  {2, 4, -32767, 5},
        {2, 0, 32767, 0},  {2, 1, 32767, 0},  {3, 0, -32767, 7}, {3, 3, 32767, 8},  {3, 1, 32767, 6},
        {3, 4, -32767, 5}, {1, 0, 10000, 0},  {3, 2, 5, 0},      {4, 0, 32767, 0},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", axis " + std::to_string(c.axis) + " at " +
                     std::to_string(c.value));
        gUseJoystick = c.mode;
        // From the centre, so no direction is held before.
        codesOf({axis(c.axis, 0)});
        EXPECT_EQ(codesOf({axis(c.axis, c.value)}), std::vector<int>{c.code});
        codesOf({axis(c.axis, 0)});
    }
}

TEST_F(LauncherInput, HeldStickRepeatsFromTheRepeatThreadUntilCentred) {
    gUseJoystick = 1;
    uint64_t pressed = clock.now();
    EXPECT_EQ(codesOf({axis(0, 32767), axis(0, 30000), axis(0, 32767)}), (std::vector<int>{8, 0, 0}));
    EXPECT_EQ(launcherKeyRepeat().pressedTime(KEY_RIGHT), static_cast<int64_t>(pressed));

    // The repeat thread's look: nothing at 500 ms, the first repeat after.
    KeyRepeat& repeat = launcherKeyRepeat();
    EXPECT_EQ(repeat.pass(pressed + 500), 0);
    EXPECT_EQ(repeat.pass(pressed + 501), 1);
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{KEY_RIGHT});

    // The other axis moving within the centre keeps it; centring ends it.
    codesOf({axis(1, 2000)});
    EXPECT_NE(repeat.pressedTime(KEY_RIGHT), 0);
    codesOf({axis(0, 100)});
    EXPECT_EQ(repeat.pressedTime(KEY_RIGHT), 0);
    EXPECT_EQ(repeat.pass(pressed + 5000), 0);

    // A stick flicked across gives the new direction, and back again.
    EXPECT_EQ(codesOf({axis(0, 32767), axis(0, -32767), axis(0, 32767)}), (std::vector<int>{8, 7, 8}));
    EXPECT_NE(repeat.pressedTime(KEY_RIGHT), 0);
    EXPECT_EQ(repeat.pressedTime(KEY_LEFT), 0);
}

TEST_F(LauncherInput, ButtonPressNotReleaseStopsTheHatRepeat) {
    KeyRepeat& repeat = launcherKeyRepeat();
    codesOf({hat(SDL_HAT_DOWN)});
    ASSERT_NE(repeat.pressedTime(KEY_DOWN), 0);
    codesOf({buttonUp(1)});
    EXPECT_NE(repeat.pressedTime(KEY_DOWN), 0);
    codesOf({buttonDown(1)});
    EXPECT_EQ(repeat.pressedTime(KEY_DOWN), 0);
    codesOf({buttonUp(1)});
}

int sDialogs = 0;
int sDialogInits = 0;

class PowerDialog : public KavlosWindow {
public:
    PowerDialog() { type = -1; }
    int eventHandling() override { return 0; }
    void draw() override {}
    void quit() override {}
    void init() override { ++sDialogInits; }
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

TEST_F(LauncherInput, PowerKeyHeldPast1500MsOpensOneDialog) {
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    sDialogs = sDialogInits = 0;
    portico::loopHooks().powerOffDialog = [] {
        ++sDialogs;
        return static_cast<KavlosWindow*>(new PowerDialog);
    };
    struct Press {
        int64_t after;
        bool repeat;
        int code;
    };
    const Press presses[] = {{0, false, 0}, {500, true, 0}, {500, true, 0},  {500, true, 0},
                             {1, true, 25}, {100, true, 0}, {2000, true, 0}, {0, false, 0}};
    for (const Press& p : presses) {
        clock.advance(p.after);
        EXPECT_EQ(codesOf({keyDown(SDLK_POWER, p.repeat)}), std::vector<int>{p.code});
    }
    EXPECT_EQ(sDialogs, 1);
    EXPECT_EQ(sDialogInits, 1);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_TRUE(sPoweroffdialogshow);

    // Its action or cancel clears the mark: the next hold opens it again;
    // a release in between restarts the count.
    sPoweroffdialogshow = false;
    clock.advance(10);
    codesOf({keyDown(SDLK_POWER)});
    clock.advance(1400);
    EXPECT_EQ(codesOf({keyDown(SDLK_POWER, true)}), std::vector<int>{0});
    clock.advance(101);
    EXPECT_EQ(codesOf({keyDown(SDLK_POWER, true)}), std::vector<int>{25});
    EXPECT_EQ(stack.size(), 2u);

    for (KavlosWindow* window : stack) delete window;
    gWinList = nullptr;
}

TEST_F(LauncherInput, PowerKeyWithoutTheDialogsOpensNothing) {
    std::vector<KavlosWindow*> stack;
    gWinList = &stack;
    codesOf({keyDown(SDLK_POWER)});
    clock.advance(2000);
    EXPECT_EQ(codesOf({keyDown(SDLK_POWER, true)}), std::vector<int>{0});
    EXPECT_TRUE(stack.empty());
    EXPECT_FALSE(sPoweroffdialogshow);
    gWinList = nullptr;
}

// The audio output open on SDL's dummy driver, and a click of one second.
class LauncherSound : public LauncherInput {
protected:
    void SetUp() override {
        LauncherInput::SetUp();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 64), 0) << Mix_GetError();
        click.resize(44100 * 4);
        gKeyChunk = Mix_QuickLoad_RAW(click.data(), static_cast<Uint32>(click.size()));
        ASSERT_NE(gKeyChunk, nullptr);
        smixeropend = true;
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        Mix_FreeChunk(gKeyChunk);
        gKeyChunk = nullptr;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        smixeropend = true;
        LauncherInput::TearDown();
    }
    std::vector<Uint8> click;
};

TEST_F(LauncherSound, KeyToneFollowsItsSettingAndTheOpenOutput) {
    struct ToneCase {
        const char* what;
        SDL_Event event;
        int keyTone;
        bool open;
        bool plays;
    };
    const ToneCase cases[] = {
        {"hat moved", hat(SDL_HAT_UP), 1, true, true},
        {"hat centred", hat(SDL_HAT_CENTERED), 1, true, false},
        {"button pressed", buttonDown(0), 1, true, true},
        {"button released", buttonUp(0), 1, true, false},
        {"power key pressed", keyDown(SDLK_POWER), 1, true, true},
        {"power key held", keyDown(SDLK_POWER, true), 1, true, false},
        {"a user event", user(portico::EVENT_BATTERY), 1, true, false},
        {"key tone off", buttonDown(0), 0, true, false},
        {"output closed", buttonDown(0), 1, false, false},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mix_HaltChannel(-1);
        gEnableKeyTone = c.keyTone;
        smixeropend = c.open;
        codesOf({c.event});
        EXPECT_EQ(Mix_Playing(-1) > 0, c.plays);
    }
    sPoweroffdialogshow = false;

    // The repeat thread's pass plays it too, under the same condition.
    Mix_HaltChannel(-1);
    gEnableKeyTone = 1;
    smixeropend = true;
    codesOf({hat(SDL_HAT_LEFT)});
    Mix_HaltChannel(-1);
    EXPECT_EQ(launcherKeyRepeat().pass(clock.now() + 501), 1);
    EXPECT_GT(Mix_Playing(-1), 0);
    events::takeUserCodes();
}

TEST_F(LauncherSound, VolumeFeedbackTimerPlaysTheClickOnce) {
    Mix_HaltChannel(-1);
    EXPECT_EQ(global_play_set_sound(150, nullptr), 0u);
    EXPECT_GT(Mix_Playing(-1), 0);
}

constexpr const char kBtAddress[] = "AA:BB:CC:DD:EE:FF";

// A Bluetooth manager whose mixer lists two controls of the connected
// device; the last listed is the device's.
class AudioReopen : public LauncherSound {
protected:
    void SetUp() override {
        LauncherSound::SetUp();
        SetKeyShm(&gShmInfo, MONITOR_VOLUME, 10);
        sandbox::fakeTool("amixer",
                          "if [ \"$1\" = scontents ]; then printf \"Simple mixer control 'Old',0\\n"
                          "  Capabilities: pvolume\\nSimple mixer control 'Dev - A2DP',0\\n\"; fi");
        sandbox::clearToolCalls("amixer");
        sandbox::removeAll(kBtAudioAddressFile);
        sandbox::removeAll(BT_VOLUME_CONTROL_FILE);
        fakemixer::reset();
        fakemixer::addControl(0, 3, 2, 0, 63);
    }
    void TearDown() override {
        pthread_mutex_lock(&sLock);
        sCurrentDevList.clear();
        pthread_mutex_unlock(&sLock);
        LauncherSound::TearDown();
    }
    static void connectAudioDevice() {
        device_info_t device;
        snprintf(device.addr, sizeof device.addr, "%s", kBtAddress);
        snprintf(device.icon, sizeof device.icon, "audio-headset");
        device.connected = true;
        pthread_mutex_lock(&sLock);
        sCurrentDevList.push_back(device);
        pthread_mutex_unlock(&sLock);
    }
    static int openRate() {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        return Mix_QuerySpec(&rate, &format, &channels) ? rate : 0;
    }
    static std::vector<std::vector<std::string>> ssets() {
        std::vector<std::vector<std::string>> found;
        for (const auto& call : sandbox::toolCalls("amixer"))
            if (call.size() > 3 && call[3] == "sset")
                found.push_back(call);
        return found;
    }
};

TEST_F(AudioReopen, WithoutABluetoothDeviceTheDefaultOutputOpensAt44100) {
    struct Case {
        const char* what;
        bool manager;
        bool device;
        bool suspended;
    };
    const Case cases[] = {
        {"no manager, no device", false, false, false},
        {"a connected device but no manager", false, true, false},
        {"the manager but no device", true, false, false},
        {"screen off for suspend: the volume is left", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<sandbox::MadeUpProcess> manager;
        if (c.manager)
            manager = std::make_unique<sandbox::MadeUpProcess>(std::vector<std::string>{"pairwell"});
        if (c.device)
            connectAudioDevice();
        if (c.suspended)
            sandbox::writeFile(portico::kSuspendFlag, "");
        sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "Old");
        sandbox::clearToolCalls("amixer");
        smixeropend = false;

        EXPECT_EQ(codesOf({user(portico::EVENT_HOTPLUG)}), std::vector<int>{20});
        EXPECT_STREQ(getenv("AUDIODEV"), "default");
        EXPECT_EQ(openRate(), 44100);
        EXPECT_TRUE(smixeropend);
        EXPECT_FALSE(sandbox::exists(BT_VOLUME_CONTROL_FILE));
        // The volume is set first (also for the device still named), unless
        // the screen is off.
        if (c.suspended) {
            EXPECT_EQ(fakemixer::writes(0, 3), 0);
            EXPECT_TRUE(ssets().empty());
        } else {
            EXPECT_EQ(fakemixer::values(0, 3), (std::vector<int>{24, 24}));
            EXPECT_EQ(ssets(),
                      (std::vector<std::vector<std::string>>{{"-D", "bluealsa", "--", "sset", "Old", "63"}}));
        }
        fakemixer::reset();
        fakemixer::addControl(0, 3, 2, 0, 63);

        sandbox::removeAll(portico::kSuspendFlag);
        pthread_mutex_lock(&sLock);
        sCurrentDevList.clear();
        pthread_mutex_unlock(&sLock);
    }
}

TEST_F(AudioReopen, ConnectedBluetoothDeviceGetsTheOutputItsControlAndTheVolume) {
    sandbox::MadeUpProcess manager({"pairwell"});
    connectAudioDevice();
    sandbox::writeFile(portico::kBtHeadphone48k, "");
    EXPECT_EQ(codesOf({user(portico::EVENT_HOTPLUG)}), std::vector<int>{20});
    EXPECT_STREQ(getenv("AUDIODEV"), "bluealsa");
    EXPECT_EQ(openRate(), 48000);
    EXPECT_TRUE(smixeropend);
    EXPECT_EQ(sandbox::readFile(BT_VOLUME_CONTROL_FILE), "Dev - A2DP");
    EXPECT_EQ(sandbox::readFile(kBtAudioAddressFile), kBtAddress);
    EXPECT_EQ(ssets(),
              (std::vector<std::vector<std::string>>{{"-D", "bluealsa", "--", "sset", "Dev - A2DP", "63"}}));
    sandbox::removeAll(portico::kBtHeadphone48k);

    // Without the 48 kHz mark: 44100.
    EXPECT_EQ(codesOf({user(portico::EVENT_HOTPLUG)}), std::vector<int>{20});
    EXPECT_EQ(openRate(), 44100);
}

TEST_F(AudioReopen, OutputThatDoesNotOpenMarksTheDeviceDisconnected) {
    sandbox::MadeUpProcess manager({"pairwell"});
    connectAudioDevice();
    std::string driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    EXPECT_EQ(codesOf({user(portico::EVENT_HOTPLUG)}), std::vector<int>{20});
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    EXPECT_FALSE(smixeropend);
    pthread_mutex_lock(&sLock);
    bool connected = sCurrentDevList.at(0).connected;
    pthread_mutex_unlock(&sLock);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(sandbox::exists(BT_VOLUME_CONTROL_FILE));

    // The next change opens the default output again.
    EXPECT_EQ(codesOf({user(portico::EVENT_HOTPLUG)}), std::vector<int>{20});
    EXPECT_TRUE(smixeropend);
    EXPECT_STREQ(getenv("AUDIODEV"), "default");
}

TEST_F(LauncherInput, JoysticksAreOpenedAgainWhenOneComesOrGoes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    events::flush();
    closeJoyStick();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 9, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The device's events, and the codes given (the opened pad reports its
    // axes as well).
    auto seen = [](const std::vector<std::pair<Uint32, int>>& taken) {
        std::vector<std::pair<Uint32, int>> kept;
        for (const auto& [type, code] : taken)
            if (type != SDL_JOYAXISMOTION || code != 0)
                kept.emplace_back(type, code);
        return kept;
    };
    using Taken = std::vector<std::pair<Uint32, int>>;
    EXPECT_EQ(seen(takeAll()), (Taken{{SDL_JOYDEVICEADDED, 0}}));
    ASSERT_NE(gJoystick[0], nullptr);
    EXPECT_EQ(SDL_JoystickNumAxes(gJoystick[0]), 6);
    EXPECT_EQ(gJoystick[1], nullptr);

    // The pad's own motion reaches the launcher: the R2 trigger.
    clock.advance(1000);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(gJoystick[0], 5, 20000), 0) << SDL_GetError();
    EXPECT_EQ(seen(takeAll()), (Taken{{SDL_JOYAXISMOTION, KEY_HOTKEY4}}));

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_EQ(seen(takeAll()), (Taken{{SDL_JOYDEVICEREMOVED, 0}}));
    EXPECT_EQ(gJoystick[0], nullptr);
    closeJoyStick();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(LauncherKeys, KeyboardSymbolsOfTheKeyTest) {
    const std::pair<int, int> table[] = {
        {SDLK_SPACE, 1},      {SDLK_LCTRL, 2},
        {SDLK_LSHIFT, 3},     {SDLK_LALT, 4},
        {SDLK_UP, 5},         {SDLK_DOWN, 6},
        {SDLK_LEFT, 7},       {SDLK_RIGHT, 8},
        {SDLK_RETURN, 9},     {SDLK_RCTRL, 10},
        {SDLK_ESCAPE, 11},    {SDLK_TAB, 12},
        {SDLK_BACKSPACE, 13}, {SDLK_e, 14},
        {SDLK_t, 15},         {SDLK_POWER, 16},
        {SDLK_VOLUMEUP, 17},  {SDLK_VOLUMEDOWN, 18},
        {SDLK_a, -1},         {SDLK_RSHIFT, -1},
        {SDLK_KP_ENTER, -1},  {0, -1},
    };
    for (const auto& [sym, code] : table) EXPECT_EQ(sdlKeyToKey(sym), code) << SDL_GetKeyName(sym);
}

}  // namespace
