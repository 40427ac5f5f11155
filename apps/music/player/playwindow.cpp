#include "playwindow.h"

#include <dirent.h>
#include <statora/flagfile.h>
#include <statora/keyshm.h>
#include <statora/logger.h>
#include <statora/system_state.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "appstart/appstart.h"
#include "client.h"
#include "config.h"
#include "music/playerfiles.h"
#include "panora/dialog.h"
#include "panora/hooks.h"
#include "panora/skin.h"
#include "panora/surface.h"
#include "panora/text.h"
#include "panora/textmenu.h"
#include "panora/utf8.h"
#include "popups.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

PlayWindowOpener gOpenPlayWindow = nullptr;
std::vector<std::string> s_visEffects;
std::string s_curVis = "fft1";
int s_visType = 0;
int s_triggerVisLoad = 0;

namespace {

constexpr char kSuspendFlag[] = "/tmp/system_suspend";
constexpr char kStayAliveFlag[] = "/tmp/stay_alive";
constexpr int kSeekStepSec = 5;
constexpr Uint32 kSeekDelayMs = 200;
constexpr int kSeekHoldFrames = 30;
constexpr int kScreenWidth = 1280;

// Where the parts go, with the spectrum behind them or without it.
struct Layout {
    SDL_Rect cover;
    int buttonY, hintY;
    SDL_Point title, artist;
    int barY, timeY;
};
constexpr Layout kWithoutEffect = {{80, 160, 400, 400}, 441, 531, {530, 222}, {530, 280}, 354, 380};
constexpr Layout kWithEffect = {{80, 80, 400, 400}, 361, 451, {530, 142}, {530, 200}, 274, 300};

// The endings tried beside the file for its cover, in this order.
const char* const kCoverEndings[] = {".jpg", ".jpeg", ".png", ".bmp", ".JPG", ".PNG", ".BMP"};

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

bool suspended() {
    return statora::flagExists(kSuspendFlag);
}

// The background-play flag: while it exists the power daemon keeps the
// device awake with the screen off. Written beside and renamed, so a link in
// its place is replaced, never followed.
void setStayAlive(bool on) {
    if (on)
        statora::replaceFile(kStayAliveFlag, "1");
    else
        statora::removeFlag(kStayAliveFlag);
}

// Draws the part of text that can reach the screen's right edge from x:
// what lies beyond is never seen, and a tag of any length must not make a
// texture of its whole width. The prefix measured is about twice the space
// to the edge, so the glyphs cut by the edge are drawn as they would be.
void drawToEdge(TTF_Font* font, SDL_Point at, const char* text, SDL_Color colour) {
    const int kept = getTruncateLen(font, text, 0, 2 * (kScreenWidth - at.x) + 64);
    if (kept == 0) {
        DrawString(font, SDL_Rect{at.x, at.y, 0, 0}, text, colour, 0, false, false);
        return;
    }
    const std::string prefix(text, utf8Offset(text, static_cast<size_t>(kept)));
    DrawString(font, SDL_Rect{at.x, at.y, 0, 0}, prefix.c_str(), colour, 0, false, false);
}

void drawAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, 0, 0};
    image->render(nullptr, &at, true);
}

// The effect folders of the program, in directory order.
std::vector<std::string> readEffects() {
    std::vector<std::string> names;
    DIR* dir = opendir(kEffectFolder);
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || entry->d_type != DT_DIR)
            continue;
        names.emplace_back(entry->d_name);
        tprintf("list add:%s\n", entry->d_name);
    }
    closedir(dir);
    return names;
}

// The cover beside the file (its name without the extension and one of the
// endings), else the one the service extracted, else none.
std::string coverOf(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    const std::string stem = dot == std::string::npos ? filename : filename.substr(0, dot);
    struct stat st;
    for (const char* ending : kCoverEndings) {
        const std::string path = stem + ending;
        if (stat(path.c_str(), &st) == 0)
            return path;
    }
    if (stat(music::kMusicCoverFile, &st) == 0)
        return music::kMusicCoverFile;
    return "";
}

}  // namespace

