#include "benchsetup.h"

#include <SDL2/SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "mediaview/app.h"
#include "mediaview/browser.h"
#include "mediaview/profile.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "panora/skin.h"

namespace benchsetup {

namespace {
std::string sBase;
}

bool start(const char* name, const MediaProfile& profile, const char* programFolder) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    char folder[] = "/tmp/glimlens-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        fprintf(stderr, "%s: no folder under /tmp\n", name);
        return false;
    }
    sBase = folder;
    if (chdir(programFolder) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0 ||
        !ScreenInit(1280, 720, 32, 0)) {
        fprintf(stderr, "%s: no screen: %s\n", name, SDL_GetError());
        return false;
    }
    setMediaProfile(profile);
    gUserPath = sBase;
    gThemePath = strdup("./");
    initDefLang();
    init_skin();
    initMediaCaches();
    openThumbDB(sBase);
    gBGWorker = new BGWorkThread(100);
    return true;
}

void stop() {
    delete gBGWorker;
    gBGWorker = nullptr;
    closeThumbDB();
    resetMediaCaches();
    uninit_skin();
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    free(gThemePath);
    gThemePath = nullptr;
    std::error_code error;
    std::filesystem::remove_all(sBase, error);
}

const std::string& base() {
    return sBase;
}

int pressKey(KavlonWindow& window, int code) {
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    SDL_PushEvent(&event);
    return window.eventHandling();
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> figures) {
    if (figures.empty())
        return 0;
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

void listed(PhotoBrowserWindow& window, int count) {
    while (window.getItemCount() != count) SDL_Delay(1);
}

double framesUntil(const std::function<bool()>& done, std::vector<double>* frames, int periodMs) {
    KavlonWindow* window = sPhotoBrowserWindow;
    double t0 = nowMs();
    for (;;) {
        double f0 = nowMs();
        window->draw();
        ScreenUpdateAndFlip();
        if (frames)
            frames->push_back(nowMs() - f0);
        if (done())
            return nowMs() - t0;
        if (periodMs > 0) {
            double rest = periodMs - (nowMs() - f0);
            if (rest > 0)
                SDL_Delay(static_cast<Uint32>(rest));
            continue;
        }
        SDL_Event event;
        SDL_WaitEventTimeout(&event, 2);
    }
}

}  // namespace benchsetup
