// The player's settings page, opened with the menu key: a "Quit" row, the
// aspect ratio and the audio track. Its changes reach the player when the
// page closes.
#pragma once

#include <panora/action.h>
#include <panora/settingmenu.h>
#include <panora/surface.h>
#include <panora/window.h>

#include "kavlonplayer.h"
#include "playerwindow.h"
#include "settings.h"

// The aspect ratio row: RIGHT steps 0, 1, 2, 0..., LEFT the other way; a
// value outside them becomes 0.
class AspectRatioHandler : public ValueHandler {
public:
    bool changeValue(int key) override;
    // Nothing: the settings file is written at exit.
    bool saveValue() override;
    const char* getShowValue() override;
};

// The audio track row: 0 up to the player's number of tracks less one.
class AudioTrackHandler : public ValueHandler {
public:
    explicit AudioTrackHandler(int maxTrack);
    bool changeValue(int key) override;
    bool saveValue() override;
    // "AudioTrack N".
    const char* getShowValue() override;

    int mMaxTrack;
    char mDispBuf[32] = {};
};

// The "Quit" row: queues the quit dialog and closes the page (1005).
class QuitDialogAction : public PlayerFolderAction {
public:
    using PlayerFolderAction::PlayerFolderAction;
    int dowork(void* arg) override;
};

class PlayerSettingWindow : public KavlonWindow {
public:
    // Takes the player's audio track as gAudioTrack.
    PlayerSettingWindow(KavlonPlayer* player, const char* currentFolder, PlayerWindow* parent);
    // Sends the player a new display rectangle when the aspect ratio
    // changed, and the audio track when it changed.
    ~PlayerSettingWindow() override;

    // The menu's keys: back and X close the page (1002).
    int eventHandling() override;
    void draw() override;
    void quit() override;
    void init() override;
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override;

    SettingMenu& menu() { return mMenu; }

private:
    KavlonSurface* mLeftArrowF;
    KavlonSurface* mLeftArrowN;
    KavlonSurface* mRightArrowF;
    KavlonSurface* mRightArrowN;
    KavlonSurface* mTextBG;
    KavlonSurface* mSelBG;
    KavlonSurface* mNormalBG;
    SettingMenu mMenu;
    KavlonPlayer* mPlayer;
    PlayerWindow* mParentWindow;
    PLAYER_ASPECT_RATIO mOldAspectRatio;
    PLAYER_ROTATION mOldRotation;
    PLAYER_SPEED mOldSpeed;
};
