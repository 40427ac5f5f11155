// Passes of the daemon's main loop on a stepped clock, the layers stepped
// by hand: the open and close requests, the keys held, the screen off, the
// shown flag and the loop's sleeps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "daemon.h"
#include "grab.h"
#include "layers.h"
#include "osd_fixture.h"
#include "panel.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "toast.h"

namespace veilpane {
namespace {

std::vector<std::string> grabRecord() {
    std::vector<std::string> lines;
    if (!sandbox::exists(osdtest::kGrabRecord))
        return lines;
    std::string text = sandbox::readFile(osdtest::kGrabRecord);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class Loop : public osdtest::ToastModuleTest {
protected:
    void SetUp() override {
        osdtest::ToastModuleTest::SetUp();
        for (const char* path : {kShowRequest, kHideRequest, kShownFlag, kKeysHeldFlag, kSystemSuspendFlag,
                                 kPadrelayFolder, kThemeFile}) {
            sandbox::removeAll(path);
        }
        sandbox::makeDirs(kOsdFolder);  // as the daemon's start-up leaves it
        sandbox::writeFile("/dev/input/event3", "");
        event = open("/dev/input/event3", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(event, 0);
        osd_use_clock(loopClock());
        osd_msg_set_clock(&loopClock());
        loopClock().clearSleeps();
    }
    void TearDown() override {
        close(event);
        osd_ui_free_res();  // what a theme change loaded
        osd_use_clock(services::systemClock());
        osdtest::ToastModuleTest::TearDown();
    }
    std::string grabLine(int on) const {
        return "EVIOCGRAB " + std::to_string(event) + " " + std::to_string(on);
    }
    // The panel layer's steps applied since the last call, by their alphas.
    static std::vector<int> panelSteps() {
        std::vector<int> alphas;
        while (kavlon_layer_apply_next(kPanelLayer)) alphas.push_back(osd_panel_animation().current().alpha);
        return alphas;
    }

    // The loop's clock outlives the tests: the shown flag's removers sleep on it.
    static services::SteppedClock& loopClock() {
        static services::SteppedClock clock;
        return clock;
    }
    static std::vector<int64_t> sleeps() { return loopClock().sleeps(); }

    int event = -1;
};

TEST_F(Loop, IdleWakesFiveTimesASecondBusyThirtyTimes) {
    osd_loop_pass();
    osd_loop_pass();
    EXPECT_EQ(sleeps(), (std::vector<int64_t>{200, 200}));
    loopClock().clearSleeps();
    sandbox::writeFile(kToastFile, R"({"message":"m","duration":100})");
    osd_loop_pass();
    osd_loop_pass();
    osd_loop_pass();
    osd_loop_pass();
    // Shown: 33 ms; gone after 100 ms: 200 ms again.
    EXPECT_EQ(sleeps(), (std::vector<int64_t>{33, 33, 33, 33}));
    osd_loop_pass();
    osd_loop_pass();
    EXPECT_EQ(sleeps().back(), 200);

    // A shown panel keeps the loop at 33 ms too.
    loopClock().clearSleeps();
    sandbox::writeFile(kShowRequest, "");
    osd_loop_pass();
    panelSteps();
    osd_loop_pass();
    EXPECT_EQ(sleeps(), (std::vector<int64_t>{100, 200, 33}));
}

TEST_F(Loop, OpenAndCloseRequestsInOnePass) {
    sandbox::writeFile(kShowRequest, "");
    sandbox::writeFile(kHideRequest, "");
    osd_loop_pass();
    EXPECT_FALSE(sandbox::exists(kShowRequest));
    EXPECT_FALSE(sandbox::exists(kHideRequest));
    EXPECT_EQ(grabRecord(), (std::vector<std::string>{grabLine(1), grabLine(0)})) << "opened, then closed";
    EXPECT_FALSE(sandbox::exists(kGrabFlag));
    EXPECT_EQ(panelSteps(), std::vector<int>{0}) << "only the hide is applied";
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kShownFlag); }));
    std::vector<int64_t> slept = sleeps();  // the loop's, and the remover's 200 ms
    std::sort(slept.begin(), slept.end());
    EXPECT_EQ(slept, (std::vector<int64_t>{100, 200, 200}));
}

