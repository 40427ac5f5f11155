#include "panora/imewidget.h"

#include <algorithm>
#include <iterator>

#include <statora/keycodes.h>
#include <statora/logger.h>

#include "panora/hooks.h"
#include "panora/inputcore.h"
#include "panora/surface.h"
#include "panora/text.h"

const int sVerticalGroup[10][5] = {
    {6, 16, 26, 35, IME_KEY_SHIFT},   {7, 17, 27, 36, IME_KEY_SHIFT},  {8, 18, 28, 37, IME_KEY_MODE},
    {9, 19, 29, 38, IME_KEY_MODE},    {10, 20, 30, 40, IME_KEY_SPACE}, {11, 21, 31, 41, IME_KEY_SPACE},
    {12, 22, 32, 42, IME_KEY_DELETE}, {13, 23, 33, 2, IME_KEY_DELETE}, {14, 24, 34, 3, IME_KEY_OK},
    {15, 25, 4, 5, IME_KEY_OK},
};

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 10;
constexpr int kFunctionKeys[] = {IME_KEY_SHIFT, IME_KEY_MODE, IME_KEY_SPACE, IME_KEY_DELETE, IME_KEY_OK};
constexpr int kFunctionCount = static_cast<int>(std::size(kFunctionKeys));
// The text field's height without its image.
constexpr int kInputHeight = 70;
// A vertical key's icon below its top; the gap between icon and hint.
constexpr int kIconTop = 12;
constexpr int kIconGap = 6;
constexpr int kFocusFrame = 2;

struct KeyTexts {
    const char* str;
    const char* cap;
    const char* sign;  // null: the family's (keys 5 and 25)
};

// Lower case, upper case and sign mode, by key index.
constexpr KeyTexts kKeyTexts[IME_KEY_COUNT] = {
    {"", "", ""},        {"", "", ""},     {"(", "(", "'"}, {")", ")", ","},  {"-", "-", ">"},
    {"/", "/", nullptr}, {"1", "1", "1"},  {"2", "2", "2"}, {"3", "3", "3"},  {"4", "4", "4"},
    {"5", "5", "5"},     {"6", "6", "6"},  {"7", "7", "7"}, {"8", "8", "8"},  {"9", "9", "9"},
    {"0", "0", "0"},     {"q", "Q", "!"},  {"w", "W", "@"}, {"e", "E", "#"},  {"r", "R", "$"},
    {"t", "T", "%"},     {"y", "Y", "^"},  {"u", "U", "&"}, {"i", "I", "*"},  {"o", "O", "/"},
    {"p", "P", nullptr}, {"a", "A", "~"},  {"s", "S", "_"}, {"d", "D", "+"},  {"f", "F", "{"},
    {"g", "G", "}"},     {"h", "H", "|"},  {"j", "J", ":"}, {"k", "K", "\""}, {"l", "L", "<"},
    {"z", "Z", "`"},     {"x", "X", "-"},  {"c", "C", "="}, {"v", "V", "["},  {"", "", ""},
    {"b", "B", "]"},     {"n", "N", "\\"}, {"m", "M", ";"}, {"", "", ""},     {"", "", ""},
};

void renderAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, 0, 0};
    image->render(nullptr, &at, true, nullptr);
}

// A frame just inside rect.
void frame(const SDL_Rect& rect, SDL_Color colour) {
    const SDL_Rect sides[] = {
        {rect.x, rect.y, rect.w, kFocusFrame},
        {rect.x, rect.y + rect.h - kFocusFrame, rect.w, kFocusFrame},
        {rect.x, rect.y, kFocusFrame, rect.h},
        {rect.x + rect.w - kFocusFrame, rect.y, kFocusFrame, rect.h},
    };
    for (SDL_Rect side : sides) FillRect(nullptr, &side, colour.r, colour.g, colour.b, 255);
}

}  // namespace