MusicPlayWindow::MusicPlayWindow(int listType, bool playing, bool showIdle)
    : KavlonWindow(STR_MUSIC, 1),
      mCoverDefault(loadImage("skin/cover-default.png")),
      mBgMask(loadImage("skin/bg-mask.png")),
      mProgressBG(loadImage("skin/progress-bg-n.png")),
      mProgressLeft(loadImage("skin/progress-slider-left-n.png")),
      mProgressRight(loadImage("skin/progress-slider-right-n.png")),
      mProgressMiddle(loadImage("skin/progress-slider-middle-n.png")),
      mModeRandom(loadImage("skin/btn-random-n.png")),
      mModeSequence(loadImage("skin/btn-sequence-n.png")),
      mModeSingleCycle(loadImage("skin/btn-single-cycle-n.png")),
      mPlay(loadImage("skin/btn-play-n.png")),
      mPause(loadImage("skin/btn-pause-n.png")),
      mNext(loadImage("skin/ic-next-n.png")),
      mPrevious(loadImage("skin/btn-prev-n.png")),
      mPlaylist(loadImage("skin/btn-playlist-n.png")),
      mTipX(loadImage("skin/tips-x.png")),
      mTipL(loadImage("skin/tips-L.png")),
      mTipStart(loadImage("skin/tips-START.png")),
      mTipR(loadImage("skin/tips-R.png")),
      mTipSelect(loadImage("skin/tips-SELECT.png")),
      mListType(listType),
      mPlaying(playing),
      mShowIdle(showIdle) {
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sSeekForwardCount = 0;
        sSeekBackwardCount = 0;
    }
    mFftReady = initVisualizer() == 0;
    s_visEffects = readEffects();
    const int count = static_cast<int>(s_visEffects.size());
    if (s_curEffectIndex < 0)
        s_curEffectIndex = 0;
    if (s_curEffectIndex >= count)
        s_curEffectIndex = count - 1;
    if (count > 0)
        s_curVis = s_visEffects[s_curEffectIndex];
    loadVis();
    setKavlonWindowFps(60, 60);
    setStayAlive(true);
}

MusicPlayWindow::~MusicPlayWindow() {
    if (mSeekForwardTimer)
        SDL_RemoveTimer(mSeekForwardTimer);
    if (mSeekBackwardTimer)
        SDL_RemoveTimer(mSeekBackwardTimer);
    stopVisualizer();
    for (KavlonSurface* image :
         {mCover,           mCoverDefault,  mCoverBlur,      mBgMask,     mProgressBG,
          mProgressLeft,    mProgressRight, mProgressMiddle, mModeRandom, mModeSequence,
          mModeSingleCycle, mPlay,          mPause,          mNext,       mPrevious,
          mPlaylist,        mTipX,          mTipL,           mTipStart,   mTipR,
          mTipSelect,       mVisCanvas,     mVisBg,          mVisFg,      mVisFgMask,
          mVisSample,       mVisPeak})
        delete image;
}

void MusicPlayWindow::loadVis() {
    tprintf("themepath:[%s] curVis[%s]\n", gThemePath ? gThemePath : "", s_curVis.c_str());
    const std::string folder = gThemePath && *gThemePath ? std::string(gThemePath) + "/skin/vis/" + s_curVis
                                                         : std::string(kEffectFolder) + "/fft1";
    tprintf("loadVis from %s\n", folder.c_str());
    if (!mVisCanvas)
        mVisCanvas = CreateSurface(1280, 720);
    for (KavlonSurface** image : {&mVisBg, &mVisFg, &mVisFgMask, &mVisSample, &mVisPeak}) {
        delete *image;
        *image = nullptr;
    }
    SDL_Rect all = {0, 0, 1280, 720};
    if (mVisCanvas)
        FillRect(mVisCanvas, &all, 0, 0, 0, 0);
    tprintf("visPath:%s\n", folder.c_str());
    auto load = [&folder](const char* name) {
        return LoadKavlonSurface("./", "./", (folder + "/" + name).c_str());
    };
    mVisBg = load("bg.png");
    mVisFg = load("fg.png");
    mVisFgMask = load("mask.png");
    mVisSample = load("sample.png");
    mVisPeak = load("peak.png");
    tprintf("mVisCanvas=%p, mVisBg=%p, mVisFg=%p, mVisFgMask=%p, mVisSample=%p, mVisPeak=%p\n",
            static_cast<void*>(mVisCanvas), static_cast<void*>(mVisBg), static_cast<void*>(mVisFg),
            static_cast<void*>(mVisFgMask), static_cast<void*>(mVisSample), static_cast<void*>(mVisPeak));
    if (strncasecmp(s_curVis.c_str(), "fft", 3) == 0)
        s_visType = 1;
    else if (strncasecmp(s_curVis.c_str(), "wave", 4) == 0)
        s_visType = 2;
    else
        s_visType = 0;
    mPainter.setPictures(mVisCanvas, mVisFg, mVisFgMask, mVisSample, mVisPeak);
    mCoverScreen.reset();
}

