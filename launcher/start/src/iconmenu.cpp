#include "portico/iconmenu.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>

#include <panora/hooks.h>
#include <panora/inputcore.h>
#include <panora/screen.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <statora/keycodes.h>
#include <statora/logger.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/games/launch.h"
#include "portico/lang.h"
#include "portico/start.h"
#include "portico/theme.h"
#include "portico/windowfactory.h"

void (*portico::gInitTabIdxByContentStr)(KavlosWindow*, int, bool) = nullptr;

namespace {

const char* pictureFolder() {
    return gThemePath ? gThemePath : kPorticoResourceDir;
}

KavlonSurface* loadPicture(const char* name) {
    return name ? LoadKavlonSurface(pictureFolder(), name) : nullptr;
}

// The picture of name as loadPicture loads it, shared with every item that
// still holds the same file (the same folder, name, size and time of change):
// a grid of items on one frame decodes it once.
std::shared_ptr<KavlonSurface> sharedPicture(const char* name) {
    if (!name)
        return nullptr;
    static std::map<std::string, std::weak_ptr<KavlonSurface>> sPictures;
    std::string key = std::string(pictureFolder()) + '\n' + name;
    struct stat st;
    const std::string path = name[0] == '/' ? std::string(name) : std::string(pictureFolder()) + name;
    if (stat(path.c_str(), &st) == 0)
        key += '\n' + std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) + '.' +
               std::to_string(st.st_mtim.tv_nsec);
    if (std::shared_ptr<KavlonSurface> held = sPictures[key].lock())
        return held;
    std::erase_if(sPictures, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<KavlonSurface> picture(loadPicture(name));
    if (picture)
        sPictures[key] = picture;
    return picture;
}

void deleteItem(void* item) {
    delete static_cast<IconMenuItem*>(item);
}

int width(KavlonSurface* s) {
    return s ? s->getWidth() : 0;
}
int height(KavlonSurface* s) {
    return s ? s->getHeight() : 0;
}

void renderIn(KavlonSurface* image, SDL_Rect box) {
    if (image)
        image->render(nullptr, &box);
}

// image at its own size centred in box.
void renderCentred(KavlonSurface* image, const SDL_Rect& box) {
    if (image)
        renderIn(image, {box.x + (box.w - image->getWidth()) / 2, box.y + (box.h - image->getHeight()) / 2,
                         image->getWidth(), image->getHeight()});
}

// image scaled with its proportions kept to fit box (enlarged or reduced),
// centred in it.
SDL_Rect fitted(KavlonSurface* image, const SDL_Rect& box) {
    double scale = 1.0 / std::max(static_cast<double>(image->getWidth()) / box.w,
                                  static_cast<double>(image->getHeight()) / box.h);
    int w = static_cast<int>(image->getWidth() * scale), h = static_cast<int>(image->getHeight() * scale);
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

// The cells 0 to count - 1 in drawing order: the focus slot, larger than
// the spacing of the carousels and overlapping its neighbours, comes last so
// it lies over them.
std::vector<int> focusLast(int count, int focus) {
    std::vector<int> order;
    for (int j = 0; j < count; ++j)
        if (j != focus)
            order.push_back(j);
    if (focus >= 0 && focus < count)
        order.push_back(focus);
    return order;
}

void text(TTF_Font* font, SDL_Rect box, const std::string& s, SDL_Color colour, int align = 0) {
    if (!s.empty())
        DrawString(font, box, s.c_str(), colour, align, false, false);
}

void lines(TTF_Font* font, SDL_Rect box, const std::string& s, int spacing) {
    DrawStringLinesSpacing(font, box, s.c_str(), "\n", spacing, gListColorTxt, 0, false);
}

bool multiLine(const std::string& s) {
    return s.find('\n') != std::string::npos;
}

// The items from index first on (from the first item when first is not
// above 0), at most count, up to the last item.
template <class Menu>
std::vector<IconMenuItem*> visibleItems(Menu& menu, int first, int count) {
    std::vector<IconMenuItem*> items;
    for (int i = std::max(first, 0); i < menu.getListNum() && static_cast<int>(items.size()) < count; ++i)
        items.push_back(menu.itemAt(i));
    return items;
}

constexpr IconMenuCodes kCodes = {portico::STACK_CLOSE, portico::STACK_ICON_EDGE, iconMenuOtherCode};

}  // namespace

int iconMenuOtherCode(int code) {
    if ((code >= KEY_START && code <= KEY_HOTKEY2) || code == 25 || (code >= 44 && code <= 49))
        return code;
    return 0;
}

void layoutEmulatorGrid(IconMenu& menu) {
    menu.mItemYOff = 20;
    menu.mIconW = menu.mIconH = 180;
    menu.mShowLabels = true;
    menu.mAlwaysOverlay = false;
    menu.mOriginX = 20;
    menu.mOriginY = 90;
    menu.mCellW = 295;
    menu.mCellH = 270;
    menu.mGapX = menu.mGapY = 20;
}

IconMenuItem::IconMenuItem(const char* label, SubLabel getsublabel, const char* focusIcon,
                           const char* noFocusIcon, const char* overlay, KavlonSurface* focusbg,
                           KavlonSurface* nofocusbg, KavlonSurface* focusbg2, int argInt, void* arg,
                           std::string bgimage, std::string themecolor, std::string effectsh)
    : IconMenuItem(-1, getsublabel, nullptr, nullptr, nullptr, focusbg, nofocusbg, focusbg2, argInt, arg,
                   std::move(bgimage), std::move(themecolor), std::move(effectsh)) {
    this->label = label ? label : "";
    loadPictures(focusIcon, noFocusIcon, overlay);
}

IconMenuItem::IconMenuItem(int labelstridx, SubLabel getsublabel, const char* focusIcon,
                           const char* noFocusIcon, const char* overlay, KavlonSurface* focusbg,
                           KavlonSurface* nofocusbg, KavlonSurface* focusbg2, int argInt, void* arg,
                           std::string bgimage, std::string themecolor, std::string effectsh)
    : focusbg(focusbg),
      focusbg2(focusbg2),
      nofocusbg(nofocusbg),
      labelstridx(labelstridx),
      arg(arg),
      argInt(argInt),
      bgimage(std::move(bgimage)),
      themecolor(std::move(themecolor)),
      effectsh(std::move(effectsh)),
      getsublabel(getsublabel) {
    loadPictures(focusIcon, noFocusIcon, overlay);
}

void IconMenuItem::loadPictures(const char* focusIcon, const char* noFocusIcon, const char* overlay) {
    mPictures[0] = sharedPicture(focusIcon);
    mPictures[1] = sharedPicture(noFocusIcon);
    focusicon = mPictures[0].get();
    nofocusicon = mPictures[1].get();
    if (overlay) {
        mPictures[2] = sharedPicture(overlay);
        iconoverlay = mPictures[2].get();
        iconpath = overlay;
    }
    if (focusicon && nofocusicon)
        tprintf("%s focusicon %dx%d, nofocusicon %dx%d\n", labelText().c_str(), focusicon->getWidth(),
                focusicon->getHeight(), nofocusicon->getWidth(), nofocusicon->getHeight());
}

IconMenuItem::~IconMenuItem() = default;

std::string IconMenuItem::labelText() const {
    return label.empty() ? getLangStr(labelstridx) : label;
}

std::string IconMenuItem::subLabel() const {
    return getsublabel ? getsublabel(arg) : std::string();
}

IconMenu::IconMenu(int rows, int cols)
    : IconMenuCore(rows, cols, kCodes, deleteItem),
      mCheckedIcon(loadPicture("skin/checkbox-checked.png")),
      mUncheckedIcon(loadPicture("skin/checkbox-uncheck.png")) {}

IconMenu::~IconMenu() {
    // The editor saves while the items it looks at still exist.
    setEditorProvider(nullptr);
    delete mCheckedIcon;
    delete mUncheckedIcon;
    mIconCache.clear();
}

void IconMenu::setEditorProvider(EditorProvider* editor) {
    if (mEditorProvider && mEditorProvider != editor) {
        mEditorProvider->save();
        delete mEditorProvider;
    }
    mEditorProvider = editor;
}

int IconMenu::onSelected(int key) {
    IconMenuItem* item = itemAt(mCursor);
    if (!item)
        return -1;
    if (mEditorProvider) {
        mEditorProvider->switchItemCheckState(item);
        return 0;
    }
    if (item->argInt == 3 || item->argInt == 47)
        return loadapp_internal(static_cast<AppItem*>(item->arg), item->argInt);
    if (item->argInt == 0) {
        if (!gMainWindow || !gWinList)
            return 0;
        bool b = bConfirms() ? key == KEY_A : key == KEY_B;
        if (portico::gInitTabIdxByContentStr)
            portico::gInitTabIdxByContentStr(gMainWindow, item->labelstridx, b);
        gWinList->push_back(gMainWindow);
        return 0;
    }
    KavlosWindow* window = portico::buildWindow(item->labelstridx, item->argInt);
    if (auto* target = dynamic_cast<IconTargetWindow*>(window)) {
        if (item->labelstridx < 0)
            target->setTitleText(item->label);
        target->setArg(item->arg);
        target->setLook(item->bgimage, item->themecolor, item->effectsh);
    }
    window->init();
    portico::pushWindow(window);
    return 0;
}

void IconMenu::draw() {
    if (mListNum < 1) {
        text(gListFontTxt, {0, 0, 1280, 720}, getLangStr(144), gListColorTxt);
        return;
    }
    if (mRowNr > 1)
        drawGrid();
    else if (mPlainRow)
        drawPlainRow();
    else if (mColNr == 3)
        drawThree();
    else
        drawCarousel();
}

void IconMenu::drawGrid() {
    fitGridPage();
    for (int i = std::max(mFirst, 0); i <= mLast && i < mListNum; ++i) {
        IconMenuItem* item = itemAt(i);
        int slot = i - mFirst;
        SDL_Rect cell = {mOriginX + (mCellW + mGapX) * (slot % mColNr),
                         mOriginY + (mCellH + mGapY) * (slot / mColNr), mCellW, mCellH};
        bool focused = i == mCursor && mFocused;
        KavlonSurface* icon = focused ? item->focusicon : item->nofocusicon;
        if (KavlonSurface* bg = focused ? item->focusbg : item->nofocusbg) {
            if (bg->getWidth() < mCellW)
                renderCentred(bg, cell);
            else
                renderIn(bg, cell);
        }
        if (KavlonSurface* overlay = item->iconoverlay; overlay && (!icon || mAlwaysOverlay)) {
            if (overlay->getWidth() < mCellW && overlay->getHeight() < mCellH)
                renderCentred(overlay, cell);
            else
                renderIn(overlay, fitted(overlay, cell));
        }
        if (icon) {
            SDL_Rect box = {cell.x, cell.y, mIconW > 0 ? mIconW : mCellW, mIconH > 0 ? mIconH : mCellH};
            SDL_Rect at = fitted(icon, box);
            at.x = cell.x + (mCellW - at.w) / 2;
            at.y = mItemYOff >= 0 ? cell.y + mItemYOff + (box.h - at.h) / 2 : cell.y + (mCellH - at.h) / 2;
            renderIn(icon, at);
        }
        std::string label = item->labelText();
        if (mShowLabels) {
            SDL_Rect box = {cell.x, cell.y + 190, mCellW, 30};
            std::string sub = item->subLabel();
            if (multiLine(label))
                lines(gListFontTxtSel, {box.x, box.y - 20, box.w, box.h}, label, focused ? -6 : -8);
            else
                text(focused ? gListFontTxtSel : gListFontTxt, box, label, gListColorTxt);
            text(focused ? gListFontSubtxtSel : gListFontSubtxt,
                 {box.x, box.y + (focused ? 35 : 30), box.w, 30}, sub, gListColorSubtxt);
        } else if (i == mCursor) {
            SDL_Rect title = {mOriginX, 90, 1280 - 2 * mOriginX, mOriginY - 70};
            if (grid_title_bg) {
                title.w = grid_title_bg->getWidth();
                title.h = grid_title_bg->getHeight();
                renderIn(grid_title_bg, title);
            }
            text(gListFontTxtSel, title, label, gListColorTxt);
        }
        if (mEditorProvider) {
            KavlonSurface* box = mEditorProvider->isItemChecked(item) ? mCheckedIcon : mUncheckedIcon;
            renderIn(box, {cell.x + 17, cell.y + 17, width(box), height(box)});
        }
    }
    IconPage page = iconMenuPage(cursorState(), shape());
    drawListNumAtStatBar(page.page, page.pages);
}

KavlonSurface* IconMenu::scaledPicture(KavlonSurface* picture, const std::string& label, int w, int h) {
    // Two items may share a label (one emulator on the card and one on the
    // internal storage): the key names the picture as well.
    char id[32];
    snprintf(id, sizeof id, "%p", static_cast<void*>(picture));
    std::string key = iconCacheKey(label + "_" + id, w, h);
    if (auto* cached = static_cast<KavlonSurface*>(mIconCache.get(key)))
        return cached;
    KavlonSurface* scaled = ScaleSurface(picture, w, h);
    if (scaled)
        mIconCache.put(key, scaled);
    return scaled;
}

void IconMenu::drawCarousel() {
    constexpr int kCell = 270, kFocusCell = 340;
    fitRowPage();
    std::vector<IconMenuItem*> items = visibleItems(*this, mFirst, mColNr);
    int count = static_cast<int>(items.size());
    int xo = -65;
    if (mFocusIdx == 0) {
        xo = 8;
    } else if (mFocusIdx == mListNum - 1 || mFocusIdx == mColNr - 1) {
        int w = 0;
        for (int j = 0; j < count; ++j) w += j == mFocusIdx ? kFocusCell : kCell;
        xo = w > 1271 ? 1272 - w : 8;
    }
    for (int j : focusLast(count, mFocusIdx)) {
        IconMenuItem* item = items[j];
        bool slot = j == mFocusIdx;
        int x = j < mFocusIdx ? xo + 70 + kCell * j : xo + kCell * j;
        int y = slot ? 240 : 275;
        KavlonSurface* bg = slot ? (mFocused ? item->focusbg : item->focusbg2) : item->nofocusbg;
        KavlonSurface* icon = slot ? item->focusicon : item->nofocusicon;
        renderIn(bg, {x, y, width(bg), height(bg)});
        std::string label = item->labelText();
        int labelY = y + (slot ? 330 : 260);
        if (KavlonSurface* picture = item->iconoverlay ? item->iconoverlay : icon) {
            int pictureY = slot ? 250 : 285;
            int w = bg ? bg->getWidth() - 20 : picture->getWidth();
            int h = bg ? bg->getHeight() - 20 : picture->getHeight();
            if (KavlonSurface* scaled = w > 0 && h > 0 ? scaledPicture(picture, label, w, h) : nullptr)
                renderIn(scaled, {x + 10, pictureY, scaled->getWidth(), scaled->getHeight()});
            labelY = pictureY + (slot ? 330 : 260);
        }
        std::string sub = item->subLabel();
        SDL_Rect box = {x, labelY + (sub.empty() ? 20 : 0), slot ? 320 : 250, 30};
        if (slot) {
            if (multiLine(label)) {
                SDL_Rect up = {box.x, box.y - 30, box.w, box.h};
                DrawStringLines(gListFontTxtSel, up, label.c_str(), "\n", gListColorTxt, 1, false);
            } else {
                text(gListFontTxtSel, box, label, gListColorTxt);
            }
            text(gListFontSubtxtSel, {box.x, box.y + 35, box.w, 30}, sub, gListColorSubtxt);
            std::string title = label;
            if (size_t br = title.find('\n'); br != std::string::npos)
                title[br] = ' ';
            text(gListFontLarge, {40, 100, 1240, 60}, title, gListColorTxt);
            if (icon_game_type && !sub.empty()) {
                renderIn(icon_game_type, {40, 179, icon_game_type->getWidth(), icon_game_type->getHeight()});
                text(gListFontSubtxt, {95, 179, 1240, icon_game_type->getHeight()}, sub, gListColorTxt);
            }
        } else {
            if (multiLine(label))
                lines(gListFontTxt, {box.x, box.y - 30, box.w, box.h}, label, -2);
            else
                text(gListFontTxt, box, label, gListColorTxt);
            text(gListFontSubtxt, {box.x, box.y + 30, box.w, 30}, sub, gListColorSubtxt);
        }
    }
}

void IconMenu::drawThree() {
    fitRowPage();
    int size = mFocused ? 500 : 400, y = mFocused ? 110 : 160, labelY = mFocused ? 620 : 570;
    int xo = 10;
    if (mFocused)
        xo = mCursor == 0 ? 25 : (mCursor == mListNum - 1 && mListNum > 2 ? -145 : -60);
    std::vector<IconMenuItem*> items = visibleItems(*this, mFirst, 3);
    for (int j : focusLast(static_cast<int>(items.size()), mFocusIdx)) {
        IconMenuItem* item = items[j];
        bool slot = j == mFocusIdx;
        int x = j >= mFocusIdx ? xo + 450 * j : xo + 450 * j + size - 400;
        bool focusPair = slot && mFocused;
        SDL_Rect box = slot ? SDL_Rect{x, y, size, size} : SDL_Rect{x, 160, 400, 400};
        renderIn(focusPair ? item->focusbg : item->nofocusbg, box);
        renderIn(item->iconoverlay, box);
        renderIn(focusPair ? item->focusicon : item->nofocusicon, box);
        SDL_Rect labelBox = slot ? SDL_Rect{x, labelY, size, 30} : SDL_Rect{x, 570, 400, 30};
        text(gListFontSubtxt, labelBox, item->label, focusPair ? gListColorTxt : gListColorSubtxt);
    }
}

void IconMenu::drawPlainRow() {
    fitRowPage();
    std::vector<IconMenuItem*> items = visibleItems(*this, mFirst, mColNr);
    for (int j = 0; j < static_cast<int>(items.size()); ++j) {
        IconMenuItem* item = items[j];
        bool focused = mFocused && j == mFocusIdx;
        SDL_Rect cell = {mOriginX + (mCellW + mGapX) * j, mOriginY, mCellW, mCellH};
        KavlonSurface* bg = focused ? item->focusbg : item->nofocusbg;
        KavlonSurface* icon = focused ? item->focusicon : item->nofocusicon;
        int labelY = -1;
        if (bg) {
            SDL_Rect at = {cell.x, cell.y + (mCellH - bg->getHeight()) / 2, bg->getWidth(), bg->getHeight()};
            renderIn(bg, at);
            labelY = at.y + mCellH + 20;
        }
        for (KavlonSurface* picture : {item->iconoverlay, icon}) {
            if (!picture)
                continue;
            renderCentred(picture, cell);
            if (labelY < 0)
                labelY = cell.y + (mCellH - picture->getHeight()) / 2 + mCellH + 30;
        }
        if (labelY < 0)
            labelY = cell.y + mCellH + 30;
        std::string label = item->labelstridx >= 0 ? getLangStr(item->labelstridx) : item->label;
        text(gListFontTxt, {cell.x, labelY, mCellW, 30}, label, focused ? gListColorTxt : gListColorSubtxt);
    }
}
