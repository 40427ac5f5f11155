// The launcher's floating windows over its built-in theme: the dialog's and
// the popup's codes, the notice and the countdown on shortened timers, the
// popup actions and the frames (kept as PNG with PANORA_TEST_FRAMES).
#include "portico/dialogs.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <statora/keyshm.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <panora/screen.h>
#include <panora/text.h>

#include "events.h"
#include "headless.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/lists.h"
#include "portico/progress.h"
#include "portico/scanning.h"
#include "portico/theme.h"
#include "resfolder.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;

std::atomic<int> gExpiries{0};
std::atomic<int> gCancels{0};
void countExpiry() {
    ++gExpiries;
}
void countCancel() {
    ++gCancels;
}

// An action that answers what it is given and counts its runs and its end.
struct Answer : Action {
    Answer(int result, int* deleted = nullptr, bool fromDialog = true)
        : Action(0), result(result), deleted(deleted), fromDialog(fromDialog) {}
    ~Answer() override {
        if (deleted)
            ++*deleted;
    }
    int dowork(void* arg) override {
        ++runs;
        if (fromDialog) {
            EXPECT_EQ(arg, nullptr);  // a dialog's OK hands nothing
        }
        return result;
    }
    int result;
    int* deleted;
    bool fromDialog;
    int runs = 0;
};

class LauncherDialogs : public headless::ScreenTest {
protected:
    void SetUp() override {
        resfolder::make();
        ASSERT_TRUE(openScreen());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_GE(InitKeyShm(&gShmInfo), 0);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        setSystemLanguage("en.lang");
        init_def_skin(gDefaultTheme);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool loaded = init_skin(gDefaultTheme);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
        gExpiries = 0;
        gCancels = 0;
        events::flush();
    }
    void TearDown() override {
        ProgressDialog::onFrame = nullptr;
        clearPopupList();
        uninit_skin();
        TTF_Quit();
        UninitKeyShm(&gShmInfo);
        headless::ScreenTest::TearDown();
    }
    // The window's answer to code, alone in the queue.
    static int feed(KavlosWindow& window, int code) {
        events::flush();
        events::push(events::user(code));
        return window.eventHandling();
    }
    // Polls the window until it answers something other than -1 (or the
    // deadline passes: 0).
    static int answer(KavlosWindow& window, int deadlineMs = 20000) {
        for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < static_cast<Uint32>(deadlineMs);) {
            int code = window.eventHandling();
            if (code != -1)
                return code;
            SDL_Delay(2);
        }
        return 0;
    }
    // A picture behind the window: the theme's background, as shown.
    static void screenBehind() {
        SDL_RenderClear(gRenderer);
        background->render(nullptr, nullptr, false, nullptr);
        ScreenUpdateAndFlip();
    }
    static SDL_Surface* frameOf(KavlosWindow& window, const std::string& keep) {
        window.draw();
        SDL_Surface* frame = headless::readWindow();
        EXPECT_NE(frame, nullptr);
        if (frame)
            headless::keepFrame(frame, keep);
        return frame;
    }
};

TEST_F(LauncherDialogs, DialogKeys) {
    struct Case {
        const char* what;
        bool swap;
        std::vector<int> keys;
        bool withAction;
        int result;
        int runs;
        int cancels;
    };
    const Case cases[] = {
        {"A on OK without an action", false, {::KEY_A}, false, STACK_CLOSE, 0, 0},
        {"A on OK with one", false, {::KEY_A}, true, 1234, 1, 0},
        {"Y on OK", false, {::KEY_Y}, true, 1234, 1, 0},
        {"LEFT then A cancels", false, {::KEY_LEFT, ::KEY_A}, true, STACK_CLOSE, 0, 1},
        {"LEFT, RIGHT, A is OK again", false, {::KEY_LEFT, ::KEY_RIGHT, ::KEY_A}, true, 1234, 1, 0},
        {"B cancels", false, {::KEY_B}, true, STACK_CLOSE, 0, 1},
        {"X cancels", false, {::KEY_X}, true, STACK_CLOSE, 0, 1},
        {"swapped: B confirms", true, {::KEY_B}, true, 1234, 1, 0},
        {"swapped: A cancels", true, {::KEY_A}, true, STACK_CLOSE, 0, 1},
        {"swapped: LEFT then B cancels", true, {::KEY_LEFT, ::KEY_B}, true, STACK_CLOSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.swap ? 1 : 0);
        gCancels = 0;
        int deleted = 0;
        auto* action = c.withAction ? new Answer(1234, &deleted) : nullptr;
        {
            DialogWindow dialog(86, 86, false, action, countCancel);
            int result = -1;
            for (size_t i = 0; i < c.keys.size(); ++i) {
                result = feed(dialog, c.keys[i]);
                if (i + 1 < c.keys.size()) {
                    EXPECT_EQ(result, -1);
                }
            }
            EXPECT_EQ(result, c.result);
            if (action) {
                EXPECT_EQ(action->runs, c.runs);
            }
            EXPECT_EQ(gCancels, c.cancels);
        }
        EXPECT_EQ(deleted, c.withAction ? 1 : 0);
    }
}