void MusicPlayWindow::drawEffect() {
    if (s_visType != 1 && s_visType != 2)
        return;
    if (!mFftReady) {
        tprintf("fft not inited\n");
        mFftReady = initVisualizer() == 0;
        return;
    }
    if (s_visType == 1) {
        copySpectrum(mBandValue, mBandPeak);
        mPainter.drawSpectrum(mBandValue, mBandPeak);
    } else if (copyWave(mWave.data())) {
        mPainter.drawWaveform(mWave.data());
    }
}

int MusicPlayWindow::eventHandling() {
    return handleKey(wait_event(nullptr));
}

int MusicPlayWindow::handleKey(int code) {
    const std::string status = playingStatusText();
    const bool bConfirms = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) != 0;
    switch (code) {
        case KEY_A:
            if (!bConfirms) {
                togglePlayPause(status);
                return 0;
            }
            return back(suspended());
        case KEY_B:
            if (bConfirms) {
                togglePlayPause(status);
                return 0;
            }
            return back(suspended());
        case KEY_X:
            nextPlayMode();
            return 0;
        case KEY_UP:
        case KEY_DOWN:
            if (!suspended())
                changeVolume(code == KEY_UP);
            return 0;
        case KEY_LEFT:
        case KEY_RIGHT:
            if (status == "playing")
                seekKey(code == KEY_RIGHT);
            return 0;
        case KEY_START:
            togglePlayPause(status);
            return 0;
        case KEY_SELECT_COIN:
            if (!suspended() && gUIWindows.size() >= 2 && gUIWindows.front()->type == 0)
                return STACK_CLOSE;
            return 0;
        case KEY_MENU_KEY:
            if (!suspended())
                openPlayMenu();
            return 0;
        case KEY_HOTKEY1:
        case KEY_HOTKEY2:
            music::noarg_cmd(code == KEY_HOTKEY1 ? "previous" : "next");
            mPositionSec = 0;
            mDurationSec = 0;
            return 0;
        case KEY_HOTKEY3:
            changeEffect(-1);
            return 0;
        case KEY_HOTKEY4:
            changeEffect(+1);
            return 0;
        default:
            return 0;
    }
}

void MusicPlayWindow::togglePlayPause(const std::string& status) {
    if (status == "playing") {
        mPlaying = false;
        music::pause();
        setStayAlive(false);
    } else {
        mPlaying = true;
        music::noarg_cmd("resume");
        setStayAlive(true);
    }
}

int MusicPlayWindow::back(bool isSuspended) const {
    if (isSuspended)
        return 0;
    return !gUIWindows.empty() && gUIWindows.front()->type == 0 ? STACK_CLOSE : STACK_QUIT;
}

void MusicPlayWindow::nextPlayMode() {
    switch (getPlayMode()) {
        case 0:
            music::setPlayMode(1);
            break;
        case 1:
            music::setPlayMode(2);
            break;
        case 2:
            music::setPlayMode(0);
            break;
        default:
            break;
    }
}

void MusicPlayWindow::changeVolume(bool up) {
    int level = gMusicVolume / 10;
    if (up && level < 10)
        ++level;
    else if (!up && level > 0)
        --level;
    gMusicVolume = level * 10;
    if (gMusicVolume <= 0) {
        music::setvolume(1);
        tprintf("playwindow setvolume 1\n");
    } else {
        music::setvolume(gMusicVolume);
        tprintf("playwindow setvolume %d\n", gMusicVolume);
    }
    savePlayerConfig();
    // The program folder's script shows the volume; a fixed command line
    // made of a number, started in the background.
    char command[64];
    snprintf(command, sizeof command, "./show_music_volume_msg.sh \"  %d%%\"& ", gMusicVolume);
    if (system(command) == -1)
        tprintf("volume message failed\n");
}

