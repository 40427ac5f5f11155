#include "farglass/iconmenu.h"

#include <stdlib.h>

#include <vector>

#include <panora/hooks.h>
#include <panora/listmenu.h>
#include <panora/resources.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <panora/window.h>
#include <statora/logger.h>

#include "farglass/skin.h"

namespace {

constexpr IconMenuCodes kCodes = {STACK_CLOSE, STACK_LIST_TOP, nullptr};

void deleteItem(void* item) {
    delete static_cast<IconMenuItem*>(item);
}

KavlonSurface* loadIcon(const char* name) {
    return name ? LoadKavlonSurface(gThemePath, kPanoraResourceDir, name) : nullptr;
}

void renderAt(KavlonSurface* image, int x, int y) {
    if (!image)
        return;
    SDL_Rect at = {x, y, 0, 0};
    image->render(nullptr, &at, true, nullptr);
}

void renderIn(KavlonSurface* image, SDL_Rect box) {
    if (image)
        image->render(nullptr, &box, false, nullptr);
}

void text(TTF_Font* font, SDL_Rect box, const std::string& s, SDL_Color colour, int align = 1) {
    if (!s.empty())
        DrawString(font, box, s.c_str(), colour, align, false, false);
}

// The label and, when there is one, the sub-label under it, in box (moved
// 20 down without a sub-label).
void labels(const IconMenuItem& item, const char* (*lang)(int), SDL_Rect box, bool focused) {
    std::string sub = item.subLabel();
    if (sub.empty())
        box.y += 20;
    text(focused ? gListFontTxtSel : gListFontTxt, box, item.labelText(lang), gListColorTxt);
    if (sub.empty())
        return;
    box.y += focused ? 35 : 30;
    text(focused ? gListFontSubtxtSel : gListFontSubtxt, box, sub, gListColorSubtxt);
}

// The items from index on, as many as asked for (fewer at the end).
std::vector<IconMenuItem*> itemsFrom(IconMenu& menu, int index, int count) {
    std::vector<IconMenuItem*> items;
    for (int i = 0; i < count; ++i) {
        IconMenuItem* item = menu.item(index + i);
        if (!item)
            break;
        items.push_back(item);
    }
    return items;
}

}  // namespace

IconMenuItem::IconMenuItem(int labelstridx, SubLabel getsublabel, const char* focusIcon,
                           const char* noFocusIcon, KavlonSurface* focusbg, KavlonSurface* nofocusbg,
                           KavlonSurface* focusbg2, int argInt, Action* action, void* arg, bool freeArg)
    : focusicon(loadIcon(focusIcon)),
      focusbg(focusbg),
      focusbg2(focusbg2),
      nofocusicon(loadIcon(noFocusIcon)),
      nofocusbg(nofocusbg),
      labelstridx(labelstridx),
      argInt(argInt),
      action(action),
      arg(arg),
      freeArg(freeArg),
      getsublabel(getsublabel) {}

IconMenuItem::IconMenuItem(const char* label, SubLabel getsublabel, const char* focusIcon,
                           const char* noFocusIcon, KavlonSurface* focusbg, KavlonSurface* nofocusbg,
                           KavlonSurface* focusbg2, int argInt, Action* action, void* arg, bool freeArg)
    : IconMenuItem(-1, getsublabel, focusIcon, noFocusIcon, focusbg, nofocusbg, focusbg2, argInt, action, arg,
                   freeArg) {
    this->label = label ? label : "";
    if (focusicon && nofocusicon)
        tprintf("%s focusicon %dx%d, nofocusicon %dx%d\n", this->label.c_str(), focusicon->getWidth(),
                focusicon->getHeight(), nofocusicon->getWidth(), nofocusicon->getHeight());
}

IconMenuItem::~IconMenuItem() {
    if (freeArg && arg)
        free(arg);
    delete action;
    delete focusicon;
    delete nofocusicon;
}

std::string IconMenuItem::labelText(const char* (*lang)(int)) const {
    if (!label.empty() || !lang)
        return label;
    return lang(labelstridx);
}

std::string IconMenuItem::subLabel() const {
    return getsublabel ? getsublabel(arg) : std::string();
}

IconMenu::IconMenu(int rows, int cols) : IconMenuCore(rows, cols, kCodes, deleteItem) {}

int IconMenu::select() {
    IconMenuItem* chosen = item(mCursor);
    if (!chosen)
        return -1;
    return chosen->action ? chosen->action->dowork(nullptr) : 0;
}

void IconMenu::draw() {
    if (mListNum < 1)
        return;
    if (mRowNr != 1)
        drawGrid();
    else if (mColNr == 3)
        drawRowOfThree();
    else
        drawRow();
}

