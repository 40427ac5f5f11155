// The launcher's file browser list: its keys, its directory changes on the
// shared directory browser and its rows.
#include "portico/filebrowser.h"

#include <string.h>

#include <panora/inputcore.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include "portico/drawing.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/lists.h"
#include "portico/theme.h"

namespace portico {

namespace {

KavlonSurface* themeImage(const char* name) {
    return LoadKavlonSurface(gThemePath, name);
}

void drawAt(KavlonSurface* image, int x, int y) {
    SDL_Rect to = {x, y, image->getWidth(), image->getHeight()};
    image->render(nullptr, &to, false, nullptr);
}

// getItemByIndex's rows are providers.
TextMenuItemProvider* providerOf(void* row) {
    return static_cast<TextMenuItemProvider*>(row);
}

::FileAction* fileActionOf(void* row) {
    TextMenuItemProvider* item = providerOf(row);
    return item ? dynamic_cast<::FileAction*>(item->getAction()) : nullptr;
}

}  // namespace

FileBrowserMenu::FileBrowserMenu(const char* baseDir)
    : ListMenu(true, listFamily()), mBaseDir(baseDir ? baseDir : "") {
    mShoulderPaging = true;
    mSidePaging = false;
    mFocused = true;
    mTypeIcons = {themeImage("skin/ic-game.png"), themeImage("skin/ic-folder.png")};
    mFileIcon = themeImage("skin/ic-file.png");
    mFocusBg = themeImage("skin/bg-list-long-a.png");
    mNormalBg = themeImage("skin/bg-list-long-n.png");
}

FileBrowserMenu::~FileBrowserMenu() {
    for (KavlonSurface* icon : mTypeIcons) delete icon;
    delete mFileIcon;
    delete mFocusBg;
    delete mNormalBg;
}

void FileBrowserMenu::show(std::vector<void*>* rows) {
    mCurrentItems = rows;
    restorePos(0, 0, kRows - 1);
}

int FileBrowserMenu::LoadDir() {
    show(mDirBrowser.LoadDir(mBaseDir.c_str()));
    return getListNum();
}

int FileBrowserMenu::leaveDir(bool atBaseCloses) {
    if (atBaseCloses && mDirBrowser.isBaseDir())
        return STACK_CLOSE;
    show(mDirBrowser.ParentDir());
    return -1;
}

int FileBrowserMenu::select() {
    void* row = getItemByIndex(mCursor);
    Action* action = row ? providerOf(row)->getAction() : nullptr;
    if (!action)
        return -1;
    int result = action->dowork(row);
    return result < 0 ? -1 : result;
}

// KEY_MENU_KEY 11; A confirms (B while B confirms) and the other goes back,
// X goes back, Y confirms; UP and DOWN move with wrap-around; the redraw and
// storage codes pass to the frame loop; EVENT_CHDIR changes the directory;
// anything else -1.
int FileBrowserMenu::eventHandling() {
    SDL_Event event = {};
    const int code = wait_event(&event);
    const bool swapped = GetKeyShm(&gShmInfo, MONITOR_B_CONFIRM) == 1;
    switch (code) {
        case KEY_MENU_KEY:
            return KEY_MENU_KEY;
        case KEY_A:
            tprintf("a\n");
            return swapped ? leaveDir(true) : select();
        case KEY_B:
            return swapped ? select() : leaveDir(true);
        case KEY_X:
            return leaveDir(true);
        case KEY_Y:
            return select();
        case KEY_UP:
            moveBackward();
            return -1;
        case KEY_DOWN:
            moveForward();
            return -1;
        case EVENT_REFRESH:
        case EVENT_SDCARD_MOUNTED:
        case EVENT_SDCARD_UMOUNTED:
        case EVENT_EXTUDISK_MOUNTED:
        case EVENT_EXTUDISK_UMOUNTED:
            return code;
        case EVENT_CHDIR: {
            if (event.type != SDL_USEREVENT || !event.user.data1)
                return -1;
            const std::string dir = takeDirChange(event);
            tprintf("change dir %s\n", dir.c_str());
            show(mDirBrowser.changeDir(dir.c_str()));
            return -1;
        }
        default:
            return -1;
    }
}

void* FileBrowserMenu::getItemByIndex(int index) {
    if (!mCurrentItems || index < 0 || index >= static_cast<int>(mCurrentItems->size()))
        return nullptr;
    // Rows are TextMenuItems; lists read them as providers.
    return static_cast<TextMenuItemProvider*>(static_cast<TextMenuItem*>((*mCurrentItems)[index]));
}

int FileBrowserMenu::getListNum() {
    return mCurrentItems ? static_cast<int>(mCurrentItems->size()) : 0;
}

KavlonSurface* FileBrowserMenu::iconOf(void* row) const {
    ::FileAction* action = fileActionOf(row);
    KavlonSurface* icon = nullptr;
    if (action && action->mFileType == DIR_ENTRY_FILE &&
        !strstr(action->mPath.c_str(), "/usr/share/zoneinfo"))
        icon = mTypeIcons.size() > 0 ? mTypeIcons[0] : nullptr;
    else if (action && action->mFileType == DIR_ENTRY_FOLDER)
        icon = mTypeIcons.size() > 1 ? mTypeIcons[1] : nullptr;
    return icon ? icon : mFileIcon;
}

void FileBrowserMenu::draw() {
    fitVisibleRange(kRows);
    const int fh = gListFontTxt ? TTF_FontHeight(gListFontTxt) : 0;
    for (int i = mFirst; i <= mLast; ++i) {
        void* row = getItemByIndex(i);
        if (!row)
            continue;
        const int rowY = mRect.y + kRowHeight * (i - mFirst);
        if (KavlonSurface* bg = i == mCursor ? mFocusBg : mNormalBg)
            drawAt(bg, mRect.x, rowY + (kRowHeight - bg->getHeight()) / 2);
        int textX = mRect.x + 30;
        if (KavlonSurface* icon = iconOf(row)) {
            drawAt(icon, textX, rowY + (kRowHeight - icon->getHeight()) / 2);
            textX += icon->getWidth() + 5;
        }
        const std::string label = providerOf(row)->getLabel();
        if (gListFontTxt)
            DrawString(gListFontTxt, SDL_Rect{textX, rowY + (kRowHeight - fh) / 2, mRect.w - 30, kRowHeight},
                       label.c_str(), gListColorTxt, 0, i == mCursor && mShadowFocused, false);
    }
}

}  // namespace portico
