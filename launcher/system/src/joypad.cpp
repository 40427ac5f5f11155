// The stick window: its serial threads, its calibration steps and its
// drawing.
#include "portico/system/joypad.h"

#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>

#include <panora/clock.h>
#include <panora/inputcore.h>
#include <panora/screen.h>
#include <panora/text.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "frame.h"
#include "portico/bars.h"
#include "portico/dialogs.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/theme.h"
#include "uart.h"

using namespace portico;

namespace portico {

int32_t meanOf(const std::vector<int32_t>& values) {
    if (values.empty())
        return 0;
    int64_t sum = 0;
    for (int32_t v : values) sum += v;
    return static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

void filterByRadius(StickSamples& samples, int xc, int yc, int x_min, int x_max, int y_min, int y_max,
                    bool outer) {
    const float rx = static_cast<float>(x_max - x_min) * 0.25f;
    const float ry = static_cast<float>(y_max - y_min) * 0.25f;
    const size_t beforeX = samples.x.size(), beforeY = samples.y.size();
    const size_t n = std::min(beforeX, beforeY);
    StickSamples kept;
    for (size_t i = 0; i < n; ++i) {
        const double dx = samples.x[i] - xc, dy = samples.y[i] - yc;
        const float d = static_cast<float>(sqrt(dx * dx + dy * dy));
        if (outer ? (d > rx && d > ry) : (d < rx && d < ry)) {
            kept.x.push_back(samples.x[i]);
            kept.y.push_back(samples.y[i]);
        }
    }
    samples = std::move(kept);
    tprintf("filterByRadius (%d %d) -> (%d %d)\n", static_cast<int>(beforeX), static_cast<int>(beforeY),
            static_cast<int>(samples.x.size()), static_cast<int>(samples.y.size()));
}

void calcCenter(StickSamples& samples, PadCalibration& result) {
    const int32_t xc = meanOf(samples.x), yc = meanOf(samples.y);
    if (!samples.x.empty()) {
        auto [lo, hi] = std::minmax_element(samples.x.begin(), samples.x.end());
        result.x_min = *lo;
        result.x_max = *hi;
    }
    if (!samples.y.empty()) {
        auto [lo, hi] = std::minmax_element(samples.y.begin(), samples.y.end());
        result.y_min = *lo;
        result.y_max = *hi;
    }
    tprintf("xmin=%d, xmax=%d, ymin=%d, ymax=%d\n", result.x_min, result.x_max, result.y_min, result.y_max);
    filterByRadius(samples, xc, yc, result.x_min, result.x_max, result.y_min, result.y_max, true);
    result.x_zero = meanOf(samples.x);
    result.y_zero = meanOf(samples.y);
}

bool calibrationUsable(const PadCalibration& cal) {
    return cal.x_min < cal.x_zero && cal.x_zero < cal.x_max && cal.y_min < cal.y_zero &&
           cal.y_zero < cal.y_max;
}

std::string calibrationText(const PadCalibration& cal) {
    char text[160];
    snprintf(text, sizeof text, "x_min=%d\nx_max=%d\ny_min=%d\ny_max=%d\nx_zero=%d\ny_zero=%d\n", cal.x_min,
             cal.x_max, cal.y_min, cal.y_max, cal.x_zero, cal.y_zero);
    return text;
}

SpotAxis spotAxis(int v, int minimum, int maximum, int zero, int padSize, int spotSize) {
    const int64_t reach = padSize / 2 - spotSize / 2;
    int64_t offset = 0;
    if (v > zero) {
        if ((static_cast<int64_t>(maximum) - zero) / (static_cast<int64_t>(v) - zero) >= 7)
            v = zero;
        if (v > maximum)
            v = maximum;
        const int64_t span = static_cast<int64_t>(zero) - maximum;
        if (span != 0)
            offset = reach * (static_cast<int64_t>(v) - zero) / span;
    } else if (v < zero) {
        if ((static_cast<int64_t>(zero) - minimum) / (static_cast<int64_t>(zero) - v) >= 7)
            v = zero;
        if (v < minimum)
            v = minimum;
        const int64_t span = static_cast<int64_t>(minimum) - zero;
        if (span != 0)
            offset = reach * (static_cast<int64_t>(v) - zero) / span;
    }
    return {v, static_cast<int>(offset)};
}

}  // namespace portico

namespace {

constexpr const char* kImageFiles[] = {"skin/joypad-spot.png", "skin/joypad-pad.png", "skin/tips-A.png",
                                       "skin/tips-B.png"};
// Sizes used for the spot's arithmetic while an image is missing.
constexpr int kDefaultPadSize = 300;
constexpr int kDefaultSpotSize = 40;
constexpr int kPadY = 210;
constexpr int kLeftPadX = 150;
constexpr int kRightPadX = 830;

int widthOr(KavlonSurface* image, int fallback) {
    return image ? image->getWidth() : fallback;
}
int heightOr(KavlonSurface* image, int fallback) {
    return image ? image->getHeight() : fallback;
}

}  // namespace

JoypadTestWindow::JoypadTestWindow() : HardwareTestWindow(152, 41) {
    for (int i = 0; i < IMG_COUNT; ++i) mImages[i] = LoadKavlonSurface(gThemePath, kImageFiles[i]);
    mLeft.port = kLeftStickPort;
    mLeft.name = "left_thread";
    mLeft.window = this;
    mRight.port = kRightStickPort;
    mRight.name = "right_thread";
    mRight.window = this;
    mRight.right = true;
    pk_read_cal_config(kLeftCalibrationFile, &mCal[0]);
    pk_read_cal_config(kRightCalibrationFile, &mCal[1]);
    mLive[0] = {mCal[0].x_zero, mCal[0].y_zero};
    mLive[1] = {mCal[1].x_zero, mCal[1].y_zero};
}

JoypadTestWindow::~JoypadTestWindow() {
    for (Half* half : {&mLeft, &mRight}) {
        half->run = false;
        if (half->thread)
            SDL_WaitThread(half->thread, nullptr);
        half->thread = nullptr;
    }
    for (KavlonSurface*& image : mImages) {
        delete image;
        image = nullptr;
    }
}

void JoypadTestWindow::start() {
    for (Half* half : {&mLeft, &mRight}) {
        if (half->thread)
            continue;
        half->run = true;
        half->thread = SDL_CreateThread(serialThread, "joypadleftthread", half);
        if (!half->thread)
            half->run = false;
    }
}

int JoypadTestWindow::serialThread(void* arg) {
    auto* half = static_cast<Half*>(arg);
    int fd = pk_uart_open(half->port, true);
    if (fd < 0) {
        tprintf("%s open tty fail\n", half->name);
        return 0;
    }
    tprintf("%s start\n", half->name);
    // A set-up that fails is reported; the port is read as it is.
    kavlon_uart_set(fd, 19200, 0, 8, 1, 'N');
    uint8_t buffer[100];
    int waited = 0;
    while (half->run.load()) {
        ssize_t got = 0;
        UartInput input = pk_uart_wait(fd, buffer, 99, kSerialWaitStepMs, &got);
        if (input != UartInput::Data) {
            // A port that hung up is waited on like a silent one.
            if (input == UartInput::Closed)
                usleep(kSerialWaitStepMs * 1000);
            waited += kSerialWaitStepMs;
            if (waited >= kNoDataMs) {
                tprintf("cannot receive data\n");
                waited = 0;
            }
            continue;
        }
        waited = 0;
        if (pk_is_frame(buffer, got))
            half->window->onSample(half->right, pk_frame_raw_x(buffer), pk_frame_raw_y(buffer));
        usleep(16 * 1000);
    }
    kavlon_uart_Close(fd);
    return 0;
}

void JoypadTestWindow::onSample(bool right, int x, int y) {
    std::lock_guard<std::mutex> hold(mLock);
    if (!right)
        mLeftFrameSeen = true;
    struct Counted {
        std::atomic<int>& frames;
        ~Counted() { ++frames; }
    } counted{mFrames};
    if (mState == LIVE) {
        mLive[right ? 1 : 0] = {x, y};
        return;
    }
    const int wait = right ? RIGHT_WAIT : LEFT_WAIT;
    const int step = mState - wait;
    if (step < 0 || step > 2)
        return;
    const uint64_t now = panoraClockMs();
    auto append = [&] {
        mSamples.x.push_back(x);
        mSamples.y.push_back(y);
    };
    if (step == 0) {
        if (mSamples.x.size() < kMotionSamples || mSamples.y.size() < kMotionSamples) {
            append();
            if (!right)
                tprintf("waitdata ms=%ld, x=%d, y=%d\n", static_cast<long>(now), x, y);
            return;
        }
        auto [xlo, xhi] = std::minmax_element(mSamples.x.begin(), mSamples.x.end());
        auto [ylo, yhi] = std::minmax_element(mSamples.y.begin(), mSamples.y.end());
        tprintf("xmin=%d, xmax=%d, ymin=%d, ymax=%d\n", *xlo, *xhi, *ylo, *yhi);
        if (*xhi - *xlo > kMotionSpan && *yhi - *ylo > kMotionSpan) {
            mSamples = {};
            mPhaseStart = 0;
            mState = wait + 1;
            return;
        }
        append();
        mSamples.x.erase(mSamples.x.begin());
        mSamples.y.erase(mSamples.y.begin());
        return;
    }
    if (mPhaseStart == 0)
        mPhaseStart = now;
    if (step == 1) {
        const uint64_t sweepMs = right ? kRightSweepMs : kLeftSweepMs;
        if (now - mPhaseStart < sweepMs &&
            (mSamples.x.size() < kSweepSamples || mSamples.y.size() < kSweepSamples)) {
            append();
            if (!right)
                tprintf("step1 ms=%ld, x=%d, y=%d, sz=%d\n", static_cast<long>(now), x, y,
                        static_cast<int>(mSamples.x.size()));
            return;
        }
        calcCenter(mSamples, mResult);
        tprintf("mXZero=%d, mYZero=%d\n", mResult.x_zero, mResult.y_zero);
        mPhaseStart = 0;
        mState = wait + 2;
        if (!right)
            mSamples = {};
        return;
    }
    // The rest: the samples near the sweep's zero make the stick's zero.
    bool finished = now - mPhaseStart >= kRestMs;
    if (!finished) {
        if (mSamples.x.size() > 99 && mSamples.y.size() > 99) {
            filterByRadius(mSamples, mResult.x_zero, mResult.y_zero, mResult.x_min, mResult.x_max,
                           mResult.y_min, mResult.y_max, false);
            tprintf("checkStep2Data xlist %ld, ylist %ld\n", static_cast<long>(mSamples.x.size()),
                    static_cast<long>(mSamples.y.size()));
            finished = mSamples.x.size() > 50 && mSamples.y.size() > 50;
        }
        if (!finished) {
            append();
            return;
        }
    }
    for (std::vector<int32_t>* list : {&mSamples.x, &mSamples.y}) {
        if (list->size() > 50)
            list->erase(list->begin(), list->end() - 50);
    }
    mResult.x_zero = meanOf(mSamples.x);
    mResult.y_zero = meanOf(mSamples.y);
    mResultUsable = calibrationUsable(mResult);
    if (!mResultUsable)
        tprintf("calibration refused: [%d %d %d] [%d %d %d]\n", mResult.x_min, mResult.x_zero, mResult.x_max,
                mResult.y_min, mResult.y_zero, mResult.y_max);
    mPhaseStart = 0;
    mState = wait + 3;
}

int JoypadTestWindow::state() {
    std::lock_guard<std::mutex> hold(mLock);
    return mState;
}

PadCalibration JoypadTestWindow::calibration(bool right) {
    std::lock_guard<std::mutex> hold(mLock);
    return mCal[right ? 1 : 0];
}

PadCalibration JoypadTestWindow::result() {
    std::lock_guard<std::mutex> hold(mLock);
    return mResult;
}

bool JoypadTestWindow::resultUsable() {
    std::lock_guard<std::mutex> hold(mLock);
    return mResultUsable;
}

SDL_Point JoypadTestWindow::live(bool right) {
    std::lock_guard<std::mutex> hold(mLock);
    return mLive[right ? 1 : 0];
}

portico::StickSamples JoypadTestWindow::samples() {
    std::lock_guard<std::mutex> hold(mLock);
    return mSamples;
}

int JoypadTestWindow::eventHandling() {
    if (mLeftFrameSeen.exchange(false))
        touchBoostFps(3000);
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return -1;
    int code = portico::KEY_NONE;
    if (event.type == SDL_JOYBUTTONUP) {
        if (event.jbutton.button > PAD_BUTTON_MENU)
            return -1;
        code = event.jbutton.button == PAD_BUTTON_A   ? portico::KEY_A
               : event.jbutton.button == PAD_BUTTON_B ? portico::KEY_B
                                                      : portico::KEY_NONE;
    } else if (event.type == SDL_KEYUP) {
        code = sdlKeyToKey(event.key.keysym.sym);
    } else if (event.type == SDL_USEREVENT && event.user.code == EVENT_POPUP_RETURN_VALUE) {
        const intptr_t stick = reinterpret_cast<intptr_t>(event.user.data1);
        std::lock_guard<std::mutex> hold(mLock);
        if (stick == 1)
            mState = LEFT_WAIT;
        else if (stick == 2)
            mState = RIGHT_WAIT;
        mSamples = {};
        mPhaseStart = 0;
        return -1;
    } else {
        return -1;
    }
    const bool bConfirm = bConfirms();
    const int confirm = bConfirm ? portico::KEY_B : portico::KEY_A;
    const int back = bConfirm ? portico::KEY_A : portico::KEY_B;
    if (code == confirm)
        return handleOK();
    if (code == back)
        return handleCancel();
    return -1;
}

int JoypadTestWindow::handleOK() {
    auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 2, 0);
    for (int stick = 1; stick <= 2; ++stick) {
        auto* item = new TextMenuItem(nullptr, nullptr, new JoypadSelectAction(0, stick), true);
        item->mLabelIndex = stick == 1 ? 153 : 154;
        menu->insertItem(item);
    }
    SDL_Rect area = {353, 300, 604, 120};
    menu->updateRectAndNum(area, 2);
    auto* popup = new PopUpWindow(152, menu, "skin/bg-menu-03.png");
    popup->init();
    pushWindow(popup);
    tprintf("popup joypad selection\n");
    return -1;
}

