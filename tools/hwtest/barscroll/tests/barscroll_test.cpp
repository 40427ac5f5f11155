#include "barscroll.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hwtest/captured_run.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

Uint32 screenPixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// The white columns of the first row.
std::vector<int> barColumns(SDL_Surface* s) {
    std::vector<int> columns;
    for (int x = 0; x < s->w; ++x)
        if ((screenPixel(s, x, 0) & 0xffffff) == 0xffffff)
            columns.push_back(x);
    return columns;
}

class Barscroll : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    using Outcome = hwtest::CapturedRun;

    Outcome run(const char* speed, const barscroll::Hooks& hooks) {
        return hwtest::captureRun("barscroll", {speed},
                                  [&](int argc, char** argv) { return barscroll::run(argc, argv, hooks); });
    }
};

TEST(FpsCounter, ReportsAtLeastASecondApart) {
    barscroll::FpsCounter fps;
    fps.lastReport = 5000;
    std::vector<std::pair<uint32_t, int>> reports;
    for (uint32_t t : {5100u, 5500u, 5999u, 6000u, 6001u, 6999u, 7400u, 7401u}) {
        int frames = 0;
        if (fps.count(t, &frames))
            reports.push_back({t, frames});
    }
    EXPECT_EQ(reports, (std::vector<std::pair<uint32_t, int>>{{6000, 4}, {7400, 3}}));
    // Across the 32-bit wrap of the clock.
    fps.lastReport = 0xfffffe00u;
    int frames = 0;
    EXPECT_FALSE(fps.count(0x100u, &frames));
    EXPECT_TRUE(fps.count(0x200u, &frames));
    EXPECT_EQ(frames, 3);
}

// On a stepped clock of 100 ms a frame: ten frames a second, and the bar
// wraps at 740, so that it is partly or wholly past the right edge of the
// 720-pixel screen for part of each pass.
TEST_F(Barscroll, FrameRateAndBarOnASteppedClock) {
    uint32_t t = 0;
    std::vector<std::vector<int>> bars;
    barscroll::Hooks hooks;
    hooks.clock = [&] {
        uint32_t now = t;
        t += 100;
        return now;
    };
    hooks.afterFrame = [&](int frames, SDL_Surface* screen) {
        EXPECT_EQ(screen->w, 720);
        EXPECT_EQ(screen->h, 1280);
        EXPECT_EQ(screen->format->BitsPerPixel, 32);
        auto columns = barColumns(screen);
        bars.push_back(columns);
        if (!columns.empty()) {
            EXPECT_EQ(screenPixel(screen, columns[0], 1279), screenPixel(screen, columns[0], 0))
                << "the whole height";
        }
        return frames < 45;
    };
    Outcome o = run("50", hooks);  // 50 pixels a frame
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(hwtest::linesOf(o.out), std::vector<std::string>(4, "render fps 10"));
    ASSERT_EQ(bars.size(), 45u);
    auto range = [](int first, int count) {
        std::vector<int> r(count);
        for (int i = 0; i < count; ++i) r[i] = first + i;
        return r;
    };
    EXPECT_EQ(bars[0], range(50, 20));
    EXPECT_EQ(bars[13], range(700, 20));  // frame 14: 700
    EXPECT_EQ(bars[14], range(10, 20));   // frame 15: 750 wraps to 10
    EXPECT_EQ(bars[28], range(710, 10));  // frame 29: 710, half off the screen
    EXPECT_EQ(bars[43], range(0, 0));     // frame 44: 720, wholly off
}

// A link planted at the screenshot's name is replaced by the screenshot, not
// written through; the request file goes.
TEST_F(Barscroll, ScreenshotReplacesWhatStandsAtItsName) {
    sandbox::writeFile("/tmp/victim", "keep me");
    ASSERT_EQ(symlink("/tmp/victim", barscroll::kDumpFile), 0);
    uint32_t t = 0;
    int requestedAt = 3, seenAfter = 0;
    barscroll::Hooks hooks;
    hooks.clock = [&] { return t += 100; };
    hooks.afterFrame = [&](int frames, SDL_Surface*) {
        if (frames == requestedAt)
            sandbox::writeFile(barscroll::kDumpRequest, "");
        if (frames == requestedAt + 1)
            seenAfter = sandbox::exists(barscroll::kDumpRequest) ? 1 : 2;
        return frames < 6;
    };
    Outcome o = run("100", hooks);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(seenAfter, 2) << "the request is taken at the next frame";
    EXPECT_EQ(sandbox::readFile("/tmp/victim"), "keep me");
    struct stat st {};
    ASSERT_EQ(lstat(barscroll::kDumpFile, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // The screen of frame 4: the bar at 400.
    SDL_Surface* shot = SDL_LoadBMP(barscroll::kDumpFile);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1280);
    Uint8 r, g, b;
    auto rgbAt = [&](int x, int y) {
        const Uint8* p =
            static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * shot->format->BytesPerPixel;
        Uint32 v = 0;
        memcpy(&v, p, shot->format->BytesPerPixel);
        SDL_GetRGB(v, shot->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    EXPECT_EQ(rgbAt(400, 640), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgbAt(419, 0), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgbAt(399, 640), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgbAt(420, 1279), (std::vector<int>{0, 0, 0}));
    SDL_FreeSurface(shot);
    // No temporary file is left beside it.
    int others = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        others += entry.path().filename().string().rfind("screen2.bmp.", 0) == 0;
    EXPECT_EQ(others, 0);
}

TEST_F(Barscroll, AScreenshotThatCannotBeWrittenIsSkipped) {
    // A folder at the name: the rename fails.
    sandbox::makeDirs(std::string(barscroll::kDumpFile) + "/inside");
    barscroll::Hooks hooks;
    hooks.afterFrame = [&](int frames, SDL_Surface*) {
        if (frames == 1)
            sandbox::writeFile(barscroll::kDumpRequest, "");
        return frames < 3;
    };
    Outcome o = run("100", hooks);
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(sandbox::exists(barscroll::kDumpRequest));
    EXPECT_NE(o.err.find("/tmp/screen2.bmp: "), std::string::npos) << o.err;
    EXPECT_TRUE(sandbox::exists(std::string(barscroll::kDumpFile) + "/inside"));
}

// The real program, stopped by a signal: its line, the loop ends,
// SDL is shut down and it exits with 0.
TEST(BarscrollProgram, SignalsEndTheLoop) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (int signo : {SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(signo);
        sandbox::removeAll("/tmp/barscroll.out");
        sandbox::Background program({BARSCROLL_BIN, "200"}, "/tmp/barscroll.out");
        // Its first report comes after a second of frames.
        ASSERT_TRUE(program.waitForOutput("render fps ", 30000)) << program.output();
        ASSERT_EQ(kill(program.pid(), signo), 0);
        ASSERT_TRUE(sandbox::waitUntil([&] { return !program.running(); }, 30000)) << program.output();
        EXPECT_EQ(program.stop(), 0) << program.output();
        EXPECT_NE(program.output().find("received signal " + std::to_string(signo) + "\n"), std::string::npos)
            << program.output();
    }
}

TEST(BarscrollProgram, NeedsTheSpeed) {
    sandbox::RunResult r = sandbox::run({BARSCROLL_BIN});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Usage: " BARSCROLL_BIN " speed\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
