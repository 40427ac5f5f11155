// The on-screen keyboard: a text field over four rows of ten character keys
// and a row of five function keys (shift, sign mode, space, delete, OK),
// moved over with the direction keys and typed with the pad's buttons. What
// is typed goes to an Action: on OK or START, or after every change.
//
// Programs share the keys, the layout, the moves, the modes, the 127-
// character limit and the drawing; what differs between them is one
// ImeFamily (the codes handleKey gives, the mode it starts in, two sign-mode
// texts, and the program's family of lists for the image folder, the font
// and the colour). The window that hosts a keyboard is each program's own.
#ifndef PANORA_IMEWIDGET_H
#define PANORA_IMEWIDGET_H

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "panora/action.h"
#include "panora/export.h"
#include "panora/listmenu.h"
#include "panora/surface.h"

struct cJSON;

// The look of one keyboard size: image names (looked up in the theme, then
// the program's folder) and where the parts go.
struct ImeResource {
    const char* inputbg;
    const char* charsel;
    const char* charnorm;
    const char* char2sel;
    const char* char2norm;
    const char* iconabc;
    const char* iconchar;
    const char* icondel;
    const char* iconl;
    const char* iconr;
    const char* iconx;
    const char* icony;
    const char* iconok;
    const char* iconspace;
    const char* iconstart;
    const char* iconshift;
    const char* iconshiftactive;
    int inputxoff;  // the text field's image, right of rect.x
    int txtxoff;    // the text, right of rect.x
    int btnyoff;    // the character rows, below rect.y
    int btnxpadding;
    int btnypadding;
    int char2yoff;  // the function row, below rect.y
    bool okstarthorizontal;
    SDL_Rect rect;  // the whole keyboard
};

// The search windows' size and the keyboard window's.
PANORA_API ImeResource smallImeResource();
PANORA_API ImeResource bigImeResource();

// The function keys' indices.
enum {
    IME_KEY_SHIFT = 0,
    IME_KEY_MODE = 1,
    IME_KEY_SPACE = 39,
    IME_KEY_DELETE = 43,
    IME_KEY_OK = 44,
    IME_KEY_COUNT = 45
};

// The layout: 10 columns of 5 key indices, the top row first; the last of
// each column is the function key below it (each spans two columns).
PANORA_API extern const int sVerticalGroup[10][5];

// One key. The images are the keyboard's.
struct ImeKey {
    int keyidx;
    SDL_Rect rect;
    std::string str;      // lower case
    std::string capStr;   // upper case
    std::string signStr;  // sign mode
    KavlonSurface* focusicon;
    KavlonSurface* normalicon;
    KavlonSurface* icon;     // a function key's symbol
    KavlonSurface* iconkey;  // the hint of the pad button that does the same
    bool horiz;              // icon and hint side by side, else one above the other
};

// What differs between programs' keyboards.
struct ImeFamily {
    int typed;      // a key typed or a mode toggled, nothing for the window stack
    int close;      // the back key
    int leftEdge;   // LEFT at a row's first key without mKeepFocus
    int rightEdge;  // RIGHT at a row's last key without mKeepFocus
    bool startInSignMode;
    const char* sign5;   // key 5's text in sign mode
    const char* sign25;  // key 25's
    // The image folder after the theme, and the text's font and colour (the
    // skin's font and textColour).
    const ListFamily* program;
};

// What the drawing of the keys depends on: two equal looks draw the same
// keys.
struct ImeKeysLook {
    int focused;  // the index of the key drawn focused, -1 for none
    bool capitals;
    bool signs;
    TTF_Font* font;
    Uint32 colour;                             // the labels' colour, RGBA packed
    Uint32 highlight;                          // the focus frame's
    std::vector<const KavlonSurface*> images;  // the four images of every key
    bool operator==(const ImeKeysLook&) const = default;
};

