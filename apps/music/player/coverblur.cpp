#include "coverblur.h"

#include <statora/logger.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "panora/screen.h"
#include "panora/surface.h"

namespace {

constexpr int kRadii[] = {19, 19, 20};
constexpr int kBlurBox = 256;
constexpr int kMinSide = 16;
constexpr int kBlock = 64;
constexpr int kScreenW = 1280, kScreenH = 720;

// An index outside 0 .. n - 1 mirrored back into the row about its end
// pixels (which are not repeated), with period 2 (n - 1) for windows wider
// than the row.
int mirror(int i, int n) {
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0)
        i += period;
    return i < n ? i : period - i;
}

// Pixel (x, y) of the w x h picture in `in` to (y, x) of the h x w one in
// `out`, 64 x 64 pixels at a time.
void transpose(const unsigned char* in, unsigned char* out, int w, int h) {
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            const int ye = std::min(by + kBlock, h), xe = std::min(bx + kBlock, w);
            for (int y = by; y < ye; ++y)
                for (int x = bx; x < xe; ++x)
                    std::memcpy(out + (static_cast<size_t>(x) * h + y) * 4,
                                in + (static_cast<size_t>(y) * w + x) * 4, 4);
        }
    }
}

// Three horizontal passes, in -> out -> in -> out.
void threePasses(unsigned char* in, unsigned char* out, int w, int h) {
    boxBlurRows(in, out, w, h, kRadii[0]);
    boxBlurRows(out, in, w, h, kRadii[1]);
    boxBlurRows(in, out, w, h, kRadii[2]);
}

}  // namespace

void boxBlurRows(const unsigned char* in, unsigned char* out, int w, int h, int r) {
    const int width = 2 * r + 1;
    const double scale = 1.0f / static_cast<float>(width);
    // The source index of every window position, the same for each row.
    std::vector<int> source(static_cast<size_t>(w) + width);
    for (int t = 0; t < static_cast<int>(source.size()); ++t) source[t] = mirror(t - r, w) * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = in + static_cast<size_t>(y) * w * 4;
        unsigned char* to = out + static_cast<size_t>(y) * w * 4;
        int sum[4] = {0, 0, 0, 0};
        for (int t = 0; t < width; ++t)
            for (int c = 0; c < 4; ++c) sum[c] += row[source[t] + c];
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                to[x * 4 + c] = static_cast<unsigned char>(static_cast<int>(sum[c] * scale + 0.5));
                sum[c] += row[source[x + width] + c] - row[source[x] + c];
            }
        }
    }
}

void fast_gaussian_blur(unsigned char*& in, unsigned char*& out, int w, int h) {
    threePasses(in, out, w, h);
    transpose(out, in, w, h);
    threePasses(in, out, h, w);
    transpose(out, in, h, w);
    std::swap(in, out);
}

KavlonSurface* makeCoverBlur(KavlonSurface* cover) {
    if (!cover)
        return nullptr;
    int pitch = 0, bytes = 0, w = kBlurBox, h = kBlurBox;
    auto* pixels = static_cast<unsigned char*>(cover->getPixels(&pitch, &bytes, &w, &h));
    tprintf("pixels=%p, w=%d, h=%d, pitch = %d, bytesperpixel=%d\n", static_cast<void*>(pixels), w, h, pitch,
            bytes);
    // The passes read the rows packed.
    if (w <= kMinSide || h <= kMinSide || !pixels || pitch <= 0 || bytes != 4 || pitch != w * 4)
        return nullptr;
    std::vector<unsigned char> work(static_cast<size_t>(w) * h * 4);
    unsigned char* in = pixels;
    unsigned char* out = work.data();
    fast_gaussian_blur(in, out, w, h);
    return CreateFromPixels(out, w, h, 32, pitch, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

SDL_Rect coverCrop(int bw, int bh) {
    if (bw * kScreenH > bh * kScreenW) {
        const int sw = bh * kScreenW / kScreenH;
        return {(bw - sw) / 2, 0, sw, bh};
    }
    const int sh = bw * kScreenH / kScreenW;
    return {0, (bh - sh) / 2, bw, sh};
}

void drawCoverBackground(KavlonSurface* blur, KavlonSurface* overlay) {
    if (!blur)
        return;
    SDL_Rect source = coverCrop(blur->getWidth(), blur->getHeight());
    SDL_Rect screen = {0, 0, kScreenW, kScreenH};
    blur->render(&source, &screen);
    if (overlay)
        overlay->render(nullptr, &screen);
}

void CoverBackground::reset() {
    delete mScreen;
    mScreen = nullptr;
}

void CoverBackground::draw(KavlonSurface* blur, KavlonSurface* overlay) {
    if (!blur)
        return;
    if (!mScreen) {
        mScreen = CreateSurface(kScreenW, kScreenH);
        if (!mScreen) {
            drawCoverBackground(blur, overlay);
            return;
        }
        // Composed over black, as the frame starts, it is opaque and is
        // copied as it is: no blending of the whole screen each frame.
        SDL_Rect all = {0, 0, kScreenW, kScreenH};
        ClearRect(mScreen, &all, 0, 0, 0, 0xFF);
        KavlonSurface* previous = GetRenderTarget();
        SetRenderTarget(mScreen);
        drawCoverBackground(blur, overlay);
        SetRenderTarget(previous);
        mScreen->setBlendMode(SDL_BLENDMODE_NONE);
    }
    mScreen->render(nullptr, nullptr);
}