// Redraws and the storage codes reach the frame loop through every floating
// window, and nothing else does; none of them cancels a countdown.
TEST_F(LauncherDialogs, StorageCodesPassThroughEveryFloatingWindow) {
    DialogWindow dialog(86, 86, false, nullptr, countCancel);
    NotifyWindow notice("Saved", "OK", countExpiry);
    notice.expiryMs = 600000;
    notice.init();
    CountDownWindow countdown("", getLangStr(45), countExpiry);
    countdown.mTextIndex = 87;
    countdown.mSecondsLeft = 10;
    countdown.mCancel = countCancel;
    countdown.secondMs = countdown.tickMs = 600000;
    countdown.init();
    for (KavlosWindow* window : std::initializer_list<KavlosWindow*>{&dialog, &notice, &countdown}) {
        for (int code : {EVENT_REFRESH, EVENT_SDCARD_MOUNTED, EVENT_SDCARD_UMOUNTED, EVENT_EXTUDISK_MOUNTED,
                         EVENT_EXTUDISK_UMOUNTED})
            EXPECT_EQ(feed(*window, code), code);
        if (window == &countdown)
            continue;  // a key or another event cancels it
        for (int code : {+EVENT_BATTERY, +EVENT_WIFI_REFRESH, +::KEY_UP, +::KEY_MENU_KEY})
            EXPECT_EQ(feed(*window, code), -1) << code;
    }
    for (int code : {+::KEY_NONE, +EVENT_BATTERY, +EVENT_HOTPLUG})
        EXPECT_EQ(feed(countdown, code), -1) << code;
    EXPECT_EQ(countdown.eventHandling(), -1);  // a frame without input
    EXPECT_EQ(gCancels, 0);
}

