#include "playerwindow.h"

#include <inttypes.h>
#include <stdio.h>

#include <algorithm>

#include <appstart/appstart.h>
#include <panora/clock.h>
#include <panora/dialog.h>
#include <panora/input.h>
#include <panora/lang.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <statora/logger.h>

#include "app.h"
#include "settingwindow.h"
#include "texts.h"

namespace {

constexpr SDL_Rect kListArea = {0, 80, 620, 580};
constexpr uint64_t kPlayEventGapMs = 200;
constexpr uint64_t kFullscreenPanelMs = 1500;

// The window's background around the video area: everything but
// (650, 85, 610, 360).
constexpr SDL_Rect kBackgroundPieces[] = {
    {0, 0, 650, 720}, {650, 0, 610, 85}, {650, 445, 610, 275}, {1260, 0, 20, 720}};

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface("./", nullptr, name);
}

void drawAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &at, true);
}

// The text after a path's last '/' (the whole path without one).
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int backKey() {
    return bConfirms() ? KEY_A : KEY_B;
}

}  // namespace

bool calcDisplayRect(PLAYER_ASPECT_RATIO ratio, SDL_Rect area, SDL_Rect& out) {
    int w = area.w, h = 0;
    if (ratio == RATIO4_3) {
        h = w * 3 / 4;
        if (h > area.h) {
            w = area.h * 4 / 3;
            h = area.h;
        }
    } else if (ratio == RATIO16_9) {
        h = w * 9 / 16;
        if (h > area.h) {
            w = area.h * 16 / 9;
            h = area.h;
        }
    } else {
        return false;
    }
    out = {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
    return true;
}

void setPlayerDisplayRect(bool fullscreen, KavlonPlayer* player) {
    const SDL_Rect area = fullscreen ? kVideoFullArea : kVideoWindowArea;
    SDL_Rect r = area;
    calcDisplayRect(gPlayerAspectRatio, area, r);
    player->setDisplayRect(r.x, r.y, r.w, r.h);
}

std::string formatPlayTime(int ms) {
    const int t = std::max(ms, 0) / 1000;
    char text[32];
    if (t <= 3600)
        snprintf(text, sizeof text, "%02d:%02d", t / 60, t % 60);
    else
        snprintf(text, sizeof text, "%d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
    return text;
}

int progressPieces(int room, int pieceW, int positionMs, int durationMs) {
    if (room <= 0 || pieceW <= 0 || positionMs < 1 || durationMs < 1)
        return 0;
    const int64_t n = static_cast<int64_t>(room) * positionMs / (static_cast<int64_t>(durationMs) * pieceW);
    // A position past the end fills the bar, never more.
    return static_cast<int>(std::min<int64_t>(n, room / pieceW));
}

void PlayerWindowHnadler::onPlayComplete() {
    pushUserEventWith("Failed to push play SDL event\n", EVENT_PLAY_COMPLETE, nullptr, nullptr);
}

void PlayerWindowHnadler::onSeekComplete() {
    pushUserEventWith("Failed to push play SDL event\n", EVENT_SEEK_COMPLETE, nullptr, nullptr);
}

PlayerFolderAction::PlayerFolderAction(KavlonPlayer* player, const char* folder)
    : Action(-1), mPlayer(player), mCurrentDir(nullptr), mFolder(folder ? folder : "") {
    if (folder)
        mCurrentDir = mFolder.c_str();
}

int QuitAction::dowork(void*) {
    if (mPlayer)
        mPlayer->stop();
    if (mCurrentDir)
        gSavedDir = mCurrentDir;
    tprintf("quit mediaplayer\n");
    return STACK_QUIT;
}

PlayerWindow::PlayerWindow(const char* startFolder)
    : KavlonWindow(STRING_MEDIAPLAYER, -1),
      mMenu(gUserPath.c_str(), startFolder, this),
      mPlayerBG(loadImage("skin/bg-video-window.png")),
      mIconPlay(loadImage("skin/icon-player.png")),
      mCtlPanelBG(loadImage("skin/bg-control-panel.png")),
      mFullscreen(loadImage("skin/btn-full-screen.png")),
      mPrevious(loadImage("skin/btn-previous.png")),
      mPlay(loadImage("skin/btn-play.png")),
      mPause(loadImage("skin/btn-pause.png")),
      mNext(loadImage("skin/btn-next.png")),
      mConfig(loadImage("skin/btn-config.png")),
      mTipSelect(loadImage("skin/tips-SELECT.png")),
      mTipL(loadImage("skin/tips-L.png")),
      mTipStart(loadImage("skin/tips-START.png")),
      mTipR(loadImage("skin/tips-R.png")),
      mTipMenu(loadImage("skin/tips-MENU.png")),
      mProgressBG(loadImage("skin/progress-bg.png")),
      mProgressLeft(loadImage("skin/progress-slider-left.png")),
      mProgressMiddle(loadImage("skin/progress-slider-middle.png")),
      mProgressRight(loadImage("skin/progress-slider-right.png")),
      mCtlPanelBGFull(loadImage("skin/bg-control-panel-full.png")),
      mProgressBGFull(loadImage("skin/progress-bg-full.png")),
      mProgressTitleFull(loadImage("skin/bg-full-screen-title.png")) {
    SDL_Rect area = kListArea;
    mMenu.setRect(area);
    mMenu.setDrawNum(false);
}

PlayerWindow::~PlayerWindow() {
    // The loader lists into the menu: it ends first.
    if (mLoader)
        SDL_WaitThread(mLoader, nullptr);
    for (KavlonSurface* image :
         {mPlayerBG,       mIconPlay,       mCtlPanelBG,       mFullscreen,   mPrevious,       mPlay,
          mPause,          mNext,           mConfig,           mTipSelect,    mTipL,           mTipStart,
          mTipR,           mTipMenu,        mProgressBG,       mProgressLeft, mProgressMiddle, mProgressRight,
          mCtlPanelBGFull, mProgressBGFull, mProgressTitleFull})
        delete image;
}

void PlayerWindow::init() {
    sLoading.store(true);
    mLoader = SDL_CreateThread(prepare_file_browser_thread, "rombrowser", &mMenu);
    if (!mLoader) {
        tprintf("cannot start the folder loader: %s\n", SDL_GetError());
        prepare_file_browser_thread(&mMenu);
    }
}

void PlayerWindow::quit() {}

void PlayerWindow::saveState(cJSON*) {}

int PlayerWindow::restoreState(cJSON*) {
    return 0;
}

void PlayerWindow::refresh() {}

const char* PlayerWindow::getTitle() {
    return mCurrentName.empty() ? KavlonWindow::getTitle() : nullptr;
}

FileAction* PlayerWindow::actionAt(int index) {
    auto* row = static_cast<TextMenuItemProvider*>(mMenu.getItemByIndex(index));
    return row ? dynamic_cast<FileAction*>(row->getAction()) : nullptr;
}

bool PlayerWindow::sameFile(const char* url) {
    FileAction* action = actionAt(mMenu.getCurrentPos());
    if (!url || !action)
        return false;
    tprintf("same file %s %s\n", action->mPath.c_str(), url);
    return action->mPath == url;
}

bool PlayerWindow::startRow(int index) {
    FileAction* action = actionAt(index);
    if (!action || action->mFileType != FILE_TYPE_VIDEO)
        return false;
    mPlayer.reset();
    mPlayer.init();
    mPlayer.setUrl(action->mPath.c_str());
    mPlayer.prepare();
    setPlayerDisplayRect(mFullscreenMode, &mPlayer);
    mFileName = baseName(action->mPath);
    mMenu.setPlayIndex(index);
    return true;
}

bool PlayerWindow::playCurrentPos() {
    return startRow(mMenu.getCurrentPos());
}

bool PlayerWindow::playFrom(int step) {
    const int start = mPlayIndex >= 0 ? mPlayIndex : mMenu.getCurrentPos();
    const int count = mMenu.getListNum();
    for (int i = std::min(start, count) + step; i >= 0 && i < count; i += step) {
        FileAction* action = actionAt(i);
        if (action && action->mFileType == FILE_TYPE_VIDEO && startRow(i)) {
            mPlayIndex = i;
            return true;
        }
    }
    return false;
}

bool PlayerWindow::playNextPos() {
    return playFrom(1);
}

bool PlayerWindow::playPreviousPos() {
    return playFrom(-1);
}

void PlayerWindow::getFileName() {
    const int cursor = mMenu.getCurrentPos();
    FileAction* action = actionAt(cursor);
    if (!action)
        return;
    // Entering a folder puts the cursor on its first row again: the row,
    // not only its index, decides.
    std::string name = baseName(action->mPath);
    if (name == "..")
        name.clear();
    if (cursor != mCurrentNameIdx || name != mCurrentName) {
        mCurrentName = name;
        mCurrentNameIdx = cursor;
    }
}

void PlayerWindow::afterPlay(bool markCursor) {
    if (mPlaying) {
        mPlayed = true;
        if (markCursor)
            mPlayIndex = mMenu.getCurrentPos();
    } else {
        mMenu.setPlayIndex(-1);
    }
}

void PlayerWindow::skip(bool forward) {
    // Nothing before a file was prepared.
    if (!mPlayer.getUrl())
        return;
    mPlayer.stop();
    if (forward ? playNextPos() : playPreviousPos())
        mPlaying = mPlayer.play() >= 0;
    afterPlay(false);
}

void PlayerWindow::onPlayFile() {
    const uint64_t now = panoraClockMs();
    tprintf("event play file %" PRIu64 "\n", now);
    if (now - mLastPlayedTime <= kPlayEventGapMs)
        return;
    if (!sameFile(mPlayer.getUrl())) {
        if (mPlayer.getUrl())
            mPlayer.stop();
        if (playCurrentPos())
            mPlaying = mPlayer.play() >= 0;
        afterPlay(true);
    } else if (mPlaying) {
        mPlaying = false;
        mPlayer.pause();
    } else {
        mPlaying = mPlayer.play() >= 0;
        afterPlay(true);
    }
    mLastPlayedTime = now;
}

void PlayerWindow::showFullscreenPanel() {
    if (mFullscreenMode)
        mFullscreenShowCtrlMS = panoraClockMs();
}

void PlayerWindow::pushOnStack(KavlonWindow* window) {
    window->init();
    if (gWinList) {
        gWinList->push_back(window);
    } else {
        window->quit();
        delete window;
    }
}

int PlayerWindow::eventHandling() {
    int code;
    if (mFullscreenMode) {
        code = wait_event();
        if (code == backKey()) {
            mFullscreenMode = false;
            setPlayerDisplayRect(false, &mPlayer);
            return 0;
        }
    } else if (sLoading.load()) {
        // The loader owns the list: keys are dropped until it is done.
        code = wait_event();
        if (code > KEY_NONE && code < KEY_CODE_COUNT)
            return 0;
    } else {
        code = mMenu.eventHandling();
        getFileName();
    }

    switch (code) {
        case KEY_SELECT_COIN:
            if (mPlaying) {
                mFullscreenMode = !mFullscreenMode;
                setPlayerDisplayRect(mFullscreenMode, &mPlayer);
            }
            return 0;
        case KEY_START:
            if (mPlaying) {
                mPlaying = false;
                mPlayer.pause();
            } else if (mPlayer.getUrl()) {
                // Resuming: the file played stays the one marked.
                mPlaying = mPlayer.play() >= 0;
                afterPlay(mPlayIndex < 0);
            } else {
                if (playCurrentPos())
                    mPlaying = mPlayer.play() >= 0;
                afterPlay(true);
            }
            showFullscreenPanel();
            return 0;
        case KEY_RIGHT:
            if (mPlaying)
                mPlayer.fastForward();
            showFullscreenPanel();
            return KEY_RIGHT;
        case KEY_LEFT:
            if (mPlaying)
                mPlayer.fastBackward();
            showFullscreenPanel();
            return KEY_LEFT;
        case KEY_UP:
        case KEY_DOWN:
            showFullscreenPanel();
            return 0;
        case KEY_Y:
            return 0;
        case KEY_MENU_KEY:
            pushOnStack(new PlayerSettingWindow(&mPlayer, mMenu.getCurrentDir(), this));
            return 0;
        case KEY_HOTKEY1:
            skip(false);
            return 0;
        case KEY_HOTKEY2:
        case EVENT_PLAY_COMPLETE:
            skip(true);
            return 0;
        case EVENT_PLAY_FILE:
            onPlayFile();
            return 0;
        case STACK_CLOSE:
            pushOnStack(new DialogWindow(STRING_MEDIAPLAYER, STRING_QUIT_PROMPT, false,
                                         new QuitAction(&mPlayer, mMenu.getCurrentDir()), nullptr));
            return 0;
        default:
            return code;
    }
}

void PlayerWindow::readTimes() {
    if (!mPlaying)
        return;
    const int duration = mPlayer.getDurationMS();
    const int position = mPlayer.getPositionMS();
    if (duration > 0)
        mDurationMS = duration;
    if (position > 0)
        mPositionMS = position;
}

void PlayerWindow::drawProgress(KavlonSurface* track, int x, int y, int length) {
    drawAt(track, x, y);
    if (mDurationMS < 1 || mPositionMS < 1 || !mProgressMiddle)
        return;
    drawAt(mProgressLeft, x, y);
    const int lw = mProgressLeft ? mProgressLeft->getWidth() : 0;
    const int rw = mProgressRight ? mProgressRight->getWidth() : 0;
    const int mw = mProgressMiddle->getWidth();
    const int n = progressPieces(length - lw - rw, mw, mPositionMS, mDurationMS);
    for (int i = 0; i < n; ++i) drawAt(mProgressMiddle, x + lw + i * mw, y);
    drawAt(mProgressRight, x + lw + n * mw, y);
}

void PlayerWindow::drawTimes(int y, int left, int rightEnd) {
    snprintf(mDispBuf, sizeof mDispBuf, "%s", formatPlayTime(mPositionMS).c_str());
    DrawString(gListFontSubtxt, {left, y, 0, 0}, mDispBuf, gListColorTxt, 0, false, false);
    snprintf(mDispBuf, sizeof mDispBuf, "%s", formatPlayTime(mDurationMS).c_str());
    DrawString(gListFontSubtxt, {left, y, rightEnd - left, 0}, mDispBuf, gListColorTxt, 2, false, false);
}

void PlayerWindow::drawProgressBar() {
    drawProgress(mProgressBG, 670, 475, 570);
}

void PlayerWindow::drawFullscreenProgressBar() {
    drawProgress(mProgressBGFull, 40, 616, 1200);
}

void PlayerWindow::drawControlPanel() {
    drawAt(mCtlPanelBG, 650, 455);
    drawAt(mFullscreen, 705, 540);
    drawAt(mPrevious, 815, 540);
    drawAt(mPlaying ? mPause : mPlay, 925, 540);
    drawAt(mNext, 1035, 540);
    drawAt(mConfig, 1145, 540);
    drawAt(mTipSelect, 695, 610);
    drawAt(mTipL, 829, 610);
    drawAt(mTipStart, 915, 610);
    drawAt(mTipR, 1049, 610);
    drawAt(mTipMenu, 1135, 610);
    readTimes();
    drawProgressBar();
    drawTimes(497, 670, 1240);
}

void PlayerWindow::drawFullscreenCtrlPanel() {
    drawAt(mCtlPanelBGFull, 20, 596);
    readTimes();
    drawFullscreenProgressBar();
    drawTimes(638, 40, 1240);
}

void PlayerWindow::draw() {
    // Wherever nothing is drawn the video layer below shows.
    ClearRect(nullptr, nullptr, 0, 0, 0, 0);
    if (mFullscreenMode) {
        const uint64_t now = panoraClockMs();
        if (mFullscreenShowCtrlMS != UINT64_MAX && now - mFullscreenShowCtrlMS < kFullscreenPanelMs) {
            if (!mFileName.empty() && mProgressTitleFull) {
                drawAt(mProgressTitleFull, 20, 20);
                DrawString(gListFontSubtxt,
                           {20, 20, mProgressTitleFull->getWidth(), mProgressTitleFull->getHeight()},
                           mFileName.c_str(), gListColorTxt, 1, false, false);
            }
            drawFullscreenCtrlPanel();
        }
        appstart::keepFrame();
        return;
    }
    if (!mPlayed) {
        if (gBackground)
            gBackground->render(nullptr, nullptr);
        drawAt(mPlayerBG, 650, 85);
    } else if (gBackground) {
        for (SDL_Rect piece : kBackgroundPieces) gBackground->render(&piece, &piece);
    }
    if (!mPlaying)
        drawAt(mIconPlay, 895, 205);
    drawNavBar(0);
    drawStatBar(0);
    drawControlPanel();
    if (sLoading.load()) {
        DrawString(gListFontTxt, kListArea, getLangStr(STRING_READING_FILES), gListColorTxt, 1, false, false);
    } else {
        if (!mCurrentName.empty())
            DrawString(gStatFont, {90, 27, 0, 0}, mCurrentName.c_str(), gListColorTxt, 0, false, false);
        mMenu.draw();
    }
    appstart::keepFrame();
}
