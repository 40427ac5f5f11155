// The toolkit's floating windows, bound to its codes, strings, input and
// shared skin.
#include "panora/dialog.h"

#include <iterator>

#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/lang.h"
#include "panora/resources.h"
#include "panora/skin.h"

namespace {

// What a dialog hands on to the stack: a redraw and the SD card's coming
// and going.
constexpr int kDialogPassCodes[] = {EVENT_REFRESH, EVENT_SDCARD_MOUNTED, EVENT_SDCARD_UMOUNTED};

int readToolkitKey() {
    return wait_event(nullptr);
}

FloatSkin toolkitFloatSkin() {
    return {gBackgroundFloat, gPopupFontTitle, gPopupColorTitle, gPopupFontTxt,
            gPopupColorTxt,   gPopupFontBtn,   gPopupColorBtn};
}

}  // namespace

const FloatFamily& floatFamily() {
    static const FloatFamily sFamily = {
        readToolkitKey,
        getLangStr,
        toolkitFloatSkin,
        kPanoraResourceDir,
        STACK_CLOSE,
        kDialogPassCodes,
        std::size(kDialogPassCodes),
        STRING_CANCEL,
        STRING_OK,
    };
    return sFamily;
}

template class FloatingWindow<KavlonWindow>;

FloatWindow::FloatWindow(int title) : FloatingWindow(title) {}

FloatWindow::~FloatWindow() = default;

PopUpWindow::PopUpWindow(int title, TextMenuDrawer* menu, const char* panelImage)
    : FloatWindow(title),
      mMenu(menu),
      mPanel(LoadKavlonSurface(gThemePath, kPanoraResourceDir, panelImage)) {}

PopUpWindow::~PopUpWindow() {
    delete mMenu;
    delete mPanel;
}

int PopUpWindow::eventHandling() {
    if (!mMenu)
        return STACK_CLOSE;
    int r = mMenu->eventHandling();
    return r == 1 || r == 2 ? STACK_CLOSE : r;
}

void PopUpWindow::draw() {
    FloatWindow::draw();
    if (!mMenu)
        return;
    drawCentred(mPanel);
    mMenu->draw();
}

DialogWindow::DialogWindow(std::string title, std::string message, bool multiLine, Action* action,
                           void (*cancel)())
    : FloatWindow(-1),
      mTitle(std::move(title)),
      mMessage(std::move(message)),
      mMultiLine(multiLine),
      mCore(action, cancel) {}

DialogWindow::DialogWindow(int titleIndex, int messageIndex, bool multiLine, Action* action, void (*cancel)())
    : DialogWindow(getLangStr(titleIndex), getLangStr(messageIndex), multiLine, action, cancel) {}

DialogWindow::~DialogWindow() = default;

int DialogWindow::eventHandling() {
    return mCore.handleKey(floatFamily().readKey());
}

void DialogWindow::draw() {
    FloatWindow::draw();
    mCore.draw(mTitle.c_str(), mMessage.c_str(), mMultiLine);
}

int DialogWindow::handleOK() {
    return mCore.handleOK();
}

int DialogWindow::handleCancel() {
    return mCore.handleCancel();
}