TEST_F(LauncherDialogs, DialogFrameShowsTheLaunchersButtonStrings) {
    screenBehind();
    DialogWindow dialog(56, 57, false, nullptr, nullptr);
    dialog.init();
    SDL_Surface* frame = frameOf(dialog, "launcher-dialog");
    ASSERT_NE(frame, nullptr);
    KavlonSurface* panel = LoadKavlonSurface(kPorticoResourceDir, "skin/pop-bg.png");
    KavlonSurface* button = LoadKavlonSurface(kPorticoResourceDir, "skin/btn-bg-f.png");
    ASSERT_TRUE(panel && button);
    SDL_Rect p = centredOnScreen(panel);
    const int bw = button->getWidth(), bh = button->getHeight();
    // Each button's text is ink of the button colour, centred, as wide as
    // the launcher's "Cancel" (45) and "OK" (46).
    const SDL_Color ink = gPopupColorBtn;
    auto inkSpan = [&](int x0) {
        int left = -1, right = -1;
        for (int x = x0; x < x0 + bw; ++x)
            for (int y = p.y + 390; y < p.y + 390 + bh; ++y) {
                Uint32 px = headless::pixelAt(frame, x, y);
                int r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
                if (abs(r - ink.r) < 24 && abs(g - ink.g) < 24 && abs(b - ink.b) < 24) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
        return std::pair{left, right};
    };
    for (auto [x0, id] : {std::pair{p.x + 100, 45}, std::pair{p.x + 100 + bw + 100, 46}}) {
        SCOPED_TRACE(getLangStr(id));
        int w = 0, h = 0;
        TTF_SizeUTF8(gPopupFontBtn, getLangStr(id), &w, &h);
        auto [left, right] = inkSpan(x0);
        ASSERT_GE(left, 0);
        EXPECT_NEAR(right - left + 1, w, 10);  // the ink, without the side bearings
        EXPECT_NEAR((left + right) / 2, x0 + bw / 2, 3);
    }
    delete panel;
    delete button;
    SDL_FreeSurface(frame);
}

TEST_F(LauncherDialogs, NoticeLeftAloneClosesOnceItsTimeIsUp) {
    NotifyWindow notice("Wi-Fi connected", "OK", countExpiry);
    notice.expiryMs = 50;
    screenBehind();
    notice.init();
    SDL_Surface* frame = frameOf(notice, "launcher-notice");
    SDL_FreeSurface(frame);
    EXPECT_EQ(answer(notice), STACK_CLOSE);
    EXPECT_EQ(gExpiries, 1);
}

// Under a popup nobody takes the expiry event: the timer keeps posting it,
// the callback runs once.
TEST_F(LauncherDialogs, NoticeUnderAPopupRunsItsCallbackOnce) {
    NotifyWindow notice("Saved", "OK", countExpiry);
    notice.expiryMs = 20;
    notice.init();
    int posted = 0;
    for (Uint32 start = SDL_GetTicks(); posted < 3 && SDL_GetTicks() - start < 20000; SDL_Delay(5)) {
        SDL_PumpEvents();
        for (int code : events::takeUserCodes()) posted += code == EVENT_NOTIFY;
    }
    EXPECT_GE(posted, 3);
    EXPECT_EQ(gExpiries, 1);
}

TEST_F(LauncherDialogs, NoticeClosesOnAOrB) {
    for (int key : {::KEY_A, ::KEY_B}) {
        NotifyWindow notice("Saved", "OK", countExpiry);
        notice.expiryMs = 600000;
        notice.init();
        EXPECT_EQ(feed(notice, ::KEY_X), -1);
        EXPECT_EQ(feed(notice, key), STACK_CLOSE);
    }
    EXPECT_EQ(gExpiries, 0);
}

TEST_F(LauncherDialogs, CountdownCountsThroughTheFormattingHelper) {
    CountDownWindow countdown("", getLangStr(45), countExpiry);
    countdown.mTextIndex = 87;
    countdown.mSecondsLeft = 3;
    countdown.mCancel = countCancel;
    countdown.secondMs = countdown.tickMs = 600000;
    screenBehind();
    countdown.init();
    EXPECT_EQ(countdown.text(), langFormat(87, 3));
    EXPECT_EQ(countdown.text(), "Power off in 3 seconds");
    SDL_FreeSurface(frameOf(countdown, "launcher-countdown"));
    EXPECT_EQ(feed(countdown, EVENT_COUNTDOWN), -1);
    EXPECT_EQ(countdown.text(), "Power off in 2 seconds");
    // A key at 2 cancels; the expiry never comes (its timer goes with the
    // window).
    EXPECT_EQ(feed(countdown, ::KEY_B), STACK_CLOSE);
    EXPECT_EQ(gCancels, 1);
    EXPECT_EQ(gExpiries, 0);
}

TEST_F(LauncherDialogs, CountdownRunsOutOnItsTimers) {
    std::vector<std::string> shown;
    int result = 0;
    {
        CountDownWindow countdown("", getLangStr(45), countExpiry);
        countdown.mTextIndex = 87;
        countdown.mSecondsLeft = 3;
        // Ticks far quicker than the seconds the expiry counts: the window
        // sees 3, 2 and 1 before the end however slow the machine is.
        countdown.tickMs = 10;
        countdown.secondMs = 400;
        countdown.init();
        shown.push_back(countdown.text());
        for (Uint32 start = SDL_GetTicks(); result == 0 && SDL_GetTicks() - start < 20000; SDL_Delay(1)) {
            int code = countdown.eventHandling();
            if (countdown.text() != shown.back())
                shown.push_back(countdown.text());
            if (code != -1)
                result = code;
        }
    }
    EXPECT_EQ(result, STACK_CLOSE);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Power off in 3 seconds");
    EXPECT_EQ(shown[1], "Power off in 2 seconds");
    EXPECT_EQ(shown[2], "Power off in 1 seconds");
    EXPECT_EQ(gExpiries, 1);
}

TEST_F(LauncherDialogs, PopupPassesItsListsCodesOn) {
    EXPECT_EQ(PopUpWindow(-1, nullptr, "skin/bg-menu-06.png").eventHandling(), STACK_CLOSE);
    int deleted = 0;
    // An options popup as the windows build them: four rows at y 233.
    auto* list = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 4, 0);
    SDL_Rect area = {358, 233, 564, 4 * 56};
    list->updateRectAndNum(area, 4);
    list->setDrawNum(false);
    list->setDrawStatNum(false);
    auto* rowAction = new Answer(STACK_CLOSE_TOP, &deleted, false);
    list->insertItem(new TextMenuItem("Remove", nullptr, rowAction, true));
    list->insertItem(new TextMenuItem("Keep", nullptr, nullptr, false));
    {
        PopUpWindow popup(-1, list, "skin/bg-menu-06.png");
        EXPECT_EQ(feed(popup, ::KEY_DOWN), -1);
        EXPECT_EQ(feed(popup, ::KEY_UP), -1);
        EXPECT_EQ(feed(popup, ::KEY_A), STACK_CLOSE_TOP);  // the row's answer, unchanged
        EXPECT_EQ(feed(popup, ::KEY_B), STACK_CLOSE);
        EXPECT_EQ(feed(popup, EVENT_SDCARD_UMOUNTED), EVENT_SDCARD_UMOUNTED);
        screenBehind();
        popup.init();
        SDL_FreeSurface(frameOf(popup, "launcher-popup"));
    }
    EXPECT_EQ(deleted, 1);
}

