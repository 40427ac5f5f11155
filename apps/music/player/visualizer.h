// The play window's effects: a spectrum of 48 bars with falling peaks and a
// waveform, both from the samples the outside player keeps in its tap file.
// One visualiser per process: initVisualizer maps the tap and starts
// fft_thread, which transforms the latest 2048 samples about 30 times a
// second into band values and peaks; the window copies them each frame and
// draws them with EffectPainter.
#pragma once

#include <SDL2/SDL.h>
#include <fftw3.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class KavlonSurface;

inline constexpr char MusicWaveTap[] = "/tmp/kavlon_music/wave_s16le";
inline constexpr int kTapBytes = 16384;
inline constexpr int kFftSize = 2048;
inline constexpr int kBandCount = 48;
inline constexpr int kGforceSteps = 105;
// Where every band value and peak starts.
inline constexpr double kBandFloor = 1.7e-308;

extern const int16_t* s_shm_wave;
extern fftw_complex* s_in;
extern fftw_complex* s_out;
extern fftw_plan s_plan;
extern double s_freq_bin[kBandCount + 1];
extern double s_gforce_table[kGforceSteps];
extern int s_gforce_count;
extern double s_fft_value[kBandCount];
extern double s_fft_peak[kBandCount];
extern std::mutex sFFTLock;
extern std::atomic<bool> sFFTThreadRunning;
extern std::thread sFFTThread;

// Maps the tap, makes the buffers and the plan, resets the arrays and
// starts fft_thread: 0, or -1 with nothing kept (no tap, a tap shorter
// than 16384 bytes, a failed mapping or allocation).
int initVisualizer();
// initVisualizer without starting the thread (tests drive do_fft).
int prepareVisualizer();
// One transform of the tap into s_fft_value and s_fft_peak.
void do_fft();
// Transforms about every 33 ms (monotonic clock) while sFFTThreadRunning.
void* fft_thread(void*);
// Stops and joins the thread, unmaps the tap, frees the buffers and the
// plan. Does nothing when the visualiser is not set up.
void stopVisualizer();

// Band k of the 48 holds the bins of s_freq_bin[k] < f <= s_freq_bin[k + 1].
// Steps 5 to 6 of a transform on their own: the peaks (in place) fall one
// table step, the band magnitudes become values (ln above 2) and the peaks
// rise over them.
void fallAndRise(double magnitudes[kBandCount], double peaks[kBandCount]);

// The window's copies under sFFTLock: the values and peaks, and the first
// 2048 tap samples scaled to -1..1 (false, nothing copied, without a tap).
void copySpectrum(double values[kBandCount], double peaks[kBandCount]);
bool copyWave(double wave[kFftSize]);

// Draws the effects onto the canvas and the canvas onto the current screen
// at (0, 720 - canvas height). The pictures belong to the caller; set them
// again after each load.
class EffectPainter {
public:
    void setPictures(KavlonSurface* canvas, KavlonSurface* fg, KavlonSurface* mask, KavlonSurface* sample,
                     KavlonSurface* peak);
    // The 48 bars cut out of fg by the mask, with peak markers. The mask
    // blend is the renderer's where it takes the composed mode, otherwise
    // the same rule applied to the canvas pixels here.
    void drawSpectrum(const double values[kBandCount], const double peaks[kBandCount]);
    // 80 columns of the sample picture, 15 pixels apart, about the base line.
    void drawWaveform(const double wave[kFftSize]);
    // Whether the last spectrum masked on the CPU.
    bool maskedOnCpu() const { return mCpuMask; }

private:
    void maskOnCpu(int x0, const int heights[kBandCount]);
    // The canvas cleared where the last frame drew, as the drawing target;
    // the previous target is returned.
    KavlonSurface* beginCanvas();
    // The part of the canvas this frame drew onto the screen (the rest is
    // transparent), then the previous target again.
    void endCanvas(KavlonSurface* previous, const SDL_Rect& drawn);

    KavlonSurface* mCanvas = nullptr;
    KavlonSurface* mFg = nullptr;
    KavlonSurface* mMask = nullptr;
    KavlonSurface* mSample = nullptr;
    KavlonSurface* mPeak = nullptr;
    std::vector<Uint32> mMaskPixels;  // the mask's ARGB copy, read once per load
    int mMaskW = 0, mMaskH = 0;
    std::vector<Uint32> mWork;  // the canvas part the foreground covers
    // Where the canvas may hold pictures; outside it is transparent.
    SDL_Rect mDrawn = {0, 0, 0, 0};
    bool mAllDrawn = true;  // not known: a new canvas or new pictures
    bool mCpuMask = false;
};

// The mask rule on one canvas pixel under one mask pixel (ARGB8888):
// colour times colour, alpha times alpha minus mask alpha times mask alpha.
Uint32 maskPixel(Uint32 canvas, Uint32 mask);
