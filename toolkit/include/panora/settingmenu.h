// Settings pages: a SettingMenu is a list of six 96-pixel rows that draw
// themselves and take the left and right keys. The toolkit offers three
// rows: SettingItem (a label, an optional value text and an optional icon at
// the right; confirming runs its action), SettingValueItem (a label and a
// value that LEFT and RIGHT change through the program's ValueHandler) and
// SettingSwitchItem (a label and an on/off image that the confirm key, Y,
// LEFT or RIGHT toggle through the program's SwitchHandler). The handlers
// hold the values and save them when their row is destroyed.
//
// The rows and handlers stand apart from the menu class: they draw in the
// fonts, colours and strings of a ListFamily, so another family's menu can
// hold them. What a family's menu answers (the code that closes the page,
// whether a row's action result is handed on) is its SettingFamily; each
// program layer defines settingFamily().
#ifndef PANORA_SETTINGMENU_H
#define PANORA_SETTINGMENU_H

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "panora/action.h"
#include "panora/export.h"
#include "panora/listmenu.h"
#include "panora/surface.h"
#include "panora/textmenu.h"

// The model behind a value row, implemented by the program.
class PANORA_API ValueHandler {
public:
    virtual ~ValueHandler();
    // key is KEY_LEFT (lower) or KEY_RIGHT (raise).
    virtual bool changeValue(int key) = 0;
    // Persists the value; called once, when the row goes.
    virtual bool saveValue() = 0;
    // The value as shown (null: nothing).
    virtual const char* getShowValue() = 0;
};

// The model behind a switch row, implemented by the program.
class PANORA_API SwitchHandler {
public:
    virtual ~SwitchHandler();
    virtual bool getValue() = 0;
    virtual bool setValue(bool on) = 0;
    // Persists the value; called once, when the row goes.
    virtual bool saveValue() = 0;
};

// A row of a setting menu. It owns its action (may be null).
class PANORA_API ItemDrawable {
public:
    explicit ItemDrawable(Action* action) : mAction(action) {}
    virtual ~ItemDrawable();
    ItemDrawable(const ItemDrawable&) = delete;
    ItemDrawable& operator=(const ItemDrawable&) = delete;

    // Draws the row in rect (the row's box), focused or not.
    virtual void draw(SDL_Rect& rect, bool focused) = 0;
    // true.
    virtual bool focusable();
    // What the row does with a key: 0 or more when it took it, -1 when not.
    virtual int handleEvent(int key);

    Action* mAction;
};

// A label with an optional value text at the right and an optional icon at
// the right end; confirming runs its action. The backgrounds and the icon
// stay the program's.
class PANORA_API SettingItem : public ItemDrawable {
public:
    // A null value leaves it empty.
    SettingItem(KavlonSurface* focusBg, KavlonSurface* normalBg, const char* label, const char* value,
                Action* action, const ListFamily& family = listFamily());
    SettingItem(KavlonSurface* focusBg, KavlonSurface* normalBg, int labelIndex, const char* value,
                Action* action, const ListFamily& family = listFamily());
    // Logs "~SettingItem" and deletes the action.
    ~SettingItem() override;

    void draw(SDL_Rect& rect, bool focused) override;

    KavlonSurface* mFocusBg;
    KavlonSurface* mNormalBg;
    KavlonSurface* mRightIcon = nullptr;  // the program may set it
    int mLabelIndex;                      // negative: mLabel is the label
    std::string mLabel;
    std::string mValue;

private:
    const ListFamily* mFamily;
};

// A label and the handler's value between two marks; LEFT and RIGHT go to
// the handler. Owns the handler: saves through it, then deletes it, when the
// row goes.
class PANORA_API SettingValueItem : public ItemDrawable {
public:
    SettingValueItem(KavlonSurface* focusBg, KavlonSurface* normalBg, KavlonSurface* leftFocused,
                     KavlonSurface* leftNormal, KavlonSurface* rightFocused, KavlonSurface* rightNormal,
                     KavlonSurface* valueBox, int labelIndex, Action* action, ValueHandler* handler,
                     const ListFamily& family = listFamily());
    ~SettingValueItem() override;

    void draw(SDL_Rect& rect, bool focused) override;
    // With a handler, KEY_LEFT and KEY_RIGHT go to its changeValue (0);
    // otherwise -1.
    int handleEvent(int key) override;

