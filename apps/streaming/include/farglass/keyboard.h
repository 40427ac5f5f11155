// farglass's on-screen keyboard: the toolkit's ImeWidget (panora/imewidget.h)
// with this program's codes, starting in sign mode (where "p" types a point,
// for host addresses), and ImeWindow, the full-screen window that hosts it.
#pragma once

#include <panora/action.h>
#include <panora/imewidget.h>
#include <panora/window.h>

// What the keyboard gives the window besides STACK_CLOSE and the action's
// results: a key typed or a mode toggled, and LEFT or RIGHT past a row's
// end (without mKeepFocus).
enum {
    IME_TYPED = 1001,
    IME_LEFT_EDGE = 1006,
    IME_RIGHT_EDGE = 1007,
};

// The program's keyboard family: the codes above and STACK_CLOSE, sign mode
// first, "?" on "/" and "." on "p" in sign mode, the toolkit's folder, font
// and colour.
const ImeFamily& farglassKeyboard();

// The keyboard over the whole screen: the big keyboard, the action run on
// OK or START only, the focus wrapping around each row.
class ImeWindow : public KavlonWindow {
public:
    // title: a language string index. Takes the action.
    ImeWindow(int title, Action* action);
    ~ImeWindow() override;

    // One key (wait_event) for the keyboard.
    int eventHandling() override;
    // The background, both bars, the keyboard's panel at (10, 80), the keys.
    void draw() override;
    void quit() override {}
    void init() override {}
    void saveState(cJSON* obj) override { mImeWidget.saveState(obj); }
    int restoreState(cJSON* obj) override { return mImeWidget.restoreState(obj); }
    void refresh() override {}

    ImeWidget mImeWidget;

private:
    KavlonSurface* mKeyboardBG;
};
