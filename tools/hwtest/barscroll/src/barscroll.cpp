#include "barscroll.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "hwtest/bar.h"
#include "hwtest/stop_signals.h"
#include "hwtest/video_test.h"

namespace barscroll {

namespace {

constexpr int kScreenWidth = 720, kScreenHeight = 1280;
constexpr int kBarWidth = 20;

}  // namespace

bool FpsCounter::count(uint32_t now, int* reported) {
    ++frames;
    if (now - lastReport < 1000)
        return false;
    *reported = frames;
    frames = 0;
    lastReport = now;
    return true;
}

bool saveScreenshot(SDL_Surface* screen) {
    std::string temporary = std::string(kDumpFile) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    fchmod(fd, 0644);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, 0);
    bool saved = rw && SDL_SaveBMP_RW(screen, rw, 0) == 0;
    if (rw)
        SDL_FreeRW(rw);
    saved = fclose(file) == 0 && saved;
    if (!saved || rename(temporary.c_str(), kDumpFile) != 0) {
        int why = errno;
        unlink(temporary.c_str());
        errno = why;
        return false;
    }
    return true;
}

namespace {

// The screen and its frames, SDL started.
int scrollLoop(int speed, const Hooks& hooks) {
    SDL_Surface* screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 32, SDL_HWSURFACE);
    if (!screen) {
        fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    const Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
    const auto now = hooks.clock ? hooks.clock : std::function<uint32_t()>(hwtest::systemms);
    hwtest::Bar bar;
    bar.last = now();
    FpsCounter fps;
    fps.lastReport = bar.last;
    int frames = 0;
    while (hwtest::gLoopRun) {
        hwtest::moveBar(&bar, now(), speed, kTrack);
        SDL_FillRect(screen, nullptr, black);
        SDL_Rect rect = {static_cast<Sint16>(bar.position), 0, kBarWidth, static_cast<Uint16>(kScreenHeight)};
        SDL_FillRect(screen, &rect, white);
        SDL_Flip(screen);
        hwtest::settleBar(&bar);
        ++frames;
        int reported = 0;
        if (fps.count(bar.now, &reported)) {
            printf("render fps %d\n", reported);
            fflush(stdout);
        }
        if (access(kDumpRequest, F_OK) == 0) {
            unlink(kDumpRequest);
            if (!saveScreenshot(screen))
                perror(kDumpFile);
        }
        if (hooks.afterFrame && !hooks.afterFrame(frames, screen))
            break;
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int run(int argc, char** argv, const Hooks& hooks) {
    return hwtest::runVideoTest(argc, argv, [&hooks](int speed) { return scrollLoop(speed, hooks); });
}

}  // namespace barscroll
