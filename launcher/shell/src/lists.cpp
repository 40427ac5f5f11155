// The launcher's lists: its family of the toolkit's lists (key table, input,
// boost, strings, skin), the program layer's list functions, and the parts
// of a row and of the screen that only the launcher's lists draw.
#include "portico/lists.h"

#include <iterator>

#include <panora/hooks.h>
#include <statora/logger.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/showconf.h"
#include "portico/theme.h"
#include "portico/window.h"

int gListNumOfStatBarOffsetY = 671;

namespace portico {

namespace {

// The launcher's language strings of a list.
constexpr int kEmptyListText = 144;  // "None"
constexpr int kLoadingText = 76;     // "Loading"

constexpr ListKeyRow kLauncherListKeys[] = {
    {KEY_A, ListStep::Confirm, true, STACK_CLOSE},
    {KEY_B, ListStep::Back, true, STACK_CLOSE},
    {KEY_X, ListStep::XSelect, true, 0},
    {KEY_Y, ListStep::Select, false, 0},
    {KEY_UP, ListStep::Up, true, -1},
    {KEY_DOWN, ListStep::Down, true, -1},
    {KEY_LEFT, ListStep::SidePageUp, true, STACK_LIST_LEFT_EDGE},
    {KEY_RIGHT, ListStep::SidePageDown, true, STACK_LIST_RIGHT_EDGE},
    {KEY_HOTKEY1, ListStep::ShoulderPageUp, true, -1},
    {KEY_HOTKEY2, ListStep::ShoulderPageDown, true, -1},
    // Handed to the window as they are.
    {KEY_START, ListStep::Pass, false, 0},
    {KEY_SELECT_COIN, ListStep::Pass, false, 0},
    {KEY_MENU_KEY, ListStep::Pass, false, 0},
    {KEY_HOTKEY3, ListStep::Pass, false, 0},
    {KEY_HOTKEY4, ListStep::Pass, false, 0},
    {EVENT_REFRESH, ListStep::Pass, false, 0},
    {EVENT_MARKET_REFRESH, ListStep::Pass, false, 0},
    {EVENT_SDCARD_MOUNTED, ListStep::Pass, false, 0},
    {EVENT_SDCARD_UMOUNTED, ListStep::Pass, false, 0},
    {EVENT_EXTUDISK_MOUNTED, ListStep::Pass, false, 0},
    {EVENT_EXTUDISK_UMOUNTED, ListStep::Pass, false, 0},
};

int readLauncherKey() {
    return wait_event(nullptr);
}

ListSkin launcherListSkin() {
    return {gListFontTxt,    gListFontSubtxt, gStatFont,     gListColorSubtxt,        gListColorSeq,
            gHighlightColor, gStatColorTxt,   gListColorTxt, gListNumOfStatBarOffsetY};
}

KavlonSurface* cached(LRUCache& cache, const std::string& key) {
    return static_cast<KavlonSurface*>(cache.get(key));
}

void drawAt(KavlonSurface* image, int x, int y) {
    SDL_Rect to = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &to, false, nullptr);
}

}  // namespace

ListStars::ListStars() {
    reload();
}

ListStars::~ListStars() {
    delete mStar;
    delete mFocusStar;
}

void ListStars::reload() {
    delete mStar;
    delete mFocusStar;
    mStar = LoadKavlonSurface(gThemePath, kStarImage);
    mFocusStar = LoadKavlonSurface(gThemePath, kStarImage);
}

void ListStars::draw(bool focusedRow, int right, int rowY, int rowHeight) {
    KavlonSurface* mark = focusedRow ? mFocusStar : mStar;
    if (mark)
        drawAt(mark, right - mark->getWidth() - kStarGap, rowY + (rowHeight - mark->getHeight()) / 2);
}

void drawGameImage(::TextMenuDrawer& list, LRUCache& icons, int index, TextMenuItemProvider* item, int rowY,
                   SDL_Rect& textBox) {
    const std::string path = list.getThemePath(item, index);
    const std::string key = path.empty() ? kDefaultGameImage : path;
    KavlonSurface* image = cached(icons, key);
    if (!image) {
        image =
            LoadKavlonSurfaceSpecSized(path.c_str(), kGameImageSize, kGameImageSize, kDefaultGameImage, true);
        if (image)
            icons.put(key, image);
    }
    if (image)
        drawAt(image, textBox.x, rowY + (list.mItemHeight - image->getHeight()) / 2);
    // The text starts 110 px after the image's box and gives up its width.
    textBox.x += kGameImageSize + 20;
    textBox.w -= kGameImageSize;
}

void drawPreview(::TextMenuDrawer& list, LRUCache& previews) {
    const int cursor = list.getCurrentPos();
    auto* item = static_cast<TextMenuItemProvider*>(list.getItemByIndex(cursor));
    const std::string path = list.getThemePath(item, cursor);

    const bool folder = item && icon_folder && item->getLabelIcon() == icon_folder;
    const char* frameName = folder ? kFolderPreviewFrame : kGamePreviewFrame;
    KavlonSurface* frame = cached(previews, frameName);
    if (!frame && (frame = LoadKavlonSurface(gThemePath, frameName)))
        previews.put(frameName, frame);
    if (frame)
        drawAt(frame, kPreviewFrameAt.x, kPreviewFrameAt.y);

    if (path.empty())
        return;
    KavlonSurface* picture = cached(previews, path);
    if (!picture) {
        // The file itself, fitted into the box with its proportions (as
        // loaded when it has the box's size).
        picture = LoadKavlonSurfaceSpecSizedFrom(kPorticoResourceDir, path.c_str(), kPreviewBox.w,
                                                 kPreviewBox.h, nullptr, false, true);
        if (!picture)
            return;
        previews.put(path, picture);
    }
    drawAt(picture, kPreviewBox.x + (kPreviewBox.w - picture->getWidth()) / 2,
           kPreviewBox.y + (kPreviewBox.h - picture->getHeight()) / 2);
}

template class LauncherList<::TextMenuDrawer>;
template class LauncherList<::TextMenu>;

}  // namespace portico

const ListFamily& listFamily() {
    static const ListFamily sFamily = {
        portico::readLauncherKey,
        touchBoostFps,
        portico::kLauncherListKeys,
        std::size(portico::kLauncherListKeys),
        ListStep::Unhandled,
        portico::STACK_ICON_EDGE,
        getLangStr,
        portico::launcherListSkin,
        kPorticoResourceDir,
        portico::kLoadingText,
        portico::kEmptyListText,
        portico::kFocusRowBg,
        portico::kNormalRowBg,
    };
    return sFamily;
}

void drawListText(TTF_Font* font, SDL_Rect rect, const char* text, SDL_Color colour, int align, bool shadow,
                  const char* keyword, const char* pinyin, const char* originalPinyin, const char* fileName) {
    drawHighlightedText(gHighlightColor, font, rect, text, colour, align, shadow, keyword, pinyin,
                        originalPinyin, fileName);
}

int drawListNumAtStatBar(int current, int total) {
    return drawListCounter(portico::launcherListSkin(), current, total);
}

int DeleteRomAction::dowork(void*) {
    tprintf("removerom_action menu %p, pos %d\n", static_cast<void*>(mMenu), mPos);
    if (mMenu)
        mMenu->removeItem(mPos);
    return portico::STACK_CLOSE;
}
