// The visualiser: the transform of taps the test writes into band values
// and falling peaks, the stand-in player's tap of a tone, the effects drawn
// on the software renderer from small pictures of known colours, and the
// play window starting, retrying and stopping it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "images.h"
#include "panora/screen.h"
#include "panora/surface.h"
#include "player_harness.h"
#include "playwindow.h"
#include "service_harness.h"
#include "status.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "tunedeck.h"
#include "visualizer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tap as the player leaves it: 8192 samples (16384 bytes) unless told.
void writeTap(const std::vector<int16_t>& first, size_t bytes = kTapBytes) {
    std::string data(bytes, '\0');
    for (size_t i = 0; i < first.size() && 2 * i + 1 < bytes; ++i) {
        data[2 * i] = static_cast<char>(first[i] & 0xFF);
        data[2 * i + 1] = static_cast<char>((first[i] >> 8) & 0xFF);
    }
    sandbox::makeDirs("/tmp/kavlon_music");
    sandbox::writeFile(MusicWaveTap, data);
}

// A cosine of amplitude on FFT bin `bin` (bin x 23.4375 Hz), plus offset.
std::vector<int16_t> tone(int bin, double amplitude, double offset = 0) {
    std::vector<int16_t> samples(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(offset + amplitude * std::cos(2 * kPi * bin * i / kFftSize)));
    return samples;
}

int strongestBand() {
    return static_cast<int>(std::max_element(s_fft_value, s_fft_value + kBandCount) - s_fft_value);
}

class Transform : public ::testing::Test {
protected:
    void SetUp() override { sandbox::removeAll("/tmp/kavlon_music"); }
    void TearDown() override { stopVisualizer(); }
};

TEST_F(Transform, TheTables) {
    writeTap({});
    ASSERT_EQ(prepareVisualizer(), 0);
    EXPECT_EQ(s_freq_bin[0], 0.0);
    EXPECT_EQ(s_freq_bin[47], 1128.0);
    EXPECT_EQ(s_freq_bin[48], 24000.0);
    EXPECT_EQ(s_gforce_count, 52);
    EXPECT_NEAR(s_gforce_table[0], 0.0021336, 1e-7);
    EXPECT_NEAR(s_gforce_table[51], 5.7691220, 1e-7);
    EXPECT_EQ(s_gforce_table[104], s_gforce_table[51]);
    EXPECT_EQ(s_fft_value[0], kBandFloor);
    EXPECT_EQ(s_fft_peak[47], kBandFloor);
}

// A full-scale tone on a bin gives ln 1024 in the band of the bin's
// frequency: one or two bins a band up to 1128 Hz, all the rest in band 47.
TEST_F(Transform, AToneLandsInItsBand) {
    struct Case {
        int bin, band;
    };
    const Case cases[] = {{1, 0}, {10, 9}, {16, 15}, {48, 46}, {49, 47}, {500, 47}, {1023, 47}};
    for (const Case& c : cases) {
        writeTap(tone(c.bin, 32767));
        ASSERT_EQ(prepareVisualizer(), 0);
        do_fft();
        EXPECT_EQ(strongestBand(), c.band) << "bin " << c.bin;
        EXPECT_NEAR(s_fft_value[c.band], std::log(1024.0 * 32767 / 32768), 1e-3) << "bin " << c.bin;
        for (int k = 0; k < kBandCount; ++k) {
            if (k != c.band) {
                EXPECT_LT(s_fft_value[k], 2.0) << "bin " << c.bin << ", band " << k;
            }
        }
        stopVisualizer();
    }
}

// A constant offset is all in bin 0, which no band takes.
TEST_F(Transform, AnOffsetLeavesEveryBandAtItsFloor) {
    writeTap(tone(0, 0, 12000));
    ASSERT_EQ(prepareVisualizer(), 0);
    do_fft();
    for (int k = 0; k < kBandCount; ++k) EXPECT_LT(s_fft_value[k], 1e-9) << "band " << k;
}

