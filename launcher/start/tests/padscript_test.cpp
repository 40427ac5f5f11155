// The scripted pad: its script reader (each step, defaults, comments and
// blank lines, a bad line reported with its number), and a script played on
// the virtual joystick as the launcher's own input reads it.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <panora/screen.h>
#include <panora/surface.h>
#include <statora/keycodes.h>

#include "headless.h"
#include "images.h"
#include "portico/input.h"
#include "portico/padscript.h"
#include "portico/settings.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;

// A step as the table writes it: "press 1 100" is button 1 held 100 ms.
std::string describe(const PadStep& step) {
    switch (step.kind) {
        case PadStep::Wait:
            return "wait " + std::to_string(step.ms);
        case PadStep::Press:
            return "press " + std::to_string(step.button) + " " + std::to_string(step.ms);
        case PadStep::Hat:
            return "hat " + std::to_string(step.hat) + " " + std::to_string(step.ms);
        case PadStep::Shot:
            return "shot " + step.name;
    }
    return "?";
}

TEST(PadScriptReader, ReadsEachStep) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"wait 250", {"wait 250"}},
        {"press A", {"press 1 100"}},
        {"press B 40", {"press 0 40"}},
        {"press y\npress X\npress L\npress R", {"press 2 100", "press 3 100", "press 4 100", "press 5 100"}},
        {"press SELECT 0\npress START 5\npress MENU", {"press 6 0", "press 7 5", "press 8 100"}},
        {"hat up\nhat down 30\nhat left\nhat RIGHT 1", {"hat 1 0", "hat 4 30", "hat 8 0", "hat 2 1"}},
        {"shot home-window", {"shot home-window"}},
        // Comments, blank lines, blanks around words and DOS line ends.
        {"# the tour\n\n   \n\twait 10 \r\n  # indented comment\npress A\r\n", {"wait 10", "press 1 100"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<PadStep> steps;
        std::string error;
        EXPECT_TRUE(readPadScript(c.text, &steps, &error)) << c.text << ": " << error;
        std::vector<std::string> got;
        for (const PadStep& step : steps) got.push_back(describe(step));
        EXPECT_EQ(got, c.steps) << c.text;
    }
    std::vector<PadStep> steps;
    ASSERT_TRUE(readPadScript("\n# x\nwait 1\n\npress A\n", &steps, nullptr));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].line, 5);
}

TEST(PadScriptReader, ReportsTheFirstBadLineByNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump 10", "line 1: unknown step \"jump\""},
        {"wait 1\n\nwait", "line 3: wait takes one time"},
        {"wait ten", "line 1: \"ten\" is not a time"},
        {"wait -5", "line 1: \"-5\" is not a time"},
        {"wait 3600001", "line 1: \"3600001\" is not a time"},
        {"wait 10 20", "line 1: wait takes one time"},
        {"press", "line 1: press needs a button"},
        {"press C", "line 1: unknown button \"C\""},
        {"press A 1.5", "line 1: \"1.5\" is not a time"},
        {"press A 10 extra", "line 1: too many words"},
        {"hat", "line 1: hat needs a direction"},
        {"hat north", "line 1: unknown hat direction \"north\""},
        {"shot", "line 1: shot takes one name"},
        {"shot a b", "line 1: shot takes one name"},
        {"shot ../etc/passwd", "line 1: shot name \"../etc/passwd\" is not a file name"},
        {"shot ..", "line 1: shot name \"..\" is not a file name"},
        // A comment after a step is not one.
        {"press A # confirm", "line 1: too many words"},
        {"WAIT 10", "line 1: unknown step \"WAIT\""},
    };
    for (const Case& c : cases) {
        std::vector<PadStep> steps;
        std::string error;
        EXPECT_FALSE(readPadScript(c.text, &steps, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
        EXPECT_TRUE(steps.empty()) << c.text;
    }
}

// The launcher's input under a played script: SDL with the joystick
// subsystem and the screen open, the frames presented by hand with made-up
// times, and what wait_event makes of the events after each frame.
class PlayedScript : public headless::ScreenTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        sandbox::removeAll(kShots);
        sandbox::makeDirs(kShots);
        savedJoystickUse = gUseJoystick;
        // Both sticks move the cursor: a stick axis not at rest would show.
        gUseJoystick = 3;
    }
    void TearDown() override {
        gUseJoystick = savedJoystickUse;
        closeJoyStick();
        headless::ScreenTest::TearDown();
    }

    // Presents a frame of `colour` at `nowMs` and gives the codes the
    // launcher's input reads after it.
    std::vector<int> frame(PadScriptPlayer& player, uint64_t nowMs, Uint8 colour = 0) {
        SetRenderTarget(nullptr);
        FillRect(nullptr, nullptr, colour, colour, colour, 255);
        player.frame(nowMs);
        ScreenUpdateAndFlip();
        std::vector<int> codes;
        SDL_PumpEvents();
        for (int i = 0;
             i < 64 && SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
            if (int code = wait_event())
                codes.push_back(code);
        return codes;
    }

    PadScriptPlayer player(const char* text, bool (*busy)() = nullptr) {
        std::vector<PadStep> steps;
        std::string error;
        EXPECT_TRUE(readPadScript(text, &steps, &error)) << error;
        return PadScriptPlayer(std::move(steps), kShots, makeVirtualPad(), busy);
    }

    static constexpr const char* kShots = "/tmp/shots";
    int savedJoystickUse = 0;
};

