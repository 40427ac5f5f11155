#include "visualizer.h"

#include <fcntl.h>
#include <statora/logger.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "panora/screen.h"
#include "panora/surface.h"

const int16_t* s_shm_wave = nullptr;
fftw_complex* s_in = nullptr;
fftw_complex* s_out = nullptr;
fftw_plan s_plan = nullptr;
double s_freq_bin[kBandCount + 1];
double s_gforce_table[kGforceSteps];
int s_gforce_count = 0;
double s_fft_value[kBandCount];
double s_fft_peak[kBandCount];
std::mutex sFFTLock;
std::atomic<bool> sFFTThreadRunning{false};
std::thread sFFTThread;

namespace {

constexpr double kBinHz = 48000.0 / kFftSize;  // 23.4375
constexpr int kGforceUsed = 52;
constexpr auto kPeriod = std::chrono::milliseconds(33);

void releaseBuffers() {
    if (s_shm_wave)
        munmap(const_cast<int16_t*>(s_shm_wave), kTapBytes);
    s_shm_wave = nullptr;
    if (s_in)
        fftw_free(s_in);
    if (s_out)
        fftw_free(s_out);
    s_in = nullptr;
    s_out = nullptr;
}

// The tap's first 16384 bytes, mapped read-only and shared; null (logged)
// when it cannot be opened, is shorter (reading a mapping past the end of
// the file would end the process), or cannot be mapped.
const int16_t* mapTap() {
    const int fd = open(MusicWaveTap, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        tprintf("can not open %s\n", MusicWaveTap);
        return nullptr;
    }
    struct stat st;
    void* mapped = MAP_FAILED;
    if (fstat(fd, &st) != 0 || st.st_size < kTapBytes)
        tprintf("%s holds less than %d bytes\n", MusicWaveTap, kTapBytes);
    else
        mapped = mmap(nullptr, kTapBytes, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
        tprintf("can not mmap %s\n", MusicWaveTap);
        return nullptr;
    }
    return static_cast<const int16_t*>(mapped);
}

void fillTables() {
    std::fill(std::begin(s_fft_value), std::end(s_fft_value), kBandFloor);
    std::fill(std::begin(s_fft_peak), std::end(s_fft_peak), kBandFloor);
    for (int k = 0; k < kBandCount; ++k) s_freq_bin[k] = 24.0 * k;
    s_freq_bin[kBandCount] = 24000.0;
    for (int i = 0; i < kGforceUsed; ++i) {
        const double step = 33.0 * (i + 1);
        s_gforce_table[i] = step * step * 1.9591836734693877e-06;
        tprintf("s_gforce_table[%d]=%f\n", i, s_gforce_table[i]);
    }
    for (int i = kGforceUsed; i < kGforceSteps; ++i) s_gforce_table[i] = s_gforce_table[kGforceUsed - 1];
    s_gforce_count = kGforceUsed;
}

// The largest step below the peak; step 0 at the bottom, the last step
// for a peak above it.
double fallen(double p) {
    if (s_gforce_count < 2 || p <= s_gforce_table[1])
        return s_gforce_table[0];
    int j = 2;
    while (j < s_gforce_count && p > s_gforce_table[j]) ++j;
    return s_gforce_table[j - 1];
}

double rise(double value, double peak) {
    const double d = value - peak;
    if (d > 1.5)
        return value > 4.5 ? 1.0 : 0.7;
    return value > 4.5 ? 0.3 : 0.0;
}

}  // namespace

int prepareVisualizer() {
    if (s_shm_wave)
        return 0;
    s_shm_wave = mapTap();
    s_in = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * kFftSize));
    s_out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * kFftSize));
    if (!s_shm_wave || !s_in || !s_out) {
        releaseBuffers();
        return -1;
    }
    // A measured plan; what the planner measured stays known to FFTW for
    // the rest of the process, so a later visualiser plans at once.
    s_plan = fftw_plan_dft_1d(kFftSize, s_in, s_out, FFTW_FORWARD, FFTW_MEASURE);
    if (!s_plan) {
        releaseBuffers();
        return -1;
    }
    fillTables();
    return 0;
}

