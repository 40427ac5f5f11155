// The shared start-up steps, drawn: the joysticks behind initJoyStick (SDL's
// virtual joysticks stand in for the pad) and the exit screen, headless in
// the default skin.
#include "appstart/appstart.h"

#include <gtest/gtest.h>
#include <panora/screen.h>
#include <panora/skin.h>
#include <statora/logger.h>

#include <string>
#include <vector>

#include "headless.h"
#include "inkspan.h"
#include "skinscreen.h"
#include "testsupport/sandbox.h"

namespace {

SDL_Joystick* gJoystick = nullptr;

bool logged(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(Joysticks, EveryIndexIsOpenedAndTheLastIsKept) {
    sandbox::SyslogReader log;
    initLogger(1);
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 10, 1), 0) << SDL_GetError();
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 0), 0) << SDL_GetError();

    appstart::openJoysticks(gJoystick);
    ASSERT_NE(gJoystick, nullptr);
    EXPECT_EQ(SDL_JoystickNumAxes(gJoystick), 6);
    EXPECT_EQ(SDL_JoystickNumButtons(gJoystick), 12);
    // The first stays open beside it.
    SDL_Joystick* first = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SDL_JoystickNumAxes(first), 2);

    // Called again (a pad came or went): the kept one is closed and opened anew.
    ASSERT_TRUE(log.waitFor("number of buttons: 12"));
    appstart::openJoysticks(gJoystick);
    ASSERT_NE(gJoystick, nullptr);
    EXPECT_EQ(SDL_JoystickNumAxes(gJoystick), 6);
    std::vector<std::string> lines = log.settled();
    EXPECT_TRUE(logged(lines, "num of joysticks 2"));
    EXPECT_TRUE(logged(lines, "number of axes: 2, number of buttons: 10, number of balls: 0"));

    // Without joysticks nothing is kept.
    appstart::closeJoystick(gJoystick);
    SDL_JoystickClose(first);
    SDL_JoystickDetachVirtual(1);
    SDL_JoystickDetachVirtual(0);
    appstart::openJoysticks(gJoystick);
    EXPECT_EQ(gJoystick, nullptr);
    EXPECT_TRUE(log.waitFor("num of joysticks 0"));
    SDL_Quit();
    initLogger(0);
}

class ExitScreen : public skinscreen::SkinScreenTest {};

TEST_F(ExitScreen, LoadingIsCentredOnTheBackground) {
    gBackground->render(nullptr, nullptr);
    SDL_Surface* plain = headless::readWindow();
    ASSERT_NE(plain, nullptr);
    clear();
    appstart::drawExitScreen();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "app-exit-screen");
    ink::Span text = ink::spanOf(frame, SDL_Rect{0, 0, 1280, 720}, ink::isWhite);
    ASSERT_FALSE(text.empty());
    EXPECT_NEAR(text.centreX(), 640, 3);
    EXPECT_NEAR(text.centreY(), 360, 8);
    // Outside the text, the background.
    EXPECT_EQ(headless::pixelAt(frame, 100, 600), headless::pixelAt(plain, 100, 600));
    EXPECT_EQ(headless::pixelAt(frame, 1200, 80), headless::pixelAt(plain, 1200, 80));
    SDL_FreeSurface(plain);
    SDL_FreeSurface(frame);
}

TEST_F(ExitScreen, NothingWithoutTheBackground) {
    uninit_shared_skin();
    clear(10, 20, 30);
    appstart::drawExitScreen();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(headless::pixelAt(frame, 640, 360), 0xff0a141eu);
    SDL_FreeSurface(frame);
}

}  // namespace
