#include "fbsweep.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hwtest/captured_run.h"
#include "statora/framebuffer.h"
#include "testsupport/sandbox.h"

namespace {

void pushKey(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// A key pressed and released.
void pressAndRelease(SDLKey key) {
    pushKey(SDL_KEYDOWN, key);
    pushKey(SDL_KEYUP, key);
}

Uint16 screenPixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

class Fbsweep : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv(statora::kFrameBufferVariable, "fake:720x1280x16,file=/tmp/fb,pans=/tmp/pans", 1);
    }

    struct Outcome : hwtest::CapturedRun {
        std::vector<std::string> flips;  // the "sdl_flip" lines
    };

    // Runs "fbsweep speed" in this process; without hooks every frame is
    // followed by Escape.
    Outcome run(const char* speed, fbsweep::Hooks hooks = {}) {
        if (!hooks.afterFlip)
            hooks.afterFlip = [](int, SDL_Surface*) { pressAndRelease(SDLK_ESCAPE); };
        Outcome o;
        static_cast<hwtest::CapturedRun&>(o) = hwtest::captureRun(
            "fbsweep", speed ? std::vector<std::string>{speed} : std::vector<std::string>{},
            [&](int argc, char** argv) { return fbsweep::run(argc, argv, hooks); });
        o.flips = hwtest::linesOf(o.out, "sdl_flip");
        return o;
    }
};

// The frame buffer's memory is mapped and cleared up to what it holds, never
// beyond (a 16-bit portrait frame buffer holds half of the fixed length, and
// touching the rest would fault), and never more than the fixed length.
TEST_F(Fbsweep, ClearsWhatTheFrameBufferHolds) {
    const struct {
        const char* fb;
        size_t memory;
        size_t cleared;
        const char* info;
    } cases[] = {
        {"fake:720x1280x16", 720 * 1280 * 2, 720 * 1280 * 2, "fb width:720 height:1280 bpp:16\n"},
        {"fake:720x1280x32", fbsweep::kMapLength, fbsweep::kMapLength, "fb width:720 height:1280 bpp:32\n"},
        {"fake:720x1280x32,mem=7372800", 7372800, fbsweep::kMapLength, "fb width:720 height:1280 bpp:32\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fb);
        sandbox::writeFile("/tmp/fb", std::string(c.memory, '\xab'));
        sandbox::removeAll("/tmp/pans");
        setenv(statora::kFrameBufferVariable, (std::string(c.fb) + ",file=/tmp/fb,pans=/tmp/pans").c_str(),
               1);
        Outcome o = run("100");
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out.rfind("================= lcd_fb_init ===============\n", 0), 0u) << o.out;
        EXPECT_NE(o.out.find(c.info), std::string::npos) << o.out;
        EXPECT_EQ(sandbox::readFile("/tmp/pans"), "pan 0 0 done\n");
        const std::string memory = sandbox::readFile("/tmp/fb");
        ASSERT_EQ(memory.size(), c.memory);
        EXPECT_EQ(static_cast<size_t>(std::count(memory.begin(), memory.begin() + c.cleared, '\0')),
                  c.cleared);
        EXPECT_EQ(static_cast<size_t>(std::count(memory.begin() + c.cleared, memory.end(), '\xab')),
                  c.memory - c.cleared);
    }
}

TEST_F(Fbsweep, AFailedPanEndsIt) {
    setenv(statora::kFrameBufferVariable, "fake:720x1280x16,pans=/tmp/pans,panfail", 1);
    Outcome o = run("100");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "FBIOPAN_DISPLAY fail: Invalid argument\n");
    EXPECT_TRUE(o.flips.empty());
    EXPECT_EQ(sandbox::readFile("/tmp/pans"), "pan 0 0 failed\n");
}

// This host has no "/dev/fb0": the set-up is only printed, and the pan that
// follows fails.
TEST_F(Fbsweep, WithoutAFrameBufferDevice) {
    unsetenv(statora::kFrameBufferVariable);
    Outcome o = run("100");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "================= lcd_fb_init ===============\n");
    EXPECT_EQ(o.err,
              "cat't open /dev/fb0 : No such file or directory\n"
              "FBIOPAN_DISPLAY fail: Bad file descriptor\n");
}