int initVisualizer() {
    if (sFFTThread.joinable())
        return 0;
    if (prepareVisualizer() != 0)
        return -1;
    sFFTThreadRunning.store(true, std::memory_order_release);
    sFFTThread = std::thread(fft_thread, nullptr);
    return 0;
}

void stopVisualizer() {
    sFFTThreadRunning.store(false, std::memory_order_release);
    if (sFFTThread.joinable())
        sFFTThread.join();
    if (s_plan)
        fftw_destroy_plan(s_plan);
    s_plan = nullptr;
    releaseBuffers();
}

void fallAndRise(double magnitudes[kBandCount], double peaks[kBandCount]) {
    for (int k = 0; k < kBandCount; ++k) {
        const double p = fallen(peaks[k]);
        double v = magnitudes[k];
        if (v > 2.0)
            v = std::log(v);
        magnitudes[k] = v;
        const double raised = v + rise(v, p);
        peaks[k] = p > raised ? p : raised;
    }
}

void do_fft() {
    if (!s_shm_wave || !s_plan)
        return;
    double local[kBandCount];
    std::fill(std::begin(local), std::end(local), kBandFloor);
    for (int i = 0; i < kFftSize; ++i) {
        s_in[i][0] = s_shm_wave[i] / 32768.0;
        s_in[i][1] = 0.0;
    }
    fftw_execute(s_plan);
    for (int i = 0; i < kFftSize / 2; ++i) {
        const double m = std::sqrt(s_out[i][0] * s_out[i][0] + s_out[i][1] * s_out[i][1]);
        const double f = i * kBinHz;
        for (int k = 0; k < kBandCount; ++k) {
            if (s_freq_bin[k] < f && f <= s_freq_bin[k + 1] && m > local[k])
                local[k] = m;
        }
    }
    double peaks[kBandCount];
    {
        std::lock_guard<std::mutex> lock(sFFTLock);
        std::copy(std::begin(s_fft_peak), std::end(s_fft_peak), peaks);
    }
    fallAndRise(local, peaks);
    std::lock_guard<std::mutex> lock(sFFTLock);
    std::copy(std::begin(local), std::end(local), s_fft_value);
    std::copy(std::begin(peaks), std::end(peaks), s_fft_peak);
}

void* fft_thread(void*) {
    if (!s_shm_wave)
        return nullptr;
    // Paced by the monotonic clock: the process's processor time counts
    // every thread and stops while the process waits.
    while (sFFTThreadRunning.load(std::memory_order_acquire)) {
        const auto start = std::chrono::steady_clock::now();
        do_fft();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < kPeriod)
            std::this_thread::sleep_for(kPeriod - elapsed);
    }
    return nullptr;
}

void copySpectrum(double values[kBandCount], double peaks[kBandCount]) {
    {
        std::lock_guard<std::mutex> lock(sFFTLock);
        std::copy(std::begin(s_fft_value), std::end(s_fft_value), values);
    }
    std::lock_guard<std::mutex> lock(sFFTLock);
    std::copy(std::begin(s_fft_peak), std::end(s_fft_peak), peaks);
}

bool copyWave(double wave[kFftSize]) {
    std::lock_guard<std::mutex> lock(sFFTLock);
    if (!s_shm_wave)
        return false;
    for (int i = 0; i < kFftSize; ++i) wave[i] = s_shm_wave[i] / 32768.0;
    return true;
}

namespace {

// c x c of a channel, 0 .. 255 standing for 0 .. 1, rounded.
const std::array<Uint8, 256> kSquare = [] {
    std::array<Uint8, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<Uint8>((c * c + 127) / 255);
    return table;
}();

}  // namespace

