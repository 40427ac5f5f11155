#include "panora/textmenu.h"

#include <stdio.h>

#include <algorithm>
#include <cstdlib>

#include <statora/logger.h>

#include "panora/hooks.h"
#include "panora/pinyin.h"
#include "panora/text.h"
#include "panora/utf8.h"

namespace {

// The list area a drawer starts with.
constexpr SDL_Rect kListArea = {0, 80, 1280, 580};
constexpr int kMaxRowNumber = 9999;

const char* themeDir() {
    return gThemePath ? gThemePath : "";
}

int rowHeight(int height, int rows, int ySpace) {
    return rows ? (height - (rows - 1) * ySpace) / rows : 0;
}

KavlonSurface* loadBackground(const std::string& name, const char* imageDir) {
    return name.empty() ? nullptr : LoadKavlonSurface(themeDir(), imageDir, name.c_str());
}

// The transliteration of text, one byte per code point.
std::string transliteration(const std::string& text) {
    char* initials = GetPinyinInitials2(text.c_str());
    std::string out = initials ? initials : "";
    free(initials);
    return out;
}

int fontHeight(TTF_Font* font) {
    return font ? TTF_FontHeight(font) : 0;
}

// The first n code points of text followed by "...", when getTruncateLen
// says the text does not fit width; the number kept (0: kept whole).
int cutToWidth(TTF_Font* font, std::string& text, int width) {
    int n = getTruncateLen(font, text.c_str(), 0, width);
    if (n > 0)
        text = text.substr(0, utf8Offset(text.c_str(), static_cast<size_t>(n))) + "...";
    return n;
}

void drawSurfaceAt(KavlonSurface* surface, SDL_Rect* src, int x, int y, int w, int h) {
    SDL_Rect dst = {x, y, w, h};
    surface->render(src, &dst, false, nullptr);
}

}  // namespace

TextMenuItemProvider::~TextMenuItemProvider() = default;

TextMenuItem::TextMenuItem(const char* label, KavlonSurface* icon, Action* action, bool ownsAction,
                           const ListFamily& family)
    : mLabel(label ? label : ""),
      mAction(action),
      mOwnsAction(ownsAction),
      mLabelIcon(icon),
      mText(family.text) {
    if (icon)
        tprintf("%s labelicon = %p\n", mLabel.c_str(), static_cast<void*>(icon));
}

TextMenuItem::~TextMenuItem() {
    if (mOwnsAction)
        delete mAction;
}

std::string TextMenuItem::getLabel() {
    if (!mLabel.empty() || !mText)
        return mLabel;
    const char* text = mText(mLabelIndex);
    return text ? text : "";
}

std::string TextMenuItem::getSubLabel() {
    if (!mHasSubLabel)
        return "";
    if (!mSubLabel.empty() || !mText)
        return mSubLabel;
    const char* text = mText(mSubLabelIndex);
    return text ? text : "";
}

TextMenuDrawer::TextMenuDrawer(const char* focusBg, const char* normalBg, int rows, int ySpace,
                               const ListFamily& family)
    : ListMenu(true, family),
      mYSpaceInList(ySpace),
      mTextColour(family.skin ? family.skin().textColour : SDL_Color{255, 255, 255, 255}),
      mRows(rows),
      mThemePath(themeDir()),
      mIconCache(release_surface, 100),
      mThumbCache(release_surface, 100),
      mFocusBgName(focusBg ? focusBg : ""),
      mNormalBgName(normalBg ? normalBg : "") {
    mFocusBg = loadBackground(mFocusBgName, family.imageDir);
    mNormalBg = loadBackground(mNormalBgName, family.imageDir);
    mRect = kListArea;
    mItemHeight = rowHeight(kListArea.h, rows, ySpace);
    tprintf("mItemHeight = %d, mYSpaceInList = %d\n", mItemHeight, mYSpaceInList);
}

TextMenuDrawer::~TextMenuDrawer() {
    delete mFocusBg;
    delete mNormalBg;
    delete mMarkerIcon;
}

void TextMenuDrawer::updateRectAndNum(SDL_Rect& rect, int rows) {
    mRect = rect;
    mRows = rows;
    mItemHeight = rowHeight(rect.h, rows, mYSpaceInList);
}

