#include "headless.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "panora/screen.h"

namespace headless {

void initSdl() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
}

void ScreenTest::TearDown() {
    ScreenUninit();
    SDL_Quit();
}

bool ScreenTest::openScreen(int rotate, int width, int height) {
    initSdl();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int opened = ScreenInit(width, height, 32, rotate);
    EXPECT_EQ(opened, 1) << SDL_GetError();
    return opened == 1;
}

SDL_Surface* readWindow() {
    SDL_Texture* previous = SDL_GetRenderTarget(gRenderer);
    SDL_SetRenderTarget(gRenderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(gRenderer, &w, &h);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (image &&
        SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch)) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    SDL_SetRenderTarget(gRenderer, previous);
    return image;
}

Uint32 pixelAt(SDL_Surface* image, int x, int y) {
    return static_cast<Uint32*>(image->pixels)[y * (image->pitch / 4) + x];
}

SDL_Rect boundsOf(SDL_Surface* image, Uint32 colour) {
    int left = image->w, top = image->h, right = -1, bottom = -1;
    for (int y = 0; y < image->h; ++y) {
        for (int x = 0; x < image->w; ++x) {
            if (pixelAt(image, x, y) != colour)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

void keepFrame(SDL_Surface* image, const std::string& name) {
    const char* dir = getenv("PANORA_TEST_FRAMES");
    if (!dir || !image)
        return;
    IMG_SavePNG(image, (std::string(dir) + "/" + name + ".png").c_str());
}

}  // namespace headless