ImeResource smallImeResource() {
    return {"skin/bg-search-input.png",
            "skin/bg-button-01-selected.png",
            "skin/bg-button-01-unselect.png",
            "skin/bg-button-02-selected.png",
            "skin/bg-button-02-unselect.png",
            "skin/ic-abc.png",
            "skin/ic-symbol.png",
            "skin/ic-delete.png",
            "skin/button-tips-L.png",
            "skin/button-tips-R.png",
            "skin/button-tips-X.png",
            "skin/button-tips-Y.png",
            "skin/ic-OK.png",
            "skin/ic-space.png",
            "skin/button-tips-START.png",
            "skin/ic-shift.png",
            "skin/ic-shift-active.png",
            0,
            19,
            100,
            2,
            2,
            428,
            false,
            {31, 110, 518, 498}};
}

ImeResource bigImeResource() {
    ImeResource big = smallImeResource();
    big.inputbg = "skin/input-wifi-assword.png";
    big.charsel = "skin/bg-wifi-button-01-selected.png";
    big.charnorm = "skin/bg-wifi-button-01-unselect.png";
    big.char2sel = "skin/bg-wifi-button-02-selected.png";
    big.char2norm = "skin/bg-wifi-button-02-unselect.png";
    big.txtxoff = 20;
    big.btnxpadding = 4;
    big.btnypadding = 4;
    big.char2yoff = 436;
    big.okstarthorizontal = true;
    big.rect = {42, 110, 1196, 516};
    return big;
}

ImeWidget::ImeWidget(ImeResource resource, Action* action, bool triggerEveryChar, bool keepFocus,
                     const ImeFamily& family)
    : mTriggerEveryChar(triggerEveryChar),
      mKeepFocus(keepFocus),
      mSignType(family.startInSignMode),
      mAction(action),
      mResource(resource),
      mFamily(&family) {
    mCharFocused = load(resource.charsel);
    mCharNormal = load(resource.charnorm);
    mCharFocused2 = load(resource.char2sel);
    mCharNormal2 = load(resource.char2norm);
    mIconABC = load(resource.iconabc);
    mIconCharacter = load(resource.iconchar);
    mIconDelete = load(resource.icondel);
    mIconL = load(resource.iconl);
    mIconOK = load(resource.iconok);
    mIconR = load(resource.iconr);
    mIconShift = load(resource.iconshift);
    mIconShiftActive = load(resource.iconshiftactive);
    mIconSpace = load(resource.iconspace);
    mIconStart = load(resource.iconstart);
    mIconX = load(resource.iconx);
    mIconY = load(resource.icony);
    mInputIcon = load(resource.inputbg);
    initKeys();
}

ImeWidget::ImeWidget(ImeResource resource, Action* action, int labelId, bool triggerEveryChar, bool keepFocus,
                     const ImeFamily& family)
    : ImeWidget(resource, action, triggerEveryChar, keepFocus, family) {
    const char* label = family.program && family.program->text ? family.program->text(labelId) : nullptr;
    mActionStr = label ? label : "";
}

ImeWidget::~ImeWidget() {
    for (KavlonSurface* image : {mCharFocused, mCharNormal, mCharFocused2, mCharNormal2, mIconABC,
                                 mIconCharacter, mIconDelete, mIconL, mIconOK, mIconR, mIconShift,
                                 mIconShiftActive, mIconSpace, mIconStart, mIconX, mIconY, mInputIcon})
        delete image;
    delete mAction;
}

KavlonSurface* ImeWidget::load(const char* name) {
    const char* dir = mFamily->program ? mFamily->program->imageDir : nullptr;
    return name ? LoadKavlonSurface(gThemePath, dir, name) : nullptr;
}

