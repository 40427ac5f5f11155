#include "panora/floatcore.h"

#include <statora/keycodes.h>
#include <statora/logger.h>

#include "panora/hooks.h"
#include "panora/inputcore.h"
#include "panora/screen.h"
#include "panora/text.h"

namespace {

// Without a panel the buttons are laid out in this box (and the texts with
// them): x 338, 604 wide, the message's top at 328, the buttons' row 60 high
// at 428.
constexpr SDL_Rect kBareBox = {338, 142, 604, 0};
constexpr int kBareButtonsY = 428;
constexpr int kBareButtonsH = 60;
constexpr int kBareButtonGap = 12;
// A button without its image.
constexpr int kButtonW = 200;
constexpr int kButtonH = 60;

constexpr int kTitleTop = 80;
constexpr int kTitleH = 43;
constexpr int kMessageTop = 186;
constexpr int kButtonsLeft = 100;
constexpr int kButtonsTop = 390;
constexpr int kButtonGap = 100;

KavlonSurface* loadImage(const FloatFamily& family, const char* name) {
    return LoadKavlonSurface(gThemePath, family.imageDir, name);
}

void drawAt(KavlonSurface* image, int x, int y) {
    SDL_Rect at = {x, y, 0, 0};
    image->render(nullptr, &at, true, nullptr);
}

const char* textOf(const FloatFamily& family, int index) {
    const char* text = family.text ? family.text(index) : nullptr;
    return text ? text : "";
}

FloatSkin skinOf(const FloatFamily& family) {
    return family.skin ? family.skin() : FloatSkin{};
}

}  // namespace

FloatBackdrop::~FloatBackdrop() {
    delete mSnapshot;
}

void FloatBackdrop::take() {
    if (!mSnapshot)
        mSnapshot = ScreenSnapshot();
}

void FloatBackdrop::draw(KavlonSurface* mask) const {
    if (mSnapshot)
        mSnapshot->render(nullptr, nullptr, false, nullptr);
    if (mask)
        mask->render(nullptr, nullptr, false, nullptr);
}

SDL_Rect centredOnScreen(KavlonSurface* image) {
    int w = image ? image->getWidth() : 0, h = image ? image->getHeight() : 0;
    return {(kFloatScreenW - w) / 2, (kFloatScreenH - h) / 2, w, h};
}

void drawCentred(KavlonSurface* image) {
    if (!image)
        return;
    SDL_Rect box = centredOnScreen(image);
    drawAt(image, box.x, box.y);
}

DialogCore::DialogCore(Action* action, void (*cancel)(), const FloatFamily& family)
    : panel(loadImage(family, "skin/pop-bg.png")),
      buttonFocused(loadImage(family, "skin/btn-bg-f.png")),
      buttonNormal(loadImage(family, "skin/btn-bg-n.png")),
      action(action),
      cancel(cancel),
      mFamily(&family) {}

DialogCore::~DialogCore() {
    delete action;
    delete panel;
    delete buttonFocused;
    delete buttonNormal;
}

int DialogCore::handleKey(int key) {
    const bool swapped = bConfirms();
    if (key == KEY_LEFT) {
        focused = DIALOG_CANCEL;
        return -1;
    }
    if (key == KEY_RIGHT) {
        focused = DIALOG_OK;
        return -1;
    }
    if (key == KEY_Y || key == (swapped ? KEY_B : KEY_A))
        return handleOK();
    if (key == KEY_X || key == (swapped ? KEY_A : KEY_B))
        return handleCancel();
    for (size_t i = 0; i < mFamily->passCount; ++i) {
        if (mFamily->passCodes[i] == key)
            return key;
    }
    return -1;
}

int DialogCore::handleOK() {
    if (focused != DIALOG_OK)
        return handleCancel();
    if (!action)
        return mFamily->closeCode;
    tprintf("DialogWindow ok\n");
    return action->dowork(nullptr);
}

int DialogCore::handleCancel() {
    if (cancel) {
        tprintf("DialogWindow cancel\n");
        cancel();
    }
    return mFamily->closeCode;
}

SDL_Rect DialogCore::panelBox() const {
    return panel ? centredOnScreen(panel) : kBareBox;
}

SDL_Rect DialogCore::buttonBox(int button) const {
    int fw = buttonFocused ? buttonFocused->getWidth() : kButtonW;
    int fh = buttonFocused ? buttonFocused->getHeight() : kButtonH;
    int nw = buttonNormal ? buttonNormal->getWidth() : kButtonW;
    SDL_Rect box = {0, 0, fw, fh};
    if (panel) {
        SDL_Rect p = panelBox();
        box.x = p.x + kButtonsLeft;
        box.y = p.y + kButtonsTop;
    } else {
        box.x = kBareBox.x + (kBareBox.w - fw - nw - kBareButtonGap) / 2;
        box.y = kBareButtonsY + (kBareButtonsH - fh) / 2;
    }
    if (button == DIALOG_OK)
        box.x += fw + kButtonGap;
    return box;
}

void DialogCore::drawPanel() const {
    drawCentred(panel);
}

void DialogCore::drawTitle(const char* title) const {
    if (!title)
        return;
    FloatSkin skin = skinOf(*mFamily);
    SDL_Rect p = panelBox();
    DrawString(skin.titleFont, {p.x, p.y + kTitleTop, p.w, kTitleH}, title, skin.titleColour, 1, false,
               false);
}

void DialogCore::drawMessage(const char* message, bool lines, int height) const {
    if (!message)
        return;
    FloatSkin skin = skinOf(*mFamily);
    SDL_Rect p = panelBox();
    SDL_Rect box = {p.x, p.y + kMessageTop, p.w, height};
    if (lines)
        DrawStringLines(skin.textFont, box, message, "\n", skin.textColour, 1, false);
    else
        DrawString(skin.textFont, box, message, skin.titleColour, 1, false, false);
}

void DialogCore::drawButtons() const {
    FloatSkin skin = skinOf(*mFamily);
    for (int button : {DIALOG_CANCEL, DIALOG_OK}) {
        SDL_Rect box = buttonBox(button);
        if (KavlonSurface* image = focused == button ? buttonFocused : buttonNormal)
            drawAt(image, box.x, box.y);
        const char* text = textOf(*mFamily, button == DIALOG_OK ? mFamily->okText : mFamily->cancelText);
        DrawString(skin.buttonFont, box, text, skin.buttonColour, 1, false, false);
    }
}

void DialogCore::draw(const char* title, const char* message, bool lines) const {
    drawPanel();
    drawTitle(title);
    drawMessage(message, lines);
    drawButtons();
}