// Silence: the values keep the floor while the peaks fall one table step
// per transform to the lowest step and stay there; a peak above the last
// step drops to it at once.
TEST_F(Transform, PeaksFallStepByStep) {
    writeTap({});
    ASSERT_EQ(prepareVisualizer(), 0);
    std::fill(std::begin(s_fft_peak), std::end(s_fft_peak), s_gforce_table[51]);
    s_fft_peak[3] = 10.0;
    for (int t = 1; t <= 60; ++t) {
        do_fft();
        const double expected = s_gforce_table[std::max(51 - t, 0)];
        ASSERT_EQ(s_fft_peak[0], expected) << "transform " << t;
        ASSERT_EQ(s_fft_peak[47], expected) << "transform " << t;
        ASSERT_EQ(s_fft_value[0], kBandFloor);
        if (t == 1) {
            EXPECT_NEAR(s_fft_peak[3], 5.7691220, 1e-7);
        }
    }
    EXPECT_NEAR(s_fft_peak[0], 0.0021336, 1e-7);
}

// The rise over the fallen peak, as a table of magnitudes and peaks.
TEST_F(Transform, ValuesAndTheRiseOfThePeaks) {
    writeTap({});
    ASSERT_EQ(prepareVisualizer(), 0);
    struct Case {
        double magnitude, peak;
        double value, newPeak;  // newPeak < 0: the fallen peak stays
    };
    const Case cases[] = {
        {100.0, 2.0, std::log(100.0), std::log(100.0) + 1.0},  // far above, high
        {2.0, kBandFloor, 2.0, 2.7},                           // no logarithm at 2; far above, low
        {std::exp(5.0), 4.0, 5.0, 5.3},                        // close, high
        {std::exp(3.0), 2.5, 3.0, 3.0},                        // close, low
        {1.0, 5.0, 1.0, -1},                                   // below the peak
        {std::exp(4.6), 3.05, 4.6, 5.6},                       // just over 1.5 above, high
        {std::exp(4.4), 2.85, 4.4, 5.1},                       // just over 1.5 above, low
    };
    for (const Case& c : cases) {
        double magnitudes[kBandCount], peaks[kBandCount];
        std::fill(std::begin(magnitudes), std::end(magnitudes), c.magnitude);
        std::fill(std::begin(peaks), std::end(peaks), c.peak);
        fallAndRise(magnitudes, peaks);
        EXPECT_NEAR(magnitudes[0], c.value, 1e-12) << c.magnitude;
        if (c.newPeak < 0) {
            EXPECT_LT(peaks[0], c.peak) << c.magnitude;
            EXPECT_GT(peaks[0], c.peak - 0.3) << c.magnitude;
        } else {
            EXPECT_NEAR(peaks[0], c.newPeak, 1e-9) << c.magnitude;
        }
    }
}

// A tone of 100 on a bin: ln 100 in its band, and over a low peak the peak
// rises a whole step above it.
TEST_F(Transform, AMagnitudeOf100) {
    writeTap(tone(16, 100.0 / 1024 * 32768));
    ASSERT_EQ(prepareVisualizer(), 0);
    std::fill(std::begin(s_fft_peak), std::end(s_fft_peak), 2.0);
    do_fft();
    EXPECT_NEAR(s_fft_value[15], 4.605, 1e-3);
    EXPECT_NEAR(s_fft_peak[15], 5.605, 1e-3);
}

// A tap shorter than its 16384 bytes counts as not there yet (a mapping
// past a file's end cannot be read); so does a missing one. Nothing is
// kept, and a full tap then works.
TEST_F(Transform, AShortOrMissingTapFailsCleanly) {
    EXPECT_EQ(initVisualizer(), -1);
    writeTap({}, kTapBytes - 1);
    EXPECT_EQ(initVisualizer(), -1);
    EXPECT_EQ(s_shm_wave, nullptr);
    EXPECT_EQ(s_in, nullptr);
    EXPECT_EQ(s_out, nullptr);
    EXPECT_FALSE(sFFTThread.joinable());
    writeTap(tone(10, 32767));
    ASSERT_EQ(initVisualizer(), 0);
    EXPECT_TRUE(sandbox::waitUntil([] {
        std::lock_guard<std::mutex> lock(sFFTLock);
        return s_fft_value[9] > 6.9;
    }));
    stopVisualizer();
    EXPECT_FALSE(sFFTThread.joinable());
    EXPECT_EQ(s_shm_wave, nullptr);
    EXPECT_EQ(s_plan, nullptr);
}

