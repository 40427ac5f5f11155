// The launcher's on-screen keyboard: the toolkit's ImeWidget
// (panora/imewidget.h: the keys, the layout, the moves, the modes and the
// drawing) in the launcher's family, the keyboard window ImeWindow (type 26)
// that shows the big keyboard over the whole screen, and PopupImeAction, the
// Wi-Fi list's action that opens it for a network's password. The search
// windows embed a small ImeWidget of the same family themselves:
//
//     ImeWidget(smallImeResource(), action, labelId, true, false, porticoKeyboard())
//
// The typed text is never logged (it may be a passphrase); only its length.
// UI thread only.
#pragma once

#include <string>

#include <panora/action.h>
#include <panora/imewidget.h>
#include <panora/surface.h>

#include "portico/system/wifi.h"
#include "portico/window.h"

namespace portico {

// What the keyboard gives besides 60 (back) and its action's results: a
// key typed or a mode toggled (nothing for the stack to do).
inline constexpr int kImeTyped = 59;
// The keyboard window's type, and its background image.
inline constexpr int kImeWindowType = 26;
inline constexpr const char* kKeyboardBackground = "skin/bg-wifi-keyboard.png";
// The rectangle the background is drawn into.
inline constexpr SDL_Rect kKeyboardBackgroundRect = {10, 80, 1260, 582};

// The launcher's keyboard family: 59 typed, 60 back, 64 and 65 for LEFT and
// RIGHT past a row's end (without mKeepFocus); lower case first, "." on "/"
// and "?" on "p" in symbol mode; images from the theme then "../res/", text
// in gListFontTxt and gListColorTxt.
const ImeFamily& porticoKeyboard();

// The keyboard window the start-up restores for type 26: title 134
// ("Search"), no action.
KavlosWindow* makeImeWindow(int title, int type);

}  // namespace portico

// The keyboard over the whole screen: the title's background and bars, the
// keyboard's background and the big keyboard (the action runs on OK or
// START only, each row wraps around). The confirm button types at its
// press; OK and every other key act at the release; the other button closes
// the window (60). Closing it deletes the widget and its action.
class ImeWindow : public KavlosWindow {
public:
    // type is 26 from every caller; the text starts as initialText (cut at
    // 127 characters).
    ImeWindow(int title, Action* action, int labelId, int type, std::string initialText = "");
    ~ImeWindow() override;

    int eventHandling() override;
    void draw() override;
    void quit() override {}
    void init() override {}
    // Nothing of the keyboard is kept.
    void saveState(cJSON* obj) override;
    int restoreState(cJSON* obj) override;
    void refresh() override {}

    ImeWidget mImeWidget;
    KavlonSurface* mKeyboardBG;

private:
    // What stays still between keystrokes, kept as one picture while none of
    // it changes: the screen's settled background, the keyboard's
    // background down to the status bar, the text field's image and the
    // keys. A frame copies it and draws the bars, the keyboard's rows over
    // the status bar and the text, in place of blending every layer anew.
    // Null when the layers are drawn one by one (a fade runs, the images or
    // the keys lie elsewhere).
    KavlonSurface* stillPicture();

    KavlonSurface* mStill = nullptr;
    unsigned mStillGeneration = 0;
    ImeKeysLook mStillKeys{};
};

// The Wi-Fi list's action for a network that needs a password: queues the
// keyboard titled 111 ("WiFi"), labelled 113 ("Connect"), whose
// WifiConnectDialogAction holds a copy of the record, in place of any queued
// popup; 63, so the current window closes and the keyboard opens.
class PopupImeAction : public Action {
public:
    explicit PopupImeAction(const WifiNetworkRecord& record);
    int dowork(void* arg) override;

    WifiNetworkRecord mRecord;
};
