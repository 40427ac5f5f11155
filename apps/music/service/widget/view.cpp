#include "view.h"

#include <SDL_image.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "draw.h"
#include "playback.h"
#include "statora/flagfile.h"
#include "statora/logger.h"
#include "statora/regularfile.h"
#include "status.h"

namespace tunewell {
namespace {

constexpr char kPackageSkin[] = "/usr/kavlon/osd/widgets/app_music/skin/";
constexpr char kIdlePicture[] = "music_default.png";
constexpr size_t kThemePathMax = 1023;
constexpr int kFontSize = 24;
constexpr int kFontSmallSize = 18;
constexpr SDL_Color kWhite = {255, 255, 255, 0};
constexpr SDL_Color kGrey = {102, 102, 102, 0};
// The longest sleep between two looks at the running flag.
constexpr int kSleepStepMs = 50;

// Layout of the 540 x 260 widget.
constexpr int kCoverX = 30, kCoverY = 30;
constexpr int kTextX = 140, kTitleY = 30, kArtistY = 76;
constexpr int kBarX = 30, kBarY = 132;
constexpr int kTimeY = 150, kPositionX = 30, kDurationX = 455;
constexpr int kButtonY = 180, kPrevX = 100, kPlayX = 240, kNextX = 380;

const char* const kPictureNames[PIC_COUNT] = {
    "block4x2.png",
    "block-music-visual.png",
    "widget-cover-default.png",
    "progress-bg-f.png",
    "progress-bg-n.png",
    "progress-slider-left-f.png",
    "progress-slider-left-n.png",
    "progress-slider-middle-f.png",
    "progress-slider-middle-n.png",
    "progress-slider-right-f.png",
    "progress-slider-right-n.png",
    "btn-prev-f.png",
    "btn-prev-n.png",
    "btn-previous-disabled.png",
    "btn-play-f.png",
    "btn-play-n.png",
    "btn-play-disabled.png",
    "btn-pause-f.png",
    "btn-pause-n.png",
    "ic-next-f.png",
    "ic-next-n.png",
    "btn-next-disabled.png",
};

const char* const kCoverSuffixes[] = {".jpg", ".jpeg", ".png", ".bmp", ".JPG", ".PNG", ".BMP"};

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// A file in the theme folder: the folder may or may not end with "/".
std::string inFolder(const std::string& folder, const char* name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The theme handed over by the launcher: its first line, then the file goes.
bool readThemeFile(std::string* theme) {
    if (!statora::flagExists(kThemeFile))
        return false;
    char text[kThemePathMax + 1];
    const bool read = statora::readSmallFile(kThemeFile, text, kThemePathMax) >= 0;
    unlink(kThemeFile);
    if (!read)
        return false;
    *theme = text;
    const size_t end = theme->find('\n');
    if (end != std::string::npos)
        theme->resize(end);
    return true;
}

std::string clockText(int seconds) {
    char text[32];
    snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The shown name of a file without a title: after its last "/", unless the
// only "/" leads.
std::string baseName(const std::string& filename) {
    const size_t slash = filename.rfind('/');
    return slash == std::string::npos || slash == 0 ? filename : filename.substr(slash + 1);
}

void sleepWhile(const std::atomic<bool>& running, long long ms) {
    while (running && ms > 0) {
        const long long step = std::min<long long>(ms, kSleepStepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        ms -= step;
    }
}

}  // namespace

SDL_Surface* WidgetSkin::load_pic(const std::string& themePath, const char* name) {
    if (absolute(themePath)) {
        const std::string path = inFolder(themePath, name);
        tprintf("load_pic %s\n", path.c_str());
        if (SDL_Surface* picture = loadPicture(path))
            return picture;
    }
    const std::string path = std::string(kPackageSkin) + name;
    tprintf("load_pic %s\n", path.c_str());
    return loadPicture(path);
}

void WidgetSkin::init_skin(const std::string& themePath) {
    uninit_skin();
    for (int p = 0; p < PIC_COUNT; ++p) {
        pictures_[p] = load_pic(themePath, kPictureNames[p]);
        if (!pictures_[p])
            tprintf("open %s fail\n", kPictureNames[p]);
    }
    font_ = TTF_WasInit() ? TTF_OpenFont(kWidgetFont, kFontSize) : nullptr;
    fontSmall_ = TTF_WasInit() ? TTF_OpenFont(kWidgetFont, kFontSmallSize) : nullptr;
    if (!font_ || !fontSmall_)
        tprintf("open %s fail\n", kWidgetFont);
}

void WidgetSkin::uninit_skin() {
    for (SDL_Surface*& picture : pictures_) {
        if (picture)
            SDL_FreeSurface(picture);
        picture = nullptr;
    }
    if (font_)
        TTF_CloseFont(font_);
    if (fontSmall_)
        TTF_CloseFont(fontSmall_);
    font_ = fontSmall_ = nullptr;
}

bool WidgetView::start() {
    if (SDL_Init(SDL_INIT_JOYSTICK) < 0) {
        tprintf("Couldn't initialize SDL: %s\n", SDL_GetError());
    } else {
        sdlStarted_ = true;
        surface_ = newWidgetSurface(config_.width, config_.height, config_.bpp);
        tprintf("SDL inited sSurface=%p %dx%d %d\n", static_cast<void*>(surface_), config_.width,
                config_.height, config_.bpp);
    }
    if (TTF_Init() < 0) {
        tprintf("Couldn't initialize TTF: %s\n", TTF_GetError());
    } else {
        ttfStarted_ = true;
        tprintf("ttf inited\n");
    }
    readThemeFile(&themePath_);
    skin_.init_skin(themePath_);
    if (!disabled_) {
        disabled_ = idlePicture();
        if (!disabled_) {
            disabled_ = newWidgetSurface(config_.width, config_.height, config_.bpp);
            if (disabled_)
                drawWidget(disabled_, "", "", "", "", 0, 0, true);
        }
    }
    return surface_ != nullptr;
}

void WidgetView::stop() {
    skin_.uninit_skin();
    for (SDL_Surface** s : {&surface_, &disabled_, &cover_}) {
        if (*s)
            SDL_FreeSurface(*s);
        *s = nullptr;
    }
    playingFile_.clear();
    if (ttfStarted_)
        TTF_Quit();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
    }
    ttfStarted_ = sdlStarted_ = false;
}

SDL_Surface* WidgetView::idlePicture() {
    SDL_Surface* picture = nullptr;
    if (absolute(themePath_)) {
        const std::string path = inFolder(themePath_, kIdlePicture);
        if (exists(path)) {
            picture = loadPicture(path);
            tprintf("theme changed load %s return %p\n", path.c_str(), static_cast<void*>(picture));
        }
    }
    if (!picture) {
        const std::string path = std::string(kWidgetPackage) + kIdlePicture;
        picture = loadPicture(path);
        tprintf("load default %s return %p\n", path.c_str(), static_cast<void*>(picture));
    }
    if (!picture)
        return nullptr;
    SDL_Surface* idle = newWidgetSurface(config_.width, config_.height, config_.bpp);
    if (idle) {
        // Its pixels, alpha included, replace the surface's.
        SDL_SetAlpha(picture, 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(picture, nullptr, idle, nullptr);
    }
    SDL_FreeSurface(picture);
    return idle;
}

void WidgetView::takeTheme() {
    if (!readThemeFile(&themePath_) || !exists(themePath_))
        return;
    skin_.init_skin(themePath_);
    if (SDL_Surface* idle = idlePicture()) {
        if (disabled_)
            SDL_FreeSurface(disabled_);
        disabled_ = idle;
    }
}

void WidgetView::holdCoverOf(const std::string& filename) {
    if (filename == playingFile_ && cover_)
        return;
    if (cover_)
        SDL_FreeSurface(cover_);
    cover_ = nullptr;
    playingFile_ = filename;
    const std::string stem = filename.substr(0, filename.rfind('.'));
    std::string path;
    for (const char* suffix : kCoverSuffixes) {
        if (exists(stem + suffix)) {
            path = stem + suffix;
            break;
        }
    }
    if (path.empty() && exists(kMusicCoverFile))
        path = kMusicCoverFile;
    if (path.empty())
        return;
    SDL_Surface* picture = loadPicture(path);
    if (!picture)
        return;
    if (picture->w == kCoverBox && picture->h == kCoverBox) {
        cover_ = picture;
        return;
    }
    cover_ = fittedCover(picture);
    SDL_FreeSurface(picture);
}

void WidgetView::drawProgress(SDL_Surface* surface, int focus, int position, int duration) {
    const bool focused = focus == FOCUS_PROGRESS;
    SDL_Surface* background = skin_[focused ? PIC_PROGRESS_BG_F : PIC_PROGRESS_BG_N];
    if (!background)
        return;
    drawPicture(surface, background, kBarX, kBarY);
    if (duration >= 1) {
        const long long percent = std::min(static_cast<long long>(position) * 100 / duration, 100LL);
        if (percent > 0) {
            SDL_Surface* left = skin_[focused ? PIC_SLIDER_LEFT_F : PIC_SLIDER_LEFT_N];
            SDL_Surface* middle = skin_[focused ? PIC_SLIDER_MIDDLE_F : PIC_SLIDER_MIDDLE_N];
            SDL_Surface* right = skin_[focused ? PIC_SLIDER_RIGHT_F : PIC_SLIDER_RIGHT_N];
            int start = kBarX;
            int usable = background->w;
            if (left) {
                drawPicture(surface, left, kBarX, kBarY);
                start += left->w;
                usable -= left->w;
            }
            const int pieceWidth = middle ? middle->w : 0;
            const long long pieces = pieceWidth > 0 ? usable * percent / (pieceWidth * 100LL) : 0;
            for (long long i = 0; i < pieces; ++i)
                drawPicture(surface, middle, start + static_cast<int>(i) * pieceWidth, kBarY);
            const int rightX = pieces > 0 ? start + static_cast<int>(pieces - 1) * pieceWidth : kBarX;
            drawPicture(surface, right, rightX, kBarY);
        }
    }
    drawText(surface, skin_.font(), clockText(position), kGrey, kPositionX, kTimeY);
    drawText(surface, skin_.font(), clockText(duration), kGrey, kDurationX, kTimeY);
}

void WidgetView::drawButtons(SDL_Surface* surface, int focus, bool playing, bool disabled) {
    if (disabled) {
        drawPicture(surface, skin_[PIC_PREV_DISABLED], kPrevX, kButtonY);
        drawPicture(surface, skin_[PIC_PLAY_DISABLED], kPlayX, kButtonY);
        drawPicture(surface, skin_[PIC_NEXT_DISABLED], kNextX, kButtonY);
        return;
    }
    drawPicture(surface, skin_[focus == FOCUS_PREVIOUS ? PIC_PREV_F : PIC_PREV_N], kPrevX, kButtonY);
    const bool playFocused = focus == FOCUS_PLAY;
    const SkinPicture play =
        playing ? (playFocused ? PIC_PAUSE_F : PIC_PAUSE_N) : (playFocused ? PIC_PLAY_F : PIC_PLAY_N);
    drawPicture(surface, skin_[play], kPlayX, kButtonY);
    drawPicture(surface, skin_[focus == FOCUS_NEXT ? PIC_NEXT_F : PIC_NEXT_N], kNextX, kButtonY);
}

void WidgetView::drawWidget(SDL_Surface* surface, const std::string& filename, const std::string& status,
                            const std::string& title, const std::string& artist, int position, int duration,
                            bool disabled) {
    const int focus = focus_.get();
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, SDL_ALPHA_OPAQUE));
    drawPicture(surface, skin_[PIC_BACKGROUND], 0, 0);
    const bool playing = status == "playing";
    if (playing) {
        holdCoverOf(filename);
        if (cover_)
            drawPicture(surface, cover_, kCoverX + (kCoverBox - cover_->w) / 2,
                        kCoverY + (kCoverBox - cover_->h) / 2);
        else
            drawPicture(surface, skin_[PIC_DEFAULT_COVER], kCoverX, kCoverY);
        drawText(surface, skin_.font(), title.empty() ? baseName(filename) : title, kWhite, kTextX, kTitleY);
        drawText(surface, skin_.fontSmall(), artist, kGrey, kTextX, kArtistY);
    } else {
        drawPicture(surface, skin_[PIC_VISUAL], kCoverX, kCoverY);
    }
    drawProgress(surface, focus, position, duration);
    drawButtons(surface, focus, playing, disabled);
}

void WidgetView::show(SDL_Surface* surface, const char* dumpPath) {
    if (!surface)
        return;
    canvas_.copyFrom(surface->pixels, static_cast<size_t>(surface->pitch) * surface->h);
    if (statora::flagExists(kDumpFlag)) {
        if (!saveSurfaceBmp(surface, dumpPath))
            tprintf("cannot save %s\n", dumpPath);
        statora::removeFlag(kDumpFlag);
    }
}

void WidgetView::frame() {
    if (statora::flagExists(kSuspendFlag))
        return;
    takeTheme();
    music::JsonPtr document;
    switch (readPlayerStatus(&document)) {
        case StatusFile::Missing:
            show(disabled_, kDisabledDump);
            return;
        case StatusFile::Unusable:
            return;
        case StatusFile::Read:
            break;
    }
    const music::TagReport report = music::readTagReport(kMusicInfoFile);
    music::applyStatusDocument(document.get(), report, {.titleAndArtistOnly = true, .wavException = false},
                               &status_);
    drawWidget(surface_, status_.filename, status_.status, status_.title, status_.artist, status_.position,
               status_.duration, false);
    show(surface_, kWidgetDump);
}

void WidgetView::run(const std::atomic<bool>& running) {
    if (!surface_)
        return;
    const long long period = config_.fps != 0 ? 1000 / config_.fps : 0;
    while (running) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        const long long took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
                .count();
        if (period > took)
            sleepWhile(running, period - took);
    }
}

}  // namespace tunewell