void MusicPlayWindow::seekKey(bool forward) {
    int count;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        count = ++(forward ? sSeekForwardCount : sSeekBackwardCount);
    }
    SDL_TimerID& timer = forward ? mSeekForwardTimer : mSeekBackwardTimer;
    if (timer)
        SDL_RemoveTimer(timer);
    timer = SDL_AddTimer(kSeekDelayMs, forward ? fastforward_callback : fastbackward_callback,
                         forward ? &sSeekForwardCount : &sSeekBackwardCount);
    seek_target_rel(forward ? kSeekStepSec : -kSeekStepSec);
    tprintf(forward ? "seek forward %d times\n" : "seek backward %d times\n", count);
}

void MusicPlayWindow::changeEffect(int step) {
    const int count = static_cast<int>(s_visEffects.size());
    if (count == 0)
        return;
    s_curEffectIndex += step;
    if (s_curEffectIndex < 0)
        s_curEffectIndex = count - 1;
    if (s_curEffectIndex >= count)
        s_curEffectIndex = 0;
    s_curVis = s_visEffects[s_curEffectIndex];
    s_triggerVisLoad = 1;
}

void MusicPlayWindow::openPlayMenu() {
    openContextMenu(play_pause_player_in_playwindow, nullptr);
}

int seek_target_rel(int deltaSec) {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    MusicPlayingStatus& now = sMusicPlayingStatus;
    long long target = now.seekTarget >= 0 ? now.seekTarget : now.position;
    target += deltaSec;
    if (target > now.duration)
        target = now.duration;
    if (target < 0)
        target = 0;
    now.seekTarget = static_cast<int>(target);
    now.seekHold = kSeekHoldFrames;
    tprintf("seek target to %d seconds\n", now.seekTarget);
    return 0;
}

void MusicPlayWindow::loadCover(const std::string& filename) {
    delete mCover;
    delete mCoverBlur;
    mCover = nullptr;
    mCoverBlur = nullptr;
    mCoverScreen.reset();
    mCoverFile = filename;
    const std::string path = coverOf(filename);
    if (!path.empty())
        mCover = LoadKavlonSurface(gThemePath, "./", path.c_str());
    if (!mCover)
        return;
    // Fitted into the box once (the toolkit's bilinear scaler): each frame
    // then copies it unscaled.
    const SDL_Rect box = kWithoutEffect.cover;
    int w = 0, h = 0;
    getScaledSizeKeepRatio(mCover->getWidth(), mCover->getHeight(), box.w, box.h, w, h);
    mCoverFit = {(box.w - w) / 2, (box.h - h) / 2, w, h};
    // The fitted copy is taken first: the blur replaces the cover's CPU
    // pixels with its reduced copy.
    KavlonSurface* fitted = nullptr;
    if (w > 0 && h > 0 && (w != mCover->getWidth() || h != mCover->getHeight()))
        fitted = ScaleSurface(mCover, w, h);
    mCoverBlur = makeCoverBlur(mCover);
    if (fitted) {
        delete mCover;
        mCover = fitted;
    }
}

