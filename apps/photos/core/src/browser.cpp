#include "mediaview/browser.h"

#include <statora/keycodes.h>
#include <statora/logger.h>

#include <algorithm>
#include <cstring>

#include "appstart/appstart.h"
#include "mediaview/app.h"
#include "mediaview/options.h"
#include "mediaview/settings.h"
#include "mediaview/skin.h"
#include "mediaview/thumbs.h"
#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/lang.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "panora/utf8.h"

PhotoBrowserWindow* sPhotoBrowserWindow = nullptr;

namespace {

constexpr const char* kFocusedRow = "skin/bg-list-long-a.png";
constexpr const char* kNormalRow = "skin/bg-list-long-n.png";
constexpr int kListRows = 6;
// The room of the focused file's name in the grid's top bar.
constexpr int kFileNameWidth = 860;

KavlonSurface* loadImage(const char* name) {
    return name ? LoadKavlonSurface(gThemePath, "./", name) : nullptr;
}

int browserLoader(void* menu) {
    static_cast<PhotoBrowserMenu*>(menu)->RestoreDir();
    return 0;
}

}  // namespace

// Rows.

PhotoTextMenuItem::PhotoTextMenuItem(const char* label, const char* path, int type, KavlonSurface* icon,
                                     Action* action, bool ownsAction)
    : TextMenuItem(label, icon, action, ownsAction), mPath(path ? path : ""), mType(type) {}

PhotoTextMenuItem::~PhotoTextMenuItem() {
    delete mDisplayRect;
}

KavlonSurface* PhotoTextMenuItem::getLabelIcon() {
    mShowsIcon = false;
    if (isFolder())
        return mLabelIcon;
    KavlonSurface* icon = promoteTexture(gPhotoListThumbCache, gPhotoListThumbSurfaceCache, mPath);
    if (!icon) {
        retrieveSurface(mPath);
        return mLabelIcon;
    }
    if (!mDisplayRect) {
        const MediaProfile& profile = mediaProfile();
        int w = profile.listIconShownW, h = profile.listIconShownH;
        mDisplayRect = new SDL_Rect{icon->getWidth() > w ? (icon->getWidth() - w) / 2 : 0,
                                    icon->getHeight() > h ? (icon->getHeight() - h) / 2 : 0, w, h};
    }
    mShowsIcon = true;
    return icon;
}

SDL_Rect* PhotoTextMenuItem::getLabelIconDisplayRect() {
    return mShowsIcon ? mDisplayRect : nullptr;
}

int PhotoFileAction::dowork(void*) {
    if (mFileType == kFolderRow) {
        // The row's own text, which lives as long as the row.
        pushUserEventWith("Failed to push SDL event\n", EVENT_CHDIR, const_cast<char*>(mPath.c_str()),
                          nullptr);
        return 0;
    }
    if (mPath.find('.') == std::string::npos) {
        tprintf("openfile_action no suffix %s\n", mPath.c_str());
        return -1;
    }
    if (mediaProfile().openFile) {
        if (KavlonWindow* window = mediaProfile().openFile(mPath, sPhotoBrowserWindow)) {
            window->init();
            gUIWindows.push_back(window);
        }
    }
    return 0;
}

// The menu.

PhotoBrowserMenu::PhotoBrowserMenu(const char* base, const char* start)
    : FileBrowserMenu(base, start, kFocusedRow, kNormalRow, kListRows, 0) {
    const MediaProfile& profile = mediaProfile();
    mGridLayout = new GridLayoutManager(profile.grid);
    mGridFolderIcon = loadImage(profile.gridFolder);
    mGridPhotoIcon = loadImage(profile.gridDefault);
    mGridSelectedBG = loadImage(profile.gridSelected);
    mGridNormalBG = loadImage(profile.gridNormal);
    if (profile.menuOpened)
        profile.menuOpened();
}

