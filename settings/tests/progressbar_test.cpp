// The loading bar, drawn by SDL's software renderer into a surface that the
// tests read back, over a made-up skin and the font.
#include "statora/progressbar.h"

#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "statora/gamemenu.h"
#include "statora_test/gamemenu_fixture.h"
#include "testsupport/background.h"

namespace {

using namespace menutest;

// Where the bar lies on the 1280x720 canvas with the made-up skin.
constexpr int kBgX = (1280 - kBarBgW) / 2, kBgY = (720 - kBarBgH) / 2;
constexpr int kBarX = kBgX + 10, kBarY = kBgY + 10;
constexpr SDL_Rect kStrip = {0, 690, 1280, 30};

// The progress the bar is told, in turn; past the list it is max + 1, which
// ends the bar. Each call keeps the frame presented before it.
struct Script {
    std::vector<int> values;
    int maximum = 100;
    std::vector<SDL_Surface*> frames;
    std::atomic<int> progressCalls{0};
    std::atomic<int> messageCalls{0};
    std::string message;  // what getMessage writes
    int messageResult = 0;
    bool fillWhole = false;  // write all 128 bytes, no terminator
};
Script* sScript = nullptr;
SDL_Surface* sTarget = nullptr;

int progress() {
    Script& s = *sScript;
    s.frames.push_back(SDL_DuplicateSurface(sTarget));
    size_t i = static_cast<size_t>(s.progressCalls++);
    return i < s.values.size() ? s.values[i] : s.maximum + 1;
}

int message(char* buffer, int size) {
    Script& s = *sScript;
    if (s.maximum <= 0)
        s.frames.push_back(SDL_DuplicateSurface(sTarget));
    ++s.messageCalls;
    if (s.fillWhole) {
        memset(buffer, 'm', static_cast<size_t>(size));
    } else {
        snprintf(buffer, static_cast<size_t>(size), "%s", s.message.c_str());
    }
    return s.messageResult;
}

class ProgressBar : public testing::Test {
protected:
    // Tests of several cases call TearDown and SetUp between them.
    void SetUp() override {
        TearDown();
        freshDevice();
        writeBarSkin(kResources);
        installFont(kResources);
        if (!SDL_WasInit(SDL_INIT_TIMER)) {
            ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
        }
        sTarget = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(sTarget);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        script_ = std::make_unique<Script>();
        sScript = script_.get();
        gMenuTextColor = 0xF0F0F0;
        gProgressTextColor = 0;
    }
    void TearDown() override {
        if (script_)
            for (SDL_Surface* f : script_->frames) SDL_FreeSurface(f);
        script_.reset();
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_FreeSurface(sTarget);
        sTarget = nullptr;
    }