class PANORA_API ImeWidget {
public:
    // Loads the 17 images, builds the keys and takes the action (may be
    // null). The focus starts on "1" with an empty text.
    ImeWidget(ImeResource resource, Action* action, bool triggerEveryChar, bool keepFocus,
              const ImeFamily& family);
    // The same with a label: the program's text of labelId (what the OK
    // key stands for, as "Connect" or "Save"), kept in mActionStr.
    ImeWidget(ImeResource resource, Action* action, int labelId, bool triggerEveryChar, bool keepFocus,
              const ImeFamily& family);
    ~ImeWidget();
    ImeWidget(const ImeWidget&) = delete;
    ImeWidget& operator=(const ImeWidget&) = delete;

    // Deletes the current action and takes this one.
    void setAction(Action* action);
    // Replaces the text with the first kMaxChars bytes of text (nothing is
    // handed to the action).
    void setText(const std::string& text);
    // One key code; the family's codes, -1 or the action's result.
    int handleKey(int key);
    // What the focused key does when chosen.
    int handleSelection();
    // The focus one key up or down its column, wrapping around (up from the
    // top row, and down from the last column, reach OK).
    void moveVertical(bool up);
    // The focus one key along its row: 0, or -1 when it would leave the row
    // (without mKeepFocus; with it the row wraps around).
    int moveHorizontail(bool left);
    // The text field and the keys. 0.
    int draw();
    // The parts of draw, in its order: the text field's image, the text
    // (when there is any), the keys.
    void drawField();
    void drawText();
    void drawKeys();
    // The box the text is drawn in; nothing of the text is drawn outside it
    // in height.
    SDL_Rect inputBox() const;
    // The look the keys are drawn with now.
    ImeKeysLook keysLook() const;
    // Sets the icon and hint of the key with that index.
    void changeIcon(int keyidx, KavlonSurface* icon, KavlonSurface* hint);
    // Nothing is kept: the text is not saved.
    void saveState(cJSON* obj);
    int restoreState(cJSON* obj);

    const char* text() const { return mChar; }
    int textLength() const { return mCharIdx; }
    // The key under the focus.
    const ImeKey& focusedKey() const { return mImeKeyList[mFocusedIdx]; }
    const std::vector<ImeKey>& keys() const { return mImeKeyList; }
    bool capitals() const { return mCapType; }
    bool signs() const { return mSignType; }

    // Limit of the text, in bytes (one a character).
    static constexpr int kMaxChars = 127;

    bool mTriggerEveryChar;
    bool mKeepFocus;
    bool mFocused = true;    // takes keys and shows its focus
    std::string mActionStr;  // the label's text; empty without one

private:
    void initKeys();
    KavlonSurface* load(const char* name);
    // Appends c unless the text is full; false when it is.
    bool append(char c);
    void deleteLast();
    void toggleCapitals();
    void toggleSigns();
    // The action with the text (after a change, when triggering on every
    // one): its result, or `otherwise` without an action.
    int runAction(int otherwise);
    const std::string& keyText(const ImeKey& key) const;
    void focusKey(int keyidx);

    KavlonSurface* mCharFocused;
    KavlonSurface* mCharNormal;
    KavlonSurface* mCharFocused2;
    KavlonSurface* mCharNormal2;
    KavlonSurface* mIconABC;
    KavlonSurface* mIconCharacter;
    KavlonSurface* mIconDelete;
    KavlonSurface* mIconL;
    KavlonSurface* mIconOK;
    KavlonSurface* mIconR;
    KavlonSurface* mIconShift;
    KavlonSurface* mIconShiftActive;
    KavlonSurface* mIconSpace;
    KavlonSurface* mIconStart;
    KavlonSurface* mIconX;
    KavlonSurface* mIconY;
    KavlonSurface* mInputIcon;
    int mFocusedIdx = 0;
    char mChar[kMaxChars + 1] = {};
    int mCharIdx = 0;
    std::vector<ImeKey> mImeKeyList;
    bool mCapType = false;
    bool mSignType;
    Action* mAction;
    ImeResource mResource;
    const ImeFamily* mFamily;
};

#endif