TEST_F(PlayedScript, ButtonsAndHatReachTheLauncherAsOnTheDevice) {
    PadScriptPlayer played = player(
        "press A\n"
        "hat down 50\n"
        "wait 300\n"
        "press START 0\n"
        "press L\n"
        "hat up\n");
    // The first frame attaches the pad; the launcher opens it on the event.
    EXPECT_EQ(frame(played, 1000), std::vector<int>{});
    EXPECT_NE(gJoystick[0], nullptr);
    EXPECT_EQ(SDL_JoystickNumButtons(gJoystick[0]), PAD_BUTTON_COUNT);
    EXPECT_EQ(SDL_JoystickNumAxes(gJoystick[0]), kPadAxes);
    EXPECT_EQ(SDL_JoystickNumHats(gJoystick[0]), kPadHats);

    // A down: the launcher's code comes at the release.
    EXPECT_EQ(frame(played, 1100), std::vector<int>{});
    EXPECT_EQ(frame(played, 1150), std::vector<int>{});
    // A up; the hat waits for the next frame, for whatever A opened.
    EXPECT_EQ(frame(played, 1200), std::vector<int>{KEY_A});
    EXPECT_EQ(frame(played, 1210), std::vector<int>{KEY_DOWN});
    // Centred at 1260; the wait starts in the frame after and runs 300 ms.
    EXPECT_EQ(frame(played, 1260), std::vector<int>{});
    EXPECT_EQ(frame(played, 1270), std::vector<int>{});
    EXPECT_EQ(frame(played, 1560), std::vector<int>{});
    EXPECT_FALSE(played.finished());
    // START pressed and released at once; L down in the next frame.
    EXPECT_EQ(frame(played, 1570), std::vector<int>{KEY_START});
    EXPECT_EQ(frame(played, 1580), std::vector<int>{});
    EXPECT_EQ(frame(played, 1700), std::vector<int>{KEY_HOTKEY1});
    EXPECT_FALSE(played.finished());
    // A hat tap: there and centred in one frame, however long it lasts.
    EXPECT_EQ(frame(played, 1710), std::vector<int>{KEY_UP});
    EXPECT_TRUE(played.finished());
}

bool sBusy = false;

TEST_F(PlayedScript, NothingMovesWhileTheLauncherIsBusy) {
    PadScriptPlayer played = player("press A\nwait 10\n", [] { return sBusy; });
    sBusy = true;
    EXPECT_EQ(frame(played, 0), std::vector<int>{});  // attached all the same
    EXPECT_NE(gJoystick[0], nullptr);
    EXPECT_EQ(frame(played, 10), std::vector<int>{});
    EXPECT_EQ(frame(played, 900), std::vector<int>{});
    sBusy = false;
    // The wait screen's last frame may come after the flag dropped.
    EXPECT_EQ(frame(played, 1000), std::vector<int>{});
    EXPECT_EQ(frame(played, 1010), std::vector<int>{});
    EXPECT_EQ(frame(played, 1110), std::vector<int>{KEY_A});
    EXPECT_FALSE(played.finished());
}

TEST_F(PlayedScript, AShotSavesTheFrameAfterTheOneItIsReachedIn) {
    PadScriptPlayer played = player(
        "shot first\n"
        "wait 100\n"
        "shot second\n");
    frame(played, 0, 0x10);
    frame(played, 10, 0x20);  // "first" reached
    EXPECT_FALSE(sandbox::exists(std::string(kShots) + "/first.png"));
    frame(played, 20, 0x30);  // saved; the wait starts
    frame(played, 200, 0x40);
    frame(played, 210, 0x50);
    EXPECT_TRUE(played.finished());

    for (auto [name, grey] : {std::pair{"first", 0x30u}, std::pair{"second", 0x50u}}) {
        std::string path = std::string(kShots) + "/" + name + ".png";
        SDL_Surface* shot = IMG_Load(path.c_str());
        ASSERT_NE(shot, nullptr) << path << ": " << IMG_GetError();
        EXPECT_EQ(shot->w, 1280);
        EXPECT_EQ(shot->h, 720);
        EXPECT_EQ(images::pixel(shot, 640, 360), 0xFF000000u | grey << 16 | grey << 8 | grey) << name;
        SDL_FreeSurface(shot);
    }
    EXPECT_FALSE(sandbox::exists(std::string(kShots) + "/first.png.part"));
}

TEST(PadDriver, ChosenByTheVariableAndABadScriptFailsTheStart) {
    unsetenv("KAVLON_PAD_SCRIPT");
    EXPECT_TRUE(startPadDriver());
    setenv("KAVLON_PAD_SCRIPT", "", 1);
    EXPECT_TRUE(startPadDriver());

    sandbox::writeFile("/tmp/good.pad", "wait 10\n");
    setenv("KAVLON_PAD_SCRIPT", "/tmp/good.pad", 1);
    EXPECT_TRUE(startPadDriver());
    stopPadDriver();
    sandbox::writeFile("/tmp/empty.pad", "");
    setenv("KAVLON_PAD_SCRIPT", "/tmp/empty.pad", 1);
    EXPECT_TRUE(startPadDriver());
    stopPadDriver();
    // A folder cannot be read as a script.
    sandbox::makeDirs("/tmp/folder.pad");
    setenv("KAVLON_PAD_SCRIPT", "/tmp/folder.pad", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startPadDriver());
    testing::internal::GetCapturedStderr();

    sandbox::writeFile("/tmp/bad.pad", "wait 10\n# fine\npress Z\n");
    setenv("KAVLON_PAD_SCRIPT", "/tmp/bad.pad", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startPadDriver());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/tmp/bad.pad line 3: unknown button \"Z\""), std::string::npos) << said;

    setenv("KAVLON_PAD_SCRIPT", "/tmp/missing.pad", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(startPadDriver());
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot read /tmp/missing.pad"), std::string::npos) << said;
    unsetenv("KAVLON_PAD_SCRIPT");
}

}  // namespace
