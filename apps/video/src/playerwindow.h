// reelwright's one main window: the file list on the left, the video area
// and its control panel on the right, and a full-screen mode whose panel
// shows for a moment after each key. It owns the outside player's driver and
// turns keys and the player's events into its commands; the video itself is
// shown by the outside player on a lower display layer, through the part of
// the window left transparent.
#pragma once

#include <SDL2/SDL.h>
#include <stdint.h>

#include <string>

#include <panora/action.h>
#include <panora/surface.h>
#include <panora/window.h>

#include "browser.h"
#include "kavlonplayer.h"
#include "settings.h"

// The video's areas on the 1280x720 screen.
inline constexpr SDL_Rect kVideoWindowArea = {650, 85, 610, 360};
inline constexpr SDL_Rect kVideoFullArea = {0, 0, 1280, 720};

// The rectangle of ratio centred in area (integer arithmetic); false for a
// ratio that fills the area (the caller uses the area itself).
bool calcDisplayRect(PLAYER_ASPECT_RATIO ratio, SDL_Rect area, SDL_Rect& out);
// Sends the player the rectangle of the current aspect ratio in the window
// or the full-screen area.
void setPlayerDisplayRect(bool fullscreen, KavlonPlayer* player);

// A time as shown: "%02d:%02d" up to one hour (3600 s is "60:00"),
// "%d:%02d:%02d" above; whole seconds, a negative time counting as 0.
std::string formatPlayTime(int ms);
// How many middle pieces of width pieceW the progress bar draws for
// position of duration in a bar of room pixels (64-bit arithmetic,
// truncated); 0 unless both times are at least 1.
int progressPieces(int room, int pieceW, int positionMs, int durationMs);

// The player's callback: posts EVENT_PLAY_COMPLETE or EVENT_SEEK_COMPLETE to
// the UI thread.
class PlayerWindowHnadler : public KavlonPlayerHandler {
public:
    void onPlayComplete() override;
    void onSeekComplete() override;
};

// An action about the player and the browser's folder (kept as a copy; null
// when there is none).
class PlayerFolderAction : public Action {
public:
    PlayerFolderAction(KavlonPlayer* player, const char* folder);

    KavlonPlayer* mPlayer;
    const char* mCurrentDir;

private:
    std::string mFolder;
};

// The quit dialog's OK: stops the player, keeps the folder as the one to
// reopen, leaves the frame loop (1003).
class QuitAction : public PlayerFolderAction {
public:
    using PlayerFolderAction::PlayerFolderAction;
    int dowork(void* arg) override;
};

class PlayerWindow : public KavlonWindow {
public:
    // startFolder: the folder the list opens at (null: the base folder).
    explicit PlayerWindow(const char* startFolder);
    // Waits for the loader thread; the player's watch thread and its
    // process end with the player.
    ~PlayerWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override;
    // Starts the loader thread (sLoading set first).
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;
    // No title while the focused row's name is shown in the top bar.
    const char* getTitle() override;

    bool isFullscreen() const { return mFullscreenMode; }
    bool isPlaying() const { return mPlaying; }
    // The focused row's path equals url.
    bool sameFile(const char* url);
    KavlonPlayer& player() { return mPlayer; }
    PlayerFileBrowserMenu& menu() { return mMenu; }
    const std::string& currentName() const { return mCurrentName; }
    int playIndex() const { return mPlayIndex; }
    bool played() const { return mPlayed; }

protected:
    void drawControlPanel();
    void drawProgressBar();
    void drawFullscreenCtrlPanel();
    void drawFullscreenProgressBar();
    bool playCurrentPos();
    bool playNextPos();
    bool playPreviousPos();
    void getFileName();

private:
    // The first playable row from the one played (or the cursor) on, step
    // rows at a time, started.
    bool playFrom(int step);
    // The focused row's file action, or null.
    FileAction* actionAt(int index);
    // Starts the file of row index as playCurrentPos does.
    bool startRow(int index);
    // Marks the outcome of a play attempt.
    void afterPlay(bool markCursor);
    // Steps to the next or previous file after stopping the player.
    void skip(bool forward);
    void onPlayFile();
    void readTimes();
    void drawProgress(KavlonSurface* track, int x, int y, int length);
    void drawTimes(int y, int left, int rightEnd);
    void showFullscreenPanel();
    void pushOnStack(KavlonWindow* window);

    PlayerFileBrowserMenu mMenu;
    KavlonSurface* mPlayerBG;
    KavlonSurface* mIconPlay;
    KavlonSurface* mCtlPanelBG;
    KavlonSurface* mFullscreen;
    KavlonSurface* mPrevious;
    KavlonSurface* mPlay;
    KavlonSurface* mPause;
    KavlonSurface* mNext;
    KavlonSurface* mConfig;
    KavlonSurface* mTipSelect;
    KavlonSurface* mTipL;
    KavlonSurface* mTipStart;
    KavlonSurface* mTipR;
    KavlonSurface* mTipMenu;
    KavlonSurface* mProgressBG;
    KavlonSurface* mProgressLeft;
    KavlonSurface* mProgressMiddle;
    KavlonSurface* mProgressRight;
    KavlonSurface* mCtlPanelBGFull;
    KavlonSurface* mProgressBGFull;
    KavlonSurface* mProgressTitleFull;
    bool mFullscreenMode = false;
    bool mPlaying = false;
    int mDurationMS = 0;
    int mPositionMS = -1;
    PlayerWindowHnadler mHandler;
    KavlonPlayer mPlayer{&mHandler};
    char mDispBuf[32] = {};
    bool mPlayed = false;
    int mPlayIndex = -1;
    uint64_t mFullscreenShowCtrlMS = UINT64_MAX;
    std::string mFileName;
    uint64_t mLastPlayedTime = 0;
    std::string mCurrentName;
    int mCurrentNameIdx = -1;
    SDL_Thread* mLoader = nullptr;
};
