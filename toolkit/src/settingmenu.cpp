#include "panora/settingmenu.h"

#include <string.h>

#include <statora/keycodes.h>
#include <statora/logger.h>

#include "panora/inputcore.h"
#include "panora/text.h"
#include "panora/utf8.h"

namespace {

// Where the parts of a row stand, from the row box's left edge.
constexpr int kLabelX = 40;
constexpr int kValueRight = 85;  // the value text's box, 60 wide
constexpr int kValueW = 60;
constexpr int kRightIconGap = 25;
constexpr int kValueBoxX = 745;  // the value box and the left mark
constexpr int kValueBoxW = 500;  // the value text's box beside a value box
constexpr int kRightMarkX = 1173;
constexpr int kValueInset = 40;  // the value's right margin without a value box
constexpr int kSwitchX = 1150;
constexpr int kRowInset = 10;

ListSkin skinOf(const ListFamily* family) {
    return family->skin ? family->skin() : ListSkin{};
}

std::string textOf(const ListFamily* family, int index) {
    const char* text = family->text ? family->text(index) : nullptr;
    return text ? text : "";
}

// image (when not null) at x, centred in the row's height.
void drawInRow(KavlonSurface* image, int x, const SDL_Rect& row) {
    if (!image)
        return;
    SDL_Rect at = {x, row.y + (row.h - image->getHeight()) / 2, 0, 0};
    image->render(nullptr, &at, true, nullptr);
}

// What every row draws first: its background (the focus one when it has
// the focus) and its label.
void drawRowBase(const SDL_Rect& row, bool focused, KavlonSurface* focusBg, KavlonSurface* normalBg,
                 const std::string& label, const ListSkin& skin) {
    drawInRow(focused ? focusBg : normalBg, row.x, row);
    SDL_Rect box = {row.x + kLabelX, row.y, row.w - kLabelX, row.h};
    DrawString(skin.font, box, label.c_str(), skin.textColour, 3, false, false);
}

}  // namespace

ValueHandler::~ValueHandler() = default;

SwitchHandler::~SwitchHandler() = default;

ItemDrawable::~ItemDrawable() {
    delete mAction;
}

bool ItemDrawable::focusable() {
    return true;
}

int ItemDrawable::handleEvent(int) {
    return -1;
}

SettingItem::SettingItem(KavlonSurface* focusBg, KavlonSurface* normalBg, const char* label,
                         const char* value, Action* action, const ListFamily& family)
    : ItemDrawable(action),
      mFocusBg(focusBg),
      mNormalBg(normalBg),
      mLabelIndex(-1),
      mLabel(label ? label : ""),
      mValue(value ? value : ""),
      mFamily(&family) {}

SettingItem::SettingItem(KavlonSurface* focusBg, KavlonSurface* normalBg, int labelIndex, const char* value,
                         Action* action, const ListFamily& family)
    : ItemDrawable(action),
      mFocusBg(focusBg),
      mNormalBg(normalBg),
      mLabelIndex(labelIndex),
      mValue(value ? value : ""),
      mFamily(&family) {}

SettingItem::~SettingItem() {
    tprintf("~SettingItem\n");
}

void SettingItem::draw(SDL_Rect& rect, bool focused) {
    ListSkin skin = skinOf(mFamily);
    std::string label = mLabelIndex >= 0 ? textOf(mFamily, mLabelIndex) : mLabel;
    drawRowBase(rect, focused && focusable(), mFocusBg, mNormalBg, label, skin);
    if (mRightIcon)
        drawInRow(mRightIcon, rect.x + rect.w - mRightIcon->getWidth() - kRightIconGap, rect);
    if (!mValue.empty()) {
        SDL_Rect box = {rect.x + rect.w - kValueRight, rect.y, kValueW, rect.h};
        DrawString(skin.font, box, mValue.c_str(), skin.textColour, 4, false, false);
    }
}