int JoypadTestWindow::handleCancel() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mState == LIVE)
        return STACK_CLOSE;
    if (mState != LEFT_DONE && mState != RIGHT_DONE)
        return -1;
    const bool right = mState == RIGHT_DONE;
    mState = LIVE;
    if (!mResultUsable)
        return -1;
    mCal[right ? 1 : 0] = mResult;
    const char* path = right ? kRightCalibrationFile : kLeftCalibrationFile;
    if (statora::replaceFile(path, calibrationText(mResult).c_str()) != 0) {
        tprintf("cannot write %s\n", path);
        return -1;
    }
    if (FILE* flag = fopen(kPadrelayRestartFlag, "w"))
        fclose(flag);
    return -1;
}

void JoypadTestWindow::drawStick(bool right, int padX) {
    KavlonSurface* pad = mImages[IMG_PAD];
    KavlonSurface* spot = mImages[IMG_SPOT];
    const int padW = widthOr(pad, kDefaultPadSize), padH = heightOr(pad, kDefaultPadSize);
    const int spotW = widthOr(spot, kDefaultSpotSize), spotH = heightOr(spot, kDefaultSpotSize);
    if (pad) {
        SDL_Rect dst = {padX, kPadY, padW, padH};
        pad->render(nullptr, &dst);
    }
    const SDL_Point value = live(right);
    const PadCalibration cal = calibration(right);
    const SpotAxis x = spotAxis(value.x, cal.x_min, cal.x_max, cal.x_zero, padW, spotW);
    const SpotAxis y = spotAxis(value.y, cal.y_min, cal.y_max, cal.y_zero, padH, spotH);
    if (spot) {
        SDL_Rect dst = {padX + padW / 2 + x.offset - spotW / 2, kPadY + padH / 2 + y.offset - spotH / 2,
                        spotW, spotH};
        spot->render(nullptr, &dst);
    }
    const int textX = right ? 829 : 150;
    const int textX2 = right ? 995 : 315;
    snprintf(mText, sizeof mText, "X: %d", x.value);
    DrawString(gListFontTxt, SDL_Rect{textX, 567, 106, 60}, mText, gListColorTxt, 3, false, false);
    snprintf(mText, sizeof mText, "Y: %d", y.value);
    DrawString(gListFontTxt, SDL_Rect{textX2, 567, 106, 60}, mText, gListColorTxt, 3, false, false);
}