    int run(bool withMessage = false, std::string* log = nullptr) {
        ProgressBarInfo info = {withMessage ? message : nullptr, progress, script_->maximum};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = ShowProgressBar(&info, renderer_);
        std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        if (log)
            *log = out;
        return result;
    }

    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Script> script_;
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

TEST_F(ProgressBar, TheFillIsBuiltFromTheCapsAndMiddlePieces) {
    // With a maximum of 580, the bar's track, the fill is the progress in
    // pixels. Each case: pixels from the bar's left edge and the colour
    // expected there.
    struct Case {
        int progress;
        std::vector<std::pair<int, Uint32>> pixels;
    } cases[] = {
        {0, {{0, kBarBg}}},
        {5, {{0, kBarLeft}, {4, kBarLeft}, {5, kBarBg}}},  // part of the left cap
        {10, {{9, kBarLeft}, {10, kBarBg}}},
        // Middle pieces from 10 on, each 24 wide; the last cut to its left part.
        {300,
         {{9, kBarLeft},
          {10, kBarMid},
          {21, kBarMid},
          {22, kBarMidRight},
          {298, kBarMid},
          {299, kBarMid},
          {300, kBarBg}}},
        {570, {{562, kBarMid}, {569, kBarMid}, {570, kBarBg}}},
        // Past 570 the middle fills up to the right cap, its last piece (8
        // wide) showing its right part, and the cap shows its right end.
        {575, {{562, kBarMidRight}, {569, kBarMidRight}, {570, kBarRight}, {574, kBarRight}, {575, kBarBg}}},
        {580, {{570, kBarRight}, {579, kBarRight}, {580, kBarBg}, {-1, kBarBg}}},
    };
    script_->maximum = 580;
    for (const Case& c : cases) script_->values.push_back(c.progress);
    std::string log;
    EXPECT_EQ(run(false, &log), 0);
    // Frame i + 1 shows progress i (the first is the mask alone).
    ASSERT_EQ(script_->frames.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SDL_Surface* f = script_->frames[i + 1];
        for (auto [dx, colour] : cases[i].pixels)
            EXPECT_EQ(rgbAt(f, kBarX + dx, kBarY + 2), colour & 0xFFFFFF)
                << cases[i].progress << " at " << dx;
    }
    EXPECT_EQ(rgbAt(script_->frames[0], kBarX, kBarY), kBarMask & 0xFFFFFF);
    EXPECT_EQ(count(log, "progress 300/580, width 300\n"), 1) << log;
}

TEST_F(ProgressBar, AtTheMaximumTheBarKeepsDrawingUntilThProgressPassesIt) {
    script_->values = {0, 50, 100, 100, 100, 150, 20};
    gProgressTextColor = 0xFFFFFF;
    std::string log;
    EXPECT_EQ(run(false, &log), 0);
    // 150 ended it: the 20 after it was never asked for.
    EXPECT_EQ(script_->progressCalls, 6);
    EXPECT_EQ(count(log, "width 580\n"), 1) << log;
    EXPECT_TRUE(log.find("show progress bar 100\n") != std::string::npos);
    // The percentage centred over the background: "00%", "50%", "100%".
    auto percentWidth = [&](size_t frame) {
        return textSpan(script_->frames[frame], {kBgX, kBgY, kBarBgW, kBarBgH});
    };
    EXPECT_NEAR(percentWidth(1), fontWidth("00%", 18), 4);
    EXPECT_NEAR(percentWidth(2), fontWidth("50%", 18), 4);
    EXPECT_NEAR(percentWidth(3), fontWidth("100%", 18), 4);
    EXPECT_EQ(rgbAt(script_->frames[3], kBarX + 575, kBarY + 20), kBarRight & 0xFFFFFF);
    // Cleared when it ends.
    EXPECT_EQ(rgbAt(sTarget, 640, 360), 0u);
}

TEST_F(ProgressBar, ANegativeProgressCountsAsNone) {
    script_->values = {-5, -1000, 10};
    std::string log;
    EXPECT_EQ(run(false, &log), 0);
    EXPECT_EQ(rgbAt(script_->frames[1], kBarX, kBarY + 20), kBarBg & 0xFFFFFF);
    EXPECT_EQ(count(log, "progress 0/100, width 0\n"), 1) << log;
    EXPECT_EQ(count(log, "progress 10/100, width 58\n"), 1) << log;
}

TEST_F(ProgressBar, WithoutAMaximumOnlyHideEndsIt) {
    script_->maximum = 0;
    std::thread hider([&] {
        sandbox::waitUntil([&] { return script_->messageCalls >= 3; }, 20000);
        HideProgressBar();
        HideProgressBar();
    });
    std::string log;
    EXPECT_EQ(run(true, &log), 0);
    hider.join();
    EXPECT_EQ(script_->progressCalls, 0);
    EXPECT_GE(script_->messageCalls, 3);
    EXPECT_TRUE(log.find("show progress bar 0\n") != std::string::npos);
    // Empty at 00%.
    SDL_Surface* f = script_->frames.back();
    EXPECT_EQ(rgbAt(f, kBarX + 2, kBarY + 20), kBarBg & 0xFFFFFF);
}

TEST_F(ProgressBar, HideAtAnyTimeFromAnyThreadOrTimer) {
    // Before a run: it does nothing, the run ends by its progress.
    HideProgressBar();
    HideProgressBar();
    script_->values = {0, 40};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script_->progressCalls, 3);

    // From an SDL timer during a run, and the timer's callback on its own.
    script_->maximum = 0;
    SDL_TimerID timer = SDL_AddTimer(50, quitbar, nullptr);
    std::string log;
    EXPECT_EQ(run(true, &log), 0);
    SDL_RemoveTimer(timer);
    EXPECT_TRUE(log.find("hide progress bar at ") != std::string::npos) << log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(quitbar(10, nullptr), 0u);
    testing::internal::GetCapturedStdout();

    // After a run, twice; the next run is not ended by them.
    HideProgressBar();
    HideProgressBar();
    script_->maximum = 100;
    script_->progressCalls = 0;
    script_->values = {0, 60};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script_->progressCalls, 3);

    // A thread hiding all the time while bars start and end.
    std::atomic<bool> stop{false};
    std::thread hider([&] {
        while (!stop) HideProgressBar();
    });
    script_->maximum = 0;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(run(true), 0);
    stop = true;
    hider.join();
}

