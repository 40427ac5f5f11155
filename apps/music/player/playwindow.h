// The play window: the screen of the file the service plays, over the
// browser. The cover, title and artist, the play-mode, previous, play/pause,
// next and playlist buttons with their key hints, the progress bar and the
// times, all drawn from the status music_thread keeps. Its keys are requests
// to the service: toggle, previous and next, the play mode, the volume, and
// seeks sent 200 ms after the last press of a seek key. MENU opens the play
// menu (background play, stop and quit, play/pause, information, settings).
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "coverblur.h"
#include "panora/window.h"
#include "visualizer.h"

class KavlonSurface;

// The effect folders of the program, "fft..." for a spectrum and "wave..."
// for a waveform; the one chosen, its kind (0 none, 1 spectrum, 2
// waveform) and a request to load its pictures at the next frame.
inline constexpr char kEffectFolder[] = "/usr/kavlon/apps/tunedeck/skin/vis";
extern std::vector<std::string> s_visEffects;
extern std::string s_curVis;
extern int s_visType;
extern int s_triggerVisLoad;

class MusicPlayWindow : public KavlonWindow {
public:
    // listType (a PlayListType) and playing are kept; showIdle shows
    // "Nothing is playing" while the status names no file. Loads the
    // window's images, reads the effect list, runs the stack at 60 frames a
    // second and creates the background-play flag.
    MusicPlayWindow(int listType, bool playing, bool showIdle);
    // Removes the seek timers (a callback already running writes only
    // program-wide state), stops the visualiser and frees the images.
    ~MusicPlayWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

    // (Re)loads the current effect's pictures and sets s_visType.
    void loadVis();

    // One code as eventHandling handles it (after wait_event).
    int handleKey(int code);

    bool playing() const { return mPlaying; }
    int positionSec() const { return mPositionSec; }
    int durationSec() const { return mDurationSec; }

private:
    void togglePlayPause(const std::string& status);
    int back(bool suspended) const;
    void nextPlayMode();
    void changeVolume(bool up);
    void seekKey(bool forward);
    void changeEffect(int step);
    void openPlayMenu();
    void loadCover(const std::string& filename);
    void drawProgress(int barY, int percent);
    void drawEffect();

    KavlonSurface* mCover = nullptr;
    KavlonSurface* mCoverDefault;
    KavlonSurface* mCoverBlur = nullptr;
    KavlonSurface* mBgMask;
    KavlonSurface* mProgressBG;
    KavlonSurface* mProgressLeft;
    KavlonSurface* mProgressRight;
    KavlonSurface* mProgressMiddle;
    KavlonSurface* mModeRandom;
    KavlonSurface* mModeSequence;
    KavlonSurface* mModeSingleCycle;
    KavlonSurface* mPlay;
    KavlonSurface* mPause;
    KavlonSurface* mNext;
    KavlonSurface* mPrevious;
    KavlonSurface* mPlaylist;
    KavlonSurface* mTipX;
    KavlonSurface* mTipL;
    KavlonSurface* mTipStart;
    KavlonSurface* mTipR;
    KavlonSurface* mTipSelect;
    KavlonSurface* mVisCanvas = nullptr;
    KavlonSurface* mVisBg = nullptr;
    KavlonSurface* mVisFg = nullptr;
    KavlonSurface* mVisFgMask = nullptr;
    KavlonSurface* mVisSample = nullptr;
    KavlonSurface* mVisPeak = nullptr;
    EffectPainter mPainter;
    CoverBackground mCoverScreen;  // mCoverBlur under its overlay, screen-sized
    double mBandValue[kBandCount] = {};
    double mBandPeak[kBandCount] = {};
    std::vector<double> mWave = std::vector<double>(kFftSize);
    bool mFftReady = false;
    int mListType;
    bool mPlaying;
    bool mShowIdle;
    std::string mCoverFile;
    SDL_Rect mCoverFit = {};  // the fitted cover's place within the cover box
    int mPositionSec = 0;
    int mDurationSec = 0;
    SDL_TimerID mSeekForwardTimer = 0;
    SDL_TimerID mSeekBackwardTimer = 0;
};

// The seek target of the status moved by deltaSec (from the position when
// none is pending), kept within 0 .. duration and held on screen for 30
// frames. 0.
int seek_target_rel(int deltaSec);

// The play window pushed on gUIWindows (gWinList while the stack runs),
// from the next frame on top. Logged.
void openPlayWindow(int listType, bool playing, bool showIdle);
// Tests may see the requests instead: with an opener set, it is called in
// place of making the window.
using PlayWindowOpener = void (*)(int listType, bool playing, bool showIdle);
extern PlayWindowOpener gOpenPlayWindow;
