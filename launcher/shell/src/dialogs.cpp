// The launcher's floating windows on the toolkit's pieces, and its family
// of them.
#include "portico/dialogs.h"

#include <statora/logger.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include <panora/text.h>
#include <panora/utf8.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/progress.h"
#include "portico/theme.h"

namespace {

using namespace portico;

// What the launcher's floating windows hand on to the frame loop: a redraw
// and the storage codes.
constexpr int kPassCodes[] = {EVENT_REFRESH, EVENT_SDCARD_MOUNTED, EVENT_SDCARD_UMOUNTED,
                              EVENT_EXTUDISK_MOUNTED, EVENT_EXTUDISK_UMOUNTED};
constexpr int kCancelText = 45;
constexpr int kOkText = 46;

bool passedOn(int code) {
    return std::find(std::begin(kPassCodes), std::end(kPassCodes), code) != std::end(kPassCodes);
}

int readLauncherKey() {
    return wait_event(nullptr);
}

FloatSkin launcherFloatSkin() {
    return {background_float, gPopupFontTitle, gPopupColorTitle, gPopupFontTxt,
            gPopupColorTxt,   gPopupFontBtn,   gPopupColorBtn};
}

int nowSeconds() {
    return static_cast<int>(time(nullptr));
}

// The box a notice lays its text out in: 186 below the panel's top, 120 high.
constexpr int kNoticeTextH = 120;
// The button stands this far above the panel's bottom; without a panel its
// bottom is at kBareButtonBottom.
constexpr int kNoticeButtonLift = 90;
constexpr int kBareButtonBottom = 415;

}  // namespace

const FloatFamily& floatFamily() {
    static const FloatFamily sFamily = {
        readLauncherKey,       getLangStr,  launcherFloatSkin, kPorticoResourceDir, STACK_CLOSE, kPassCodes,
        std::size(kPassCodes), kCancelText, kOkText,
    };
    return sFamily;
}

PopUpWindow::PopUpWindow(int title, ::TextMenuDrawer* menu, const char* panelImage)
    : FloatWindow(title),
      mMenu(menu),
      mPanel(panelImage ? LoadKavlonSurface(gThemePath, panelImage) : nullptr) {
    if (mMenu)
        mMenu->setTextColour(gMenuColorTxt);
}

PopUpWindow::~PopUpWindow() {
    delete mMenu;
    delete mPanel;
}

int PopUpWindow::eventHandling() {
    return mMenu ? mMenu->eventHandling() : STACK_CLOSE;
}

void PopUpWindow::draw() {
    FloatWindow::draw();
    if (!mMenu)
        return;
    if (mPanel) {
        drawCentred(mPanel);
    } else if (background) {
        SDL_Rect area = mMenu->getRect();
        SDL_Rect region = {0, 0, area.w, area.h};
        background->render(&region, &area);
    }
    mMenu->draw();
}

DialogWindow::DialogWindow(int titleIndex, int messageIndex, bool multiLine, Action* action, void (*cancel)())
    : FloatWindow(-1),
      mTitleIndex(titleIndex),
      mMessageIndex(messageIndex),
      mMultiLine(multiLine),
      mCore(action, cancel) {}

DialogWindow::~DialogWindow() = default;

int DialogWindow::eventHandling() {
    return mCore.handleKey(floatFamily().readKey());
}

void DialogWindow::draw() {
    FloatWindow::draw();
    // The texts of the moment; the message always as lines.
    mCore.draw(getLangStr(mTitleIndex), getLangStr(mMessageIndex), true);
}

int DialogWindow::handleOK() {
    return mCore.handleOK();
}

int DialogWindow::handleCancel() {
    return mCore.handleCancel();
}

NotifyWindow::NotifyWindow(const char* text, const char* buttonText, void (*onExpiry)())
    : FloatWindow(-1),
      mText(text ? text : ""),
      mCore(nullptr, nullptr),
      mButtonText(buttonText ? buttonText : "") {
    mExpiry.callback = onExpiry;
}

NotifyWindow::~NotifyWindow() {
    if (mTimer)
        SDL_RemoveTimer(mTimer);
}

void NotifyWindow::startExpiry(Uint32 ms) {
    if (mTimer)
        SDL_RemoveTimer(mTimer);
    mTimer = SDL_AddTimer(ms, timeoutcb, &mExpiry);
}