// Without a panel the popup draws the theme background's corner behind its
// list, where the list stands.
TEST_F(LauncherDialogs, PopupWithoutAPanelDrawsTheBackgroundRegion) {
    auto* list = new portico::TextMenu(nullptr, nullptr, 4, 0);
    SDL_Rect area = {400, 300, 200, 100};
    list->updateRectAndNum(area, 4);
    PopUpWindow popup(-1, list, "skin/no-such-panel.png");
    SDL_RenderClear(gRenderer);
    popup.draw();
    SDL_Surface* frame = headless::readWindow();
    ASSERT_NE(frame, nullptr);
    SDL_RenderClear(gRenderer);
    background->render(nullptr, nullptr, false, nullptr);
    SDL_Surface* whole = headless::readWindow();
    ASSERT_NE(whole, nullptr);
    // The list is empty: its area holds the background's top-left corner
    // (under the "None" text in its middle).
    for (auto [x, y] : {std::pair{2, 2}, std::pair{190, 5}, std::pair{10, 95}})
        EXPECT_EQ(headless::pixelAt(frame, area.x + x, area.y + y), headless::pixelAt(whole, x, y))
            << x << "," << y;
    SDL_FreeSurface(frame);
    SDL_FreeSurface(whole);
}

TEST_F(LauncherDialogs, PopupActionsQueueTheirWindowInPlaceOfTheQueuedOne) {
    int okDeleted = 0, jobDeleted = 0;
    auto* first = new PopupDialogAction(0, 56, 57, true, new Answer(1, &okDeleted));
    EXPECT_EQ(first->dowork(nullptr), STACK_CLOSE_TOP);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* dialog = dynamic_cast<DialogWindow*>(gPopupList.back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mTitleIndex, 56);
    EXPECT_EQ(dialog->mMessageIndex, 57);
    delete first;  // the OK action is the dialog's now
    EXPECT_EQ(okDeleted, 0);
    EXPECT_EQ(feed(*dialog, ::KEY_A), 1);

    screenBehind();
    PopupProgressAction progress(0, 86, new Answer(0, &jobDeleted), 1);
    EXPECT_EQ(progress.dowork(nullptr), STACK_CLOSE_TOP);
    EXPECT_EQ(okDeleted, 1);  // the queued dialog went first
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* shown = dynamic_cast<ProgressDialog*>(gPopupList.back());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->snapshot(), nullptr);  // taken at once
    clearPopupList();
    EXPECT_EQ(jobDeleted, 1);
    // A popup action never run keeps what it was given, and deletes it.
    PopupDialogAction(0, 1, 2, false, new Answer(0, &okDeleted));
    EXPECT_EQ(okDeleted, 2);
}

