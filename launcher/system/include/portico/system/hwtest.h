// The hardware tests: the button test window "IO Testing" that the system
// menu opens, and the factory test menu (window type 19) with its key, LCD,
// sound, USB host, SD card and stress tests, whose results are kept in
// "/mnt/test_result.json" together with the serial number of the device that
// made them.
//
// The test windows take their input without waiting (one pending event per
// call), so the frame loop keeps drawing; their timers are deadlines on the
// toolkit's clock (panora/clock.h), looked at on every call.
#pragma once

#include <SDL2/SDL.h>
#include <stdint.h>

#include <atomic>
#include <string>

#include <panora/action.h>
#include <panora/surface.h>

#include "portico/lists.h"
#include "portico/window.h"

namespace portico {

inline constexpr const char* kTestResultFile = "/mnt/test_result.json";
inline constexpr const char* kStressStartFile = "/tmp/.stress_start_time";
// While this flag exists the key and power daemon leaves the volume and
// power keys to the button test.
inline constexpr const char* kKeyTestModeFlag = "/tmp/keytestmode";
// The game the stress test runs, and its command line.
inline constexpr const char* kStressGame = "/mnt/SDCARD/test/dino.zip";
inline constexpr const char* kStressCommand =
    "cd /usr/kavlon/bin/;HOME=/mnt/SDCARD/test/  /usr/kavlon/bin/mame4allx /mnt/SDCARD/test/dino.zip";
// Present when the system runs from SPI NAND flash.
inline constexpr const char* kSpiNandMark = "/sys/devices/soc/spinand/modalias";
inline constexpr const char* kSdcardRoot = "/mnt/SDCARD";
inline constexpr const char* kSdcardTestFile = "/mnt/SDCARD/testfile";
// The rumble motor and the function switch.
inline constexpr const char* kRumbleGpio = "/sys/class/gpio/gpio227/value";
inline constexpr const char* kFunctionSwitchGpio = "/sys/class/gpio/gpio243/value";
// The device's serial number, one line of the device image.
inline constexpr const char* kSerialNumberFile = "/usr/kavlon/serial_number";
// The part of the serial number the result file's check compares.
inline constexpr size_t kTestSerialLength = 15;

// The tests, as indices of the status record and rows of the menu.
enum HardwareTest { TEST_KEY = 0, TEST_LCD, TEST_SOUND, TEST_USB_HOST, TEST_SDCARD, TEST_STRESS };
inline constexpr int kTestStatusCount = 5;
// A test's status: 1 passed, -1 failed, 0 (or anything else) untested.
inline constexpr int kTestPass = 1;
inline constexpr int kTestFail = -1;

// The sound test's step length, the USB host test's time per key, the SD
// card test's size (2048 blocks of 1024 bytes).
inline constexpr uint64_t kSoundStepMs = 6000;
inline constexpr int kUsbKeySeconds = 12;
inline constexpr int kSdcardBlock = 1024;
inline constexpr int kSdcardBlocks = 2048;

// The device's serial number: the first line of kSerialNumberFile (at most
// 31 characters, trailing blanks cut); "" when there is none.
std::string deviceSerialNumber();

// Reads the result file into status (five ints): each "testitem%d" number;
// a missing file, one that is not JSON or lacks a key leaves those at 0; a
// "serial" that differs from this device's (first 15 characters) clears all.
void readHardwareTestStatus(int* status);
// Writes the result file from the five statuses and this device's serial,
// through a file beside it renamed over it, then syncs. 0, or -1 when the
// document cannot be made (a failed write only logs).
int writeHardwareTestStatus(int* status);

// The seconds since the stress start file was written (0 when it is
// missing, short or in the future).
int stressRunSeconds();
// The system runs from SPI NAND flash and no SD card is mounted: the SD
// card test cannot run.
bool sdcardTestUnavailable();

// The next key release's SDL key code, a pad button release's launcher key
// code, or a launcher user event's code, from the events pending; 0 when
// none is pending. Other events are dropped.
int wait_keyup_event();

// A deadline on the toolkit's clock.
class ClockTimer {
public:
    void arm(uint64_t ms);
    void stop() { mDue = 0; }
    bool armed() const { return mDue != 0; }
    // True once the deadline has passed; the timer is then stopped.
    bool fired();

private:
    uint64_t mDue = 0;
};

}  // namespace portico

// The test statuses the test windows record.
extern int gTestStatus[portico::kTestStatusCount];

// The factory test menu: six rows with their marks (window type 19).
class HardwareTestMenu : public portico::TextMenu {
public:
    // Reads the statuses and the stress time; logs "HardwareTestMenu".
    HardwareTestMenu();
    ~HardwareTestMenu() override;