SettingValueItem::SettingValueItem(KavlonSurface* focusBg, KavlonSurface* normalBg,
                                   KavlonSurface* leftFocused, KavlonSurface* leftNormal,
                                   KavlonSurface* rightFocused, KavlonSurface* rightNormal,
                                   KavlonSurface* valueBox, int labelIndex, Action* action,
                                   ValueHandler* handler, const ListFamily& family)
    : ItemDrawable(action),
      mFocusBg(focusBg),
      mNormalBg(normalBg),
      mLeftFocused(leftFocused),
      mLeftNormal(leftNormal),
      mRightFocused(rightFocused),
      mRightNormal(rightNormal),
      mValueBox(valueBox),
      mLabelIndex(labelIndex),
      mValueChanger(handler),
      mFamily(&family) {}

SettingValueItem::~SettingValueItem() {
    if (mValueChanger) {
        mValueChanger->saveValue();
        delete mValueChanger;
    }
}

std::string SettingValueItem::labelText() {
    std::string label = textOf(mFamily, mLabelIndex);
    if (mOneLineLabel) {
        size_t lineBreak = label.find('\n');
        if (lineBreak != std::string::npos)
            label[lineBreak] = ' ';
    }
    return label;
}

void SettingValueItem::draw(SDL_Rect& rect, bool focused) {
    ListSkin skin = skinOf(mFamily);
    drawRowBase(rect, focused && focusable(), mFocusBg, mNormalBg, labelText(), skin);
    if (!mValueChanger)
        return;
    if (focused)
        drawInRow(mValueBox, rect.x + kValueBoxX, rect);
    drawInRow(focused ? mLeftFocused : mLeftNormal, rect.x + kValueBoxX, rect);
    drawInRow(focused ? mRightFocused : mRightNormal, rect.x + kRightMarkX, rect);
    // Cut after the last whole character that fits: a cut inside one would
    // draw a wrong glyph or none.
    const char* value = mValueChanger->getShowValue();
    size_t kept = utf8Prefix(value, sizeof mShowValue - 1);
    memcpy(mShowValue, value ? value : "", kept);
    mShowValue[kept] = '\0';
    if (mValueBox) {
        SDL_Rect box = {rect.x + kValueBoxX, rect.y, kValueBoxW, rect.h};
        DrawString(skin.font, box, mShowValue, skin.textColour, 1, false, false);
    } else {
        SDL_Rect box = {rect.x, rect.y, rect.w - kValueInset, rect.h};
        DrawString(skin.font, box, mShowValue, skin.textColour, 4, false, false);
    }
}

int SettingValueItem::handleEvent(int key) {
    if (!mValueChanger || (key != KEY_LEFT && key != KEY_RIGHT))
        return -1;
    tprintf("mValueChanger %p changeValue %d\n", static_cast<void*>(mValueChanger), key);
    mValueChanger->changeValue(key);
    return 0;
}

SettingSwitchItem::SettingSwitchItem(KavlonSurface* focusBg, KavlonSurface* normalBg, KavlonSurface* onImage,
                                     KavlonSurface* offImage, int labelIndex, SwitchHandler* handler,
                                     const ListFamily& family)
    : ItemDrawable(nullptr),
      mFocusBg(focusBg),
      mNormalBg(normalBg),
      mOnImage(onImage),
      mOffImage(offImage),
      mLabelIndex(labelIndex),
      mSwitchHandler(handler),
      mFamily(&family) {}

SettingSwitchItem::~SettingSwitchItem() {
    if (mSwitchHandler) {
        mSwitchHandler->saveValue();
        delete mSwitchHandler;
    }
}

void SettingSwitchItem::draw(SDL_Rect& rect, bool focused) {
    drawRowBase(rect, focused && focusable(), mFocusBg, mNormalBg, textOf(mFamily, mLabelIndex),
                skinOf(mFamily));
    if (mSwitchHandler && mOnImage && mOffImage)
        drawInRow(mSwitchHandler->getValue() ? mOnImage : mOffImage, rect.x + kSwitchX, rect);
}

