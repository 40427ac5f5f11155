#include "portico/keyboard.h"

#include <panora/inputcore.h>
#include <panora/listmenu.h>
#include <panora/screen.h>
#include <statora/keycodes.h>

#include "portico/bars.h"
#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/theme.h"

namespace portico {

namespace {

// Title and label of the keyboard the Wi-Fi list opens ("WiFi", "Connect"),
// and of the one the start-up restores ("Search").
constexpr int kWifiTitle = 111;
constexpr int kConnectLabel = 113;
constexpr int kSearchTitle = 134;
// The screen, and the top of the status bar, whose hints the keyboard's
// background is drawn over.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr int kStatBarTop = 650;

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
    delete mStill;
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

using portico::kScreenH;
using portico::kScreenW;
using portico::kStatBarTop;

namespace {

// Whether box lies between the title bar and the status bar, where the bars
// draw nothing.
bool betweenBars(const SDL_Rect& box) {
    return box.y >= portico::kKeyboardBackgroundRect.y && box.y + box.h <= kStatBarTop;
}

}  // namespace

KavlonSurface* ImeWindow::stillPicture() {
    const SDL_Rect& at = portico::kKeyboardBackgroundRect;
    KavlonSurface* shown = gBackground.surface;
    // Only the settled theme background drawn as it is, the keyboard's
    // background at its own size, and the text and the keys apart from each
    // other between the bars: then the picture holds exactly what the layers
    // make there.
    bool still = shown && background && gBackground.path.empty() && gBackground.alpha == 255 &&
                 shown->getWidth() == kScreenW && shown->getHeight() == kScreenH && mKeyboardBG &&
                 mKeyboardBG->getWidth() == at.w && mKeyboardBG->getHeight() == at.h && at.y < kStatBarTop &&
                 at.y + at.h >= kStatBarTop;
    const SDL_Rect input = mImeWidget.inputBox();
    still = still && betweenBars(input);
    for (const ImeKey& key : mImeWidget.keys())
        still = still && betweenBars(key.rect) && key.rect.y >= input.y + input.h;
    if (!still) {
        delete mStill;
        mStill = nullptr;
        return nullptr;
    }
    ImeKeysLook keys = mImeWidget.keysLook();
    if (mStill && mStillGeneration == gBackground.generation && mStillKeys == keys)
        return mStill;
    delete mStill;
    mStill = CreateSurface(kScreenW, kScreenH);
    if (!mStill)
        return nullptr;
    SetRenderTarget(mStill);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    shown->getBlendMode(&mode);
    shown->setBlendMode(SDL_BLENDMODE_NONE);
    shown->render(nullptr, nullptr);
    shown->setBlendMode(mode);
    SDL_Rect from = {0, 0, at.w, kStatBarTop - at.y};
    SDL_Rect to = {at.x, at.y, at.w, from.h};
    mKeyboardBG->render(&from, &to);
    mImeWidget.drawField();
    mImeWidget.drawKeys();
    SetRenderTarget(nullptr);
    mStillGeneration = gBackground.generation;
    mStillKeys = std::move(keys);
    return mStill;
}

void ImeWindow::draw() {
    if (KavlonSurface* still = stillPicture()) {
        const SDL_Rect& at = portico::kKeyboardBackgroundRect;
        still->render(nullptr, nullptr);
        draw_nav_bar(getLangStr(title));
        draw_stat_bar_style1(type);
        SDL_Rect from = {0, kStatBarTop - at.y, at.w, at.y + at.h - kStatBarTop};
        SDL_Rect to = {at.x, kStatBarTop, at.w, from.h};
        mKeyboardBG->render(&from, &to);
        mImeWidget.drawText();
        return;
    }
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
