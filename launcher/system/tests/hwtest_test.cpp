// The hardware tests: the result file, the factory menu, the test windows
// driven by synthetic events and a stepped clock, and the button test.
#include "portico/system/hwtest.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <panora/screen.h>
#include <statora/keyshm.h>

#include "answers.h"
#include "events.h"
#include "headless.h"
#include "portico/events.h"
#include "portico/games/launch.h"
#include "portico/input.h"
#include "portico/theme.h"
#include "portico/window.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using portico::kTestResultFile;

void writeSerial(const std::string& serial) {
    sandbox::writeFile(portico::kSerialNumberFile, serial + "\n");
}

std::vector<int> readStatus() {
    std::vector<int> status(portico::kTestStatusCount, 99);
    portico::readHardwareTestStatus(status.data());
    return status;
}

class HardwareTestResults : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kTestResultFile);
        writeSerial("KV2024A0001");
    }
};

TEST_F(HardwareTestResults, RoundTripOnOneLine) {
    int status[5] = {1, -1, 0, 1, -1};
    ASSERT_EQ(portico::writeHardwareTestStatus(status), 0);
    EXPECT_EQ(sandbox::readFile(kTestResultFile),
              "{\"testitem0\":1,\"testitem1\":-1,\"testitem2\":0,\"testitem3\":1,\"testitem4\":-1,"
              "\"serial\":\"KV2024A0001\"}\n");
    EXPECT_EQ(readStatus(), (std::vector<int>{1, -1, 0, 1, -1}));
}

TEST_F(HardwareTestResults, ResultsOfAnotherDeviceReadAsUntested) {
    int status[5] = {1, 1, 1, 1, 1};
    ASSERT_EQ(portico::writeHardwareTestStatus(status), 0);
    writeSerial("KV2024A0002");
    EXPECT_EQ(readStatus(), (std::vector<int>(5, 0)));
    // No serial number at all is another device too.
    sandbox::removeAll(portico::kSerialNumberFile);
    EXPECT_EQ(readStatus(), (std::vector<int>(5, 0)));
}

TEST_F(HardwareTestResults, ALongSerialMatchesOnItsFirst15Characters) {
    writeSerial("KV2024A0001-0123456789");
    int status[5] = {1, 1, -1, 0, 1};
    ASSERT_EQ(portico::writeHardwareTestStatus(status), 0);
    EXPECT_EQ(readStatus(), (std::vector<int>{1, 1, -1, 0, 1}));
}

struct FileCase {
    const char* name;
    const char* content;  // null: no file
    std::vector<int> status;
};

class HardwareTestResultFile : public HardwareTestResults, public ::testing::WithParamInterface<FileCase> {};