PhotoBrowserMenu::~PhotoBrowserMenu() {
    delete mGridLayout;
    delete mGridFolderIcon;
    delete mGridPhotoIcon;
    delete mGridSelectedBG;
    delete mGridNormalBG;
    // The rows belong to the file browser's cache, which deletes them.
    if (mediaProfile().menuClosed)
        mediaProfile().menuClosed();
}

void PhotoBrowserMenu::syncGrid() {
    if (mGridReset.exchange(false))
        mGridLayout->setLayoutParams(getListNum(), 0, 0);
}

void PhotoBrowserMenu::RestoreDir() {
    mLoaded = false;
    LoadDir();
    mGridReset = true;
    mLoaded = true;
}

int PhotoBrowserMenu::getCount() {
    return getListNum();
}

int PhotoBrowserMenu::getPos() {
    return getCurrentPos();
}

PhotoTextMenuItem* PhotoBrowserMenu::rowAt(int index) {
    auto* row = static_cast<TextMenuItemProvider*>(getItemByIndex(index));
    return dynamic_cast<PhotoTextMenuItem*>(row);
}

void PhotoBrowserMenu::setGridMode(bool grid, int pos) {
    syncGrid();
    gListMode = grid ? GRID_MODE : LIST_MODE;
    int count = getListNum();
    int cols = mGridLayout->mCol;
    if (grid) {
        int cursor = pos < 0 ? getCurrentPos() : pos;
        mGridLayout->setLayoutParams(count, cursor - cursor % cols, cursor);
        return;
    }
    int total, pageStart, cursor, perPage;
    mGridLayout->getLayouParams(total, pageStart, cursor, perPage);
    if (pos >= 0)
        cursor = pos;
    restorePos(cursor, cursor, std::min(cursor + kListRows - 1, count - 1));
}

void PhotoBrowserMenu::updateCurrentPos(int i) {
    syncGrid();
    int count = getListNum();
    if (i < 0 || i >= count)
        return;
    mGridLayout->setLayoutParams(count, i - i % mGridLayout->mCol, i);
    restorePos(i, i, std::min(i + kListRows - 1, count - 1));
    tprintf("updateCurrentPos to %d %d\n", i, getCurrentPos());
}

PhotoTextMenuItem* PhotoBrowserMenu::step(int direction, const char* log) {
    int count = getListNum();
    for (int taken = 0; taken < count; ++taken) {
        int from = getCurrentPos();
        int candidate = ((from + direction) % count + count) % count;
        updateCurrentPos(candidate);
        tprintf(log, from, candidate, getCurrentPos());
        PhotoTextMenuItem* row = rowAt(candidate);
        if (row && !row->isFolder())
            return row;
    }
    return nullptr;
}

PhotoTextMenuItem* PhotoBrowserMenu::nextItem() {
    return step(1, "nextItem %d -> (%d, %d)\n");
}

PhotoTextMenuItem* PhotoBrowserMenu::previousItem() {
    return step(-1, "previousItem %d -> (%d, %d)\n");
}