TEST_F(Fbsweep, NeedsTheSpeed) {
    Outcome o = run(nullptr);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Usage: fbsweep speed\n");
    EXPECT_EQ(o.out, "");
}

// Each key release draws the next frame: the bar moves by the time since the
// last step, wraps at 1280 and is red, green and blue in turn on the turned
// (portrait) picture. Key presses alone do nothing.
TEST_F(Fbsweep, KeyReleasesStepFrames) {
    // The first time is the start; then one per frame.
    const std::vector<uint32_t> times = {10000, 10000, 10500, 11000, 11780, 11781, 11790};
    size_t next = 0;
    const Uint8 colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<int> positions;
    fbsweep::Hooks hooks;
    hooks.clock = [&] { return times.at(std::min(next++, times.size() - 1)); };
    hooks.afterFlip = [&](int frames, SDL_Surface* screen) {
        ASSERT_EQ(screen->w, 720);
        ASSERT_EQ(screen->h, 1280);
        // Find the bar on the portrait picture: rows position .. + 19.
        int first = -1, count = 0;
        for (int y = 0; y < screen->h; ++y) {
            if (screenPixel(screen, 360, y) != 0) {
                if (first < 0)
                    first = y;
                ++count;
            }
        }
        positions.push_back(first);
        if (first >= 0) {
            Uint8 r, g, b;
            SDL_GetRGB(screenPixel(screen, 0, first), screen->format, &r, &g, &b);
            const Uint8* want = colours[(frames - 1) % 3];
            EXPECT_EQ(r, want[0]) << "frame " << frames;
            EXPECT_EQ(g, want[1]) << "frame " << frames;
            EXPECT_EQ(b, want[2]) << "frame " << frames;
            EXPECT_EQ(screenPixel(screen, 719, first), screenPixel(screen, 0, first))
                << "across the whole width";
        }
        EXPECT_EQ(count, first >= 0 && first > 1260 ? 1280 - first : 20) << "frame " << frames;
        pushKey(SDL_KEYDOWN, SDLK_a);
        if (frames < 6)
            pressAndRelease(SDLK_SPACE);
        else
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
    };
    Outcome o = run("100", hooks);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.flips, (std::vector<std::string>{"sdl_flip 0,0 20x720", "sdl_flip 500,0 20x720",
                                                 "sdl_flip 1000,0 20x720", "sdl_flip 500,0 20x720",
                                                 "sdl_flip 501,0 20x720", "sdl_flip 510,0 20x720"}));
    EXPECT_EQ(positions, (std::vector<int>{0, 500, 1000, 500, 501, 510}));
}

// Speed 10 behaves as 40, and fractions of a pixel add up; at the end of the
// track the bar is cut at the edge.
TEST_F(Fbsweep, SlowSpeedsAndTheEdge) {
    const std::vector<uint32_t> times = {0, 0, 1, 2, 3, 3175};
    size_t next = 0;
    fbsweep::Hooks hooks;
    hooks.clock = [&] { return times.at(std::min(next++, times.size() - 1)); };
    hooks.afterFlip = [&](int frames, SDL_Surface*) {
        pressAndRelease(frames < 5 ? SDLK_SPACE : SDLK_ESCAPE);
    };
    Outcome o = run("10", hooks);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.flips,
              (std::vector<std::string>{"sdl_flip 0,0 20x720", "sdl_flip 0,0 20x720", "sdl_flip 0,0 20x720",
                                        "sdl_flip 1,0 20x720", "sdl_flip 1269,0 11x720"}));
}

// A stop signal ends the loop at the next key release.
TEST_F(Fbsweep, ASignalEndsItAtTheNextKeyRelease) {
    for (int signo : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(signo);
        fbsweep::Hooks hooks;
        hooks.afterFlip = [&](int, SDL_Surface*) {
            raise(signo);
            pushKey(SDL_KEYDOWN, SDLK_SPACE);
            pushKey(SDL_KEYUP, SDLK_SPACE);
        };
        Outcome o = run("100", hooks);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.flips.size(), 1u);
        EXPECT_NE(o.out.find("received signal " + std::to_string(signo) + "\n"), std::string::npos) << o.out;
        struct sigaction after {};
        sigaction(signo, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_DFL) << "the handler goes with the run";
    }
}

}  // namespace