// The stand-in player playing a tone of 375 Hz (bin 16 exactly): its tap
// has the strongest band in band 15.
TEST_F(Transform, TheStandinPlayersTone) {
    sandbox::makeDirs("/tmp/kavlon_music");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tunetest::makeTone("/tmp/tone.wav", 10, 375);
    sandbox::Background player({STANDIN_BIN, "-ao", "alsa", "-format", "s16le", "-novideo", "-softvol",
                                "-softvol-max", "100", "-volume", "100", "/tmp/tone.wav"},
                               "/tmp/standin.out");
    ASSERT_TRUE(sandbox::waitUntil([] { return initVisualizer() == 0; }, 10000)) << player.output();
    EXPECT_TRUE(sandbox::waitUntil(
        [] {
            std::lock_guard<std::mutex> lock(sFFTLock);
            return strongestBand() == 15 && s_fft_value[15] > 4.0;
        },
        10000))
        << player.output();
}

// Surfaces of one colour.
KavlonSurface* solidSurface(int w, int h, Uint32 colour) {
    return surfaceFromImage(images::solid(w, h, colour));
}

// The mask of one bar: opaque over the upper half, clear below (mw x 2 fh).
KavlonSurface* barMask(int w, int fh, Uint32 lower = 0x00000000) {
    std::vector<Uint32> pixels(static_cast<size_t>(w) * 2 * fh);
    for (int y = 0; y < 2 * fh; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = y < fh ? 0xFF000000 : lower;
    return surfaceFromImage(images::argb(w, 2 * fh, pixels));
}

// The canvas's own pixels (ARGB).
SDL_Surface* canvasPixels(KavlonSurface* canvas) {
    auto* surface = dynamic_cast<SDL2KavlonSurface*>(canvas);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, canvas->getWidth(), canvas->getHeight(), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_SetRenderTarget(gRenderer, surface->mTexture);
    SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch);
    SDL_SetRenderTarget(gRenderer, nullptr);
    return image;
}

SDL_Surface* screenAfter(const std::function<void()>& draw, Uint32 under = 0xFF0000FF) {
    SetRenderTarget(nullptr);
    SDL_SetRenderDrawColor(gRenderer, (under >> 16) & 0xFF, (under >> 8) & 0xFF, under & 0xFF, 0xFF);
    SDL_RenderClear(gRenderer);
    draw();
    return headless::readWindow();
}

TEST(MaskRule, ColourTimesColourAlphaLessMaskAlpha) {
    struct Case {
        Uint32 canvas, mask, expected;
    };
    const Case cases[] = {
        {0xFF808080, 0x00000000, 0xFF404040},  // colours squared, alpha kept
        {0xFFFFFFFF, 0xFF000000, 0x00FFFFFF},  // an opaque mask clears the alpha
        {0x80FF0000, 0x40123456, 0x30FF0000},  // 128 x 128 - 64 x 64, over 255; the mask's colour unused
        {0x40102030, 0x80000000, 0x00010409},  // below 0 stays 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskPixel(c.canvas, c.mask), c.expected) << std::hex << c.canvas << " " << c.mask;
}

class Effects : public headless::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(openScreen());
        canvas = CreateSurface(1280, 720);
    }
    void TearDown() override {
        for (KavlonSurface* s : {canvas, fg, mask, sample, peak}) delete s;
        headless::ScreenTest::TearDown();
    }
    KavlonSurface* canvas = nullptr;
    KavlonSurface* fg = nullptr;
    KavlonSurface* mask = nullptr;
    KavlonSurface* sample = nullptr;
    KavlonSurface* peak = nullptr;
    EffectPainter painter;
};