// A job the test releases, with what it saw.
struct HeldJob : Action {
    explicit HeldJob(int* deleted = nullptr) : Action(0), deleted(deleted) {}
    ~HeldJob() override {
        if (deleted)
            ++*deleted;
    }
    int dowork(void*) override {
        started = true;
        for (Uint32 start = SDL_GetTicks(); !release && SDL_GetTicks() - start < 20000;) SDL_Delay(1);
        return 0;
    }
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    int* deleted;
};

TEST_F(LauncherDialogs, ProgressDialogOverAJobThatReturnsAtOnce) {
    int deleted = 0;
    int frames = 0;
    {
        ProgressDialog dialog(86, new Answer(0, &deleted), true);
        ProgressDialog::onFrame = [&](int) { ++frames; };
        dialog.draw();  // may draw nothing: the job may be done already
        EXPECT_EQ(dialog.eventHandling(), STACK_CLOSE);
        dialog.quit();
        EXPECT_EQ(sScanning.load(), 0);
    }
    EXPECT_LE(frames, 2);
    EXPECT_EQ(deleted, 1);
}

TEST_F(LauncherDialogs, ProgressDialogCyclesItsDotsWhileTheJobRuns) {
    int deleted = 0;
    auto* job = new HeldJob(&deleted);
    std::vector<int> dots;
    std::vector<Uint32> times;
    screenBehind();
    {
        ProgressDialog dialog(86, job, true);
        // The flag is set before the thread starts: the first draw animates
        // even when the job has not begun yet.
        EXPECT_EQ(sScanning.load(), 1);
        dialog.init();
        ProgressDialog::onFrame = [&](int dot) {
            dots.push_back(dot);
            times.push_back(SDL_GetTicks());
            if (dot == 3 && dots.size() < 5) {
                SDL_Surface* frame = headless::readWindow();
                headless::keepFrame(frame, "launcher-progress");
                SDL_FreeSurface(frame);
            }
            if (dots.size() == 12)
                job->release = true;
        };
        dialog.draw();
        EXPECT_TRUE(job->started);
        dialog.quit();
    }
    EXPECT_EQ(deleted, 1);
    ASSERT_GE(dots.size(), 12u);
    for (size_t i = 0; i < dots.size(); ++i) EXPECT_EQ(dots[i], static_cast<int>(i % 5)) << i;
    // A frame every 100 ms at least.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 99u);
}

// The job clears the shared flag before it ends (another busy indicator
// may): the drawing stops, quit() still waits for the thread.
struct LateJob : Action {
    LateJob() : Action(0) {}
    int dowork(void*) override {
        sScanning = 0;
        for (Uint32 start = SDL_GetTicks(); !release && SDL_GetTicks() - start < 20000;) SDL_Delay(1);
        done = true;
        return 0;
    }
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
};

TEST_F(LauncherDialogs, ProgressDialogQuitWaitsForItsThread) {
    LateJob job;
    ProgressDialog dialog(86, &job, false);
    for (Uint32 start = SDL_GetTicks(); sScanning && SDL_GetTicks() - start < 20000;) SDL_Delay(1);
    dialog.draw();
    EXPECT_FALSE(job.done);
    SDL_TimerID release = SDL_AddTimer(
        50,
        [](Uint32, void* p) -> Uint32 {
            static_cast<LateJob*>(p)->release = true;
            return 0;
        },
        &job);
    dialog.quit();
    EXPECT_TRUE(job.done);
    SDL_RemoveTimer(release);
}

class PowerOff : public LauncherDialogs {
protected:
    void SetUp() override {
        LauncherDialogs::SetUp();
        sandbox::clearToolCalls("poweroff");
        sandbox::removeAll(kPowerOffFlag);
        sleeps().clear();
        powerOffSleep = [](unsigned ms) { sleeps().push_back(ms); };
    }
    void TearDown() override {
        loopHooks() = LoopHooks{};
        sPoweroffdialogshow = false;
        LauncherDialogs::TearDown();
    }
    static std::vector<unsigned>& sleeps() {
        static std::vector<unsigned> s;
        return s;
    }
};