void TextMenuDrawer::ignoreSelBG(bool ignore) {
    if (!ignore)
        return;
    delete mFocusBg;
    mFocusBg = nullptr;
}

void TextMenuDrawer::setMarkerIcon(KavlonSurface* icon) {
    if (icon != mMarkerIcon)
        delete mMarkerIcon;
    mMarkerIcon = icon;
}

std::string TextMenuDrawer::getThemePath(TextMenuItemProvider* item, int index) {
    if (const char* image = getImgByIndex(index))
        return image;
    return item ? item->getThemePath() : "";
}

int TextMenuDrawer::chosenRow(bool second) {
    void* row = getItemByIndex(mCursor);
    auto* item = static_cast<TextMenuItemProvider*>(row);
    Action* action = item ? item->getAction() : nullptr;
    if (!action)
        return -1;
    int r;
    if (second) {
        r = action->dowork2(row);
    } else {
        tprintf("%s dowork %p\n", item->getLabel().c_str(), row);
        r = action->dowork(row);
    }
    return r < 0 ? -1 : r;
}

int TextMenuDrawer::select() {
    return chosenRow(false);
}

int TextMenuDrawer::xselect() {
    tprintf("TextMenuDrawer::xselect\n");
    return chosenRow(true);
}

void TextMenuDrawer::refresh() {
    const char* theme = themeDir();
    if (mThemePath == theme)
        return;
    // A background the list has (it loaded, it was not dropped) comes from
    // the new theme under its own name; one it lacks stays away.
    // A family may name the backgrounds every list of it reloads.
    if (mFocusBg) {
        delete mFocusBg;
        const char* name = mFamily->reloadFocusBg;
        mFocusBg = loadBackground(name ? name : mFocusBgName, mFamily->imageDir);
    }
    if (mNormalBg) {
        delete mNormalBg;
        const char* name = mFamily->reloadNormalBg;
        mNormalBg = loadBackground(name ? name : mNormalBgName, mFamily->imageDir);
    }
    mThemePath = theme;
}

int TextMenuDrawer::drawListNum(int number, SDL_Rect& rect, TTF_Font* font) {
    char text[16];
    snprintf(text, sizeof text, "%04d", std::min(number, kMaxRowNumber));
    return DrawString(font, rect, text, mSkin.numberColour, 1, false, false);
}

void TextMenuDrawer::drawRowExtra(int, TextMenuItemProvider*, int, SDL_Rect&) {}

void TextMenuDrawer::drawAfterRows() {}

void TextMenuDrawer::draw() {
    mSkin = mFamily->skin ? mFamily->skin() : ListSkin{};
    int n = getListNum();
    if (n <= 0) {
        if (mFamily->emptyText >= 0 && mFamily->text) {
            SDL_Rect box = mEmptyTextInListArea ? mRect : SDL_Rect{0, 0, 1280, 720};
            DrawString(mSkin.font, box, mFamily->text(mFamily->emptyText), mTextColour, 1, false, false);
        }
        return;
    }
    fitVisibleRange(mRows);
    for (int i = mFirst; i <= mLast; ++i) drawRow(i, mRect.y + (mItemHeight + mYSpaceInList) * (i - mFirst));
    drawAfterRows();
    if (mDrawStatNum)
        drawListCounter(mSkin, mCursor + 1, n);
}