// 48 bars of 20 pixels in a 960 x 200 foreground, centred from x 160 and
// standing on the screen's bottom; a 10 x 4 peak marker centred over its bar.
TEST_F(Effects, BarsAndPeaks) {
    fg = solidSurface(960, 200, 0xFF808080);
    mask = barMask(20, 200);
    peak = solidSurface(10, 4, 0xFFFF0000);
    painter.setPictures(canvas, fg, mask, nullptr, peak);
    double values[kBandCount], peaks[kBandCount];
    std::fill(std::begin(values), std::end(values), kBandFloor);
    std::fill(std::begin(peaks), std::end(peaks), kBandFloor);
    values[0] = 3.0;   // 100 pixels
    peaks[0] = 3.6;    // 120 pixels
    values[1] = 6.0;   // the whole picture
    peaks[2] = 0.125;  // 4 pixels: no higher than the marker, not drawn
    peaks[3] = 0.16;   // 5 pixels
    SDL_Surface* frame = screenAfter([&] { painter.drawSpectrum(values, peaks); });
    headless::keepFrame(frame, "spectrum-bars");
    EXPECT_TRUE(painter.maskedOnCpu()) << "the software renderer takes no composed blend mode";
    const Uint32 bar = 0xFF404040, under = 0xFF0000FF, red = 0xFFFF0000;
    struct Probe {
        int x, y;
        Uint32 colour;
    };
    const Probe probes[] = {
        {160, 719, bar},   {179, 620, bar},    {170, 619, under},  // bar 0: 100 pixels
        {165, 599, red},   {174, 596, red},    {170, 595, under}, {164, 597, under},
        {175, 597, under}, {185, 520, bar},    {185, 519, under},  // bar 1: all 200
        {205, 719, under}, {205, 712, under},                      // bar 2: nothing
        {225, 711, red},   {225, 714, red},    {225, 715, under},  // peak 3 at 720 - 5 - 4
        {159, 719, under}, {1120, 719, under},                     // beside the foreground
    };
    for (const Probe& p : probes)
        EXPECT_EQ(headless::pixelAt(frame, p.x, p.y), p.colour) << p.x << ", " << p.y;
    SDL_FreeSurface(frame);
}

// A translucent foreground under a mask whose lower half is translucent
// too: each canvas pixel is the rule applied to the foreground's pixel.
TEST_F(Effects, TheMaskRuleOnTheCanvas) {
    fg = solidSurface(960, 200, 0xC0806040);
    mask = barMask(20, 200, 0x60000000);
    painter.setPictures(canvas, fg, mask, nullptr, nullptr);
    // The foreground alone, as the canvas holds it before the masks.
    KavlonSurface* reference = CreateSurface(1280, 720);
    SDL_Rect all = {0, 0, 1280, 720}, at = {160, 520, 960, 200};
    ClearRect(reference, &all, 0, 0, 0, 0);
    SetRenderTarget(reference);
    fg->render(nullptr, &at);
    SetRenderTarget(nullptr);
    SDL_Surface* before = canvasPixels(reference);
    delete reference;

    double values[kBandCount], peaks[kBandCount];
    std::fill(std::begin(values), std::end(values), 1.5);  // 50 pixels
    std::fill(std::begin(peaks), std::end(peaks), kBandFloor);
    SDL_Surface* frame = screenAfter([&] { painter.drawSpectrum(values, peaks); });
    SDL_FreeSurface(frame);
    SDL_Surface* after = canvasPixels(canvas);
    for (int y : {520, 600, 669, 670, 719}) {
        for (int x : {160, 500, 1119}) {
            const Uint32 maskAlpha = y < 670 ? 0xFF000000 : 0x60000000;
            EXPECT_EQ(headless::pixelAt(after, x, y), maskPixel(headless::pixelAt(before, x, y), maskAlpha))
                << x << ", " << y;
        }
    }
    EXPECT_EQ(headless::pixelAt(after, 100, 700), 0u) << "outside the foreground the canvas stays clear";
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
}