TEST_F(Loop, AnOpenWaitsForTheKeysAndTheScreen) {
    sandbox::writeFile(kShowRequest, "");
    sandbox::writeFile(kKeysHeldFlag, "");
    osd_loop_pass();
    osd_loop_pass();
    EXPECT_TRUE(sandbox::exists(kShowRequest));
    EXPECT_FALSE(sandbox::exists(kShownFlag));
    EXPECT_TRUE(grabRecord().empty());

    // The screen goes off: nothing is looked at, and the loop still sleeps.
    sandbox::removeAll(kKeysHeldFlag);
    sandbox::writeFile(kSystemSuspendFlag, "");
    sandbox::writeFile(kToastFile, R"({"message":"m","duration":100})");
    loopClock().clearSleeps();
    osd_loop_pass();
    osd_loop_pass();
    EXPECT_EQ(sleeps(), (std::vector<int64_t>{200, 200}));
    EXPECT_TRUE(sandbox::exists(kShowRequest));
    EXPECT_TRUE(sandbox::exists(kToastFile));

    // Back on: carried out at the first pass.
    sandbox::removeAll(kSystemSuspendFlag);
    osd_loop_pass();
    EXPECT_FALSE(sandbox::exists(kShowRequest));
    EXPECT_FALSE(sandbox::exists(kToastFile));
    EXPECT_TRUE(sandbox::exists(kShownFlag));
    EXPECT_EQ(grabRecord(), std::vector<std::string>{grabLine(1)});
    EXPECT_EQ(sandbox::readFile(kGrabFlag), "1\n");
    std::vector<int> fade = panelSteps();
    ASSERT_EQ(fade.size(), 16u);
    EXPECT_EQ(fade.front(), 0);
    EXPECT_EQ(fade.back(), 255);
    EXPECT_TRUE(kavlon_osd_is_actived());

    sandbox::writeFile(kHideRequest, "");
    osd_loop_pass();
    EXPECT_EQ(grabRecord().back(), grabLine(0));
    EXPECT_EQ(panelSteps(), std::vector<int>{0});
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kShownFlag); }));
}

TEST_F(Loop, ACloseWhileClosedHidesAgain) {
    sandbox::writeFile(kHideRequest, "");
    osd_loop_pass();
    EXPECT_FALSE(sandbox::exists(kHideRequest));
    EXPECT_EQ(panelSteps(), std::vector<int>{0});
    EXPECT_EQ(grabRecord(), std::vector<std::string>{grabLine(0)}) << "a release of a device never grabbed";
    EXPECT_FALSE(sandbox::exists(kGrabFlag));
}

TEST_F(Loop, ThemeFilesThatNameNoFolderChangeNothing) {
    sandbox::makeDirs("/tmp/theme-b");
    struct Case {
        const char* what;
        std::string content;
        std::string theme;  // afterwards
    };
    const Case cases[] = {
        {"a line longer than the theme's room", std::string(5000, 'x'), ""},
        {"a folder that is not there", "/tmp/no-theme", ""},
        {"a folder", "/tmp/theme-b\n", "/tmp/theme-b"},
        {"nothing", "", "/tmp/theme-b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::writeFile(kThemeFile, c.content);
        osd_loop_pass();
        EXPECT_FALSE(sandbox::exists(kThemeFile));
        EXPECT_EQ(std::string(osd_theme()), c.theme);
    }
}

// A clock whose sleeps of the shown flag's delay wait until the test lets
// them go; the others pass at once.
class GateClock : public services::Clock {
public:
    int64_t nowMs() override { return 1000; }
    void sleepMs(int64_t ms) override {
        if (ms != kShownFlagDelayMs)
            return;
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(hold, [&] { return open_ > 0; });
        --open_;
        --waiting_;
        ++done_;
        changed_.notify_all();
    }
    // Lets one waiting sleep go and waits until it has returned.
    void release() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return waiting_ > 0; });
        const int before = done_;
        ++open_;
        changed_.notify_all();
        changed_.wait(hold, [&] { return done_ > before; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int waiting_ = 0, open_ = 0, done_ = 0;
};

TEST_F(Loop, ThePanelOpenedAgainKeepsItsShownFlag) {
    static GateClock gate;  // outlives the remover threads
    osd_use_clock(gate);
    osd_open_panel();
    sandbox::writeFile(kHideRequest, "");
    osd_close_panel();  // as the panel's cancel key closes it
    EXPECT_TRUE(sandbox::exists(kHideRequest)) << "a close request is not the panel's to remove";
    sandbox::removeAll(kHideRequest);
    osd_open_panel();  // within the 200 ms
    ASSERT_TRUE(sandbox::exists(kShownFlag));
    gate.release();
    // The remover of the first opening leaves the second's flag alone.
    EXPECT_FALSE(sandbox::waitUntil([] { return !sandbox::exists(kShownFlag); }, 300));
    osd_close_panel();
    gate.release();
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kShownFlag); }));
}

}  // namespace
}  // namespace veilpane
