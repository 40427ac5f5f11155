// The toolkit's floating windows: windows of type -1 pushed over a
// full-screen window, drawing a frozen picture of the screen behind them
// under the shared floating-window mask before their own panel.
// PopUpWindow shows a list on a panel image; DialogWindow a title, a message
// and a Cancel and an OK button, running an Action on OK and a plain
// callback on Cancel. A program calls init() (the snapshot) and pushes the
// window on gWinList, or queues it with add2PopupList; STACK_CLOSE from it
// closes it.
#ifndef PANORA_DIALOG_H
#define PANORA_DIALOG_H

#include <string>

#include "panora/action.h"
#include "panora/export.h"
#include "panora/floatcore.h"
#include "panora/surface.h"
#include "panora/textmenu.h"
#include "panora/window.h"

extern template class FloatingWindow<KavlonWindow>;

// The toolkit's floating window: the shared one over its window class, with
// its family's mask (the shared gBackgroundFloat).
class PANORA_API FloatWindow : public FloatingWindow<KavlonWindow> {
public:
    explicit FloatWindow(int title);
    ~FloatWindow() override;
};

class PANORA_API PopUpWindow : public FloatWindow {
public:
    // Takes menu (its area and rows already set with updateRectAndNum; null
    // for none) and loads panelImage from the theme, then the program's
    // folder.
    PopUpWindow(int title, TextMenuDrawer* menu, const char* panelImage);
    // Deletes the list (a TextMenu with its rows) and the panel.
    ~PopUpWindow() override;

    // STACK_CLOSE without a list; else the list's code, its 1 and 2 (the
    // back key, or an action that answered either) becoming STACK_CLOSE.
    int eventHandling() override;
    // The backdrop; with a list, the panel centred and the list.
    void draw() override;

    TextMenuDrawer* getMenu() const { return mMenu; }

private:
    TextMenuDrawer* mMenu;
    KavlonSurface* mPanel;
};

class PANORA_API DialogWindow : public FloatWindow {
public:
    // OK has the focus; the dialog owns action (may be null), cancel is
    // called on Cancel (may be null). multiLine draws the message as lines
    // split at "\n".
    DialogWindow(std::string title, std::string message, bool multiLine, Action* action, void (*cancel)());
    // The texts are the language strings of the indices.
    DialogWindow(int titleIndex, int messageIndex, bool multiLine, Action* action, void (*cancel)());
    ~DialogWindow() override;

    // LEFT and RIGHT move the focus (-1), A (B while B confirms) and Y press
    // the focused button, B (A while B confirms) and X cancel; EVENT_REFRESH
    // and the SD card events come back as they are; anything else -1.
    int eventHandling() override;
    // The backdrop, the panel, the title, the message and the buttons.
    void draw() override;

    // The focused button: OK returns the action's dowork(null) (STACK_CLOSE
    // without an action); Cancel is handleCancel().
    int handleOK();
    // Calls the cancel callback when there is one; STACK_CLOSE.
    int handleCancel();

    int focusedButton() const { return mCore.focused; }

private:
    std::string mTitle;
    std::string mMessage;
    bool mMultiLine;
    DialogCore mCore;
};

#endif