int SettingSwitchItem::handleEvent(int key) {
    if (!mSwitchHandler)
        return 0;
    const int confirm = bConfirms() ? KEY_B : KEY_A;
    if (key == confirm || key == KEY_Y || key == KEY_LEFT || key == KEY_RIGHT)
        switchValue();
    return 0;
}

void SettingSwitchItem::switchValue() {
    if (mSwitchHandler)
        mSwitchHandler->setValue(!mSwitchHandler->getValue());
}

SettingMenu::SettingMenu(const SettingFamily& family)
    : TextMenuDrawer(nullptr, nullptr, kSettingRows, 0, *family.list), mSettingFamily(&family) {}

SettingMenu::~SettingMenu() {
    tprintf("SettingMenu::~SettingMenu\n");
    for (ItemDrawable* item : mSettingItems) delete item;
}

int SettingMenu::eventHandling() {
    return handleEvent(mFamily->readKey ? mFamily->readKey() : 0);
}

int SettingMenu::handleEvent(int key) {
    const int n = getListNum();
    ItemDrawable* row = getSettingItem(mCursor);
    const bool swapped = bConfirms();
    switch (key) {
        case KEY_UP:
            if (mCursor > 0)
                --mCursor;
            else if (mWrap && n > 0)
                mCursor = n - 1;
            return -1;
        case KEY_DOWN:
            if (n > 0)
                mCursor = mCursor + 1 < n ? mCursor + 1 : 0;
            return -1;
        case KEY_LEFT:
        case KEY_RIGHT:
            if (row)
                row->handleEvent(key);
            return -1;
        case KEY_MENU_KEY:
            return KEY_MENU_KEY;
        case KEY_X:
            return mSettingFamily->closeCode;
        default:
            break;
    }
    if (key == (swapped ? KEY_A : KEY_B))
        return mSettingFamily->closeCode;
    if (key != KEY_Y && key != (swapped ? KEY_B : KEY_A))
        return -1;
    if (!row)
        return -1;
    if (row->handleEvent(key) >= 0)
        return key == KEY_B ? KEY_MENU_KEY : -1;
    return select();
}

int SettingMenu::select() {
    ItemDrawable* row = getSettingItem(mCursor);
    if (!row || !row->mAction)
        return -1;
    int r = row->mAction->dowork(row);
    return mSettingFamily->passActionResult ? r : -1;
}

int SettingMenu::xselect() {
    return 0;
}

void* SettingMenu::getItemByIndex(int index) {
    return getSettingItem(index);
}

ItemDrawable* SettingMenu::getSettingItem(int index) {
    if (index < 0 || index >= static_cast<int>(mSettingItems.size()))
        return nullptr;
    return mSettingItems[static_cast<size_t>(index)];
}

void SettingMenu::draw() {
    if (getListNum() <= 0)
        return;
    fitVisibleRange(kSettingRows);
    for (int i = mFirst; i <= mLast; ++i) {
        SDL_Rect box = {mRect.x + kRowInset, mRect.y + kSettingRowHeight * (i - mFirst),
                        mRect.w - 2 * kRowInset, kSettingRowHeight};
        mSettingItems[static_cast<size_t>(i)]->draw(box, i == mCursor);
    }
}

int SettingMenu::getListNum() {
    return static_cast<int>(mSettingItems.size());
}

void SettingMenu::clearItemList() {
    std::vector<ItemDrawable*> rows;
    rows.swap(mSettingItems);
    for (ItemDrawable* item : rows) delete item;
    mCursor = mFirst = mLast = 0;
}

void SettingMenu::insertSettingItem(ItemDrawable* item) {
    if (!item)
        return;
    if (auto* valueRow = dynamic_cast<SettingValueItem*>(item))
        valueRow->mOneLineLabel = mSettingFamily->oneLineValueLabels;
    mSettingItems.push_back(item);
}
