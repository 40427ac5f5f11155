#include "portico/keyboard.h"

#include <panora/inputcore.h>
#include <panora/listmenu.h>
#include <statora/keycodes.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"

namespace portico {

namespace {

// Title and label of the keyboard the Wi-Fi list opens ("WiFi", "Connect"),
// and of the one the start-up restores ("Search").
constexpr int kWifiTitle = 111;
constexpr int kConnectLabel = 113;
constexpr int kSearchTitle = 134;

}  // namespace

const ImeFamily& porticoKeyboard() {
    static const ImeFamily sFamily = {
        kImeTyped, STACK_CLOSE, STACK_LIST_LEFT_EDGE, STACK_LIST_RIGHT_EDGE, false, ".", "?", &listFamily(),
    };
    return sFamily;
}

KavlosWindow* makeImeWindow(int, int) {
    return new ImeWindow(kSearchTitle, nullptr, kSearchTitle, kImeWindowType);
}

}  // namespace portico

ImeWindow::ImeWindow(int title, Action* action, int labelId, int type, std::string initialText)
    : KavlosWindow(title, type),
      mImeWidget(bigImeResource(), action, labelId, false, true, portico::porticoKeyboard()),
      mKeyboardBG(LoadKavlonSurface(gThemePath, portico::kKeyboardBackground)) {
    mImeWidget.setText(initialText);
}

ImeWindow::~ImeWindow() {
    delete mKeyboardBG;
}

int ImeWindow::eventHandling() {
    SDL_Event event = {};
    int code = wait_event(&event);
    const bool bConfirm = bConfirms();
    const int confirm = bConfirm ? KEY_B : KEY_A;
    const bool onOK = mImeWidget.focusedKey().keyidx == IME_KEY_OK;
    // The confirm button typed at its press: its release acts only on OK.
    // X and Y acted at their press too.
    if (code == confirm && !onOK)
        return 0;
    if (code == KEY_X || code == KEY_Y)
        return 0;
    if (event.type == SDL_JOYBUTTONDOWN) {
        switch (event.jbutton.button) {
            case PAD_BUTTON_A:
                if (!onOK && !bConfirm)
                    code = KEY_A;
                break;
            case PAD_BUTTON_B:
                if (!onOK && bConfirm)
                    code = KEY_B;
                break;
            case PAD_BUTTON_Y:
                code = KEY_Y;
                break;
            case PAD_BUTTON_X:
                code = KEY_X;
                break;
            default:
                break;
        }
    }
    return mImeWidget.handleKey(code);
}

void ImeWindow::draw() {
    draw_back(getLangStr(title), type, "", "", "");
    if (mKeyboardBG) {
        SDL_Rect at = portico::kKeyboardBackgroundRect;
        mKeyboardBG->render(nullptr, &at, false, nullptr);
    }
    mImeWidget.draw();
}

void ImeWindow::saveState(cJSON*) {}

int ImeWindow::restoreState(cJSON*) {
    return 0;
}

PopupImeAction::PopupImeAction(const WifiNetworkRecord& record) : Action(0), mRecord(record) {}

int PopupImeAction::dowork(void*) {
    auto* connect = new WifiConnectDialogAction(mRecord);
    auto* keyboard =
        new ImeWindow(portico::kWifiTitle, connect, portico::kConnectLabel, portico::kImeWindowType);
    clearPopupList();
    gPopupList.push_back(keyboard);
    return portico::STACK_CLOSE_TOP;
}