void TextMenuDrawer::drawRow(int i, int rowY) {
    const int x = mRect.x, w = mRect.w;
    const int fh = fontHeight(mSkin.font), sfh = fontHeight(mSkin.subFont);
    const bool current = i == mCursor;

    KavlonSurface* bg = current && mFocused ? mFocusBg : mNormalBg;
    if (bg) {
        int bh = bg->getHeight();
        SDL_Rect src = {0, 0, std::min(w, bg->getWidth()), std::min(mItemHeight, bh)};
        drawSurfaceAt(bg, &src, x + mXOffset, bh < mItemHeight ? rowY + (mItemHeight - bh) / 2 : rowY, src.w,
                      src.h);
    }

    int mw = mMarkerIcon ? mMarkerIcon->getWidth() : 0;
    if (mMarkerIcon && current) {
        int mh = mMarkerIcon->getHeight();
        drawSurfaceAt(mMarkerIcon, nullptr, x + 28, rowY + (mItemHeight - mh) / 2, mw, mh);
    }
    int shift = mMarkerIcon ? mw + 2 : 0;
    SDL_Rect box;
    if (mDrawNum) {
        SDL_Rect numberBox = {x + 28 + shift, rowY + 5, 60, mItemHeight - 5};
        drawListNum(i + 1, numberBox, mSkin.subFont);
        box = {x + 95 + shift, 0, w - 120 - mw, mItemHeight};
    } else {
        box = {x + 30 + shift, 0, w - 60 - mw, mItemHeight};
    }
    box.y = mDrawTextInCenter ? rowY : rowY + (mItemHeight - fh) / 2 - 2;
    const bool shadow = current && mShadowFocused;

    auto* item = static_cast<TextMenuItemProvider*>(getItemByIndex(i));
    drawRowExtra(i, item, rowY, box);
    if (!item) {
        const char* loading = mFamily->text ? mFamily->text(mFamily->loadingText) : "";
        DrawString(mSkin.font, box, loading, mTextColour, 0, shadow, false);
        return;
    }

    std::string label = item->getLabel();
    std::string subLabel = item->getSubLabel();
    if (KavlonSurface* icon = item->getLabelIcon(); icon && !mDrawNum) {
        SDL_Rect* part = item->getLabelIconDisplayRect();
        int iw = part ? part->w : icon->getWidth(), ih = part ? part->h : icon->getHeight();
        drawSurfaceAt(icon, part, box.x, rowY + (mItemHeight - ih) / 2, iw, ih);
        box.x += iw + 7;
        box.w -= iw + 5;
        box.y = rowY + (mItemHeight - fh) / 2;
    }

    // The hit is looked for in the transliteration of what is drawn: it is
    // cut with the label, and made from the label when the row has none.
    std::string pinyin, originalPinyin, fileName;
    const bool searching = !mSearchKeyword.empty();
    if (searching) {
        pinyin = item->getPinyin();
        if (pinyin.empty())
            pinyin = transliteration(label);
        fileName = item->getFileName();
        originalPinyin = item->getOriginalPinyin();
        if (originalPinyin.empty())
            originalPinyin = transliteration(fileName);
    }
    if (int kept = cutToWidth(mSkin.font, label, box.w); kept > 0 && searching)
        pinyin = pinyin.substr(0, static_cast<size_t>(kept)) + "...";

    const char* keyword = mSearchKeyword.c_str();
    if (subLabel.empty()) {
        drawHighlightedText(mSkin.highlight, mSkin.font, box, label.c_str(), mTextColour,
                            mDrawTextInCenter ? 1 : 0, shadow, keyword, pinyin.c_str(),
                            originalPinyin.c_str(), fileName.c_str());
        return;
    }
    SDL_Rect labelBox = {box.x, rowY + 60 - fh, box.w, fh};
    drawHighlightedText(mSkin.highlight, mSkin.font, labelBox, label.c_str(), mTextColour, 0, shadow, keyword,
                        pinyin.c_str(), originalPinyin.c_str(), fileName.c_str());
    cutToWidth(mSkin.subFont, subLabel, box.w);
    SDL_Rect subBox = {box.x, rowY + 90 - sfh, box.w, sfh};
    DrawString(mSkin.subFont, subBox, subLabel.c_str(), mSkin.subColour, 0, shadow, false);
}

TextMenu::TextMenu(const char* focusBg, const char* normalBg, int rows, int ySpace, const ListFamily& family)
    : TextMenuDrawer(focusBg, normalBg, rows, ySpace, family) {}

TextMenu::~TextMenu() {
    freeListItem();
}

void* TextMenu::getItemByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(mItems.size()))
        return nullptr;
    return static_cast<TextMenuItemProvider*>(mItems[static_cast<size_t>(index)]);
}

int TextMenu::getListNum() {
    return static_cast<int>(mItems.size());
}