// 80 columns of a 6-pixel sample picture, 15 apart from x 44, about the
// base line at the foreground's middle (y 620): under 4 pixels a 4-pixel
// column, full scale 384 pixels (cut at the bottom of the screen).
TEST_F(Effects, WaveformColumns) {
    fg = solidSurface(960, 200, 0xFF808080);
    sample = solidSurface(6, 1, 0xFF00FF00);
    painter.setPictures(canvas, fg, nullptr, sample, nullptr);
    std::vector<double> wave(kFftSize, 0.0);
    wave[0] = wave[1] = 2.5 / 384;  // 2.5 pixels
    wave[3] = wave[4] = 1.0;        // 384 pixels
    wave[6] = wave[7] = -0.25;      // 96 pixels
    SDL_Surface* frame = screenAfter([&] { painter.drawWaveform(wave.data()); }, 0xFF000000);
    headless::keepFrame(frame, "waveform-columns");
    const Uint32 green = 0xFF00FF00, black = 0xFF000000;
    struct Probe {
        int x, y;
        Uint32 colour;
    };
    const Probe probes[] = {
        {44, 618, green}, {49, 621, green},   {44, 617, black},   {44, 622, black}, {43, 619, black},
        {50, 619, black}, {59, 428, green},   {64, 719, green},   {59, 427, black},  // 620 - 192 down
        {74, 572, green}, {74, 667, green},   {74, 571, black},   {74, 668, black},  // 96 about 620
        {89, 618, green}, {1229, 621, green}, {1235, 619, black},                    // the last of 80
    };
    for (const Probe& p : probes)
        EXPECT_EQ(headless::pixelAt(frame, p.x, p.y), p.colour) << p.x << ", " << p.y;
    SDL_FreeSurface(frame);
}

TEST_F(Effects, MissingPicturesDrawNothing) {
    double values[kBandCount] = {}, peaks[kBandCount] = {};
    std::vector<double> wave(kFftSize, 0.5);
    fg = solidSurface(960, 200, 0xFF808080);
    painter.setPictures(canvas, fg, nullptr, nullptr, nullptr);
    SDL_Surface* frame = screenAfter([&] {
        painter.drawSpectrum(values, peaks);
        painter.drawWaveform(wave.data());
    });
    EXPECT_EQ(headless::pixelAt(frame, 640, 700), 0xFF0000FFu);
    SDL_FreeSurface(frame);
}

// The play window with the effect folders "fft1" and "wave1" of small
// pictures, a tap of a tone and a cover of one colour beside the track.
class PlayWindowEffects : public playertest::PlayerScreen {
protected:
    void SetUp() override {
        PlayerScreen::SetUp();
        sandbox::removeAll("/tmp/system_suspend");
        sandbox::removeAll("/tmp/kavlon_music");
        sandbox::removeAll(kEffectFolder);
        // The program folder's "skin/vis" is a link into the build: the
        // link goes, and the test's own pictures take its place.
        sandbox::removeAll("skin/vis");
        for (const char* name : {"fft1", "wave1"}) {
            sandbox::makeDirs(std::string(kEffectFolder) + "/" + name);
            const std::string folder = std::string("skin/vis/") + name;
            images::savePng(images::solid(16, 9, 0x00000000), folder + "/bg.png");
            images::savePng(images::solid(960, 200, 0xFFFFFF00), folder + "/fg.png");
            images::savePng(images::solid(6, 1, 0xFF00FF00), folder + "/sample.png");
        }
        std::vector<Uint32> mask(20 * 400);
        std::fill(mask.begin(), mask.begin() + 20 * 200, 0xFF000000);
        images::savePng(images::argb(20, 400, mask), "skin/vis/fft1/mask.png");
        sandbox::removeAll("/mnt/SDCARD/Music/FX");
        sandbox::writeFile(kTrack, "");
        images::savePng(images::solid(300, 300, kCover), "/mnt/SDCARD/Music/FX/song.png");
        s_curVis = "fft1";
        s_curEffectIndex = 0;
        gVisualization = true;
        gCoverBackground = true;
        playertest::setPlaying(kTrack, "playing");
    }
    void TearDown() override {
        sandbox::removeAll(kEffectFolder);
        sandbox::removeAll("skin/vis");
        PlayerScreen::TearDown();
    }
    MusicPlayWindow* open() {
        auto* window = new MusicPlayWindow(1, true, false);
        gUIWindows.push_back(window);
        return window;
    }
    // Frames until one passes the check, within a deadline.
    bool frameWhere(MusicPlayWindow* window, const std::function<bool(SDL_Surface*)>& check,
                    const std::string& keep) {
        return sandbox::waitUntil([&] {
            SDL_Surface* frame = playertest::frameOf(window);
            const bool ok = check(frame);
            if (ok)
                headless::keepFrame(frame, keep);
            SDL_FreeSurface(frame);
            return ok;
        });
    }
    static constexpr char kTrack[] = "/mnt/SDCARD/Music/FX/song.mp3";
    static constexpr Uint32 kCover = 0xFF3070B0;
};

