// What the floating windows of every program family are made of: the frozen
// picture of the screen behind them under a darkening mask, a panel centred
// on the screen, and a dialog's Cancel and OK buttons with their key table
// and drawing steps. What differs between families (the code that closes a
// floating window, the codes a dialog hands on, the buttons' strings, the
// key reader, the skin and the program's image folder) is one FloatFamily;
// each program layer defines floatFamily(), and builds its window classes
// (the toolkit's FloatWindow, PopUpWindow and DialogWindow) from these
// pieces.
#ifndef PANORA_FLOATCORE_H
#define PANORA_FLOATCORE_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstddef>

#include "panora/action.h"
#include "panora/export.h"
#include "panora/surface.h"

// The fonts, colours and mask floating windows draw with, read anew for
// every frame.
struct FloatSkin {
    KavlonSurface* mask;  // laid over the snapshot; null: none
    TTF_Font* titleFont;
    SDL_Color titleColour;
    TTF_Font* textFont;
    SDL_Color textColour;
    TTF_Font* buttonFont;
    SDL_Color buttonColour;
};

struct FloatFamily {
    int (*readKey)();          // one code of the program's input, 0 for none
    const char* (*text)(int);  // a language string by index
    FloatSkin (*skin)();       // the fonts, colours and mask of the moment
    const char* imageDir;      // the program's own folder, tried after the theme
    int closeCode;             // what a floating window returns to be closed
    const int* passCodes;      // what a dialog hands on as it came
    size_t passCount;
    int cancelText;  // the buttons' strings
    int okText;
};

// The family of the program's floating windows; each program layer defines
// its own.
PANORA_API const FloatFamily& floatFamily();

// The screen floating windows are laid out on.
inline constexpr int kFloatScreenW = 1280;
inline constexpr int kFloatScreenH = 720;

// The picture of the screen behind a floating window (owned).
class PANORA_API FloatBackdrop {
public:
    FloatBackdrop() = default;
    ~FloatBackdrop();
    FloatBackdrop(const FloatBackdrop&) = delete;
    FloatBackdrop& operator=(const FloatBackdrop&) = delete;

    // Takes the screen as last drawn, once: later calls keep the first
    // picture, so it shows the window below as it was when this one opened.
    void take();
    // The snapshot over the whole screen, then mask over it; either is
    // skipped when missing.
    void draw(KavlonSurface* mask) const;
    KavlonSurface* snapshot() const { return mSnapshot; }

private:
    KavlonSurface* mSnapshot = nullptr;
};

// The box of image at its own size centred on the screen; for a null image
// an empty box at the screen's centre.
PANORA_API SDL_Rect centredOnScreen(KavlonSurface* image);
// Draws image (when not null) at its own size centred on the screen.
PANORA_API void drawCentred(KavlonSurface* image);

struct cJSON;

// A floating window of a program family over the family's window class
// (Base, made with a title and a type): type -1, drawing the picture of the
// screen behind it, taken once by init(), under the family's mask. It reads
// no input (-1) and keeps no state; each family's floating windows derive
// from it.
template <class Base>
class PANORA_API FloatingWindow : public Base {
public:
    explicit FloatingWindow(int title, const FloatFamily& family = floatFamily())
        : Base(title, -1), mFamily(&family) {}

    int eventHandling() override { return -1; }
    // The snapshot, then the mask, over the whole screen.
    void draw() override { mBackdrop.draw(mFamily->skin ? mFamily->skin().mask : nullptr); }
    void quit() override {}
    void init() override { mBackdrop.take(); }
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}

    KavlonSurface* snapshot() const { return mBackdrop.snapshot(); }

protected:
    FloatBackdrop mBackdrop;
    const FloatFamily* mFamily;
};

// The height of a dialog's message box.
inline constexpr int kDialogMessageH = 100;

enum DialogButton {
    DIALOG_CANCEL = 0,
    DIALOG_OK = 1,
};

// The part of a dialog that is not its texts: the focused button, the
// action OK runs (owned) and the callback Cancel calls, the panel and
// button images, the key table and the drawing steps. A family's dialog
// window draws its backdrop, then the steps in their order with its own
// texts.
class PANORA_API DialogCore {
public:
    // OK has the focus. The panel "skin/pop-bg.png" and the buttons
    // "skin/btn-bg-f.png" (focused) and "skin/btn-bg-n.png" come from the
    // theme, then from the family's folder; each may be missing.
    DialogCore(Action* action, void (*cancel)(), const FloatFamily& family = floatFamily());
    // Deletes the action and the images.
    ~DialogCore();
    DialogCore(const DialogCore&) = delete;
    DialogCore& operator=(const DialogCore&) = delete;

    // What key does: LEFT focuses Cancel and RIGHT OK (-1); the confirm key
    // (A, or B while B confirms) and Y press the focused button; the back
    // key and X cancel; the family's pass codes come back as they are;
    // anything else -1.
    int handleKey(int key);
    // The focused button: OK runs the action (dowork with null, its result)
    // or gives the close code without one; Cancel is handleCancel().
    int handleOK();
    // Calls the callback when there is one; the close code.
    int handleCancel();

    // The panel's box (centred at its own size); without a panel the box
    // the buttons are laid out in then: x 338, 604 wide.
    SDL_Rect panelBox() const;
    // Where button (DIALOG_CANCEL or DIALOG_OK) stands, the size of the
    // focused image (200 x 60 without one).
    SDL_Rect buttonBox(int button) const;

    // The drawing steps, after the backdrop.
    void drawPanel() const;
    // Centred in the panel, 80 below its top.
    void drawTitle(const char* title) const;
    // Centred in the box 186 below the panel's top, height high (100 for a
    // dialog): as lines split at "\n" in the text colour, else as one line in
    // the title colour.
    void drawMessage(const char* message, bool lines, int height = kDialogMessageH) const;
    // Each button's image (focused or normal) with its string centred in
    // the button's box.
    void drawButtons() const;
    // The steps in their order: panel, title, message and buttons.
    void draw(const char* title, const char* message, bool lines) const;

    const FloatFamily& family() const { return *mFamily; }

    int focused = DIALOG_OK;
    KavlonSurface* panel;
    KavlonSurface* buttonFocused;
    KavlonSurface* buttonNormal;
    Action* action;
    void (*cancel)();

private:
    const FloatFamily* mFamily;
};

#endif