TEST_P(HardwareTestResultFile, ReadsWhatIsThere) {
    if (GetParam().content)
        sandbox::writeFile(kTestResultFile, GetParam().content);
    EXPECT_EQ(readStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareTestResultFile,
    ::testing::Values(FileCase{"Missing", nullptr, {0, 0, 0, 0, 0}},
                      FileCase{"NotJson", "testitem0=1\n", {0, 0, 0, 0, 0}},
                      FileCase{"Empty", "", {0, 0, 0, 0, 0}},
                      FileCase{"LacksKeys",
                               "{\"testitem1\":1,\"testitem3\":-1,\"serial\":\"KV2024A0001\"}\n",
                               {0, 1, 0, -1, 0}},
                      FileCase{"LacksSerial", "{\"testitem1\":1}\n", {0, 0, 0, 0, 0}},
                      FileCase{"TextNotNumber",
                               "{\"testitem0\":\"1\",\"testitem2\":1,\"serial\":\"KV2024A0001\"}",
                               {0, 0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stress start file: 4 bytes, little-endian seconds.
void writeStressStart(int32_t seconds, size_t bytes = 4) {
    std::string data;
    for (int i = 0; i < 4; ++i) data += static_cast<char>((static_cast<uint32_t>(seconds) >> (8 * i)) & 0xFF);
    sandbox::writeFile(portico::kStressStartFile, data.substr(0, bytes));
}

TEST(HardwareTestStress, SecondsSinceTheStart) {
    sandbox::removeAll(portico::kStressStartFile);
    EXPECT_EQ(portico::stressRunSeconds(), 0);
    const int32_t now = static_cast<int32_t>(time(nullptr));
    writeStressStart(now - 300);
    const int seconds = portico::stressRunSeconds();
    EXPECT_GE(seconds, 300);
    EXPECT_LT(seconds, 360);
    writeStressStart(now + 1000);  // a clock set back
    EXPECT_EQ(portico::stressRunSeconds(), 0);
    writeStressStart(now - 300, 3);
    EXPECT_EQ(portico::stressRunSeconds(), 0);
}

// The launcher's screen with the built-in theme, the SD card as a folder
// (not mounted) and no SPI NAND mark.
class HardwareTestScreen : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        for (const char* path : {kTestResultFile, portico::kStressStartFile, portico::kSpiNandMark,
                                 portico::kKeyTestModeFlag, kCommandScript, "/mnt/SDCARD/test"}) {
            sandbox::removeAll(path);
        }
        writeSerial("KV2024A0001");
        events::flush();
        gWinList = &stack;
        for (int& s : gTestStatus) s = 0;
    }
    void TearDown() override {
        for (KavlosWindow* window : stack) {
            window->quit();
            delete window;
        }
        stack.clear();
        gWinList = nullptr;
        if (sdcardMounted)
            umount2(portico::kSdcardRoot, MNT_DETACH);
        events::flush();
        ThemeScreenTest::TearDown();
    }
    // A tmpfs card of the size ("1m", "8m").
    void mountCard(const char* size) {
        const std::string options = std::string("size=") + size;
        ASSERT_EQ(mount("card", portico::kSdcardRoot, "tmpfs", 0, options.c_str()), 0) << strerror(errno);
        sdcardMounted = true;
    }
    std::vector<KavlosWindow*> stack;
    bool sdcardMounted = false;
};

// The bounding box of a colour on the screen after drawing.
SDL_Rect colourBox(SDL_Color colour, const std::string& frame = "") {
    SDL_Surface* shot = headless::readWindow();
    if (!frame.empty())
        headless::keepFrame(shot, frame);
    SDL_Rect box =
        headless::boundsOf(shot, SDL_MapRGB(shot->format, colour.r, colour.g, colour.b) | 0xFF000000);
    SDL_FreeSurface(shot);
    return box;
}

// The brightest channel value of the screen inside rect.
int brightest(const SDL_Rect& rect) {
    SDL_Surface* shot = headless::readWindow();
    int most = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            const Uint32 p = headless::pixelAt(shot, x, y);
            most = std::max({most, static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                             static_cast<int>(p & 0xFF)});
        }
    }
    SDL_FreeSurface(shot);
    return most;
}
// The mark's part and the label's part of a row.
SDL_Rect markArea(int row) {
    return {860, 80 + 96 * row + 10, 420, 76};
}
SDL_Rect labelArea(int row) {
    return {30, 80 + 96 * row + 20, 400, 56};
}

// The menu with its focus in reach.
struct Menu : HardwareTestMenu {
    using HardwareTestMenu::mCursor;
};

void drawMenu(HardwareTestMenu& menu) {
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    menu.draw();
}

TEST_F(HardwareTestScreen, MenuMarksEachRowByItsStatus) {
    sandbox::writeFile(kTestResultFile,
                       "{\"testitem0\":1,\"testitem1\":-1,\"testitem2\":0,\"testitem3\":7,\"testitem4\":1,"
                       "\"serial\":\"KV2024A0001\"}\n");
    writeStressStart(static_cast<int32_t>(time(nullptr)) - 42);
    Menu menu;
    EXPECT_EQ(menu.getListNum(), 6);
    EXPECT_GE(menu.mStressRunSeconds, 42);
    EXPECT_LT(menu.mStressRunSeconds, 100);
    drawMenu(menu);
    // PASS in green on rows 0 and 4, FAIL in red on row 1, UNTEST in grey
    // on rows 2 and 3; rows are 96 px from y 80; every mark at the right.
    const SDL_Rect green = colourBox({0, 200, 0, 255}, "hwtest-menu");
    const SDL_Rect red = colourBox({230, 0, 0, 255});
    ASSERT_GT(green.w, 0);
    EXPECT_GE(green.y, 80);
    EXPECT_LE(green.y + green.h, 80 + 5 * 96);
    EXPECT_GE(green.y + green.h, 80 + 4 * 96);
    ASSERT_GT(red.w, 0);
    EXPECT_GE(red.y, 80 + 96);
    EXPECT_LE(red.y + red.h, 80 + 2 * 96);
    for (const SDL_Rect& mark : {green, red}) EXPECT_GT(mark.x, 840);
    // UNTEST in dark grey on rows 2 and 3, the stress time in the text colour.
    EXPECT_EQ(brightest(markArea(2)), 64);
    EXPECT_EQ(brightest(markArea(3)), 64);
    EXPECT_GT(brightest(markArea(5)), 200);
    EXPECT_GT(brightest(labelArea(4)), 200);
}

TEST_F(HardwareTestScreen, SdcardRowGreyOnSpiNandWithoutACard) {
    sandbox::writeFile(portico::kSpiNandMark, "spi:spi-nand\n");
    {
        Menu menu;
        drawMenu(menu);
        // The SD card row's label is grey, the others are not.
        colourBox({64, 64, 64, 255}, "hwtest-menu-spinand");
        EXPECT_LE(brightest(labelArea(4)), 80);
        EXPECT_GT(brightest(labelArea(3)), 200);
        menu.mCursor = portico::TEST_SDCARD;
        EXPECT_EQ(menu.select(), -1);
        EXPECT_TRUE(stack.empty());
    }
    ASSERT_NO_FATAL_FAILURE(mountCard("8m"));
    Menu menu;
    drawMenu(menu);
    EXPECT_GT(brightest(labelArea(4)), 200);
    EXPECT_FALSE(portico::sdcardTestUnavailable());
}

TEST_F(HardwareTestScreen, SelectStartsTheFocusedTest) {
    Menu menu;
    menu.mCursor = portico::TEST_KEY;
    EXPECT_EQ(menu.select(), -1);
    EXPECT_TRUE(stack.empty());
    menu.mCursor = portico::TEST_LCD;
    EXPECT_EQ(menu.select(), -1);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_NE(dynamic_cast<LCDTestWindow*>(stack.back()), nullptr);
    EXPECT_EQ(stack.back()->type, 52);
    EXPECT_EQ(stack.back()->title, -1);
    menu.mCursor = portico::TEST_USB_HOST;
    EXPECT_EQ(menu.select(), -1);
    EXPECT_NE(dynamic_cast<SDLKeyTestWindow*>(stack.back()), nullptr);
}

TEST_F(HardwareTestScreen, StressRowRunsTheTestGameOnlyWhenItIsThere) {
    Menu menu;
    menu.mCursor = portico::TEST_STRESS;
    EXPECT_EQ(menu.select(), -1);
    EXPECT_FALSE(sandbox::exists(kCommandScript));
    EXPECT_FALSE(sandbox::exists(portico::kStressStartFile));

    sandbox::writeFile(portico::kStressGame, "zip");
    const int32_t before = static_cast<int32_t>(time(nullptr));
    EXPECT_EQ(menu.select(), 62);
    EXPECT_NE(sandbox::readFile(kCommandScript).find(portico::kStressCommand), std::string::npos);
    const std::string start = sandbox::readFile(portico::kStressStartFile);
    ASSERT_EQ(start.size(), 4u);
    int32_t stored = 0;
    for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<uint8_t>(start[static_cast<size_t>(i)]);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, before + 60);
}

