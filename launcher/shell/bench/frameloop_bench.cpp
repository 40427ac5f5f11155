// The launcher's frame loop at its boosted pace on the software renderer: a
// top window drawing the theme's background and one line of text, 500
// frames through runWindows (input read, events polled, frames paced at
// 33 ms). The floor, measured in the same run, is the same copy, text and
// present in a bare loop that sleeps to the same 33 ms pace: a frame drawn
// after a sleep finds colder caches than one drawn straight after another,
// so both pay that alike and the ratio is what the loop itself adds. The two
// take turns in rounds of 100 frames, so a change of the machine's load
// falls on both. CPU time of the process per frame (the sleeps cost none);
// the unpaced bare loop is printed beside them.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <panora/clock.h>

#include "benchscreen.h"
#include "cputime.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/window.h"
#include "quiet.h"
#include "testsupport/sandbox.h"

namespace {

constexpr int kRounds = 5;
constexpr int kRoundFrames = 100;
constexpr int kFrames = kRounds * kRoundFrames;
constexpr SDL_Color kWhite = {255, 255, 255, 255};

struct Scene {
    KavlonSurface* background = nullptr;
    TTF_Font* font = nullptr;

    void draw() {
        background->render(nullptr, nullptr);
        DrawString(font, SDL_Rect{110, 22, 800, 40}, "Recently played", kWhite, 0, false, false);
    }
};

// A list window with a key held: it reads one event a frame, keeps the
// boost up as list keys do, and closes after kRoundFrames frames.
class BoostedWindow : public KavlosWindow {
public:
    explicit BoostedWindow(Scene& scene) : KavlosWindow(-1, 1), mScene(scene) {}
    int eventHandling() override {
        wait_event();
        touchBoostFps(3000);
        return ++mFrames >= kRoundFrames ? portico::STACK_CLOSE_TOP : 0;
    }
    void draw() override { mScene.draw(); }
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

private:
    Scene& mScene;
    int mFrames = 0;
};

// The frames alone, each made to last periodMs when that is above 0; the
// CPU time they took.
double bareLoop(Scene& scene, int periodMs) {
    double t0 = processCpuMs();
    for (int frame = 0; frame < kRoundFrames; ++frame) {
        uint64_t start = panoraClockMs();
        scene.draw();
        ScreenUpdateAndFlip();
        uint64_t spent = panoraClockMs() - start;
        if (spent < static_cast<uint64_t>(periodMs))
            panoraSleepMs(static_cast<unsigned>(periodMs - static_cast<int>(spent)));
    }
    return processCpuMs() - t0;
}

double frameLoop(Scene& scene) {
    std::vector<KavlosWindow*> stack = {new BoostedWindow(scene)};
    double t0 = processCpuMs();
    runWindows(stack);
    return processCpuMs() - t0;
}

}  // namespace

int main() {
    if (!openBenchScreen("frameloop_bench"))
        return 1;
    std::string theme = PANORA_DEFAULT_SKIN_DIR "/";
    std::string fontName;
    Scene scene;
    double loopMs = 0, floorMs = 0, unpacedMs = 0;
    {
        // The launcher's log lines go elsewhere while it is measured.
        QuietOutput quiet;
        scene.background = LoadKavlonSurface(theme.c_str(), "skin/bg.png");
        scene.font = open_font(theme, fontName, "regular.ttf", 28);
        if (scene.background && scene.font) {
            scene.draw();  // the text is in the cache from here
            for (int round = 0; round < kRounds; ++round) {
                unpacedMs += bareLoop(scene, 0) / kFrames;
                floorMs += bareLoop(scene, portico::kBoostFramePeriodMs) / kFrames;
                loopMs += frameLoop(scene) / kFrames;
            }
        }
    }
    if (!scene.background || !scene.font) {
        fprintf(stderr, "frameloop_bench: no background or font in %s\n", theme.c_str());
        return 1;
    }
    printf("frame loop, boosted, background and one text line: %.3f ms CPU a frame (target under 4 ms)\n",
           loopMs);
    printf("floor, the same copy, text and present in a bare loop at 33 ms: %.3f ms CPU a frame\n", floorMs);
    printf("ratio %.2f (target at most 1.25)\n", floorMs > 0 ? loopMs / floorMs : 0.0);
    printf("the bare loop unpaced, frame after frame: %.3f ms CPU a frame\n", unpacedMs);
    delete scene.background;
    close_font(scene.font);
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