void JoypadTestWindow::draw() {
    if (background)
        background->render(nullptr, nullptr);
    draw_nav_bar(getLangStr(title));
    const bool bConfirm = bConfirms();
    KavlonSurface* confirmTip = mImages[bConfirm ? IMG_TIP_B : IMG_TIP_A];
    KavlonSurface* backTip = mImages[bConfirm ? IMG_TIP_A : IMG_TIP_B];
    int state;
    bool usable;
    {
        std::lock_guard<std::mutex> hold(mLock);
        state = mState;
        usable = mResultUsable;
    }
    draw_stat_bar2(backTip, state == LIVE ? confirmTip : nullptr);
    const SDL_Rect headingBox = {0, 150, 1280, 60};
    SDL_Rect textBox = {0, 330, 1280, 120};
    const bool right = state >= RIGHT_WAIT;
    switch (state) {
        case LIVE:
            drawStick(false, kLeftPadX);
            drawStick(true, kRightPadX);
            break;
        case LEFT_WAIT:
        case LEFT_SWEEP:
        case RIGHT_WAIT:
        case RIGHT_SWEEP:
        case LEFT_REST:
        case RIGHT_REST: {
            const bool rest = state == LEFT_REST || state == RIGHT_REST;
            DrawString(gListFontHuge, headingBox, getLangStr(right ? 154 : 153), gListColorSubtxt, 1, false,
                       false);
            DrawStringLines(gListFontTxt, textBox, getLangStr(rest ? 170 : 155), "\n", gListColorTxt, 1,
                            false);
            break;
        }
        case LEFT_DONE:
        case RIGHT_DONE: {
            if (!usable) {
                DrawString(gListFontHuge, headingBox, "Adjust Failed", gListColorSubtxt, 1, false, false);
                DrawStringLines(gListFontTxt, textBox,
                                "The joystick did not reach its limits around its rest position\n"
                                "the calibration was not saved, please try again",
                                "\n", gListColorTxt, 1, false);
            } else {
                DrawString(gListFontHuge, headingBox, getLangStr(156), gListColorSubtxt, 1, false, false);
            }
            const char* pieces[3] = {getLangStr(157), getLangStr(bConfirm ? 201 : 158), getLangStr(159)};
            const SDL_Color colours[3] = {gListColorTxt, gHighlightColor, gListColorTxt};
            const int y = usable ? textBox.y : textBox.y + textBox.h;
            int widths[3];
            int total = 0;
            for (int i = 0; i < 3; ++i) {
                widths[i] =
                    DrawString(gListFontTxt, SDL_Rect{0, y, 0, 60}, pieces[i], colours[i], 3, false, true);
                total += widths[i];
            }
            if (total <= 0) {
                std::string line = std::string(pieces[0]) + " " + pieces[1] + " " + pieces[2];
                DrawString(gListFontTxt, SDL_Rect{0, y, 1280, 60}, line.c_str(), gListColorTxt, 0, false,
                           false);
                break;
            }
            int x = (1280 - total - 4) / 2 - 30;
            for (int i = 0; i < 3; ++i) {
                DrawString(gListFontTxt, SDL_Rect{x, y, widths[i], 60}, pieces[i], colours[i], 3, false,
                           false);
                x += widths[i] + 2;
            }
            break;
        }
        default:
            break;
    }
}

int JoypadSelectAction::dowork(void*) {
    postEvent(EVENT_POPUP_RETURN_VALUE, kPushFailed, reinterpret_cast<void*>(static_cast<intptr_t>(mStick)));
    return STACK_CLOSE;
}

int OpenJoystickTestAction::dowork(void*) {
    auto* window = new JoypadTestWindow();
    window->start();
    pushWindow(window);
    return 0;
}