TEST_F(HardwareTestScreen, AnLcdResultShowsInTheNextMenu) {
    {
        Menu menu;
        menu.mCursor = portico::TEST_LCD;
        EXPECT_EQ(menu.select(), -1);
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(answers(*stack.back(), {events::keyUp(SDLK_RIGHT), events::keyUp(SDLK_SPACE)}),
                  (std::vector<int>{-1, 60}));
    }
    for (int& s : gTestStatus) s = 0;
    Menu menu;
    EXPECT_EQ(gTestStatus[portico::TEST_LCD], 1);
    drawMenu(menu);
    const SDL_Rect green = colourBox({0, 200, 0, 255});
    EXPECT_GE(green.y, 80 + 96);
    EXPECT_LE(green.y + green.h, 80 + 2 * 96);
}

struct LcdCase {
    const char* name;
    std::vector<SDL_Event> input;
    std::vector<int> codes;
    int status;  // gTestStatus[1] afterwards
    int colour;
    int counter;
};

class HardwareTestLcd : public HardwareTestScreen, public ::testing::WithParamInterface<LcdCase> {};

TEST_P(HardwareTestLcd, Answers) {
    const LcdCase& c = GetParam();
    LCDTestWindow window;
    EXPECT_EQ(answers(window, c.input), c.codes);
    EXPECT_EQ(gTestStatus[portico::TEST_LCD], c.status);
    EXPECT_EQ(window.mColourIndex, c.colour);
    EXPECT_EQ(window.mCounter, c.counter);
    EXPECT_EQ(sandbox::exists(kTestResultFile), c.status != 0);
    if (c.status != 0) {
        EXPECT_EQ(readStatus()[portico::TEST_LCD], c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, HardwareTestLcd,
    ::testing::Values(
        LcdCase{"SpacePasses", {events::keyUp(SDLK_SPACE)}, {60}, 1, 0, 0},
        LcdCase{"PadAPasses", {events::buttonUp(1)}, {60}, 1, 0, 0},
        LcdCase{"UserKeyBFails", {events::user(portico::KEY_B)}, {60}, -1, 0, 0},
        LcdCase{"CtrlFails", {events::keyDown(SDLK_SPACE), events::keyUp(SDLK_LCTRL)}, {-1, 60}, -1, 0, 0},
        LcdCase{"LeftRaisesRightLowersWrapping",
                {events::keyUp(SDLK_RIGHT), events::user(portico::KEY_RIGHT), events::keyUp(SDLK_LEFT),
                 events::keyUp(SDLK_LEFT), events::keyUp(SDLK_LEFT)},
                {-1, -1, -1, -1, -1},
                0,
                1,
                0},
        LcdCase{"UpDownCount",
                {events::keyUp(SDLK_UP), events::user(portico::KEY_DOWN), events::keyUp(SDLK_x),
                 events::user(portico::EVENT_REFRESH)},
                {-1, -1, -1, -1},
                0,
                0,
                2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardwareTestScreen, LcdFillsTheScreenWithItsColour) {
    LCDTestWindow window;
    for (int i = 0; i < LCDTestWindow::kColourCount; ++i) {
        window.mColourIndex = i;
        window.draw();
        SDL_Surface* shot = headless::readWindow();
        const SDL_Color c = LCDTestWindow::kColours[i];
        EXPECT_EQ(headless::pixelAt(shot, 640, 360) & 0xFFFFFF,
                  static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b);
        SDL_FreeSurface(shot);
    }
}

TEST_F(HardwareTestScreen, SoundCannotPassBefore18SecondsButFailsAtOnce) {
    SetKeyShm(&gShmInfo, MONITOR_BGM_VOLUME, 10);
    stepped::SteppedClock clock;
    {
        SoundTestWindow window;
        window.start();
        EXPECT_EQ(Mix_VolumeMusic(-1), 42);
        std::vector<int> volumes;
        for (int second = 0; second < 18; ++second) {
            EXPECT_EQ(answers(window, {events::keyUp(SDLK_SPACE)}), std::vector<int>{-1}) << second << " s";
            if (second % 6 == 5)
                volumes.push_back(Mix_VolumeMusic(-1));
            clock.advance(1000);
        }
        EXPECT_EQ(volumes, (std::vector<int>{42, 85, 128}));
        EXPECT_EQ(gTestStatus[portico::TEST_SOUND], 0);
        // The step timer fires at 18 s: the fourth step, A passes.
        EXPECT_EQ(answers(window, {events::user(portico::KEY_A)}), std::vector<int>{60});
        EXPECT_EQ(window.mStep, 3);
        EXPECT_EQ(Mix_VolumeMusic(-1), 42);
        EXPECT_EQ(gTestStatus[portico::TEST_SOUND], 1);
        window.quit();
        EXPECT_EQ(Mix_VolumeMusic(-1), 10 * 64 / 20);
    }
    SoundTestWindow window;
    window.start();
    EXPECT_EQ(answers(window, {events::keyUp(SDLK_LCTRL)}), std::vector<int>{60});
    EXPECT_EQ(gTestStatus[portico::TEST_SOUND], -1);
    window.quit();
}

TEST_F(HardwareTestScreen, UsbKeyboardFailsAfter12SecondsWithoutAKey) {
    stepped::SteppedClock clock;
    SDLKeyTestWindow window;
    window.init();
    std::vector<int> codes;
    for (int second = 1; second <= 12; ++second) {
        clock.advance(1000);
        codes.push_back(window.eventHandling());
    }
    EXPECT_EQ(codes, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 60}));
    EXPECT_EQ(gTestStatus[portico::TEST_USB_HOST], -1);
}

TEST_F(HardwareTestScreen, UsbKeyboardEachKeyGivesAnother12Seconds) {
    stepped::SteppedClock clock;
    SDLKeyTestWindow window;
    window.init();
    for (int step = 0; step < 6; ++step) {
        for (int second = 0; second < 11; ++second) {
            clock.advance(1000);
            EXPECT_EQ(window.eventHandling(), -1);
        }
        EXPECT_EQ(window.mSecondsLeft, 1);
        // A wrong key changes nothing; the right one gives 12 s again.
        EXPECT_EQ(answers(window, {events::keyUp(SDLK_z)}), std::vector<int>{-1});
        EXPECT_EQ(answers(window, {events::keyUp(SDLKeyTestWindow::gUSBTestCode[step])}),
                  std::vector<int>{-1});
        EXPECT_EQ(window.mSecondsLeft, 12);
        EXPECT_EQ(window.mStep, step + 1);
    }
    EXPECT_STREQ(SDLKeyTestWindow::code2Str(SDLKeyTestWindow::gUSBTestCode[6]), "b");
    window.draw();
    EXPECT_EQ(answers(window, {events::keyUp(SDLK_b)}), std::vector<int>{60});
    EXPECT_EQ(gTestStatus[portico::TEST_USB_HOST], 1);
}

TEST_F(HardwareTestScreen, UsbKeyboardEscapeFails) {
    SDLKeyTestWindow window;
    window.init();
    EXPECT_EQ(answers(window, {events::keyUp(SDLK_UP), events::keyUp(SDLK_ESCAPE)}),
              (std::vector<int>{-1, 60}));
    EXPECT_EQ(gTestStatus[portico::TEST_USB_HOST], -1);
    EXPECT_STREQ(SDLKeyTestWindow::code2Str(SDLK_F1), "");
}

// Runs the SD card test to its end: its window's answer.
int runSdcardTest(SDCardTestWindow& window) {
    window.start();
    int code = -1;
    sandbox::waitUntil(
        [&] {
            code = window.eventHandling();
            return code != -1;
        },
        60000);
    return code;
}

TEST_F(HardwareTestScreen, SdcardPassesOnARoomyCard) {
    ASSERT_NO_FATAL_FAILURE(mountCard("8m"));
    SDCardTestWindow window;
    EXPECT_EQ(runSdcardTest(window), 60);
    EXPECT_EQ(window.mWriteBytes.load(), 2 * 1024 * 1024);
    EXPECT_EQ(window.mReadBytes.load(), 2 * 1024 * 1024);
    EXPECT_EQ(gTestStatus[portico::TEST_SDCARD], 1);
    EXPECT_EQ(sandbox::readFile(portico::kSdcardTestFile), std::string(2 * 1024 * 1024, 'b'));
    window.draw();
}

TEST_F(HardwareTestScreen, SdcardFailsWithLessThan2MiBFree) {
    ASSERT_NO_FATAL_FAILURE(mountCard("1m"));
    SDCardTestWindow window;
    EXPECT_EQ(runSdcardTest(window), 60);
    EXPECT_LT(window.mWriteBytes.load(), 2 * 1024 * 1024);
    EXPECT_EQ(gTestStatus[portico::TEST_SDCARD], -1);
    EXPECT_EQ(readStatus()[portico::TEST_SDCARD], -1);
}

// The button test.
class HardwareTestButtons : public HardwareTestScreen {
protected:
    void SetUp() override {
        HardwareTestScreen::SetUp();
        sandbox::writeFile(portico::kRumbleGpio, "0");
    }
    std::string motor() { return sandbox::readFile(portico::kRumbleGpio); }
};

TEST_F(HardwareTestButtons, FlagFileLivesWithTheWindow) {
    OpenHWTestAction action(0);
    EXPECT_EQ(action.dowork(nullptr), 0);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back()->title, 147);
    EXPECT_EQ(stack.back()->type, 52);
    EXPECT_TRUE(sandbox::exists(portico::kKeyTestModeFlag));
    delete stack.back();
    stack.clear();
    EXPECT_FALSE(sandbox::exists(portico::kKeyTestModeFlag));
}

struct KeyCase {
    const char* name;
    std::vector<SDL_Event> input;
    std::vector<int> pressed;  // key codes marked pressed afterwards
    std::vector<int> removed;  // and marked released
};

class HardwareTestKeys : public HardwareTestButtons, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HardwareTestKeys, Marks) {
    KeyTestWindow2 window(147, 52);
    for (int code : answers(window, GetParam().input)) EXPECT_EQ(code, -1);
    std::vector<int> pressed, removed;
    for (int k = 0; k < 19; ++k) {
        if (window.mKeyPressed[k])
            pressed.push_back(k);
        if (window.mKeyRemoved[k])
            removed.push_back(k);
    }
    EXPECT_EQ(pressed, GetParam().pressed);
    EXPECT_EQ(removed, GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(
    Events, HardwareTestKeys,
    ::testing::Values(
        KeyCase{"KeyboardMap",
                {events::keyDown(SDLK_SPACE), events::keyDown(SDLK_LCTRL), events::keyDown(SDLK_LSHIFT),
                 events::keyDown(SDLK_LALT), events::keyDown(SDLK_RETURN), events::keyDown(SDLK_RCTRL),
                 events::keyDown(SDLK_e), events::keyDown(SDLK_t), events::keyDown(SDLK_POWER),
                 events::keyDown(SDLK_VOLUMEUP), events::keyDown(SDLK_VOLUMEDOWN), events::keyDown(SDLK_UP)},
                {portico::KEY_A, portico::KEY_B, portico::KEY_X, portico::KEY_Y, portico::KEY_UP,
                 portico::KEY_START, portico::KEY_SELECT_COIN, portico::KEY_HOTKEY3, portico::KEY_HOTKEY4,
                 portico::TEST_KEY_PWR, portico::TEST_KEY_VOL_UP, portico::TEST_KEY_VOL_DOWN},
                {}},
        KeyCase{"KeyboardRelease",
                {events::keyDown(SDLK_TAB), events::keyDown(SDLK_BACKSPACE), events::keyUp(SDLK_TAB),
                 events::keyDown(SDLK_F5)},
                {portico::KEY_HOTKEY2},
                {portico::KEY_HOTKEY1}},
        KeyCase{"PadButtons",
                {events::buttonDown(0), events::buttonDown(1), events::buttonDown(2), events::buttonDown(3),
                 events::buttonDown(6), events::buttonDown(7), events::buttonDown(8), events::buttonUp(3)},
                {portico::KEY_A, portico::KEY_B, portico::KEY_Y, portico::KEY_START, portico::KEY_SELECT_COIN,
                 portico::KEY_MENU_KEY},
                {portico::KEY_X}},
        KeyCase{"Triggers",
                {events::axis(2, 32767), events::axis(5, 100), events::axis(5, 0)},
                {},
                {portico::KEY_HOTKEY4}},
        KeyCase{"Hat",
                {events::hat(SDL_HAT_UP), events::hat(SDL_HAT_RIGHT), events::hat(SDL_HAT_RIGHTDOWN)},
                {portico::KEY_UP, portico::KEY_RIGHT},
                {}},
        KeyCase{"HatCentre",
                {events::hat(SDL_HAT_LEFT), events::hat(SDL_HAT_CENTERED)},
                {},
                {portico::KEY_LEFT}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardwareTestButtons, LAndRTogetherRunTheMotor) {
    KeyTestWindow2 window(147, 52);
    answers(window, {events::buttonDown(4)});
    EXPECT_EQ(motor(), "0");
    answers(window, {events::buttonDown(5)});
    EXPECT_EQ(motor(), "1");
    // Another button keeps it on while both are held.
    answers(window, {events::buttonDown(1), events::buttonUp(1)});
    EXPECT_EQ(motor(), "1");
    window.draw();
    answers(window, {events::buttonUp(4)});
    EXPECT_EQ(motor(), "0");
    answers(window, {events::buttonDown(4)});
    EXPECT_EQ(motor(), "1");
    answers(window, {events::buttonUp(5)});
    EXPECT_EQ(motor(), "0");
}

TEST_F(HardwareTestButtons, MenuAndStartCloseIt) {
    KeyTestWindow2 window(147, 52);
    EXPECT_EQ(answers(window, {events::buttonDown(4), events::buttonDown(5), events::buttonDown(8),
                               events::buttonDown(7), events::buttonUp(7)}),
              (std::vector<int>{-1, -1, -1, -1, 60}));
    EXPECT_EQ(motor(), "0");
    // START alone does not close it; on the keyboard Escape is MENU.
    KeyTestWindow2 keys(147, 52);
    EXPECT_EQ(answers(keys, {events::keyDown(SDLK_RETURN), events::keyUp(SDLK_RETURN),
                             events::keyDown(SDLK_ESCAPE), events::keyUp(SDLK_RETURN)}),
              (std::vector<int>{-1, -1, -1, 60}));
}

TEST_F(HardwareTestButtons, DrawsPressedKeysAndClearsReleasedMarks) {
    KeyTestWindow2 window(147, 52);
    answers(window, {events::keyDown(SDLK_SPACE), events::keyDown(SDLK_LCTRL), events::keyUp(SDLK_LCTRL)});
    ASSERT_EQ(window.mKeyRemoved[portico::KEY_B], 1);
    window.draw();
    EXPECT_EQ(window.mKeyRemoved[portico::KEY_B], 0);
    EXPECT_EQ(window.mKeyPressed[portico::KEY_A], 1);
    SDL_Surface* shot = headless::readWindow();
    headless::keepFrame(shot, "hwtest-buttons");
    // The built-in theme lights a held button in its accent colour: A at
    // its place on the panel, B (released) not.
    EXPECT_EQ(headless::pixelAt(shot, 1015, 362) & 0xFFFFFF, 0x36FFA0u);
    EXPECT_NE(headless::pixelAt(shot, 945, 432) & 0xFFFFFF, 0x36FFA0u);
    SDL_FreeSurface(shot);
}

}  // namespace

namespace {

// The factory menu as a menu window of type 19 shows it, in the launcher's
// frame loop: the list takes the launcher's input; MENU leaves the launcher,
// START opens the button test (as the system menu's row does).
class MenuHost : public KavlosWindow {
public:
    MenuHost() : KavlosWindow(-1, 19) {}
    int eventHandling() override {
        const int code = wait_event();
        if (code == portico::KEY_MENU_KEY)
            return portico::STACK_QUIT;
        if (code == portico::KEY_START)
            return OpenHWTestAction(0).dowork(nullptr);
        return code > 0 && code <= portico::TEST_KEY_VOL_DOWN ? menu.handleEvent(code) : -1;
    }
    void draw() override { menu.draw(); }
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
    HardwareTestMenu menu;
};

// One step per frame, run after the frame: a look at the frame just shown
// (drawn before that frame's input was handled), then what goes into the
// queue for the next frame.
struct FrameStep {
    std::vector<SDL_Event> input;
    std::function<void()> check;
};

TEST_F(HardwareTestScreen, FrameLoopRecordsAnLcdResultAndShowsHeldButtons) {
    sandbox::writeFile(portico::kRumbleGpio, "0");
    stepped::SteppedClock clock;
    auto* host = new MenuHost();
    bool litA = false, flagWhileOpen = false;
    std::vector<FrameStep> steps = {
        {{events::user(portico::KEY_DOWN)}, nullptr},  // (a key held down would repeat)
        {{events::keyUp(SDLK_SPACE)}, nullptr},        // the LCD test
        {{events::keyUp(SDLK_LEFT)}, nullptr},
        {{events::keyUp(SDLK_SPACE)}, nullptr},   // passed
        {{events::keyUp(SDLK_RETURN)}, nullptr},  // the button test
        {{events::keyDown(SDLK_SPACE)}, nullptr},
        {{events::keyDown(SDLK_ESCAPE)}, nullptr},
        // The frame drawn after A went down.
        {{events::keyUp(SDLK_RETURN)},  // MENU + START: closed
         [&] {
             SDL_Surface* shot = headless::readWindow();
             headless::keepFrame(shot, "hwtest-loop-buttons");
             litA = (headless::pixelAt(shot, 1015, 362) & 0xFFFFFF) == 0x36FFA0u;
             SDL_FreeSurface(shot);
             flagWhileOpen = sandbox::exists(portico::kKeyTestModeFlag);
         }},
        {{events::keyUp(SDLK_ESCAPE)}, nullptr},  // MENU: leave
    };
    size_t next = 0;
    clock.onSleep([&] {
        if (next >= steps.size())
            return;
        FrameStep& step = steps[next++];
        if (step.check)
            step.check();
        for (const SDL_Event& event : step.input) events::push(event);
    });
    std::vector<KavlosWindow*> windows = {host};
    stack.clear();
    runWindows(windows);
    gWinList = &stack;
    EXPECT_EQ(next, steps.size());
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(readStatus()[portico::TEST_LCD], 1);
    EXPECT_TRUE(litA);
    EXPECT_TRUE(flagWhileOpen);
    EXPECT_FALSE(sandbox::exists(portico::kKeyTestModeFlag));
    EXPECT_NE(sandbox::readFile(portico::kWindowStateFile).find("\"type\":\t19"), std::string::npos)
        << sandbox::readFile(portico::kWindowStateFile);
}

}  // namespace