    // The value drawn last: getShowValue() cut to the whole characters
    // that fit 63 bytes.
    const char* shownValue() const { return mShowValue; }

    KavlonSurface* mFocusBg;
    KavlonSurface* mNormalBg;
    KavlonSurface* mLeftFocused;
    KavlonSurface* mLeftNormal;
    KavlonSurface* mRightFocused;
    KavlonSurface* mRightNormal;
    KavlonSurface* mValueBox;
    int mLabelIndex;
    ValueHandler* mValueChanger;
    // The label on one line: its first line break drawn as a blank. A menu
    // whose family asks for it sets it when the row is appended.
    bool mOneLineLabel = false;

protected:
    // The label as drawn: the language string of the label index (on one
    // line with mOneLineLabel). A family whose rows show it otherwise
    // overrides it.
    virtual std::string labelText();
    const ListFamily* mFamily;

private:
    char mShowValue[64] = {};
};

// A label and an on/off image; the toggle keys go to the handler. Owns the
// handler: saves through it, then deletes it, when the row goes.
class PANORA_API SettingSwitchItem : public ItemDrawable {
public:
    SettingSwitchItem(KavlonSurface* focusBg, KavlonSurface* normalBg, KavlonSurface* onImage,
                      KavlonSurface* offImage, int labelIndex, SwitchHandler* handler,
                      const ListFamily& family = listFamily());
    ~SettingSwitchItem() override;

    void draw(SDL_Rect& rect, bool focused) override;
    // The toggle keys (the confirm key, A or B as it is set, and Y, LEFT,
    // RIGHT) switch the value; always 0.
    int handleEvent(int key) override;
    // Sets the handler's value to the opposite of getValue(); nothing
    // without a handler.
    void switchValue();

    KavlonSurface* mFocusBg;
    KavlonSurface* mNormalBg;
    KavlonSurface* mOnImage;
    KavlonSurface* mOffImage;
    int mLabelIndex;
    SwitchHandler* mSwitchHandler;

private:
    const ListFamily* mFamily;
};

// What a family's setting menus answer.
struct SettingFamily {
    const ListFamily* list;   // their input, strings and skin
    int closeCode;            // the back key and X
    bool passActionResult;    // select() gives the action's result; false: always -1
    bool oneLineValueLabels;  // value rows appended to the menu draw their label on one line
};

// The family of the program's setting menus; each program layer defines its
// own.
PANORA_API const SettingFamily& settingFamily();

// A setting menu shows six rows of 96 pixels.
inline constexpr int kSettingRows = 6;
inline constexpr int kSettingRowHeight = 96;

// A list of setting rows, which it owns from insertion on.
class PANORA_API SettingMenu : public TextMenuDrawer {
public:
    explicit SettingMenu(const SettingFamily& family = settingFamily());
    // Logs "SettingMenu::~SettingMenu" and deletes every row.
    ~SettingMenu() override;

    // One code of the family's input through handleEvent.
    int eventHandling() override;
    // UP and DOWN move the cursor (-1); LEFT and RIGHT go to the focused
    // row (-1); the confirm key and Y are offered to the focused row first
    // and run its action when the row does not take them (B confirming a
    // row that took it gives 11); the back key and X give the close code;
    // the menu key 11; anything else, and every key for the focused row of
    // an empty menu, -1.
    int handleEvent(int key) override;
    // The focused row's action, dowork with the row: its result (or -1 when
    // the family passes none on); -1 without a row or an action.
    int select() override;
    // 0: the rows have no second choice.
    int xselect() override;
    // The row as an ItemDrawable pointer, or null.
    void* getItemByIndex(int index) override;
    // Six rows around the cursor, each drawn by itself in a 96-pixel box
    // 10 pixels in from the menu's sides.
    void draw() override;
    int getListNum() override;
    // Deletes every row (each saving through its handler first).
    void clearItemList() override;

    // Appends item and takes it; null is ignored. A value row takes the
    // family's one-line label choice.
    void insertSettingItem(ItemDrawable* item);
    ItemDrawable* getSettingItem(int index);

protected:
    const SettingFamily* mSettingFamily;
    std::vector<ItemDrawable*> mSettingItems;
};

#endif
