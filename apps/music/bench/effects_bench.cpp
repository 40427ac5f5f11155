// The play window's effects on the software renderer, headless in the
// tests' sandbox with the player's own program folder and effects:
// - the spectrum per frame (the two arrays copied, the 48 bars with their
//   peaks drawn into the 1280-wide canvas and the canvas onto the screen),
//   against a floor of the canvas cleared and drawn onto the screen;
// - a whole play-window frame with the cover background and the spectrum
//   on, against the same window's frame with both off;
// - the first start of the visualiser (FFTW measures its plan) and a later
//   one (the planner already knows the transform).
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_service.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "player_screen.h"
#include "playwindow.h"
#include "status.h"
#include "testsupport/sandbox.h"
#include "tunedeck.h"
#include "visualizer.h"

namespace {

using tunebench::frameMs;
using tunebench::median;
using tunebench::nowMs;

constexpr int kFrames = 200;
constexpr int kRounds = 5;
constexpr double kFrameBudgetMs = 1000.0 / 60;
const std::string kTrack = "/mnt/SDCARD/Music/Bench/Morning Tone.mp3";

// A tap of a few tones, as a track leaves it.
void writeTap() {
    std::string data(kTapBytes, '\0');
    for (int i = 0; i < kTapBytes / 2; ++i) {
        const double t = i / 48000.0;
        const double v = 9000 * std::sin(2 * M_PI * 220 * t) + 6000 * std::sin(2 * M_PI * 880 * t) +
                         3000 * std::sin(2 * M_PI * 5000 * t);
        const auto s = static_cast<int16_t>(std::lround(v));
        data[2 * i] = static_cast<char>(s & 0xFF);
        data[2 * i + 1] = static_cast<char>((s >> 8) & 0xFF);
    }
    sandbox::makeDirs("/tmp/kavlon_music");
    sandbox::writeFile(MusicWaveTap, data);
}

KavlonSurface* effectPicture(const char* name) {
    return LoadKavlonSurface("./", "./", (std::string("skin/vis/fft1/") + name).c_str());
}

}  // namespace

int main() {
    tunebench::BenchSandbox box("effects_bench");
    if (!box.ok())
        return 1;
    tunebench::PlayerScreen screen("effects_bench");
    if (!screen.ok() || !tunebench::makeCover(kTrack)) {
        fprintf(stderr, "effects_bench: no screen or no cover\n");
        return 1;
    }
    writeTap();

    double t0 = nowMs();
    if (initVisualizer() != 0) {
        fprintf(stderr, "effects_bench: the visualiser does not start\n");
        return 1;
    }
    const double firstStart = nowMs() - t0;
    stopVisualizer();
    t0 = nowMs();
    initVisualizer();
    const double laterStart = nowMs() - t0;
    stopVisualizer();
    printf("initVisualizer: first %.2f ms (the plan measured), later %.2f ms\n", firstStart, laterStart);

    // The spectrum alone, with the transform thread running beside it.
    KavlonSurface* canvas = CreateSurface(1280, 720);
    KavlonSurface* fg = effectPicture("fg.png");
    KavlonSurface* mask = effectPicture("mask.png");
    KavlonSurface* peak = effectPicture("peak.png");
    if (!canvas || !fg || !mask || !peak || initVisualizer() != 0) {
        fprintf(stderr, "effects_bench: the effect's pictures do not load\n");
        return 1;
    }
    EffectPainter painter;
    painter.setPictures(canvas, fg, mask, nullptr, peak);
    double values[kBandCount], peaks[kBandCount];
    std::vector<double> spectrum, floor, ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double f = frameMs(
            kFrames,
            [canvas] {
                SDL_Rect all = {0, 0, 1280, 720};
                ClearRect(canvas, &all, 0, 0, 0, 0);
                SDL_Rect at = {0, 0, 1280, 720};
                canvas->render(nullptr, &at);
            },
            false);
        const double s = frameMs(
            kFrames,
            [&] {
                copySpectrum(values, peaks);
                painter.drawSpectrum(values, peaks);
            },
            false);
        floor.push_back(f);
        spectrum.push_back(s);
        ratios.push_back(s / f);
    }
    stopVisualizer();
    for (KavlonSurface* s : {canvas, fg, mask, peak}) delete s;
    printf(
        "spectrum per frame (arrays copied, 48 bars and peaks into the canvas, the canvas onto the "
        "screen%s): "
        "%.3f ms, %.1f%% of the 16.7 ms frame\n",
        painter.maskedOnCpu() ? ", the mask applied here" : "", median(spectrum),
        100 * median(spectrum) / kFrameBudgetMs);
    printf("floor, the canvas cleared and drawn onto the screen: %.3f ms\n", median(floor));
    printf("ratio %.2f (medians of %d rounds of %d frames; target at most 2)\n", median(ratios), kRounds,
           kFrames);

    // The whole window, both settings on against both off.
    tunebench::setPlaying(kTrack);
    s_curVis = "fft1";
    std::vector<double> on, off, windowRatios, coverOnly, spectrumOnly;
    {
        MusicPlayWindow window(1, true, false);
        auto frame = [&window](bool visualization, bool cover) {
            gVisualization = visualization;
            gCoverBackground = cover;
            return frameMs(kFrames, [&window] { window.draw(); });
        };
        for (int round = 0; round < kRounds; ++round) {
            const double o = frame(false, false);
            const double w = frame(true, true);
            coverOnly.push_back(frame(false, true));
            spectrumOnly.push_back(frame(true, false));
            off.push_back(o);
            on.push_back(w);
            windowRatios.push_back(w / o);
        }
    }
    printf("play window frame with the cover background and the spectrum: %.3f ms\n", median(on));
    printf(
        "the same window with both off: %.3f ms (the cover background alone %.3f ms, the spectrum alone %.3f "
        "ms)\n",
        median(off), median(coverOnly), median(spectrumOnly));
    printf("ratio %.2f (medians of %d rounds of %d frames; target at most 2)\n", median(windowRatios),
           kRounds, kFrames);
    return 0;
}