TEST_F(PowerOff, Actions) {
    struct Case {
        const char* what;
        int (*action)(void*);
        bool flag;
        size_t poweroffs;
        int result;
        bool stillShown;
    };
    const Case cases[] = {
        {"poweroff", poweroff, false, 1, 0, true},
        {"poweroff2", poweroff2, false, 1, STACK_CLOSE, false},
        {"poweroff2 while the daemon powers off", poweroff2, true, 0, STACK_CLOSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::clearToolCalls("poweroff");
        sleeps().clear();
        if (c.flag)
            sandbox::writeFile(kPowerOffFlag, "");
        else
            sandbox::removeAll(kPowerOffFlag);
        sPoweroffdialogshow = true;
        EXPECT_EQ(c.action(nullptr), c.result);
        EXPECT_EQ(sandbox::toolCalls("poweroff").size(), c.poweroffs);
        EXPECT_EQ(sleeps(), std::vector<unsigned>{60000});
        EXPECT_EQ(sPoweroffdialogshow.load(), c.stillShown);
    }
    sPoweroffdialogshow = true;
    poweroff2_cancel();
    EXPECT_FALSE(sPoweroffdialogshow);
}

TEST_F(PowerOff, UpgradeRequest) {
    const char* path = "/mnt/SDCARD/kavlon_v2 \"new\".bin";
    EXPECT_EQ(tryupgrade(path), STACK_QUIT);
    EXPECT_EQ(sandbox::readFile(kUpgradeRequestFile), path);
    // A file that cannot be written: still 62, the launcher ends anyway.
    sandbox::removeAll(kUpgradeRequestFile);
    sandbox::makeDirs(std::string(kUpgradeRequestFile) + "/in-the-way");
    EXPECT_EQ(tryupgrade(path), STACK_QUIT);
    sandbox::removeAll(kUpgradeRequestFile);
}

TEST_F(PowerOff, EffectJobRunsItsCommand) {
    BGEffectWorker("printf 'on %s' \"$((1 + 1))\" > /tmp/led-effect").work();
    EXPECT_EQ(sandbox::readFile("/tmp/led-effect"), "on 2");
    sandbox::clearAllToolCalls();
    BGEffectWorker("").work();
    EXPECT_TRUE(sandbox::allToolCalls().empty());
}

// The power key's dialog: Cancel clears the mark; OK queues the progress
// dialog over poweroff2, which closes once the wait is over.
TEST_F(PowerOff, PowerKeyDialogs) {
    installPowerOffDialogs();
    ASSERT_TRUE(loopHooks().powerOffDialog && loopHooks().powerOffProgress);
    screenBehind();
    {
        KavlosWindow* dialog = loopHooks().powerOffDialog();
        sPoweroffdialogshow = true;
        dialog->init();
        SDL_FreeSurface(frameOf(*dialog, "launcher-poweroff-dialog"));
        EXPECT_EQ(feed(*dialog, ::KEY_LEFT), -1);
        EXPECT_EQ(feed(*dialog, ::KEY_A), STACK_CLOSE);
        EXPECT_FALSE(sPoweroffdialogshow);
        EXPECT_TRUE(gPopupList.empty());
        delete dialog;
    }
    KavlosWindow* dialog = loopHooks().powerOffDialog();
    sPoweroffdialogshow = true;
    dialog->init();
    EXPECT_EQ(feed(*dialog, ::KEY_A), STACK_CLOSE_TOP);
    delete dialog;
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* progress = dynamic_cast<ProgressDialog*>(gPopupList.back());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->mTitleId, 86);
    progress->draw();
    EXPECT_EQ(progress->eventHandling(), STACK_CLOSE);
    progress->quit();
    EXPECT_EQ(sandbox::toolCalls("poweroff").size(), 1u);
    EXPECT_FALSE(sPoweroffdialogshow);
    clearPopupList();

    KavlosWindow* shown = loopHooks().powerOffProgress();
    ASSERT_NE(dynamic_cast<ProgressDialog*>(shown), nullptr);
    shown->draw();
    EXPECT_EQ(shown->eventHandling(), STACK_CLOSE);
    shown->quit();
    delete shown;
}

}  // namespace