void ImeWidget::initKeys() {
    const ImeResource& r = mResource;
    // Without a key image the keys take the size that fills the keyboard's
    // rectangle, and are drawn without it.
    int w = (r.rect.w - (kColumns - 1) * r.btnxpadding) / kColumns;
    int h = (r.char2yoff - r.btnyoff - kRows * r.btnypadding) / kRows;
    int w2 = (r.rect.w - (kFunctionCount - 1) * r.btnxpadding) / kFunctionCount;
    int h2 = r.rect.h - r.char2yoff;
    if (mCharNormal) {
        w = mCharNormal->getWidth();
        h = mCharNormal->getHeight();
    } else {
        tprintf("ImeWidget: %s missing, keys of %dx%d\n", r.charnorm ? r.charnorm : "(none)", w, h);
    }
    if (mCharNormal2) {
        w2 = mCharNormal2->getWidth();
        h2 = mCharNormal2->getHeight();
    } else {
        tprintf("ImeWidget: %s missing, keys of %dx%d\n", r.char2norm ? r.char2norm : "(none)", w2, h2);
    }
    mImeKeyList.clear();
    auto texts = [this](int index, ImeKey& key) {
        const KeyTexts& t = kKeyTexts[index];
        key.str = t.str;
        key.capStr = t.cap;
        const char* sign = t.sign ? t.sign : index == 5 ? mFamily->sign5 : mFamily->sign25;
        key.signStr = sign ? sign : "";
    };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            ImeKey key = {};
            key.keyidx = sVerticalGroup[column][row];
            key.rect = {r.rect.x + (w + r.btnxpadding) * column,
                        r.rect.y + r.btnyoff + (h + r.btnypadding) * row, w, h};
            key.focusicon = mCharFocused;
            key.normalicon = mCharNormal;
            key.horiz = true;
            texts(key.keyidx, key);
            mImeKeyList.push_back(key);
        }
    }
    for (int k = 0; k < kFunctionCount; ++k) {
        ImeKey key = {};
        key.keyidx = kFunctionKeys[k];
        key.rect = {r.rect.x + (w2 + r.btnxpadding) * k, r.rect.y + r.char2yoff, w2, h2};
        key.focusicon = mCharFocused2;
        key.normalicon = mCharNormal2;
        key.horiz = key.keyidx != IME_KEY_OK || r.okstarthorizontal;
        texts(key.keyidx, key);
        switch (key.keyidx) {
            case IME_KEY_SHIFT:
                key.icon = mCapType ? mIconShiftActive : mIconShift;
                key.iconkey = mIconL;
                break;
            case IME_KEY_MODE:
                key.icon = mSignType ? mIconCharacter : mIconABC;
                key.iconkey = mIconR;
                break;
            case IME_KEY_SPACE:
                key.icon = mIconSpace;
                key.iconkey = mIconX;
                break;
            case IME_KEY_DELETE:
                key.icon = mIconDelete;
                key.iconkey = mIconY;
                break;
            default:
                key.icon = mIconOK;
                key.iconkey = mIconStart;
                break;
        }
        mImeKeyList.push_back(key);
    }
}

void ImeWidget::setAction(Action* action) {
    if (action == mAction)
        return;
    delete mAction;
    mAction = action;
}

void ImeWidget::setText(const std::string& text) {
    mCharIdx = static_cast<int>(std::min<size_t>(text.size(), kMaxChars));
    text.copy(mChar, static_cast<size_t>(mCharIdx));
    mChar[mCharIdx] = '\0';
}

bool ImeWidget::append(char c) {
    if (mCharIdx >= kMaxChars)
        return false;
    mChar[mCharIdx++] = c;
    mChar[mCharIdx] = '\0';
    return true;
}

void ImeWidget::deleteLast() {
    if (mCharIdx > 0)
        mChar[--mCharIdx] = '\0';
}

void ImeWidget::toggleCapitals() {
    mCapType = !mCapType;
    changeIcon(IME_KEY_SHIFT, mCapType ? mIconShiftActive : mIconShift, mIconL);
}

void ImeWidget::toggleSigns() {
    mSignType = !mSignType;
    changeIcon(IME_KEY_MODE, mSignType ? mIconCharacter : mIconABC, mIconR);
}

int ImeWidget::runAction(int otherwise) {
    return mAction ? mAction->dowork(mChar) : otherwise;
}