Uint32 maskPixel(Uint32 canvas, Uint32 mask) {
    const int ca = static_cast<int>(canvas >> 24), ma = static_cast<int>(mask >> 24);
    const int alpha = ma == 0 ? kSquare[ca] : std::max(0, (ca * ca - ma * ma + 127) / 255);
    return static_cast<Uint32>(alpha) << 24 | static_cast<Uint32>(kSquare[(canvas >> 16) & 0xFF]) << 16 |
           static_cast<Uint32>(kSquare[(canvas >> 8) & 0xFF]) << 8 | kSquare[canvas & 0xFF];
}

namespace {

int widthOf(KavlonSurface* s) {
    return s ? s->getWidth() : 0;
}
int heightOf(KavlonSurface* s) {
    return s ? s->getHeight() : 0;
}

void drawNatural(KavlonSurface* s, int x, int y) {
    SDL_Rect at = {x, y, s->getWidth(), s->getHeight()};
    s->render(nullptr, &at);
}

// rect with the part of more that lies in the canvas.
void unite(SDL_Rect& rect, SDL_Rect more, int cw, int ch) {
    const SDL_Rect canvas = {0, 0, cw, ch};
    if (!SDL_IntersectRect(&more, &canvas, &more))
        return;
    if (SDL_RectEmpty(&rect))
        rect = more;
    else
        SDL_UnionRect(&rect, &more, &rect);
}

}  // namespace

void EffectPainter::setPictures(KavlonSurface* canvas, KavlonSurface* fg, KavlonSurface* mask,
                                KavlonSurface* sample, KavlonSurface* peak) {
    mCanvas = canvas;
    mFg = fg;
    mMask = mask;
    mSample = sample;
    mPeak = peak;
    mMaskPixels.clear();
    mMaskW = mMaskH = 0;
    mAllDrawn = true;
    if (!mask)
        return;
    int pitch = 0, bytes = 0, w = 0, h = 0;
    auto* pixels = static_cast<const Uint8*>(mask->getPixels(&pitch, &bytes, &w, &h));
    if (!pixels || bytes != 4 || w <= 0 || h <= 0)
        return;
    mMaskPixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * pitch), w,
                    mMaskPixels.begin() + static_cast<ptrdiff_t>(y) * w);
    mMaskW = w;
    mMaskH = h;
}

KavlonSurface* EffectPainter::beginCanvas() {
    mCanvas->setBlendMode(SDL_BLENDMODE_BLEND);
    SDL_Rect all = {0, 0, mCanvas->getWidth(), mCanvas->getHeight()};
    if (mAllDrawn)
        ClearRect(mCanvas, &all, 0, 0, 0, 0);
    else if (!SDL_RectEmpty(&mDrawn))
        ClearRect(mCanvas, &mDrawn, 0, 0, 0, 0);
    KavlonSurface* previous = GetRenderTarget();
    SetRenderTarget(mCanvas);
    return previous;
}

void EffectPainter::endCanvas(KavlonSurface* previous, const SDL_Rect& drawn) {
    SetRenderTarget(previous);
    mDrawn = drawn;
    mAllDrawn = false;
    if (SDL_RectEmpty(&drawn))
        return;
    SDL_Rect source = drawn;
    SDL_Rect at = {drawn.x, drawn.y + 720 - mCanvas->getHeight(), drawn.w, drawn.h};
    mCanvas->render(&source, &at);
}

