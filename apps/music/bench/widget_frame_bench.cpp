// One frame of the music widget while a track plays (the player's status and
// the tag report read, the title repaired, the frame drawn and copied into
// the canvas), against a frame that only fills, draws the background picture
// and copies it into the canvas. The widget draws 12 frames a second behind
// every game. Runs in the tests' sandbox with the widget's own package.
#include <SDL.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_service.h"
#include "canvas.h"
#include "draw.h"
#include "statora/logger.h"
#include "view.h"

namespace {

constexpr int kRounds = 7;
constexpr int kFramesPerRound = 120;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The median time of one call, over rounds of many.
template <class Body>
double medianMs(Body body) {
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        const double start = nowMs();
        for (int f = 0; f < kFramesPerRound; ++f) body();
        rounds.push_back((nowMs() - start) / kFramesPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

bool setUp() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(tunewell::kWidgetPackage, ec);
    fs::copy(TUNEWELL_WIDGET_PACKAGE, tunewell::kWidgetPackage,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::create_directories("/usr/kavlon/res", ec);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tunewell::kWidgetFont,
                  fs::copy_options::overwrite_existing, ec);
    fs::create_directories("/mnt/SDCARD/Music", ec);
    // A 540 x 260 cover beside the track: scaled once, then held.
    fs::copy_file(std::string(TUNEWELL_WIDGET_PACKAGE) + "/music_default.png",
                  "/mnt/SDCARD/Music/Evening.png", fs::copy_options::overwrite_existing, ec);
    fs::create_directories("/tmp/kavlon_music", ec);
    FILE* status = fopen("/tmp/kavlon_music/status", "w");
    FILE* info = fopen("/tmp/kavlon_music/music_info.txt", "w");
    if (ec || !status || !info) {
        fprintf(stderr, "widget_frame_bench: cannot set up: %s\n", ec.message().c_str());
        return false;
    }
    // A title that needs the report, an artist that needs the repair.
    fprintf(status,
            "{\n\t\"filename\":\t\"/mnt/SDCARD/Music/Evening.mp3\",\n\t\"status\":\t\"playing\",\n"
            "\t\"duration\":\t245,\n\t\"position\":\t101,\n\t\"volume\":\t80,\n\t\"audiotrack\":\t0,\n"
            "\t\"title\":\t\"????????\",\n\t\"artist\":\t\"\xC3\x96\xC3\x90\xC3\x8E\xC3\x84\",\n"
            "\t\"album\":\t\"Simulated "
            "Device\",\n\t\"year\":\t\"\",\n\t\"comment\":\t\"\",\n\t\"track\":\t\"3\",\n"
            "\t\"genre\":\t\"\"\n}");
    fprintf(info,
            "Input #0, mp3, from '/mnt/SDCARD/Music/Evening.mp3':\n  Metadata:\n"
            "    title           : Evening Song of the Simulated Device\n    artist          : Kavlon Band\n"
            "    album           : Simulated Device\n    date            : 2024\n"
            "  Duration: 00:04:05.00, start: 0.025057, bitrate: 128 kb/s\n"
            "  Stream #0:0: Audio: mp3, 48000 Hz, stereo, fltp, 128 kb/s\n"
            "  Stream #0:1: Video: png, rgba(pc), 500x500, 90k tbr, 90k tbn (attached pic)\n");
    fclose(status);
    fclose(info);
    return true;
}

}  // namespace

int main() {
    tunebench::BenchSandbox box("widget_frame_bench");
    if (!box.ok())
        return 1;
    initLogger(1);
    if (!setUp())
        return 1;
    tunewell::WidgetConfig config;
    tunewell::Canvas canvas;
    if (!canvas.create(config.canvasPath, static_cast<size_t>(config.canvasBytes()))) {
        fprintf(stderr, "widget_frame_bench: no canvas\n");
        return 1;
    }
    tunewell::Focus focus;
    focus.set(tunewell::FOCUS_PLAY);
    tunewell::WidgetView view(focus, canvas, config);
    if (!view.start()) {
        fprintf(stderr, "widget_frame_bench: no frame surface\n");
        return 1;
    }
    SDL_Surface* floorSurface = tunewell::newWidgetSurface(config.width, config.height, config.bpp);
    SDL_Surface* background = tunewell::WidgetSkin::load_pic("", "block4x2.png");
    if (!floorSurface || !background) {
        fprintf(stderr, "widget_frame_bench: no surface or background picture\n");
        return 1;
    }
    const size_t frameBytes = static_cast<size_t>(floorSurface->pitch) * floorSurface->h;
    const auto floorFrame = [&] {
        SDL_FillRect(floorSurface, nullptr, SDL_MapRGBA(floorSurface->format, 0, 0, 0, SDL_ALPHA_OPAQUE));
        tunewell::drawPicture(floorSurface, background, 0, 0);
        canvas.copyFrom(floorSurface->pixels, frameBytes);
    };
    // The first frame loads and scales the cover; both warm their caches.
    view.frame();
    floorFrame();
    double widget = 0, floor = 0;
    // Interleaved, so that a change of the machine's load hits both.
    for (int pass = 0; pass < 3; ++pass) {
        widget += medianMs([&] { view.frame(); });
        floor += medianMs(floorFrame);
    }
    printf(
        "widget frame while a track plays: %.3f ms, floor (fill, background, copy): %.3f ms, ratio %.2f "
        "(target at most 4)\n",
        widget / 3, floor / 3, widget / floor);
    SDL_FreeSurface(background);
    SDL_FreeSurface(floorSurface);
    view.stop();
    return 0;
}