void NotifyWindow::init() {
    FloatWindow::init();
    tprintf("init sec = %d\n", nowSeconds());
    startExpiry(expiryMs);
}

int NotifyWindow::eventHandling() {
    int code = floatFamily().readKey();
    if (code == portico::KEY_A || code == portico::KEY_B || code == EVENT_NOTIFY) {
        tprintf("NotifyWindow close as %d\n", code);
        return STACK_CLOSE;
    }
    return passedOn(code) ? code : -1;
}

void NotifyWindow::draw() {
    FloatWindow::draw();
    mCore.drawPanel();
    mCore.drawMessage(mText.c_str(), true, kNoticeTextH);
    KavlonSurface* button = mCore.buttonFocused;
    if (!button)
        return;
    SDL_Rect panel = mCore.panelBox();
    int bw = button->getWidth(), bh = button->getHeight();
    int bottom = mCore.panel ? panel.y + panel.h - kNoticeButtonLift : kBareButtonBottom;
    SDL_Rect box = {(kFloatScreenW - bw) / 2, bottom - bh, bw, bh};
    button->render(nullptr, &box, true);
    FloatSkin skin = floatFamily().skin();
    DrawString(skin.buttonFont, box, mButtonText.c_str(), skin.buttonColour, 1, false, false);
}

CountDownWindow::~CountDownWindow() {
    if (mSecondTimer)
        SDL_RemoveTimer(mSecondTimer);
}

void CountDownWindow::format() {
    std::string text = langFormat(mTextIndex, mSecondsLeft);
    size_t n = utf8Prefix(text.c_str(), kCountdownTextMax);
    memcpy(mBuffer, text.data(), n);
    mBuffer[n] = '\0';
    mText = mBuffer;
}

void CountDownWindow::startTick() {
    if (mSecondTimer)
        SDL_RemoveTimer(mSecondTimer);
    mSecondTimer = SDL_AddTimer(tickMs, countdowncb, nullptr);
}

void CountDownWindow::init() {
    FloatWindow::init();
    tprintf("init sec = %d\n", nowSeconds());
    format();
    startExpiry(static_cast<Uint32>(std::max(mSecondsLeft, 0)) * secondMs);
    startTick();
}

int CountDownWindow::eventHandling() {
    int code = floatFamily().readKey();
    if (code == EVENT_COUNTDOWN) {
        --mSecondsLeft;
        format();
        startTick();
        return -1;
    }
    if (code == portico::KEY_NONE || code == EVENT_BATTERY || code == EVENT_HOTPLUG)
        return -1;
    if (passedOn(code))
        return code;
    if (mCancel)
        mCancel();
    return STACK_CLOSE;
}

Uint32 timeoutcb(Uint32 interval, void* param) {
    auto* expiry = static_cast<NoticeExpiry*>(param);
    // Read before the event goes: once it is handled the notice may be gone.
    void (*callback)() = nullptr;
    if (expiry && !expiry->fired.exchange(true))
        callback = expiry->callback;
    tprintf("timeout sec = %d\n", nowSeconds());
    postEvent(EVENT_NOTIFY);
    if (callback)
        callback();
    return interval;
}

Uint32 countdowncb(Uint32 interval, void*) {
    postEvent(EVENT_COUNTDOWN);
    return interval;
}

void add2PopupList(KavlosWindow* win) {
    // A window queued again stays queued, once.
    gPopupList.erase(std::remove(gPopupList.begin(), gPopupList.end(), win), gPopupList.end());
    clearPopupList();
    if (win)
        gPopupList.push_back(win);
}

PopupDialogAction::~PopupDialogAction() {
    delete mOk;
}

int PopupDialogAction::dowork(void*) {
    Action* ok = mOk;
    mOk = nullptr;
    add2PopupList(new DialogWindow(mTitle, mMessage, mMultiLine, ok, nullptr));
    return STACK_CLOSE_TOP;
}

PopupProgressAction::~PopupProgressAction() {
    delete mJob;
}

int PopupProgressAction::dowork(void*) {
    Action* job = mJob;
    if (mValue)
        mJob = nullptr;
    auto* dialog = new ProgressDialog(mTitle, job, mValue != 0);
    dialog->init();
    add2PopupList(dialog);
    return STACK_CLOSE_TOP;
}
