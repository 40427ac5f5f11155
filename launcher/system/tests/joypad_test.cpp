// The stick window: its calibration arithmetic, its steps fed sample by
// sample on a stepped clock, and the whole window over pseudo-terminals
// bound at the stick halves' serial ports.
#include "portico/system/joypad.h"

#include <gtest/gtest.h>
#include <math.h>

#include <memory>
#include <string>
#include <vector>

#include "answers.h"
#include "events.h"
#include "headless.h"
#include "pad_port.h"
#include "portico/dialogs.h"
#include "portico/events.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "themescreen.h"

namespace {

using portico::calcCenter;
using portico::filterByRadius;
using portico::spotAxis;
using portico::StickSamples;
using W = JoypadTestWindow;

// A calibration's values in file order.
std::vector<int> fields(const PadCalibration& c) {
    return {c.x_min, c.x_max, c.y_min, c.y_max, c.x_zero, c.y_zero};
}

StickSamples pairs(const std::vector<std::pair<int, int>>& list) {
    StickSamples s;
    for (auto [x, y] : list) {
        s.x.push_back(x);
        s.y.push_back(y);
    }
    return s;
}

TEST(JoypadMaths, MeanIsTruncatedAndZeroForNone) {
    EXPECT_EQ(portico::meanOf({}), 0);
    EXPECT_EQ(portico::meanOf({1, 2}), 1);
    EXPECT_EQ(portico::meanOf({3000, 3001, 3001}), 3000);
}

TEST(JoypadMaths, FilterKeepsInnerOrOuterPairs) {
    // Spans of 2000 and 1000: radii 500 and 250.
    const StickSamples samples =
        pairs({{2000, 2000}, {2100, 2100}, {2300, 2000}, {2000, 2600}, {3000, 2000}});
    StickSamples inner = samples;
    filterByRadius(inner, 2000, 2000, 1000, 3000, 1500, 2500, false);
    EXPECT_EQ(inner.x, (std::vector<int32_t>{2000, 2100}));
    EXPECT_EQ(inner.y, (std::vector<int32_t>{2000, 2100}));
    StickSamples outer = samples;
    filterByRadius(outer, 2000, 2000, 1000, 3000, 1500, 2500, true);
    EXPECT_EQ(outer.x, (std::vector<int32_t>{2000, 3000}));
    EXPECT_EQ(outer.y, (std::vector<int32_t>{2600, 2000}));
    // Lists of unequal length are walked up to the shorter one.
    StickSamples uneven = samples;
    uneven.y.resize(2);
    filterByRadius(uneven, 2000, 2000, 1000, 3000, 1500, 2500, false);
    EXPECT_EQ(uneven.x.size(), 2u);
    EXPECT_EQ(uneven.y.size(), 2u);
}

TEST(JoypadMaths, CalcCenterTakesTheLimitsAndTheMeanOfTheRim) {
    // A sweep around (2000, 2200) with radius 800, and a few samples near
    // the middle, which the outer filter drops.
    StickSamples sweep;
    for (int i = 0; i < 72; ++i) {
        const double a = i * M_PI / 36;
        sweep.x.push_back(2000 + static_cast<int32_t>(lround(800 * cos(a))));
        sweep.y.push_back(2200 + static_cast<int32_t>(lround(800 * sin(a))));
    }
    for (int i = 0; i < 10; ++i) {
        sweep.x.push_back(2100);
        sweep.y.push_back(2250);
    }
    PadCalibration result = {};
    calcCenter(sweep, result);
    const std::vector<int> limits = fields(result);
    EXPECT_EQ(std::vector<int>(limits.begin(), limits.begin() + 4),
              (std::vector<int>{1200, 2800, 1400, 3000}));
    EXPECT_NEAR(result.x_zero, 2000, 2);
    EXPECT_NEAR(result.y_zero, 2200, 2);
    EXPECT_EQ(sweep.x.size(), 72u);

    // No samples: the limits stay, the zero is 0.
    StickSamples none;
    PadCalibration kept = {1, 2, 3, 4, 5, 6};
    calcCenter(none, kept);
    EXPECT_EQ(kept.x_min, 1);
    EXPECT_EQ(kept.y_max, 4);
    EXPECT_EQ(kept.x_zero, 0);
}

struct SpotCase {
    const char* name;
    int v, minimum, maximum, zero;
    portico::SpotAxis expected;
};

class JoypadSpot : public ::testing::TestWithParam<SpotCase> {};

TEST_P(JoypadSpot, Axis) {
    const SpotCase& c = GetParam();
    // A pad of 300 and a spot of 40: the spot moves 130 either way.
    const portico::SpotAxis got = spotAxis(c.v, c.minimum, c.maximum, c.zero, 300, 40);
    EXPECT_EQ(got.value, c.expected.value);
    EXPECT_EQ(got.offset, c.expected.offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoypadSpot,
                         ::testing::Values(SpotCase{"AtRest", 2150, 1050, 2900, 2150, {2150, 0}},
                                           // (2900 - 2150) / (2250 - 2150) = 7: dead zone.
                                           SpotCase{"DeadZoneUp", 2250, 1050, 2900, 2150, {2150, 0}},
                                           SpotCase{"JustOutOfDeadZone", 2260, 1050, 2900, 2150, {2260, -19}},
                                           SpotCase{"DeadZoneDown", 2000, 1050, 2900, 2150, {2150, 0}},
                                           SpotCase{
                                               "TowardsMaxMovesBack", 2525, 1050, 2900, 2150, {2525, -65}},
                                           SpotCase{"TowardsMinMovesOn", 1600, 1050, 2900, 2150, {1600, 65}},
                                           SpotCase{"PastMax", 4000, 1050, 2900, 2150, {2900, -130}},
                                           SpotCase{"PastMin", 0, 1050, 2900, 2150, {1050, 130}},
                                           // Degenerate calibrations: no division by zero.
                                           SpotCase{"ZeroOnMax", 2600, 1050, 2150, 2150, {2150, 0}},
                                           SpotCase{"ZeroOnMin", 1000, 2150, 2900, 2150, {2150, 0}},
                                           SpotCase{"AllEqual", 3000, 2000, 2000, 2000, {2000, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JoypadMaths, OnlyAZeroStrictlyInsideItsLimitsIsUsable) {
    EXPECT_TRUE(portico::calibrationUsable(kDefaultCalibration));
    EXPECT_FALSE(portico::calibrationUsable({1050, 2900, 1050, 2900, 2900, 2150}));
    EXPECT_FALSE(portico::calibrationUsable({1050, 2900, 1050, 2900, 2150, 1050}));
    EXPECT_FALSE(portico::calibrationUsable({2000, 2000, 1050, 2900, 2000, 2150}));
    EXPECT_FALSE(portico::calibrationUsable({1050, 2900, 1050, 2900, 0, 2150}));
}

TEST(JoypadMaths, FileTextIsReadBackByTheDaemonsReader) {
    const PadCalibration cal = {1000, 3000, 1100, 2800, 2000, 1900};
    EXPECT_EQ(portico::calibrationText(cal),
              "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n");
    PadCalibration back = {};
    pk_cal_from_text(portico::calibrationText(cal).c_str(), &back);
    EXPECT_EQ(fields(back), fields(cal));
}

// The window on the headless screen; its threads run only where a test
// starts them.
class JoypadWindow : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        for (const char* path :
             {portico::kLeftCalibrationFile, portico::kRightCalibrationFile, portico::kPadrelayRestartFlag}) {
            sandbox::removeAll(path);
        }
        events::flush();
        gWinList = &stack;
    }
    void TearDown() override {
        window.reset();
        for (KavlosWindow* w : stack) {
            w->quit();
            delete w;
        }
        stack.clear();
        gWinList = nullptr;
        events::flush();
        ThemeScreenTest::TearDown();
    }
    W& make() {
        window = std::make_unique<W>();
        return *window;
    }
    // Samples on a circle of radius r around (cx, cy), n of them.
    void circle(W& w, bool right, int n, int cx, int cy, int r) {
        for (int i = 0; i < n; ++i) {
            const double a = i * 2 * M_PI / 36;
            w.onSample(right, cx + static_cast<int>(lround(r * cos(a))),
                       cy + static_cast<int>(lround(r * sin(a))));
        }
    }
    void still(W& w, bool right, int n, int x, int y) {
        for (int i = 0; i < n; ++i) w.onSample(right, x + i % 3, y - i % 2);
    }
    // Event 46 as the stick choice posts it.
    void choose(W& w, int stick) {
        JoypadSelectAction action(0, stick);
        EXPECT_EQ(action.dowork(nullptr), 60);
        EXPECT_EQ(answerQueued(w), -1);
    }

    stepped::SteppedClock clock;
    std::vector<KavlosWindow*> stack;
    std::unique_ptr<W> window;
};

TEST_F(JoypadWindow, OpensLiveWithBothCalibrations) {
    sandbox::writeFile(portico::kRightCalibrationFile,
                       "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n");
    W& w = make();
    EXPECT_EQ(w.state(), W::LIVE);
    EXPECT_EQ(w.title, 152);
    EXPECT_EQ(w.type, 41);
    EXPECT_EQ(w.calibration(false).x_zero, 2150);
    EXPECT_EQ(w.calibration(true).x_zero, 2000);
    EXPECT_EQ(w.calibration(true).y_max, 2800);
    w.onSample(true, 2500, 1800);
    EXPECT_EQ(w.live(true).x, 2500);
    EXPECT_EQ(w.live(true).y, 1800);
    EXPECT_EQ(w.live(false).x, 2150);
}

TEST_F(JoypadWindow, AStickThatDoesNotMoveKeepsWaiting) {
    W& w = make();
    choose(w, 1);
    ASSERT_EQ(w.state(), W::LEFT_WAIT);
    // The last 30 pairs never span more than 200 on both axes: one axis
    // swinging wide is not enough.
    still(w, false, 100, 2150, 2150);
    for (int i = 0; i < 60; ++i) w.onSample(false, i % 2 ? 1200 : 2800, 2150 + i % 50);
    EXPECT_EQ(w.state(), W::LEFT_WAIT);
    EXPECT_EQ(w.samples().x.size(), portico::kMotionSamples);
}

TEST_F(JoypadWindow, LeftCalibrationRunsToItsSavedFile) {
    W& w = make();
    choose(w, 1);
    circle(w, false, 31, 2000, 2200, 800);
    ASSERT_EQ(w.state(), W::LEFT_SWEEP);
    EXPECT_TRUE(w.samples().x.empty());
    // 200 samples end the sweep at the next one, before its 8 s.
    circle(w, false, 200, 2000, 2200, 800);
    EXPECT_EQ(w.state(), W::LEFT_SWEEP);
    w.onSample(false, 2000, 2200);
    ASSERT_EQ(w.state(), W::LEFT_REST);
    EXPECT_TRUE(w.samples().x.empty());
    const std::vector<int> swept = fields(w.result());
    EXPECT_EQ(std::vector<int>(swept.begin(), swept.begin() + 4), (std::vector<int>{1200, 2800, 1400, 3000}));

    // The back key does nothing meanwhile.
    EXPECT_EQ(w.handleCancel(), -1);
    EXPECT_EQ(w.state(), W::LEFT_REST);

    // At rest a little off the sweep's middle: over 99 samples, the inner
    // filter keeps them, the zero is the mean of the last 50.
    still(w, false, 100, 2020, 2180);
    EXPECT_EQ(w.state(), W::LEFT_REST);
    w.onSample(false, 2020, 2180);
    ASSERT_EQ(w.state(), W::LEFT_DONE);
    EXPECT_TRUE(w.resultUsable());
    const PadCalibration done = w.result();
    EXPECT_NEAR(done.x_zero, 2021, 1);
    EXPECT_NEAR(done.y_zero, 2180, 1);
    w.draw();

    EXPECT_EQ(w.handleCancel(), -1);
    EXPECT_EQ(w.state(), W::LIVE);
    EXPECT_EQ(sandbox::readFile(portico::kLeftCalibrationFile), portico::calibrationText(done));
    EXPECT_FALSE(sandbox::exists(portico::kRightCalibrationFile));
    EXPECT_TRUE(sandbox::exists(portico::kPadrelayRestartFlag));
    // The live display uses the new calibration at once.
    EXPECT_EQ(w.calibration(false).x_zero, done.x_zero);
    PadCalibration reread = {};
    pk_read_cal_config(portico::kLeftCalibrationFile, &reread);
    EXPECT_EQ(reread.x_min, 1200);
    EXPECT_EQ(reread.x_zero, done.x_zero);
}

TEST_F(JoypadWindow, SweepAndRestEndByTime) {
    W& w = make();
    choose(w, 2);
    ASSERT_EQ(w.state(), W::RIGHT_WAIT);
    circle(w, true, 31, 2100, 2100, 900);
    ASSERT_EQ(w.state(), W::RIGHT_SWEEP);
    circle(w, true, 36, 2100, 2100, 900);
    clock.advance(5999);
    w.onSample(true, 2100 + 900, 2100);
    EXPECT_EQ(w.state(), W::RIGHT_SWEEP);
    clock.advance(1);
    w.onSample(true, 2100, 2100);
    ASSERT_EQ(w.state(), W::RIGHT_REST);
    // The right stick keeps the samples the sweep's filter kept.
    EXPECT_EQ(w.samples().x.size(), 37u);

    // Held off the middle through the rest: the filter drops those, and
    // what remains after 8 s makes the zero.
    for (int i = 0; i < 70; ++i) w.onSample(true, 2700, 2700);
    clock.advance(8000);
    w.onSample(true, 2700, 2700);
    ASSERT_EQ(w.state(), W::RIGHT_DONE);
    const PadCalibration result = w.result();
    EXPECT_LE(w.samples().x.size(), 50u);
    EXPECT_EQ(result.x_zero, portico::meanOf(w.samples().x));
}

TEST_F(JoypadWindow, ADegenerateResultIsNotSaved) {
    sandbox::writeFile(portico::kLeftCalibrationFile,
                       "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n");
    W& w = make();
    choose(w, 1);
    circle(w, false, 31, 2000, 2200, 800);
    ASSERT_EQ(w.state(), W::LEFT_SWEEP);
    circle(w, false, 36, 2000, 2200, 800);
    clock.advance(8000);
    w.onSample(false, 2000, 2200);
    ASSERT_EQ(w.state(), W::LEFT_REST);
    // Held at its limits through the rest: the filter drops every sample
    // and the zero comes out on the limits.
    for (int i = 0; i < 120; ++i) w.onSample(false, 2800, 3000);
    clock.advance(8000);
    w.onSample(false, 2800, 3000);
    ASSERT_EQ(w.state(), W::LEFT_DONE);
    EXPECT_FALSE(w.resultUsable());
    w.draw();
    SDL_Surface* shot = headless::readWindow();
    headless::keepFrame(shot, "joypad-refused");
    SDL_FreeSurface(shot);
    EXPECT_EQ(w.handleCancel(), -1);
    EXPECT_EQ(w.state(), W::LIVE);
    EXPECT_EQ(sandbox::readFile(portico::kLeftCalibrationFile),
              "x_min=1000\nx_max=3000\ny_min=1100\ny_max=2800\nx_zero=2000\ny_zero=1900\n");
    EXPECT_FALSE(sandbox::exists(portico::kPadrelayRestartFlag));
    EXPECT_EQ(w.calibration(false).x_zero, 2000);
}

TEST_F(JoypadWindow, KeysOpenTheChoiceAndClose) {
    W& w = make();
    // A chooses (the popup goes on the stack), B closes from the live view.
    EXPECT_EQ(answers(w, {events::buttonUp(1)}), std::vector<int>{-1});
    ASSERT_EQ(stack.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(stack.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title, 152);
    EXPECT_EQ(popup->getMenu()->getListNum(), 2);
    EXPECT_EQ(answers(w, {events::keyUp(SDLK_LCTRL)}), std::vector<int>{60});
    // A choice of no stick leaves the state but empties the samples.
    choose(w, 1);
    still(w, false, 5, 2150, 2150);
    EXPECT_EQ(answers(w, {events::user(portico::EVENT_POPUP_RETURN_VALUE, reinterpret_cast<void*>(7))}),
              std::vector<int>{-1});
    EXPECT_EQ(w.state(), W::LEFT_WAIT);
    EXPECT_TRUE(w.samples().x.empty());
    // Buttons past 8 and other events do nothing.
    EXPECT_EQ(answers(w, {events::buttonUp(9)}), std::vector<int>{-1});
}

TEST_F(JoypadWindow, BConfirmSwapsTheKeys) {
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 1);
    W& w = make();
    EXPECT_EQ(answers(w, {events::buttonUp(1), events::buttonUp(0)}), (std::vector<int>{60, -1}));
    EXPECT_EQ(stack.size(), 1u);
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
}

TEST_F(JoypadWindow, DrawsEveryState) {
    W& w = make();
    for (int stick : {1, 2}) {
        choose(w, stick);
        w.draw();
    }
    choose(w, 0);
    w.draw();
}

// The whole window: its threads read the pseudo-terminals bound at both
// ports.
class JoypadSerial : public JoypadWindow {
protected:
    void SetUp() override {
        JoypadWindow::SetUp();
        left = std::make_unique<Port>(portico::kLeftStickPort);
        right = std::make_unique<Port>(portico::kRightStickPort);
    }
    void TearDown() override {
        JoypadWindow::TearDown();
        left.reset();
        right.reset();
    }
    // Starts the threads and waits until both ports are set up.
    W& started() {
        W& w = make();
        w.start();
        EXPECT_TRUE(sandbox::waitUntil([&] { return left->raw() && right->raw(); }, 10000));
        return w;
    }
    // Writes a frame and waits until the window has taken it.
    void send(W& w, Port& port, int x, int y) {
        const int before = w.framesSeen();
        port.deliver(padFrame(0, x, y));
        EXPECT_TRUE(sandbox::waitUntil([&] { return w.framesSeen() > before; }, 10000));
    }
    std::unique_ptr<Port> left, right;
};

TEST_F(JoypadSerial, FramesMoveTheLiveValues) {
    W& w = started();
    send(w, *left, 2500, 1800);
    send(w, *right, 1700, 2600);
    EXPECT_EQ(w.live(false).x, 2500);
    EXPECT_EQ(w.live(false).y, 1800);
    EXPECT_EQ(w.live(true).x, 1700);
    EXPECT_EQ(w.live(true).y, 2600);
    // A read that starts inside a frame, or lacks a marker, is no frame.
    std::vector<uint8_t> frame = padFrame(0, 1000, 1000);
    left->deliver(std::vector<uint8_t>(frame.begin() + 2, frame.end()));
    frame.back() = 0x00;
    left->deliver(frame);
    left->deliver(std::vector<uint8_t>(frame.begin(), frame.begin() + 7));
    send(w, *left, 2400, 1900);
    EXPECT_EQ(w.live(false).x, 2400);
    EXPECT_EQ(w.framesSeen(), 3);
    w.draw();
    SDL_Surface* shot = headless::readWindow();
    headless::keepFrame(shot, "joypad-live");
    SDL_FreeSurface(shot);
}

TEST_F(JoypadSerial, CalibratesTheLeftStickFromItsPort) {
    W& w = started();
    choose(w, 1);
    for (int i = 0; i < 31; ++i) {
        const double a = i * 2 * M_PI / 12;
        send(w, *left, 2000 + static_cast<int>(lround(800 * cos(a))),
             2200 + static_cast<int>(lround(800 * sin(a))));
    }
    ASSERT_EQ(w.state(), W::LEFT_SWEEP);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 2 * M_PI / 12;
        send(w, *left, 2000 + static_cast<int>(lround(800 * cos(a))),
             2200 + static_cast<int>(lround(800 * sin(a))));
    }
    clock.advance(8000);
    send(w, *left, 2000, 2200);
    ASSERT_EQ(w.state(), W::LEFT_REST);
    for (int i = 0; i < 5; ++i) send(w, *left, 2010, 2190);
    clock.advance(8000);
    send(w, *left, 2010, 2190);
    ASSERT_EQ(w.state(), W::LEFT_DONE);
    EXPECT_EQ(w.handleCancel(), -1);
    PadCalibration saved = {};
    pk_read_cal_config(portico::kLeftCalibrationFile, &saved);
    EXPECT_EQ(fields(saved), (std::vector<int>{1200, 2800, 1400, 3000, 2010, 2190}));
    EXPECT_TRUE(sandbox::exists(portico::kPadrelayRestartFlag));
}

TEST_F(JoypadSerial, APortThatDoesNotOpenLeavesTheOtherWorking) {
    right.reset();
    sandbox::removeAll(portico::kRightStickPort);
    W& w = make();
    w.start();
    ASSERT_TRUE(sandbox::waitUntil([&] { return left->raw(); }, 10000));
    send(w, *left, 2300, 2000);
    EXPECT_EQ(w.live(false).x, 2300);
    EXPECT_EQ(w.live(true).x, 2150);
}

}  // namespace
