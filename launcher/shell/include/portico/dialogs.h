// The launcher's floating windows: windows of type -1 pushed over the
// window below (or queued with add2PopupList), drawing the frozen picture
// of the screen behind them under the theme's floating-window mask
// (background_float) before their own panel. They are the toolkit's pieces
// (panora/floatcore.h) in the launcher's family, defined here: the close
// code 60, the strings "Cancel" (45) and "OK" (46), the launcher's input,
// fonts and colours, and the codes they hand on unchanged (a redraw, and
// the storage codes 44, 45, 48 and 49, which the frame loop acts on
// whatever window is on top).
//
// PopUpWindow shows a list on a panel, DialogWindow a title, a message and
// Cancel and OK, NotifyWindow a message with one button that closes itself
// after 5 seconds, CountDownWindow a notice counting seconds down. UI thread
// only, apart from the timer callbacks.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <string>

#include <panora/action.h>
#include <panora/floatcore.h>
#include <panora/textmenu.h>

#include "portico/window.h"

namespace portico {

// A notice closes itself this long after init().
inline constexpr Uint32 kNoticeMs = 5000;
// A countdown ticks once a second.
inline constexpr Uint32 kCountdownTickMs = 1000;
// The countdown's text, formatted, is cut to this many bytes.
inline constexpr size_t kCountdownTextMax = 127;

}  // namespace portico

// The launcher's floating window: the shared one over its window base, with
// its family's mask (background_float).
class FloatWindow : public FloatingWindow<KavlosWindow> {
public:
    explicit FloatWindow(int title = -1) : FloatingWindow(title) {}
};

class PopUpWindow : public FloatWindow {
public:
    // Takes menu (null for none; its area and rows already set) and sets its
    // text colour to gMenuColorTxt; loads panelImage from the theme, then
    // "../res/".
    PopUpWindow(int title, ::TextMenuDrawer* menu, const char* panelImage);
    // Deletes the list with its rows, and the panel.
    ~PopUpWindow() override;

    // 60 without a list; else the list's code unchanged.
    int eventHandling() override;
    // The backdrop; with a list, the panel centred (without a panel, the
    // theme background's top-left region of the list's size, over the
    // list's area), then the list.
    void draw() override;

    ::TextMenuDrawer* getMenu() const { return mMenu; }

private:
    ::TextMenuDrawer* mMenu;
    KavlonSurface* mPanel;
};

class DialogWindow : public FloatWindow {
public:
    // OK has the focus. The texts are the language strings of the indices,
    // looked up at every draw; the message is always drawn as lines (the
    // flag is kept). The dialog owns action (may be null); cancel (may be
    // null) is called on Cancel.
    DialogWindow(int titleIndex, int messageIndex, bool multiLine, Action* action, void (*cancel)());
    ~DialogWindow() override;

    // LEFT and RIGHT move the focus (-1); the confirm key (A, or B while B
    // confirms) and Y press the focused button; the back key and X cancel
    // (the callback, 60); OK gives the action's dowork(null), 60 without
    // one; 25, 44, 45, 48 and 49 come back as they are; anything else -1.
    int eventHandling() override;
    // The backdrop, the panel, the title, the message and the buttons.
    void draw() override;

    int handleOK();
    int handleCancel();
    int focusedButton() const { return mCore.focused; }

    int mTitleIndex;
    int mMessageIndex;
    bool mMultiLine;

private:
    DialogCore mCore;
};

// What a notice's expiry timer calls: the callback runs the first time the
// timer fires, however often it fires after that.
struct NoticeExpiry {
    void (*callback)() = nullptr;
    std::atomic<bool> fired{false};
};

class NotifyWindow : public FloatWindow {
public:
    // onExpiry (may be null) runs on SDL's timer thread when the time is up.
    NotifyWindow(const char* text, const char* buttonText, void (*onExpiry)());
    // Removes the timer.
    ~NotifyWindow() override;

    // The snapshot when there is none; starts the expiry timer (expiryMs).
    void init() override;
    // A, B and the expiry event (21) give 60; 25, 44, 45, 48 and 49 come
    // back as they are; anything else -1.
    int eventHandling() override;
    // The backdrop, the panel, the text as lines and the button with its
    // text.
    void draw() override;

    const std::string& text() const { return mText; }

    // The expiry timer's period (tests shorten it).
    Uint32 expiryMs = portico::kNoticeMs;

protected:
    // Starts the expiry timer anew with period ms (any earlier one removed).
    void startExpiry(Uint32 ms);

    SDL_TimerID mTimer = 0;
    std::string mText;
    DialogCore mCore;  // the panel and the button image
    NoticeExpiry mExpiry;
    std::string mButtonText;
};

class CountDownWindow : public NotifyWindow {
public:
    // The notice's part; the creator sets the fields below before init().
    using NotifyWindow::NotifyWindow;
    // Removes both timers.
    ~CountDownWindow() override;

    // The snapshot when there is none; the text formatted; the expiry timer
    // at mSecondsLeft seconds and the tick timer at one second.
    void init() override;
    // 23: one second less, the text formatted again, the tick timer started
    // anew (-1); 0, 19 and 20: -1; 25, 44, 45, 48 and 49 come back as they
    // are; anything else (a key, the expiry event): the cancel callback when
    // there is one, 60.
    int eventHandling() override;

    int mTextIndex = -1;  // a language string with one "%d"
    SDL_TimerID mSecondTimer = 0;
    int mSecondsLeft = 0;
    void (*mCancel)() = nullptr;
    char mBuffer[portico::kCountdownTextMax + 1] = {};

    // A second and a tick, as the timers count them (tests shorten them).
    Uint32 secondMs = portico::kCountdownTickMs;
    Uint32 tickMs = portico::kCountdownTickMs;

private:
    // The text of mTextIndex with mSecondsLeft, into mBuffer and the notice.
    void format();
    void startTick();
};

// SDL timer callbacks. timeoutcb posts EVENT_NOTIFY (21), logging the time,
// and, the first time for its NoticeExpiry (param), runs its callback;
// countdowncb posts EVENT_COUNTDOWN (23). Both return interval (the timer
// repeats).
Uint32 timeoutcb(Uint32 interval, void* param);
Uint32 countdowncb(Uint32 interval, void* param);

// Queues win to be init()ed and pushed at the next frame; a window still
// queued is quit() and deleted first.
void add2PopupList(KavlosWindow* win);

// Queues a new DialogWindow(title, message, multiLine, the OK action, no
// callback); 63, so the window that ran it closes and the dialog opens in
// its place. The OK action is handed to the first dialog queued (which owns
// it from then); until then it is this action's.
class PopupDialogAction : public Action {
public:
    PopupDialogAction(int winType, int title, int message, bool multiLine, Action* ok)
        : Action(winType), mTitle(title), mMessage(message), mMultiLine(multiLine), mOk(ok) {}
    ~PopupDialogAction() override;
    int dowork(void* arg) override;

    int mTitle;
    int mMessage;
    bool mMultiLine;
    Action* mOk;
};

// Queues a new ProgressDialog(title, job, value) with its snapshot taken at
// once; 63. The job is handed to the first dialog queued: when value asks it
// to own the job, this action lets go of it.
class PopupProgressAction : public Action {
public:
    PopupProgressAction(int winType, int title, Action* job, int value)
        : Action(winType), mTitle(title), mJob(job), mValue(value) {}
    ~PopupProgressAction() override;
    int dowork(void* arg) override;

    int mTitle;
    Action* mJob;
    int mValue;
};