void IconMenu::drawGrid() {
    fitGridPage();
    std::vector<IconMenuItem*> items = itemsFrom(*this, mFirst, mLast - mFirst + 1);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const IconMenuItem& it = *items[i];
        int x0 = kIconGridX + (kIconCellW + kIconCellGap) * (i % mColNr);
        int y0 = kIconGridY + (kIconCellH + kIconCellGap) * (i / mColNr);
        bool focused = mFirst + i == mCursor && mFocused;
        KavlonSurface* icon = focused ? it.focusicon : it.nofocusicon;
        KavlonSurface* background = focused ? it.focusbg : it.nofocusbg;
        if (background)
            renderAt(background, x0 + (kIconCellW - background->getWidth()) / 2,
                     y0 + (kIconCellH - background->getHeight()) / 2);
        SDL_Rect box = {x0, y0 + 25, kIconCellW, 30};
        if (icon) {
            int h = icon->getHeight();
            renderAt(icon, x0 + (kIconCellW - icon->getWidth()) / 2,
                     h > kIconCellH ? y0 : y0 + (kIconCellH - h) / 2);
            box.y = y0 + 190;
        }
        labels(it, mFamily->text, box, focused);
    }
    IconPage position = iconMenuPage(cursorState(), shape());
    drawListNumAtStatBar(position.page, position.pages);
}

void IconMenu::drawRowOfThree() {
    fitRowPage();
    int offset = mCursor == 0 ? 25 : mCursor == mListNum - 1 && mListNum > 2 ? -145 : -60;
    std::vector<IconMenuItem*> items = itemsFrom(*this, mFirst < 0 ? 0 : mFirst, mColNr);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const IconMenuItem& it = *items[i];
        bool focused = i == mFocusIdx;
        int x =
            i <= mFocusIdx ? i * 450 + offset : mFocusIdx * 450 + offset + 550 + (i - mFocusIdx - 1) * 450;
        SDL_Rect box = focused ? SDL_Rect{x, 110, 500, 500} : SDL_Rect{x, 160, 400, 400};
        renderIn(focused ? it.focusicon : it.nofocusicon, box);
        renderIn(focused ? (mFocused ? it.focusbg : it.focusbg2) : it.nofocusbg, box);
        if (focused)
            text(gListFontSubtxt, {x, 620, 500, 30}, it.label, gListColorTxt);
        else
            text(gListFontSubtxt, {x, 570, 400, 30}, it.label, gListColorSubtxt);
    }
}

void IconMenu::drawRow() {
    constexpr int kCellW = 250, kFocusW = 320, kGap = 20;
    fitRowPage();
    std::vector<IconMenuItem*> items = itemsFrom(*this, mFirst < 0 ? 0 : mFirst, mColNr);
    int count = static_cast<int>(items.size());
    int offset = -65;
    if (mFocusIdx == 0) {
        offset = 8;
    } else if (mFocusIdx == mListNum - 1 || mFocusIdx == mColNr - 1) {
        // The focus at the right end: the row ends at the screen's edge.
        int w = 0;
        for (int i = 0; i < count; ++i) w += (i == mFocusIdx ? kFocusW : kCellW) + kGap;
        offset = w + 8 > 1279 ? 1272 - w : 8;
    }
    for (int i = 0; i < count; ++i) {
        const IconMenuItem& it = *items[i];
        bool focused = i == mFocusIdx;
        int x = i <= mFocusIdx ? (kCellW + kGap) * i + offset
                               : (kCellW + kGap) * mFocusIdx + offset + kFocusW + kGap +
                                     (kCellW + kGap) * (i - mFocusIdx - 1);
        int y = focused ? 240 : 275;
        KavlonSurface* background = focused ? (mFocused ? it.focusbg : it.focusbg2) : it.nofocusbg;
        renderAt(background, x, y);
        std::string label = it.labelText(mFamily->text);
        if (KavlonSurface* icon = focused ? it.focusicon : it.nofocusicon) {
            int w = background ? background->getWidth() : icon->getWidth();
            int h = background ? background->getHeight() : icon->getHeight();
            KavlonSurface* scaled = icon;
            if (w != icon->getWidth() || h != icon->getHeight()) {
                std::string key = iconCacheKey(label, w, h);
                scaled = static_cast<KavlonSurface*>(mIconCache.get(key));
                if (!scaled && (scaled = ScaleSurface(icon, w, h)))
                    mIconCache.put(key, scaled);
            }
            renderAt(scaled, x, y);
        }
        SDL_Rect box = focused ? SDL_Rect{x, 456, kFocusW, 30} : SDL_Rect{x, 449, kCellW, 30};
        labels(it, mFamily->text, box, focused);
        if (focused)
            text(gListFontLarge, {40, 100, 1240, 60}, label, gListColorTxt, 0);
    }
}

void IconMenu::drawSplitString(TTF_Font* font, SDL_Rect box, const char* text, SDL_Color colour) {
    std::vector<std::string> lines = splitTextLines(text, " ");
    box.y -= (static_cast<int>(lines.size()) - 1) * (box.h - 2);
    for (const std::string& line : lines) {
        DrawString(font, box, line.c_str(), colour, 1, false, false);
        box.y += box.h;
    }
}
