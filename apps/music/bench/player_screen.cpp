#include "player_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app.h"
#include "panora/hooks.h"
#include "panora/screen.h"
#include "statora/keyshm.h"
#include "statora/logger.h"
#include "status.h"
#include "texts.h"

namespace tunebench {

namespace {

namespace fs = std::filesystem;

// The player's folder (skin and fonts) as the working folder.
bool enterProgramFolder() {
    const fs::path dir = "/tmp/tunedeck-bench";
    std::error_code ec;
    fs::create_directories(dir / "skin", ec);
    for (const char* font : {"regular.ttf", "full.ttf"})
        fs::create_symlink(fs::path(TUNEDECK_FOLDER) / font, dir / font, ec);
    for (const auto& image : fs::directory_iterator(fs::path(TUNEDECK_FOLDER) / "skin", ec))
        fs::create_symlink(image.path(), dir / "skin" / image.path().filename(), ec);
    return !ec && chdir(dir.c_str()) == 0;
}

}  // namespace

PlayerScreen::PlayerScreen(const char* program) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    initLogger(1);
    if (!enterProgramFolder()) {
        fprintf(stderr, "%s: the program folder could not be made\n", program);
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 || TTF_Init() != 0 ||
        ScreenInit(1280, 720, 32, 0) == 0) {
        fprintf(stderr, "%s: no screen: %s\n", program, SDL_GetError());
        return;
    }
    InitKeyShm(&gShmInfo);
    appendPlayerStrings();
    gThemePath = strdup("./");
    loadPlayerSkin();
    ok_ = true;
}

PlayerScreen::~PlayerScreen() {
    if (ok_)
        releasePlayerSkin();
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    free(gThemePath);
    gThemePath = nullptr;
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void presentFrame(bool present) {
    if (present)
        ScreenUpdateAndFlip();
    else
        SDL_RenderFlush(gRenderer);
}

void setPlaying(const std::string& track) {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    sMusicPlayingStatus.filename = track;
    sMusicPlayingStatus.status = "playing";
    sMusicPlayingStatus.title = "Morning Tone";
    sMusicPlayingStatus.artist = "Kavlon Sample Band";
    sMusicPlayingStatus.position = 75;
    sMusicPlayingStatus.duration = 200;
}

bool makeCover(const std::string& track) {
    std::error_code ec;
    fs::create_directories(fs::path(track).parent_path(), ec);
    SDL_Surface* cover = SDL_CreateRGBSurfaceWithFormat(0, 500, 500, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!cover)
        return false;
    SDL_FillRect(cover, nullptr, SDL_MapRGB(cover->format, 0x30, 0x60, 0xC0));
    const bool saved = SDL_SaveBMP(cover, (fs::path(track).replace_extension(".bmp")).c_str()) == 0;
    SDL_FreeSurface(cover);
    return saved && !ec;
}

}  // namespace tunebench
