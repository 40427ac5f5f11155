// The stick window "Adjust Joystick": both sticks live as spots over the pad
// picture, and the calibration of one stick at a time. The window reads the
// two serial stick halves itself, one thread each, with the input daemon's
// serial set-up, frame rule and calibration files (padrelay_serial), writes
// the calibrated stick's file and asks for the daemon's restart.
#pragma once

#include <SDL2/SDL.h>
#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <panora/action.h>
#include <panora/surface.h>

#include "calibration.h"
#include "portico/system/hwtest.h"
#include "portico/window.h"

namespace portico {

inline constexpr const char* kLeftStickPort = "/dev/ttyS4";
inline constexpr const char* kRightStickPort = "/dev/ttyS3";
inline constexpr const char* kLeftCalibrationFile = "/mnt/UDISK/joypad.config";
inline constexpr const char* kRightCalibrationFile = "/mnt/UDISK/joypad_right.config";
inline constexpr const char* kPadrelayRestartFlag = "/tmp/padrelay_restart";

// The sweep's length per stick and the rest's; the sample counts that end
// the waits.
inline constexpr uint64_t kLeftSweepMs = 8000;
inline constexpr uint64_t kRightSweepMs = 6000;
inline constexpr uint64_t kRestMs = 8000;
inline constexpr size_t kMotionSamples = 30;
inline constexpr int kMotionSpan = 200;
inline constexpr size_t kSweepSamples = 200;
// A serial thread waits in steps this long, and logs after kNoDataMs
// without a frame.
inline constexpr int kSerialWaitStepMs = 100;
inline constexpr int kNoDataMs = 10000;

// The samples of the stick being calibrated, pairwise.
struct StickSamples {
    std::vector<int32_t> x;
    std::vector<int32_t> y;
};

// The integer mean of the values, 0 for none.
int32_t meanOf(const std::vector<int32_t>& values);
// Keeps the pairs whose distance from (xc, yc) is below (or, with outer,
// above) both a quarter of the x span and a quarter of the y span.
void filterByRadius(StickSamples& samples, int xc, int yc, int x_min, int x_max, int y_min, int y_max,
                    bool outer);
// The sweep's limits into result, and its zero: the mean of the samples
// outside a quarter of the spans around the samples' mean. Only those
// samples stay.
void calcCenter(StickSamples& samples, PadCalibration& result);
// A calibration that can be used: each zero strictly between its limits.
bool calibrationUsable(const PadCalibration& cal);
// The calibration file's text: x_min, x_max, y_min, y_max, x_zero, y_zero.
std::string calibrationText(const PadCalibration& cal);

// One axis of the spot: the stick value shown (a deflection under a seventh
// of the span counts as the zero, a value past a limit as the limit) and
// the spot's offset from the pad's middle for a pad of padSize and a spot
// of spotSize (towards max: negative). A limit on the zero gives no offset.
struct SpotAxis {
    int value;
    int offset;
};
SpotAxis spotAxis(int v, int minimum, int maximum, int zero, int padSize, int spotSize);

}  // namespace portico

class JoypadTestWindow : public HardwareTestWindow {
public:
    // States: 0 live; 1 to 4 the left stick's wait for motion, sweep, rest
    // and result; 5 to 8 the right stick's.
    enum State {
        LIVE = 0,
        LEFT_WAIT,
        LEFT_SWEEP,
        LEFT_REST,
        LEFT_DONE,
        RIGHT_WAIT,
        RIGHT_SWEEP,
        RIGHT_REST,
        RIGHT_DONE
    };

    // Loads the images and both calibrations (the daemon's reader); the
    // threads start with start().
    JoypadTestWindow();
    // Stops and joins both threads, releases the images.
    ~JoypadTestWindow() override;

    // Starts both serial threads.
    void start();

    int eventHandling() override;
    void draw() override;

    // The stick choice popup. -1.
    int handleOK();
    // Closes the window in state 0 (60); saves a finished calibration in
    // state 4 or 8; otherwise nothing. -1 but for the close.
    int handleCancel();

    // One frame's values of a half, as its thread hands them on.
    void onSample(bool right, int x, int y);

    // Read under the lock.
    int state();
    PadCalibration calibration(bool right);
    PadCalibration result();
    bool resultUsable();
    SDL_Point live(bool right);
    portico::StickSamples samples();
    // The frames the threads have handed on so far.
    int framesSeen() const { return mFrames.load(); }

    // A half's thread and its port.
    struct Half {
        const char* port;
        const char* name;  // "left_thread" or "right_thread"
        std::atomic<bool> run{false};
        SDL_Thread* thread = nullptr;
        JoypadTestWindow* window = nullptr;
        bool right = false;
    };

private:
    static int serialThread(void* half);
    void drawLive();
    void drawStick(bool right, int padX);

    enum { IMG_SPOT, IMG_PAD, IMG_TIP_A, IMG_TIP_B, IMG_COUNT };
    KavlonSurface* mImages[IMG_COUNT] = {};

    // Everything below the halves is guarded by mLock.
    Half mLeft;
    Half mRight;
    std::mutex mLock;
    PadCalibration mCal[2];
    int mState = LIVE;
    SDL_Point mLive[2];
    PadCalibration mResult = {};
    bool mResultUsable = false;
    portico::StickSamples mSamples;
    uint64_t mPhaseStart = 0;
    std::atomic<bool> mLeftFrameSeen{false};
    std::atomic<int> mFrames{0};
    char mText[64] = {};
};

// A row of the stick choice popup: posts event 46 with the stick (1 left,
// 2 right) for the stick window. 60.
class JoypadSelectAction : public Action {
public:
    JoypadSelectAction(int winType, int stick) : Action(winType), mStick(stick) {}
    int dowork(void* row) override;
    int mStick;
};

// The system menu's "Adjust Joystick" row: pushes the stick window with its
// threads running. 0.
class OpenJoystickTestAction : public Action {
public:
    explicit OpenJoystickTestAction(int winType) : Action(winType) {}
    int dowork(void* row) override;
};
