// gamemenutest, the developer's test entry, run as a program: headless,
// with a made-up skin, the font and the fake pad.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "images.h"
#include "testsupport/sandbox.h"

namespace {

const std::string kRes = "/usr/kavlon/res";
const std::string kWork = "/tmp/frontend";
const std::string kScript = "/tmp/frontend.pad";

// The images the menu and the bar need, in one colour each.
void writeSkin() {
    sandbox::removeAll(kRes);
    struct Image {
        const char* name;
        int w, h;
        Uint32 colour;
    } skin[] = {
        {"menu-bg.png", 560, 600, 0xFF203040},
        {"bg-record-n.png", 600, 434, 0xFF405060},
        {"bg-record-f.png", 600, 434, 0x40E0A020},
        {"menu-list-sel.png", 520, 56, 0xFF2060C0},
        {"ic-right-arrow-f.png", 24, 24, 0xFFC0C0C0},
        {"background-mask.png", 1280, 720, 0x80000000},
        {"loading-bg.png", 600, 60, 0xFF303030},
        {"loading-progress-left.png", 10, 40, 0xFFFF0000},
        {"loading-progress-mid.png", 20, 40, 0xFF00FF00},
        {"loading-progress-right.png", 10, 40, 0xFF0000FF},
    };
    for (const Image& i : skin) images::savePng(images::solid(i.w, i.h, i.colour), kRes + "/skin/" + i.name);
    sandbox::writeFile(kRes + "/regular.ttf",
                       sandbox::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    sandbox::writeFile("/mnt/UDISK/system.json", R"({"vol": 10, "language": "en.lang"})");
}

class TestEntry : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        writeSkin();
        sandbox::removeAll(kWork);
        sandbox::makeDirs(kWork);
        ASSERT_EQ(chdir(kWork.c_str()), 0);
    }

    // Runs the entry in `mode` with the pad pressing `keys` (script lines).
    static sandbox::RunResult run(const std::vector<std::string>& args,
                                  const std::vector<std::string>& keys = {}) {
        std::string script = "abort-at-end\ndevice event0 0003 045e 028e 0110 Pad\n";
        for (const std::string& k : keys) script += k + "\n";
        sandbox::writeFile(kScript, script);
        std::vector<std::string> argv = {GAMEMENUTEST_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        return sandbox::run(argv, "", {"KAVLON_EVDEV=fake:" + kScript});
    }
};

const std::string kA = "key event0 305 1 ; key event0 305 0";
const std::string kB = "key event0 304 1 ; key event0 304 0";
const std::string kUp = "abs event0 17 -1 ; abs event0 17 0";
const std::string kDown = "abs event0 17 1 ; abs event0 17 0";

bool has(const sandbox::RunResult& r, const std::string& text) {
    return r.out.find(text) != std::string::npos || r.err.find(text) != std::string::npos;
}

TEST_F(TestEntry, ModeZeroShowsTheBarForAboutThreeSeconds) {
    sandbox::RunResult r = run({});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r, "arg is 0\n"));
    EXPECT_TRUE(has(r, "num of joysticks 0\n"));
    EXPECT_TRUE(has(r, "show progress bar at "));
    EXPECT_TRUE(has(r, "show progress bar 100\n"));
    // It ends by its progress (past 100 after 3030 ms) or by the timer.
    EXPECT_TRUE(has(r, "progress 100/100") || has(r, "hide progress bar at ")) << r.out;
}

TEST_F(TestEntry, MenuModesPrintTheWayOut) {
    struct Case {
        std::string mode;
        std::vector<std::string> keys;
        const char* printed;
    } cases[] = {
        // Mode 1 has the full-screen row: three ups from "Continue" reach
        // Netplay there, "Advanced Menu" without it.
        {"1", {kUp, kUp, kUp, kA}, "NetPlay\n"},
        {"2", {kUp, kUp, kUp, kA}, "OldMenu\n"},
        {"2", {kB}, "ShowMenu\n"},
        {"7", {kUp, kA}, "ShowMenu\n"},
    };
    for (const Case& c : cases) {
        sandbox::RunResult r = run({c.mode}, c.keys);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(has(r, "arg is " + c.mode + "\n")) << r.out;
        EXPECT_TRUE(has(r, c.printed)) << c.mode << ": " << r.out;
    }
    sandbox::removeAll(kRes + "/skin/menu-bg.png");
    sandbox::RunResult r = run({"1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r, "ShowMenu fail, show Menu instead\n")) << r.out;
}

TEST_F(TestEntry, SavingWritesTheSnapshotAsTheThumbnail) {
    images::savePng(images::solid(1280, 720, 0xFF3366CC), kWork + "/test.png");
    sandbox::RunResult r = run({"1"}, {kDown, kA, kA, kB, kB});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r, "save thumb ./thumb.png, snpashot is 0x")) << r.out;
    SDL_Surface* thumb = SDL_LoadBMP((kWork + "/thumb.png").c_str());
    ASSERT_NE(thumb, nullptr) << SDL_GetError();
    EXPECT_EQ(thumb->w, 560);
    EXPECT_EQ(images::pixel(thumb, 100, 100) & 0xFFFFFF, 0x3366CCu);
    SDL_FreeSurface(thumb);
}

}  // namespace