void EffectPainter::drawSpectrum(const double values[kBandCount], const double peaks[kBandCount]) {
    if (!mCanvas || !mFg || !mMask)
        return;
    const int cw = mCanvas->getWidth(), ch = mCanvas->getHeight();
    const int fw = mFg->getWidth(), fh = mFg->getHeight();
    const int mw = mMask->getWidth(), mh = mMask->getHeight();
    const int pw = widthOf(mPeak), ph = heightOf(mPeak);
    const SDL_BlendMode composed = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_SRC_ALPHA,
        SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDOPERATION_REV_SUBTRACT);
    mCpuMask = mMask->setBlendMode(composed) != 0;
    KavlonSurface* previous = beginCanvas();
    const int x0 = (cw - fw) / 2;
    drawNatural(mFg, x0, ch - fh);
    // The masks only clear: what shows is the foreground and the markers.
    SDL_Rect drawn = {0, 0, 0, 0};
    unite(drawn, {x0, ch - fh, fw, fh}, cw, ch);
    int heights[kBandCount];
    for (int k = 0; k < kBandCount; ++k) heights[k] = static_cast<int>(fh * values[k] / 6.0);
    if (mCpuMask)
        maskOnCpu(x0, heights);
    int x = x0;
    for (int k = 0; k < kBandCount; ++k, x += mw) {
        if (!mCpuMask)
            drawNatural(mMask, x, fh + ch - mh - heights[k]);
        if (!mPeak)
            continue;
        const int q = static_cast<int>(fh * peaks[k] / 6.0);
        if (q > ph) {
            drawNatural(mPeak, x + (mw - pw) / 2, ch - q - ph);
            unite(drawn, {x + (mw - pw) / 2, ch - q - ph, pw, ph}, cw, ch);
        }
    }
    endCanvas(previous, drawn);
}

void EffectPainter::maskOnCpu(int x0, const int heights[kBandCount]) {
    auto* canvas = dynamic_cast<SDL2KavlonSurface*>(mCanvas);
    if (!canvas || mMaskPixels.empty())
        return;
    const int cw = mCanvas->getWidth(), ch = mCanvas->getHeight();
    const int fh = mFg->getHeight();
    // Only the foreground's part of the canvas holds anything the mask can
    // change: elsewhere the canvas is transparent black, which it keeps.
    const int left = std::max(0, x0), top = std::max(0, ch - fh);
    const int right = std::min(cw, x0 + mFg->getWidth());
    if (right <= left || top >= ch)
        return;
    SDL_Rect area = {left, top, right - left, ch - top};
    mWork.resize(static_cast<size_t>(area.w) * area.h);
    SDL_SetRenderTarget(gRenderer, canvas->mTexture);
    const int read =
        SDL_RenderReadPixels(gRenderer, &area, SDL_PIXELFORMAT_ARGB8888, mWork.data(), area.w * 4);
    SDL_SetRenderTarget(gRenderer, nullptr);
    if (read != 0)
        return;
    for (int k = 0; k < kBandCount; ++k) {
        const int mx = x0 + k * mMaskW, my = fh + ch - mMaskH - heights[k];
        const int xa = std::max(mx, area.x), xb = std::min(mx + mMaskW, area.x + area.w);
        const int ya = std::max(my, area.y), yb = std::min(my + mMaskH, area.y + area.h);
        for (int y = ya; y < yb; ++y) {
            Uint32* row = mWork.data() + static_cast<size_t>(y - area.y) * area.w - area.x;
            const Uint32* maskRow = mMaskPixels.data() + static_cast<size_t>(y - my) * mMaskW - mx;
            for (int px = xa; px < xb; ++px) row[px] = maskPixel(row[px], maskRow[px]);
        }
    }
    SDL_UpdateTexture(canvas->mTexture, &area, mWork.data(), area.w * 4);
}

void EffectPainter::drawWaveform(const double wave[kFftSize]) {
    if (!mCanvas || !mSample)
        return;
    const int cw = mCanvas->getWidth(), ch = mCanvas->getHeight();
    const int sw = mSample->getWidth();
    const int fh = mFg ? mFg->getHeight() : ch;
    const int y0 = (ch - fh) + fh / 2;
    KavlonSurface* previous = beginCanvas();
    SDL_Rect drawn = {0, 0, 0, 0};
    int x = (cw - 1200) / 2 - (sw - 15) / 2;
    for (int j = 0; j < 80; ++j, x += 15) {
        const double point = (wave[3 * j] + wave[3 * j + 1]) * 384 * 0.5;
        const int a = static_cast<int>(std::fabs(point));
        SDL_Rect column = a > 3 ? SDL_Rect{x, y0 - a / 2, sw, a} : SDL_Rect{x, y0 - 2, sw, 4};
        mSample->render(nullptr, &column);
        unite(drawn, column, cw, ch);
    }
    endCanvas(previous, drawn);
}
