#include "fbsweep.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>

#include "hwtest/bar.h"
#include "hwtest/stop_signals.h"
#include "hwtest/video_test.h"
#include "statora/framebuffer.h"
#include "turn.h"

namespace fbsweep {

namespace {

constexpr int kScreenWidth = 720, kScreenHeight = 1280;
constexpr int kBarWidth = 20;

// The frame buffer as the test sets it up; every step that fails is only
// printed, and what did not succeed is left unset.
struct LcdFrameBuffer {
    std::unique_ptr<statora::FrameBuffer> fb;
    fb_var_screeninfo info{};
    int bytesPerPixel = 0;
    int lineLength = 0;
    int width = 0, height = 0;
    void* memory = nullptr;
    size_t mapped = 0;

    void init() {
        puts("================= lcd_fb_init ===============");
        fflush(stdout);
        std::string error;
        fb = statora::makeFrameBuffer(&error);
        if (!fb) {
            fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        if (!fb->open(true)) {
            perror("cat't open /dev/fb0 ");
            return;
        }
        size_t memoryLength = 0;
        if (!fb->variableInfo(&info) || !fb->memoryLength(&memoryLength)) {
            perror("cat't ioctl /dev/fb0 ");
            fb->close();
            return;
        }
        bytesPerPixel = static_cast<int>(info.bits_per_pixel / 8);
        width = static_cast<int>(info.xres);
        height = static_cast<int>(info.yres);
        lineLength = width * bytesPerPixel;
        printf("fb width:%d height:%d bpp:%d\n", width, height, static_cast<int>(info.bits_per_pixel));
        fflush(stdout);
        // Never more than the frame buffer holds: touching a mapping beyond
        // its memory faults.
        const size_t length = std::min(kMapLength, memoryLength);
        memory = length ? fb->map(length) : nullptr;
        if (!memory) {
            if (!length)
                errno = EINVAL;
            perror("cat't mmap /dev/fb0 ");
            fb->close();
            return;
        }
        mapped = length;
        memset(memory, 0, mapped);
    }

    // y offset 0 and FBIOPAN_DISPLAY.
    bool panToTop() {
        info.yoffset = 0;
        if (!fb) {
            errno = ENODEV;
            return false;
        }
        return fb->pan(info);
    }

    ~LcdFrameBuffer() {
        if (fb) {
            fb->unmap(memory, mapped);
            fb->close();
        }
    }
};

// Waits for the next key release; Escape ends the loop.
void waitForKeyRelease() {
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type != SDL_KEYUP)
            continue;
        if (event.key.keysym.sym == SDLK_ESCAPE)
            hwtest::gLoopRun = 0;
        return;
    }
    fprintf(stderr, "SDL_WaitEvent: %s\n", SDL_GetError());
    hwtest::gLoopRun = 0;
}

int frameLoop(int speed, const Hooks& hooks) {
    SDL_Surface* screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (!screen) {
        fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenHeight, kScreenWidth, 16, 0xf800, 0x07e0, 0x001f, 0);
    if (!picture) {
        fprintf(stderr, "Couldn't create a surface: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 black = SDL_MapRGB(picture->format, 0, 0, 0);
    const Uint32 colours[3] = {SDL_MapRGB(picture->format, 255, 0, 0), SDL_MapRGB(picture->format, 0, 255, 0),
                               SDL_MapRGB(picture->format, 0, 0, 255)};
    const auto now = hooks.clock ? hooks.clock : std::function<uint32_t()>(hwtest::systemms);
    hwtest::Bar bar;
    bar.last = now();
    int frames = 0;
    while (hwtest::gLoopRun) {
        hwtest::moveBar(&bar, now(), speed, kTrack);
        SDL_FillRect(picture, nullptr, black);
        SDL_Rect rect = {static_cast<Sint16>(bar.position), 0, kBarWidth, static_cast<Uint16>(kScreenWidth)};
        SDL_FillRect(picture, &rect, colours[frames % 3]);
        ++frames;
        if (SDL_Surface* turned = rotateSurface90Degrees(picture, 1)) {
            SDL_BlitSurface(turned, nullptr, screen, nullptr);
            SDL_FreeSurface(turned);
        }
        SDL_Flip(screen);
        printf("sdl_flip %d,%d %dx%d\n", rect.x, rect.y, rect.w, rect.h);
        fflush(stdout);
        if (hooks.afterFlip)
            hooks.afterFlip(frames, screen);
        hwtest::settleBar(&bar);
        waitForKeyRelease();
    }
    SDL_FreeSurface(picture);
    return 0;
}

}  // namespace

int run(int argc, char** argv, const Hooks& hooks) {
    return hwtest::runVideoTest(argc, argv, [&hooks](int speed) {
        int status;
        LcdFrameBuffer lcd;
        lcd.init();
        if (!lcd.panToTop()) {
            perror("FBIOPAN_DISPLAY fail");
            status = 1;
        } else {
            status = frameLoop(speed, hooks);
        }
        SDL_Quit();
        return status;
    });
}

}  // namespace fbsweep