const std::string& ImeWidget::keyText(const ImeKey& key) const {
    if (mSignType)
        return key.signStr;
    return mCapType ? key.capStr : key.str;
}

void ImeWidget::focusKey(int keyidx) {
    for (size_t i = 0; i < mImeKeyList.size(); ++i) {
        if (mImeKeyList[i].keyidx == keyidx) {
            mFocusedIdx = static_cast<int>(i);
            return;
        }
    }
}

void ImeWidget::changeIcon(int keyidx, KavlonSurface* icon, KavlonSurface* hint) {
    for (ImeKey& key : mImeKeyList) {
        if (key.keyidx == keyidx) {
            key.icon = icon;
            key.iconkey = hint;
        }
    }
}

int ImeWidget::handleSelection() {
    const ImeKey& key = focusedKey();
    int typed = mFamily->typed;
    // The text itself is never logged: it may be a passphrase.
    switch (key.keyidx) {
        case IME_KEY_DELETE:
            deleteLast();
            return mTriggerEveryChar ? runAction(typed) : typed;
        case IME_KEY_SPACE:
            if (!append(' '))
                return typed;
            return mTriggerEveryChar ? runAction(typed) : typed;
        case IME_KEY_SHIFT:
            toggleCapitals();
            return typed;
        case IME_KEY_MODE:
            toggleSigns();
            return typed;
        case IME_KEY_OK:
            tprintf("ImeWindow action (%d characters)\n", mCharIdx);
            return mTriggerEveryChar ? typed : runAction(typed);
        default:
            break;
    }
    const std::string& text = keyText(key);
    if (text.empty() || !append(text[0]))
        return typed;
    if (!mCapType && !mSignType)
        tprintf("ImeWindow str %p: %d characters\n", static_cast<void*>(mChar), mCharIdx);
    return mTriggerEveryChar ? runAction(typed) : typed;
}

int ImeWidget::handleKey(int key) {
    if (!mFocused)
        return -1;
    bool bConfirm = bConfirms();
    if (key == (bConfirm ? KEY_B : KEY_A))
        return handleSelection();
    if (key == (bConfirm ? KEY_A : KEY_B))
        return mFamily->close;
    switch (key) {
        case KEY_X:
            append(' ');
            return mTriggerEveryChar ? runAction(-1) : -1;
        case KEY_Y:
            deleteLast();
            return mTriggerEveryChar ? runAction(-1) : -1;
        case KEY_UP:
        case KEY_DOWN:
            moveVertical(key == KEY_UP);
            return -1;
        case KEY_LEFT:
            return moveHorizontail(true) == -1 ? mFamily->leftEdge : -1;
        case KEY_RIGHT:
            return moveHorizontail(false) == -1 ? mFamily->rightEdge : -1;
        case KEY_START:
            if (mTriggerEveryChar)
                return -1;
            tprintf("ImeWindow action (%d characters)\n", mCharIdx);
            return runAction(-1);
        case KEY_HOTKEY1:
            toggleCapitals();
            return -1;
        case KEY_HOTKEY2:
            toggleSigns();
            return -1;
        default:
            return -1;
    }
}

void ImeWidget::moveVertical(bool up) {
    int id = focusedKey().keyidx;
    const int* column = nullptr;
    int columnIndex = 0;
    for (; columnIndex < kColumns; ++columnIndex) {
        const int* c = sVerticalGroup[columnIndex];
        if (std::find(c, c + 5, id) != c + 5) {
            column = c;
            break;
        }
    }
    if (!column)
        return;
    std::vector<int> ring(column, column + 5);
    if (up || columnIndex == kColumns - 1)
        ring.push_back(IME_KEY_OK);
    int size = static_cast<int>(ring.size());
    int at = static_cast<int>(std::find(ring.begin(), ring.end(), id) - ring.begin());
    focusKey(ring[(at + (up ? size - 1 : 1)) % size]);
}