bool near(Uint32 a, Uint32 b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// The tone's bar (band 15, x 160 + 15 x 20) reaches ln 1024 / 6 of the
// 200-pixel foreground over the blurred cover; R2 turns to the waveform,
// whose columns stand about the base line; L2 back to the bars.
TEST_F(PlayWindowEffects, BarsOverTheBlurredCoverAndTheWaveform) {
    writeTap(tone(16, 32767));
    MusicPlayWindow* window = open();
    EXPECT_TRUE(sFFTThread.joinable());
    // The folders come in the directory's order.
    if (s_curVis != "fft1")
        window->handleKey(15);
    const int barX = 160 + 15 * 20 + 10;
    EXPECT_TRUE(frameWhere(
        window,
        [&](SDL_Surface* f) {
            // 200 x 6.93 / 6 = 231 > 200: the whole column, squared yellow.
            return headless::pixelAt(f, barX, 521) == 0xFFFFFF00 &&
                   near(headless::pixelAt(f, 1270, 10), kCover) &&
                   near(headless::pixelAt(f, barX + 20, 521), kCover);
        },
        "playwindow-spectrum"));
    window->handleKey(15);
    EXPECT_EQ(s_curVis, "wave1");
    // The tone's samples at 3j and 3j + 1 are large somewhere in the first 80 points.
    EXPECT_TRUE(frameWhere(
        window,
        [&](SDL_Surface* f) {
            for (int j = 0; j < 80; ++j)
                if (headless::pixelAt(f, 44 + 15 * j, 620 - 100) == 0xFF00FF00)
                    return headless::pixelAt(f, barX, 521) != 0xFFFFFF00;
            return false;
        },
        "playwindow-waveform"));
    EXPECT_EQ(s_visType, 2);
    window->handleKey(14);
    EXPECT_EQ(s_curVis, "fft1");
    gCoverBackground = false;
    SDL_Surface* plain = playertest::frameOf(window);
    EXPECT_EQ(s_visType, 1);
    EXPECT_FALSE(near(headless::pixelAt(plain, 1270, 10), kCover))
        << "the skin's background without the setting";
    SDL_FreeSurface(plain);
}

// Without a tap the window starts without its visualiser and tries again
// in each frame that would draw the effect; closing it stops the running
// thread and lets go of the tap.
TEST_F(PlayWindowEffects, RetriedUntilTheTapComesAndStoppedWithTheWindow) {
    MusicPlayWindow* window = open();
    EXPECT_FALSE(sFFTThread.joinable());
    SDL_FreeSurface(playertest::frameOf(window));
    EXPECT_FALSE(sFFTThread.joinable());
    writeTap({}, 100);
    SDL_FreeSurface(playertest::frameOf(window));
    EXPECT_FALSE(sFFTThread.joinable()) << "a short tap is not there yet";
    writeTap(tone(16, 32767));
    SDL_FreeSurface(playertest::frameOf(window));
    EXPECT_TRUE(sFFTThread.joinable());
    EXPECT_TRUE(sandbox::waitUntil([] {
        std::lock_guard<std::mutex> lock(sFFTLock);
        return s_fft_value[15] > 6.0;
    }));
    gUIWindows.pop_back();
    delete window;
    EXPECT_FALSE(sFFTThread.joinable());
    EXPECT_EQ(s_shm_wave, nullptr);
    EXPECT_EQ(s_in, nullptr);
}

}  // namespace
