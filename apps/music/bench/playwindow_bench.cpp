// One frame of the play window while a track plays, on the software
// renderer: the cover, the buttons and hints, title and artist, the bar and
// the times, and the play-mode request to tunewell it makes every frame.
// The floor, measured in the same run: a frame that draws only the
// full-screen background and presents. Headless, in the tests' sandbox
// with the player's own program folder.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "bench_service.h"
#include "client.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "player_screen.h"
#include "playwindow.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

using tunebench::frameMs;
using tunebench::median;
using tunebench::nowMs;

constexpr int kFrames = 300;
constexpr int kRounds = 5;
const std::string kTrack = "/mnt/SDCARD/Music/Bench/Morning Tone.mp3";

}  // namespace

int main() {
    tunebench::BenchSandbox box("playwindow_bench");
    if (!box.ok())
        return 1;
    std::unique_ptr<sandbox::Background> service = tunebench::startTunewell("playwindow_bench");
    if (!service)
        return 1;
    tunebench::PlayerScreen screen("playwindow_bench");
    if (!screen.ok() || !tunebench::makeCover(kTrack)) {
        fprintf(stderr, "playwindow_bench: no screen or no cover\n");
        return 1;
    }
    tunebench::setPlaying(kTrack);
    gVisualization = false;

    // Rounds interleaved, so that a change of the machine's load hits the
    // window and its floor alike.
    std::vector<double> windowFrames, floorFrames, ratios, requests, drawingFrames, drawingRatios;
    {
        MusicPlayWindow window(1, true, false);
        for (int round = 0; round < kRounds; ++round) {
            const double f = frameMs(kFrames, [] {
                if (gBackground)
                    gBackground->render(nullptr, nullptr);
            });
            const double w = frameMs(kFrames, [&window] { window.draw(); });
            const double r0 = nowMs();
            for (int i = 0; i < kFrames; ++i) getPlayMode();
            requests.push_back((nowMs() - r0) / kFrames);
            floorFrames.push_back(f);
            windowFrames.push_back(w);
            ratios.push_back(w / f);
        }
        // The drawing alone: without the service the request fails at
        // its connection.
        service->stop();
        for (int round = 0; round < kRounds; ++round) {
            const double f = frameMs(kFrames, [] {
                if (gBackground)
                    gBackground->render(nullptr, nullptr);
            });
            const double w = frameMs(kFrames, [&window] { window.draw(); });
            drawingRatios.push_back(w / f);
            drawingFrames.push_back(w);
        }
    }
    printf("play window frame while a track plays (its play-mode request included): %.3f ms\n",
           median(windowFrames));
    printf("  of which the play-mode request alone (a connection to tunewell and its reply): %.3f ms\n",
           median(requests));
    printf("floor, the full-screen background drawn and presented: %.3f ms\n", median(floorFrames));
    printf("the drawing alone (no service to ask): %.3f ms, %.2f times the floor of its rounds\n",
           median(drawingFrames), median(drawingRatios));
    printf("ratio %.2f (medians of %d rounds of %d frames; target at most 2)\n", median(ratios), kRounds,
           kFrames);
    return 0;
}