TEST_F(ProgressBar, LongMessagesAreCutToTwentyOneCharacters) {
    std::string e30, e21;
    for (int i = 0; i < 30; ++i) e30 += "é";
    for (int i = 0; i < 21; ++i) e21 += "é";
    struct Case {
        std::string message;
        int result;
        std::string shown;
    } cases[] = {
        {"Loading the game, please wait", 0, "Loading the game, ple..."},  // 29 characters
        {"123456789012345678901234567890", 0, "123456789012345678901..."},
        {"exactly twenty-four char", 0, "exactly twenty-four char"},
        {"twenty-five characters!!!", 0, "twenty-five character..."},
        {e30, 0, e21 + "..."},  // characters, not bytes
        {"no message", -1, ""},
        {"", 0, ""},
    };
    script_->maximum = 100;
    for (const Case& c : cases) {
        script_->message = c.message;
        script_->messageResult = c.result;
        script_->values = {30};
        script_->progressCalls = 0;
        for (SDL_Surface* f : script_->frames) SDL_FreeSurface(f);
        script_->frames.clear();
        EXPECT_EQ(run(true), 0);
        ASSERT_EQ(script_->frames.size(), 2u);
        EXPECT_NEAR(textSpan(script_->frames[1], kStrip), fontWidth(c.shown, 18), 8) << c.message;
    }
    // A message that fills the whole buffer is terminated.
    script_->fillWhole = true;
    script_->values = {30};
    script_->progressCalls = 0;
    EXPECT_EQ(run(true), 0);
    EXPECT_EQ(strlen(gShowMsg), PROGRESS_MESSAGE_SIZE - 1u);
    EXPECT_NEAR(textSpan(script_->frames.back(), kStrip), fontWidth(std::string(21, 'm') + "...", 18), 8);
}

TEST_F(ProgressBar, MissingPiecesOrFontStopItFromStarting) {
    struct Case {
        const char* missing;
        const char* message;
    } cases[] = {
        {"regular.ttf", "open font regular.ttf fail "},
        {"skin/background-mask.png", "open background skin/background-mask.png fail\n"},
        {"skin/loading-bg.png", "open progress_bg skin/loading-bg.png fail\n"},
        {"skin/loading-progress-left.png", "open progress_left skin/loading-progress-left.png fail\n"},
        {"skin/loading-progress-mid.png", "open progress_mid skin/loading-progress-mid.png fail\n"},
        {"skin/loading-progress-right.png", "open progress_right skin/loading-progress-right.png fail\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        sandbox::removeAll(kResources + "/" + c.missing);
        std::string log;
        EXPECT_EQ(run(false, &log), -1) << c.missing;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(script_->progressCalls, 0);
        TearDown();
    }
    SetUp();
    script_->values = {50};
    EXPECT_EQ(run(), 0);

    ProgressBarInfo noProgress = {nullptr, nullptr, 100};
    ProgressBarInfo fine = {nullptr, progress, 100};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowProgressBar(nullptr, renderer_), -1);
    EXPECT_EQ(ShowProgressBar(&noProgress, renderer_), -1);
    EXPECT_EQ(ShowProgressBar(&fine, nullptr), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("invalid progress bar argument"),
              std::string::npos);
}

TEST_F(ProgressBar, TheThemeComesFirst) {
    const std::string theme = "/mnt/SDCARD/Themes/Dusk";
    freshDevice(theme);
    writeBarSkin(kResources);
    installFont(kResources);
    const Uint32 themed = 0xFF604020;
    images::savePng(images::solid(kBarBgW, kBarBgH, themed), theme + "/skin/loading-bg.png");
    script_->values = {0};
    std::string log;
    EXPECT_EQ(run(false, &log), 0);
    EXPECT_EQ(rgbAt(script_->frames[1], kBgX + 2, kBgY + 2), themed & 0xFFFFFF);
    EXPECT_NE(log.find(theme + "/skin/loading-bg.png open ok\n"), std::string::npos) << log;
    EXPECT_NE(
        log.find(
            theme +
            "/skin/loading-progress-mid.png open fail, use /usr/kavlon/res/skin/loading-progress-mid.png\n"),
        std::string::npos);
}

TEST_F(ProgressBar, FrameKept) {
    script_->message = "Loading Super Adventure Island";
    script_->values = {62};
    gProgressTextColor = 0xF0F0F0;
    EXPECT_EQ(run(true), 0);
    ASSERT_EQ(script_->frames.size(), 2u);
    EXPECT_GT(lightPixels(script_->frames[1], kStrip), 50);
    keepFrame(script_->frames[1], "progressbar");
}

TEST_F(ProgressBar, FrameOverTheGeneratedSkin) {
    installGeneratedSkin();
    script_->message = "Loading Super Adventure Island";
    script_->values = {62};
    EXPECT_EQ(run(true), 0);
    ASSERT_EQ(script_->frames.size(), 2u);
    // The percentage in its default colour, black, on the light track.
    SDL_Surface* f = script_->frames[1];
    EXPECT_GT(lightPixels(f, kStrip), 50);
    keepFrame(f, "generated-progressbar");
}

}  // namespace