void MusicPlayWindow::draw() {
    std::string status, filename, title, artist;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        status = sMusicPlayingStatus.status;
        filename = sMusicPlayingStatus.filename;
        title = sMusicPlayingStatus.title;
        artist = sMusicPlayingStatus.artist;
    }
    if (suspended()) {
        if (status == "paused")
            setStayAlive(false);
        return;
    }
    const size_t slash = filename.rfind('/');
    const std::string displayName = slash == std::string::npos ? "" : filename.substr(slash + 1);
    if (mCoverBlur && gCoverBackground)
        mCoverScreen.draw(mCoverBlur, mVisBg ? mVisBg : mBgMask);
    else if (gBackground)
        gBackground->render(nullptr, nullptr);
    if (filename.empty() && mShowIdle) {
        drawNavBar(0);
        drawStatBar(0);
        DrawString(gPopupFontTitle, SDL_Rect{80, 80, 1280, 560}, getLangStr(STR_NOTHING_PLAYING),
                   gListColorTxt, 1, false, false);
        appstart::keepFrame();
        return;
    }
    if (s_triggerVisLoad) {
        s_triggerVisLoad = 0;
        loadVis();
    }
    if (gVisualization)
        drawEffect();
    const Layout& at = gVisualization ? kWithEffect : kWithoutEffect;
    const int mode = getPlayMode();

    if (filename != mCoverFile)
        loadCover(filename);
    SDL_Rect box = at.cover;
    if (mCover) {
        SDL_Rect fitted = {box.x + mCoverFit.x, box.y + mCoverFit.y, mCoverFit.w, mCoverFit.h};
        mCover->render(nullptr, &fitted);
    } else if (mCoverDefault) {
        mCoverDefault->render(nullptr, &box);
    }

    drawAt(mode == 1 ? mModeRandom : mode == 2 ? mModeSingleCycle : mModeSequence, 585, at.buttonY);
    drawAt(mPrevious, 705, at.buttonY);
    drawAt(status == "playing" ? mPause : mPlay, 825, at.buttonY);
    drawAt(mNext, 945, at.buttonY);
    drawAt(mPlaylist, 1065, at.buttonY);
    drawAt(mTipX, 609, at.hintY);
    drawAt(mTipL, 729, at.hintY);
    drawAt(mTipStart, 825, at.hintY);
    drawAt(mTipR, 969, at.hintY);
    drawAt(mTipSelect, 1065, at.hintY);

    drawToEdge(gPopupFontTitle, at.title, title.empty() ? displayName.c_str() : title.c_str(), gListColorTxt);
    drawToEdge(gNavFont, at.artist, artist.empty() ? getLangStr(STR_UNKNOWN) : artist.c_str(),
               gListColorSubtxt2);

    if (!mProgressBG) {
        appstart::keepFrame();
        return;
    }
    int percent = 0;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        MusicPlayingStatus& now = sMusicPlayingStatus;
        if (now.status == "playing") {
            mPositionSec = now.position;
            mDurationSec = now.duration;
        }
        if (mDurationSec > 0) {
            long long shown = mPositionSec;
            if (now.seekTarget >= 0) {
                if (--now.seekHold > 0)
                    shown = now.seekTarget;
                else
                    now.seekTarget = -1;
            }
            // A position past the end fills the bar, no more.
            percent = static_cast<int>(std::clamp<long long>(shown * 100 / mDurationSec, 0, 100));
        }
    }
    drawProgress(at.barY, percent);
    char timeText[64];
    snprintf(timeText, sizeof timeText, "%02d:%02d", mPositionSec / 60, mPositionSec % 60);
    DrawString(gStatFont, SDL_Rect{530, at.timeY, 0, 0}, timeText, gListColorSubtxt2, 0, false, false);
    snprintf(timeText, sizeof timeText, "%02d:%02d", mDurationSec / 60, mDurationSec % 60);
    DrawString(gStatFont, SDL_Rect{1141, at.timeY, 0, 0}, timeText, gListColorSubtxt2, 0, false, false);
    appstart::keepFrame();
}

void MusicPlayWindow::drawProgress(int barY, int percent) {
    drawAt(mProgressBG, 530, barY);
    int x = 530;
    int available = mProgressBG->getWidth();
    if (mProgressLeft) {
        drawAt(mProgressLeft, x, barY);
        x += mProgressLeft->getWidth();
        available -= mProgressLeft->getWidth();
    }
    if (mProgressRight)
        available -= mProgressRight->getWidth();
    if (mProgressMiddle && mProgressMiddle->getWidth() > 0) {
        const long long pieces = static_cast<long long>(percent) * available /
                                 (static_cast<long long>(mProgressMiddle->getWidth()) * 100);
        for (long long i = 0; i < pieces; ++i) {
            drawAt(mProgressMiddle, x, barY);
            x += mProgressMiddle->getWidth();
        }
    }
    if (percent >= 100)
        drawAt(mProgressRight, x, barY);
}

void openPlayWindow(int listType, bool playing, bool showIdle) {
    tprintf("open play window: list type %d, playing %d, idle %d\n", listType, playing, showIdle);
    if (gOpenPlayWindow) {
        gOpenPlayWindow(listType, playing, showIdle);
        return;
    }
    auto* window = new MusicPlayWindow(listType, playing, showIdle);
    window->init();
    pushPlayerWindow(window);
}
