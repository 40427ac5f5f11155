// The full-screen view of a 4000 x 3000 picture at full size and a little
// above, panned and zoomed a step a frame: each frame is the key's handling,
// the view's draw (background, the part shown, the map and its frame, the
// information bar) and the present. The floor, drawn in the same run right
// after each view frame, is a bare frame with that frame's rectangles: the
// background and the same source rectangle of the picture, one copy each,
// then the present. Also the time of one quarter turn of the picture,
// beside an upload of the picture as a texture.
#include <SDL2/SDL.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "benchsetup.h"
#include "mediaview/settings.h"
#include "mediaview/thumbs.h"
#include "mediaview/view.h"
#include "panora/input.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/surface.h"
#include "quiet.h"

namespace {

constexpr int kW = 4000, kH = 3000;
constexpr int kTurns = 5;

// A picture with detail everywhere, so that no copy is a plain fill.
SDL_Surface* picture(int w, int h) {
    SDL_Surface* image = create_surface(w, h);
    auto* pixels = static_cast<Uint32*>(image->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[y * (image->pitch / 4) + x] =
                0xFF000000u | static_cast<Uint32>((x * 31) ^ (y * 17)) * 2654435761u >> 8;
    return image;
}

// The keys of one round: pan right and down, zoom in, pan back, zoom out.
std::vector<int> keys() {
    std::vector<int> round;
    for (int code : {KEY_RIGHT, KEY_DOWN, KEY_X, KEY_LEFT, KEY_UP, KEY_Y})
        for (int i = 0; i < (code == KEY_X || code == KEY_Y ? 2 : 8); ++i) round.push_back(code);
    return round;
}

}  // namespace

int main() {
    std::vector<double> view, bare, turn, upload;
    {
        QuietOutput quiet;
        if (!benchsetup::start("viewframe_bench"))
            return 1;
        std::string path = benchsetup::base() + "/IMG_4000.jpg";
        gPhotoSurfaceCache.put(path, picture(kW, kH));
        SDL_Point thumb = thumbSize(kW, kH, {150, 160});
        gPhotoThumbSurfaceCache.put(path, picture(thumb.x, thumb.y));
        gZoomMode = 2;
        FullscreenPhotoWindow window(path, nullptr);
        window.draw();  // the texture made, the opening zoom applied
        ScreenUpdateAndFlip();
        auto* texture = static_cast<KavlonSurface*>(gPhotoCache.get(path));
        for (int round = 0; round < 4; ++round) {
            for (int code : keys()) {
                double t0 = benchsetup::nowMs();
                benchsetup::pressKey(window, code);
                window.draw();
                ScreenUpdateAndFlip();
                double t1 = benchsetup::nowMs();
                // The same rectangles, bare.
                float x = window.offsetX(), y = window.offsetY();
                ViewSpan h = viewSpan(kViewW, static_cast<int>(kW * gCurScale), gCurScale, x);
                ViewSpan v = viewSpan(kViewH, static_cast<int>(kH * gCurScale), gCurScale, y);
                SDL_Rect src = {h.srcPos, v.srcPos, h.srcLen, v.srcLen};
                SDL_Rect dst = {h.dstPos, v.dstPos, h.dstLen, v.dstLen};
                double t2 = benchsetup::nowMs();
                gBackground->render(nullptr, nullptr);
                texture->render(&src, &dst);
                ScreenUpdateAndFlip();
                double t3 = benchsetup::nowMs();
                view.push_back(t1 - t0);
                bare.push_back(t3 - t2);
            }
        }
        for (int i = 0; i < kTurns; ++i) {
            double t0 = benchsetup::nowMs();
            delete RotateSurface(texture, 90);
            double t1 = benchsetup::nowMs();
            auto* pixels = static_cast<SDL2KavlonSurface*>(texture)->mSurface;
            double t2 = benchsetup::nowMs();
            if (pixels)
                delete CreateSurface(pixels);
            double t3 = benchsetup::nowMs();
            turn.push_back(t1 - t0);
            if (pixels)
                upload.push_back(t3 - t2);
        }
        benchsetup::stop();
    }
    double viewMs = benchsetup::median(view), bareMs = benchsetup::median(bare);
    printf("full-screen view of 4000x3000, panned and zoomed a step a frame: %.2f ms a frame (%zu frames)\n",
           viewMs, view.size());
    printf("floor, bare frame with the same rectangles (background, one copy, present): %.2f ms\n", bareMs);
    printf("ratio %.2f (target at most 1.5)\n", bareMs > 0 ? viewMs / bareMs : 0.0);
    printf("one quarter turn of the 4000x3000 picture: %.1f ms\n", benchsetup::median(turn));
    if (!upload.empty())
        printf("beside an upload of it as a texture: %.1f ms\n", benchsetup::median(upload));
    return 0;
}
