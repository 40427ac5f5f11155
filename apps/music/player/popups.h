// The context menu of the browser and of the play window, and the two
// windows it opens over them: the settings (volume, cover background,
// visualisation, background play; each change applied and saved at once)
// and the information of the file playing (its name and the tags it has).
#pragma once

#include "panora/settingmenu.h"
#include "panora/window.h"

class KavlonSurface;

// On the running window stack (gUIWindows before the loop runs).
void pushPlayerWindow(KavlonWindow* window);

// The context menu, pushed on the stack: "Background Play" (only while no
// Bluetooth audio device is connected), "Stop And Quit Player",
// "Play/Pause" (playPause with its argument), "Music Information" and
// "Settings", on the menu panel.
void openContextMenu(int (*playPause)(void*), void* playPauseArg);
// The panel of a context menu of rows: x 338 and 604 wide, 50 pixels a row
// and 54 more, centred at y 360 (5 rows: y 208, 304 high; 4: y 233, 254).
SDL_Rect contextMenuArea(int rows);

// The settings window queued with add2PopupList: 1005 (the menu closes and
// the window is pushed).
int popup_setting_window(void* arg);
// The information window queued, 1005; 1002 (the menu only closes) while no
// file is loaded, or the status is neither "playing" nor "paused".
int popup_info_window(void* arg);

// The volume row: levels 0 to 10, shown as gMusicVolume / 10 "/10"; each
// step stores level x 10, sends it (1 for 0) and saves the settings.
class VolumeValueHandler : public ValueHandler {
public:
    VolumeValueHandler();
    bool changeValue(int key) override;
    bool saveValue() override { return true; }
    const char* getShowValue() override;

private:
    char mShown[32] = {};
    int mLevel;
};

// A switch row over one of the settings; each change saved at once.
class SettingSwitch : public SwitchHandler {
public:
    explicit SettingSwitch(bool& setting) : mSetting(setting) {}
    bool getValue() override { return mSetting; }
    bool setValue(bool on) override;
    bool saveValue() override { return true; }

private:
    bool& mSetting;
};
struct CoverBackgroundHandler : SettingSwitch {
    CoverBackgroundHandler();
};
struct VisualizationHandler : SettingSwitch {
    VisualizationHandler();
};
struct BackgroundPlayHandler : SettingSwitch {
    BackgroundPlayHandler();
};

// A full-screen page of setting rows over the window that opened the menu.
class MusicSettingPage : public KavlonWindow {
public:
    explicit MusicSettingPage(int title);
    ~MusicSettingPage() override;
    int eventHandling() override { return mMenu.eventHandling(); }
    void draw() override;
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

    SettingMenu& menu() { return mMenu; }

protected:
    KavlonSurface* mRowFocused;
    KavlonSurface* mRow;
    SettingMenu mMenu;
};

class MusicSettingWindow : public MusicSettingPage {
public:
    // The four rows, from the settings as they are now.
    MusicSettingWindow();
    ~MusicSettingWindow() override;

private:
    KavlonSurface* mLeftFocused;
    KavlonSurface* mLeftNormal;
    KavlonSurface* mRightFocused;
    KavlonSurface* mRightNormal;
    KavlonSurface* mTextField;
    KavlonSurface* mOn;
    KavlonSurface* mOff;
};

class MusicInfoWindow : public MusicSettingPage {
public:
    // The rows of the status as it is now: the file's name when it has a
    // folder, then artist, album, genre and year when not empty.
    MusicInfoWindow();
};
