#include "appstart/appstart.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <statora/disp_fake.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "headless.h"
#include "panora/surface.h"

namespace {

struct OptsCase {
    std::vector<std::string> args;
    std::string path;
    std::string file;
    std::string printed;
};

TEST(CheckOpts, TakesBaseFolderAndFileAndIgnoresTheRest) {
    const std::string longPath = "/mnt/SDCARD/" + std::string(400, 'p');
    const OptsCase cases[] = {
        {{"glimlens"}, "/base", "", "usage: glimlens [-d base-path] [-f single-file]\n"},
        {{"glimlens", "-d", "/mnt/SDCARD/Trips"},
         "/mnt/SDCARD/Trips",
         "",
         "usage: glimlens [-d base-path] [-f single-file]\nuser path:/mnt/SDCARD/Trips\n"},
        {{"glimlens", "-f", "/mnt/SDCARD/a b.jpg", "-d", "/x"},
         "/x",
         "/mnt/SDCARD/a b.jpg",
         "usage: glimlens [-d base-path] [-f single-file]\nuser file:/mnt/SDCARD/a b.jpg\nuser path:/x\n"},
        // Paths are kept whole, however long.
        {{"glimlens", "-d", longPath},
         longPath,
         "",
         "usage: glimlens [-d base-path] [-f single-file]\nuser path:" + longPath + "\n"},
        // Other letters and a missing argument change nothing; the first
        // operand is printed.
        {{"glimlens", "-q", "extra", "-d"},
         "/base",
         "",
         "usage: glimlens [-d base-path] [-f single-file]\nargv single:extra\n"},
    };
    for (const OptsCase& c : cases) {
        std::vector<std::string> copies = c.args;
        std::vector<char*> argv;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::string path = "/base", file;
        testing::internal::CaptureStdout();
        appstart::check_opts(static_cast<int>(copies.size()), argv.data(), path, file);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(path, c.path) << c.args.size();
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST(Cleanup, ANonZeroCodeEndsTheProcessWithIt) {
    EXPECT_EXIT(appstart::cleanup(2), testing::ExitedWithCode(2), "");
    appstart::cleanup(0);  // returns
    SUCCEED();
}

class Joysticks : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        appstart::closeJoystick(mHeld);
        SDL_Quit();
    }
    int attach() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1); }
    SDL_Joystick* mHeld = nullptr;
};

TEST_F(Joysticks, TheLastPadOpenedIsHeldAndAPlugInOpensThemAgain) {
    appstart::openJoysticks(mHeld);
    EXPECT_EQ(mHeld, nullptr);

    int first = attach();
    int second = attach();
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    appstart::openJoysticks(mHeld);
    ASSERT_NE(mHeld, nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(mHeld), SDL_JoystickGetDeviceInstanceID(second));
    SDL_Joystick* earlier = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(first));
    EXPECT_NE(earlier, nullptr);  // stays open

    // Unplugged, then plugged in again: the hook runs again.
    SDL_JoystickDetachVirtual(second);
    appstart::openJoysticks(mHeld);
    ASSERT_NE(mHeld, nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(mHeld), SDL_JoystickGetDeviceInstanceID(0));
    int again = attach();
    appstart::openJoysticks(mHeld);
    ASSERT_NE(mHeld, nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(mHeld), SDL_JoystickGetDeviceInstanceID(again));
    if (earlier)
        SDL_JoystickClose(earlier);
}

TEST(HoldDisplay, OpensTheDriverOnceAndAsksItNothing) {
    const std::string state = "/tmp/appstart-disp.state";
    setenv("KAVLON_DISP", ("fake:" + state).c_str(), 1);
    int fd = appstart::holdDisplay(1);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(appstart::holdDisplay(0), fd);
    statora::FakeDispState seen;
    ASSERT_TRUE(statora::readFakeDispState(state, &seen));
    EXPECT_EQ(seen.opens, 1);
    EXPECT_TRUE(seen.calls.empty());
    EXPECT_TRUE(seen.closed.empty());
    unsetenv("KAVLON_DISP");
}

class KeepFrame : public headless::ScreenTest {};

TEST_F(KeepFrame, SavesAFrameOnlyWhenItChanged) {
    ASSERT_TRUE(openScreen());
    const std::string path = "/tmp/appstart-frame.png";
    setenv("KAVLON_FRAME_FILE", path.c_str(), 1);
    FillRect(nullptr, nullptr, 200, 40, 40, 255);
    appstart::keepFrame();
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    SDL_Surface* saved = IMG_Load(path.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 1280);
    EXPECT_EQ(saved->h, 720);
    SDL_FreeSurface(saved);

    appstart::keepFrame();  // the same picture: the file stays
    struct stat same {};
    ASSERT_EQ(stat(path.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, first.st_ino);

    FillRect(nullptr, nullptr, 20, 40, 200, 255);
    appstart::keepFrame();
    struct stat changed {};
    ASSERT_EQ(stat(path.c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, first.st_ino);
    unsetenv("KAVLON_FRAME_FILE");
}

}  // namespace