    // Starts the focused row's test: -1, or 62 when the stress test leaves
    // the launcher to run its game.
    int select() override;
    void draw() override;
    void freeListItem() override;

    int mStressRunSeconds = 0;
};

// The hardware test windows (type 52, no title, unless said), which keep no
// state and need no set-up: 60 to close, -1 to stay.
class HardwareTestWindow : public KavlosWindow {
public:
    explicit HardwareTestWindow(int title = -1, int type = 52) : KavlosWindow(title, type) {}
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

protected:
    // Records the test's status, writes the result file; 60.
    int finish(int test, int status);
};

// The screen in one of five colours (red, green, blue, white, black): LEFT
// and RIGHT step through them, A passes, B fails.
class LCDTestWindow : public HardwareTestWindow {
public:
    int eventHandling() override;
    void draw() override;

    static constexpr int kColourCount = 5;
    static const SDL_Color kColours[kColourCount];
    int mCounter = 0;
    int mColourIndex = 0;
};

// The background music at a third, two thirds and all of its volume, six
// seconds each, over and over: B fails at once, A passes once all three
// volumes have played.
class SoundTestWindow : public HardwareTestWindow {
public:
    ~SoundTestWindow() override;
    // Restarts the music at the current step's volume and the step timer.
    void start();
    void init() override { start(); }
    // The music from the start at the background-music volume.
    void quit() override;
    int eventHandling() override;
    void draw() override;

    // The music volume of a step: 42, 85, 128, repeating.
    static int volumeOf(int step);

    int mStep = 0;
    portico::ClockTimer mTimer;
};

// A USB keyboard's UP, DOWN, LEFT, RIGHT, u, s and b, each within 12 s.
class SDLKeyTestWindow : public HardwareTestWindow {
public:
    SDLKeyTestWindow();
    // Arms the countdown.
    void init() override;
    void quit() override { mTimer.stop(); }
    int eventHandling() override;
    void draw() override;

    static const char* code2Str(int code);
    static const int gUSBTestCode[7];

    int mStep = 0;
    char mText[64] = {};
    int mSecondsLeft = portico::kUsbKeySeconds;
    portico::ClockTimer mTimer;
    int mCount = 7;
    int mResultSlot = portico::TEST_USB_HOST;
};

// Writes 2 MiB to the card, reads it back, and passes when every byte came
// back: the worker "sdcardtestthread" does the work and posts refreshes.
class SDCardTestWindow : public HardwareTestWindow {
public:
    ~SDCardTestWindow() override;
    // Starts the worker (once).
    void start();
    void init() override { start(); }
    // Waits for the worker.
    void quit() override;
    int eventHandling() override;
    void draw() override;

    SDL_Thread* mThread = nullptr;
    std::atomic<int> mWriteBytes{0};
    std::atomic<int> mWriteMS{0};
    std::atomic<int> mReadBytes{0};
    std::atomic<int> mReadMS{0};
    std::atomic<bool> mReadDone{false};
    std::atomic<bool> mWriteDone{false};
    char mText[64] = {};
    uint64_t mLastRefreshMs = 0;  // the worker's own

private:
    static int work(void* window);
    void refreshEvery100ms(bool force);
    void drawPart(int y, bool done, int ms, int bytes, const char* name, const char* soFar);
};

// The button test "IO Testing": the pressed buttons over the panel picture,
// the motor while L and R are held, the function switch; MENU + START
// closes it. The flag kKeyTestModeFlag exists while it does.
class KeyTestWindow2 : public HardwareTestWindow {
public:
    // Loads the images, creates the flag.
    KeyTestWindow2(int title, int type);
    // Releases the images, stops the motor, removes the flag.
    ~KeyTestWindow2() override;
    int eventHandling() override;
    void draw() override;

    // Images: the 18 buttons by key code - 1, then the joystick, the
    // background, the MENU and START tips, the vibration and the function
    // key.
    enum { IMG_JOYSTICK = 18, IMG_BG, IMG_TIP_MENU, IMG_TIP_START, IMG_VIBRATION, IMG_FN, IMG_COUNT };
    static const char* const kImageFiles[IMG_COUNT];
    KavlonSurface* mImages[IMG_COUNT] = {};
    int mKeyPressed[19] = {};
    int mKeyRemoved[19] = {};
    bool mMenuHeld = false;
    bool mLHeld = false;
    bool mRHeld = false;
    int mHatKey = 0;  // the hat's last direction

private:
    int keyDown(int code);
    int keyUp(int code);
    int buttonDown(int button);
    int buttonUp(int button);
    void setMotor(bool on);
};

// The system menu's "Hardware Test" row: pushes the button test. 0.
class OpenHWTestAction : public Action {
public:
    explicit OpenHWTestAction(int winType) : Action(winType) {}
    int dowork(void* row) override;
};