void TextMenu::removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(mItems.size()))
        return;
    delete mItems[static_cast<size_t>(index)];
    mItems.erase(mItems.begin() + index);
    mCursor = std::max(std::min(mCursor, getListNum() - 1), 0);
}

void TextMenu::clearItemList() {
    freeListItem();
}

void TextMenu::freeListItem() {
    for (TextMenuItem* item : mItems) delete item;
    mItems.clear();
}

void TextMenu::insertItem(void* item) {
    if (item)
        mItems.push_back(static_cast<TextMenuItem*>(item));
}

int TextMenu::insertItemUnique(TextMenuItem* item) {
    if (!item)
        return 0;
    std::string label = item->getLabel();
    for (TextMenuItem* row : mItems) {
        if (row->getLabel() == label)
            return 0;
    }
    mItems.push_back(item);
    return 1;
}

void TextMenu::insertItemSorted(void* item, int (*cmp)(void*, void*)) {
    if (!item)
        return;
    auto at = mItems.begin();
    while (at != mItems.end() && !(cmp && cmp(item, *at) <= 0)) ++at;
    mItems.insert(at, static_cast<TextMenuItem*>(item));
}

void drawHighlightedText(SDL_Color highlight, TTF_Font* font, SDL_Rect rect, const char* text,
                         SDL_Color colour, int align, bool shadow, const char* keyword, const char* pinyin,
                         const char* originalPinyin, const char* fileName) {
    if (!text)
        return;
    if (!keyword || !*keyword) {
        DrawString(font, rect, text, colour, align, shadow, false);
        return;
    }
    const char* translit = pinyin ? pinyin : text;
    std::string drawn = text;
    const char* start = nullptr;
    int length = 0;
    size_t offset = 0;
    if (PinyinStrstr(text, translit, keyword, &start, &length) == 0) {
        offset = static_cast<size_t>(start - text);
    } else {
        std::string text2 = std::string(text) + "(" + (fileName ? fileName : "") + ")";
        std::string pinyin2 = std::string(translit) + "(" + (originalPinyin ? originalPinyin : "") + ")";
        if (PinyinStrstr(text2.c_str(), pinyin2.c_str(), keyword, &start, &length) != 0) {
            DrawString(font, rect, text, colour, align, shadow, false);
            return;
        }
        offset = static_cast<size_t>(start - text2.c_str());
        drawn = std::move(text2);
    }
    std::string prefix = drawn.substr(0, offset);
    std::string match = drawn.substr(offset, static_cast<size_t>(length));
    std::string suffix = drawn.substr(offset + static_cast<size_t>(length));

    auto piece = [&](const std::string& part, SDL_Color c, SDL_Rect box, int a) {
        return part.empty() ? 0 : DrawString(font, box, part.c_str(), c, a, shadow, false);
    };
    if (align == 0 || align == 3) {
        SDL_Rect box = rect;
        box.x += piece(prefix, colour, box, align);
        box.x += piece(match, highlight, box, align);
        piece(suffix, colour, box, align);
    } else if (align == 1) {
        int whole = DrawString(font, rect, drawn.c_str(), colour, 1, false, true);
        SDL_Rect box = rect;
        box.x = rect.x + (rect.w - whole) / 2;
        box.x += piece(prefix, colour, box, 3);
        box.x += piece(match, highlight, box, 3);
        piece(suffix, colour, box, 3);
    } else {
        // Right-aligned: the pieces from the right end leftwards.
        SDL_Rect box = rect;
        box.w -= piece(suffix, colour, box, align);
        box.w -= piece(match, highlight, box, align);
        piece(prefix, colour, box, align);
    }
}

int drawListCounter(const ListSkin& skin, int current, int total) {
    char text[256];
    snprintf(text, sizeof text, "%d", total);
    SDL_Rect box = {640, skin.counterY, 616, fontHeight(skin.statFont)};
    int width = DrawString(skin.statFont, box, text, skin.statColour, 2, false, false);
    snprintf(text, sizeof text, "%d/", current);
    box.x -= width;
    DrawString(skin.statFont, box, text, skin.statColour, 2, false, false);
    return 0;
}
