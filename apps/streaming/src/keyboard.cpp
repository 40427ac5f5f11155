#include "farglass/keyboard.h"

#include <panora/hooks.h>
#include <panora/input.h>
#include <panora/resources.h>
#include <panora/skin.h>

#include "farglass/frames.h"

const ImeFamily& farglassKeyboard() {
    static const ImeFamily sFamily = {
        IME_TYPED, STACK_CLOSE, IME_LEFT_EDGE, IME_RIGHT_EDGE, true, "?", ".", &listFamily(),
    };
    return sFamily;
}

ImeWindow::ImeWindow(int title, Action* action)
    : KavlonWindow(title, -1),
      mImeWidget(bigImeResource(), action, false, true, farglassKeyboard()),
      mKeyboardBG(LoadKavlonSurface(gThemePath, kPanoraResourceDir, "skin/bg-wifi-keyboard.png")) {}

ImeWindow::~ImeWindow() {
    delete mKeyboardBG;
}

int ImeWindow::eventHandling() {
    return mImeWidget.handleKey(wait_event(nullptr));
}

void ImeWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    if (mKeyboardBG) {
        SDL_Rect at = {10, 80, 0, 0};
        mKeyboardBG->render(nullptr, &at, true, nullptr);
    }
    mImeWidget.draw();
    keepFrameOf("keyboard");
}