void PhotoBrowserMenu::handleFileRemoved() {
    syncGrid();
    if (mCurrentItems) {
        for (const std::string& removed : sRemovedFiles) {
            for (auto it = mCurrentItems->begin(); it != mCurrentItems->end();) {
                auto* row = dynamic_cast<PhotoTextMenuItem*>(static_cast<TextMenuItemProvider*>(*it));
                if (row && !row->isFolder() && row->mPath == removed) {
                    delete row;
                    it = mCurrentItems->erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    sRemovedFiles.clear();
    int count = getListNum();
    if (count == 0) {
        mGridLayout->setLayoutParams(0, 0, 0);
        mCursor = mFirst = mLast = 0;
        return;
    }
    int total, pageStart, cursor, perPage;
    mGridLayout->getLayouParams(total, pageStart, cursor, perPage);
    if (cursor >= count) {
        cursor = count - 1;
        // The last page that still shows the cursor, starting on a row.
        int cols = mGridLayout->mCol;
        pageStart = std::max(0, cursor - (perPage - 1));
        pageStart = (pageStart + cols - 1) / cols * cols;
    }
    mGridLayout->setLayoutParams(count, pageStart, cursor);
    int selected = std::min(getCurrentPos(), count - 1);
    int first = getFirst(), last = getLast();
    if (last >= count) {
        last = count - 1;
        first = std::max(0, last - (kListRows - 1));
    }
    selected = std::clamp(selected, first, last);
    restorePos(selected, first, last);
}

int PhotoBrowserMenu::eventHandling() {
    syncGrid();
    int code = FileBrowserMenu::eventHandling();
    const bool grid = gListMode == GRID_MODE;
    if (grid && code != 0) {
        int count = getListNum();
        if (code == EVENT_CHDIR) {
            int cursor = getCurrentPos();
            mGridLayout->setLayoutParams(count, cursor - cursor % mGridLayout->mCol, cursor);
        } else {
            mGridLayout->handleEvent(code);
            if (code == KEY_UP || code == KEY_DOWN || code == KEY_LEFT || code == KEY_RIGHT ||
                code == KEY_HOTKEY1 || code == KEY_HOTKEY2) {
                int cursor = mGridLayout->mCurrentPos;
                restorePos(cursor, cursor, std::min(cursor + kListRows - 1, count - 1));
            }
        }
    }
    switch (code) {
        case KEY_MENU_KEY: {
            PhotoTextMenuItem* row = rowAt(getCurrentPos());
            popupMenu(row ? row->mPath : std::string(), row && !row->isFolder());
            break;
        }
        case EVENT_FILE_REMOVED:
            handleFileRemoved();
            break;
        case KEY_SELECT_COIN:
            setGridMode(!grid, -1);
            break;
        case KEY_LEFT:
        case KEY_HOTKEY1:
            if (!grid)
                pageUp();
            break;
        case KEY_RIGHT:
        case KEY_HOTKEY2:
            if (!grid)
                pageDown();
            break;
        case STACK_CLOSE:
            return STACK_QUIT;
        default:
            break;
    }
    return code;
}

void PhotoBrowserMenu::draw() {
    syncGrid();
    int count = getListNum();
    if (count == 0) {
        DrawString(gListFontTxt, getRect(), getLangStr(STRING_NO_FILES), gListColorTxt, 1, false, false);
        return;
    }
    if (gListMode != GRID_MODE || !mGridLayout) {
        FileBrowserMenu::draw();
        return;
    }
    const MediaProfile& profile = mediaProfile();
    int total, pageStart, cursor, perPage;
    mGridLayout->getLayouParams(total, pageStart, cursor, perPage);
    for (int i = pageStart; i < pageStart + perPage && i < count; ++i) {
        SDL_Rect rect;
        PhotoTextMenuItem* row = rowAt(i);
        if (!row || mGridLayout->getGridRect(i, rect) != 0)
            continue;
        if (profile.paintCell)
            profile.paintCell(*this, GridCell{i, rect, row, i == cursor});
    }
    SDL_Rect focused;
    bool onPage = mGridLayout->getGridRect(cursor, focused) == 0;
    if (profile.afterCells)
        profile.afterCells(*this, onPage ? &focused : nullptr);
    drawListNumAtStatBar(cursor + 1, count);
    // Cut so that a long name leaves the title on its left alone.
    if (PhotoTextMenuItem* row = rowAt(cursor)) {
        std::string name = fitLabel(gNavFont, fileNameOf(row->mPath), kFileNameWidth);
        DrawString(gNavFont, SDL_Rect{1260, 14, 0, 0}, name.c_str(), gNavColorTxt, 2, false, false);
    }
}

// Cells.

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int getTruncateLen2(TTF_Font* font, const char* text, int unused, int width) {
    // The toolkit measures code points by their 32-bit glyph metrics.
    return getTruncateLen(font, text, unused, width);
}

std::string fitLabel(TTF_Font* font, const std::string& text, int width) {
    int kept = getTruncateLen2(font, text.c_str(), 0, width);
    if (kept <= 0)
        return text;
    return text.substr(0, utf8Offset(text.c_str(), static_cast<size_t>(kept))) + "...";
}

void paintCroppedCell(PhotoBrowserMenu& menu, const GridCell& cell) {
    SDL_Rect at = {cell.rect.x, cell.rect.y, 0, 0};
    if (cell.row->isFolder()) {
        if (menu.mGridFolderIcon)
            menu.mGridFolderIcon->render(nullptr, &at, true);
        SDL_Rect band = {cell.rect.x, cell.rect.y + cell.rect.h - 20, cell.rect.w, 20};
        std::string name = fitLabel(gListFontSubtxt, fileNameOf(cell.row->mPath), cell.rect.w);
        DrawString(gListFontSubtxt, band, name.c_str(), gListColorTxt, 1, false, false);
        return;
    }
    KavlonSurface* thumb = promoteTexture(gPhotoThumbCache, gPhotoThumbSurfaceCache, cell.row->mPath);
    if (!thumb) {
        if (menu.mGridPhotoIcon)
            menu.mGridPhotoIcon->render(nullptr, &at, true);
        retrieveSurface(cell.row->mPath);
        return;
    }
    // The middle of the thumbnail where it is larger than the cell.
    int tw = thumb->getWidth(), th = thumb->getHeight();
    SDL_Rect part = {tw > cell.rect.w ? (tw - cell.rect.w) / 2 : 0,
                     th > cell.rect.h ? (th - cell.rect.h) / 2 : 0, std::min(tw, cell.rect.w),
                     std::min(th, cell.rect.h)};
    SDL_Rect into = cell.rect;
    thumb->render(&part, &into);
}

void drawFocusFrameCentred(PhotoBrowserMenu& menu, const SDL_Rect* focusedCell) {
    if (!focusedCell || !menu.mGridSelectedBG)
        return;
    KavlonSurface* frame = menu.mGridSelectedBG;
    SDL_Rect at = {focusedCell->x + (focusedCell->w - frame->getWidth()) / 2,
                   focusedCell->y + (focusedCell->h - frame->getHeight()) / 2, 0, 0};
    frame->render(nullptr, &at, true);
}

// The window.

PhotoBrowserWindow::PhotoBrowserWindow(const char* startDir)
    : KavlonWindow(STRING_PHOTOVIEWER, WIN_PHOTO_BROWSER_WINDOW), mMenu(gUserPath.c_str(), startDir) {
    mMenu.setDrawNum(false);
    gListNumOfStatBarOffsetY = 679;
    sPhotoBrowserWindow = this;
}

PhotoBrowserWindow::~PhotoBrowserWindow() {
    if (mLoader)
        SDL_WaitThread(mLoader, nullptr);
    if (sPhotoBrowserWindow == this)
        sPhotoBrowserWindow = nullptr;
}

void PhotoBrowserWindow::init() {
    if (mLoader)
        return;
    mLoader = SDL_CreateThread(browserLoader, "rombrowser", &mMenu);
    if (!mLoader)
        tprintf("rombrowser thread fail: %s\n", SDL_GetError());
}

void PhotoBrowserWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    if (gListMode == GRID_MODE) {
        DrawString(gNavFont, SDL_Rect{110, 14, 0, 0}, getTitle(), gNavColorTxt, 0, false, false);
        if (gIconBack) {
            SDL_Rect at = {20, 4, 0, 0};
            gIconBack->render(nullptr, &at, true);
        }
    } else {
        drawNavBar(0);
    }
    drawStatBar(8);
    mMenu.draw();
    appstart::keepFrame();
}