int ImeWidget::moveHorizontail(bool left) {
    const ImeKey& focused = focusedKey();
    std::vector<int> row;
    for (const ImeKey& key : mImeKeyList)
        if (key.rect.y == focused.rect.y)
            row.push_back(key.keyidx);
    int size = static_cast<int>(row.size());
    int at = static_cast<int>(std::find(row.begin(), row.end(), focused.keyidx) - row.begin());
    int next = left ? at - 1 : at + 1;
    if (next < 0 || next >= size) {
        if (!mKeepFocus)
            return -1;
        next = (next + size) % size;
    }
    focusKey(row[next]);
    return 0;
}

namespace {

ListSkin skinOf(const ImeFamily* family) {
    return family->program && family->program->skin ? family->program->skin() : ListSkin{};
}

Uint32 packed(SDL_Color c) {
    return static_cast<Uint32>(c.r) << 24 | static_cast<Uint32>(c.g) << 16 | static_cast<Uint32>(c.b) << 8 |
           c.a;
}

}  // namespace

int ImeWidget::draw() {
    drawField();
    drawText();
    drawKeys();
    return 0;
}

SDL_Rect ImeWidget::inputBox() const {
    const ImeResource& r = mResource;
    return {r.rect.x + r.txtxoff, r.rect.y, r.rect.w, mInputIcon ? mInputIcon->getHeight() : kInputHeight};
}

void ImeWidget::drawField() {
    renderAt(mInputIcon, mResource.rect.x + mResource.inputxoff, mResource.rect.y);
}

void ImeWidget::drawText() {
    if (mCharIdx <= 0)
        return;
    ListSkin skin = skinOf(mFamily);
    SDL_Rect box = inputBox();
    DrawStringLines(skin.font, box, mChar, "\n", skin.textColour, 3, false);
}

void ImeWidget::drawKeys() {
    ListSkin skin = skinOf(mFamily);
    int half = (mCharFocused2 ? mCharFocused2->getWidth() : mImeKeyList.back().rect.w) / 2;
    for (size_t i = 0; i < mImeKeyList.size(); ++i) {
        const ImeKey& key = mImeKeyList[i];
        const SDL_Rect& at = key.rect;
        bool focused = static_cast<int>(i) == mFocusedIdx && mFocused;
        KavlonSurface* background = focused ? key.focusicon : key.normalicon;
        if (background)
            renderAt(background, at.x, at.y);
        else if (focused)
            frame(at, skin.highlight);  // the focus stays visible without its image
        if (key.icon && key.iconkey) {
            int iw = key.icon->getWidth(), ih = key.icon->getHeight();
            int hw = key.iconkey->getWidth(), hh = key.iconkey->getHeight();
            if (key.horiz) {
                renderAt(key.icon, at.x + (half - iw) / 2, at.y + (at.h - ih) / 2);
                renderAt(key.iconkey, at.x + half + (half - hw) / 2, at.y + (at.h - hh) / 2);
            } else {
                renderAt(key.icon, at.x + (at.w - iw) / 2, at.y + kIconTop);
                renderAt(key.iconkey, at.x + (at.w - hw) / 2, at.y + kIconTop + ih + kIconGap);
            }
        }
        if (!key.str.empty())
            DrawString(skin.font, at, keyText(key).c_str(), skin.textColour, 1, false, false);
    }
}

ImeKeysLook ImeWidget::keysLook() const {
    ListSkin skin = skinOf(mFamily);
    ImeKeysLook look{mFocused ? mFocusedIdx : -1, mCapType, mSignType, skin.font, packed(skin.textColour),
                     packed(skin.highlight),      {}};
    look.images.reserve(mImeKeyList.size() * 4);
    for (const ImeKey& key : mImeKeyList)
        look.images.insert(look.images.end(), {key.focusicon, key.normalicon, key.icon, key.iconkey});
    return look;
}

void ImeWidget::saveState(cJSON*) {}

int ImeWidget::restoreState(cJSON*) {
    return 0;
}
