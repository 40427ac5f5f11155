#include "browser.h"

#include <string.h>

#include <panora/hooks.h>
#include <panora/input.h>
#include <panora/lang.h>
#include <panora/skin.h>
#include <panora/text.h>
#include <panora/textmenu.h>
#include <statora/logger.h>

#include "app.h"
#include "playerwindow.h"
#include "texts.h"

std::atomic<bool> sLoading{false};

namespace {

constexpr int kRowsPerPage = 6;
constexpr int kMarkX = 560;
constexpr int kMarkY = 30;

}  // namespace

bool hasVideoSuffix(const char* name) {
    const char* dot = name ? strrchr(name, '.') : nullptr;
    if (!dot)
        return false;
    for (const char* suffix : videoFileType) {
        if (strcmp(dot, suffix) == 0)
            return true;
    }
    return false;
}

bool file_filter(const char* name, const char*) {
    return hasVideoSuffix(name);
}

TextMenuItem* file_handler(const char* name, const char* path, int kind) {
    if (kind == DIR_ENTRY_FOLDER)
        return new TextMenuItem(name, gIconFolder, new VideoFileAction(path, DIR_ENTRY_FOLDER), true);
    if (kind == DIR_ENTRY_FILE && hasVideoSuffix(name))
        return new TextMenuItem(name, gIconVideo, new VideoFileAction(path, FILE_TYPE_VIDEO), true);
    return nullptr;
}

int VideoFileAction::dowork(void*) {
    if (mFileType == FILE_TYPE_VIDEO) {
        if (mPath.find('.') == std::string::npos) {
            tprintf("openfile_action no suffix %s\n", mPath.c_str());
            return -1;
        }
        pushUserEventWith("Failed to push play SDL event\n", EVENT_PLAY_FILE, nullptr, nullptr);
    } else if (mFileType == DIR_ENTRY_FOLDER) {
        pushUserEventWith("Failed to push SDL event\n", EVENT_CHDIR, const_cast<char*>(mPath.c_str()),
                          nullptr);
    }
    return 0;
}

PlayerFileBrowserMenu::PlayerFileBrowserMenu(const char* baseDir, const char* startDir, PlayerWindow* parent)
    : FileBrowserMenu(baseDir, startDir, "skin/bg-list-f.png", "skin/bg-list-n.png", kRowsPerPage, 0),
      mPlaySurface(LoadKavlonSurface(gThemePath, "./", "skin/show-player.png")),
      mPauseSurface(LoadKavlonSurface(gThemePath, "./", "skin/show-pause.png")),
      mParent(parent) {}

PlayerFileBrowserMenu::~PlayerFileBrowserMenu() {
    delete mPlaySurface;
    delete mPauseSurface;
}

void PlayerFileBrowserMenu::setPlayIndex(int index) {
    mPlayIndex = index;
    const char* dir = getCurrentDir();
    mPlayDir = dir ? dir : "";
}

bool PlayerFileBrowserMenu::checkUserFile() {
    if (gUserFile.empty())
        return false;
    const int count = getListNum();
    for (int i = 0; i < count; ++i) {
        auto* row = static_cast<TextMenuItemProvider*>(getItemByIndex(i));
        auto* action = row ? dynamic_cast<FileAction*>(row->getAction()) : nullptr;
        if (!action || action->mPath != gUserFile)
            continue;
        const int rows = getRows();
        if (i + rows - 1 < count)
            restorePos(i, i, i + rows - 1);
        else
            restorePos(i, count - rows, count - 1);
        return true;
    }
    return false;
}

void PlayerFileBrowserMenu::draw() {
    const int count = getListNum();
    if (count < 1) {
        DrawString(gListFontTxt, getRect(), getLangStr(STRING_NO_FILES), gListColorTxt, 1, false, false);
        return;
    }
    FileBrowserMenu::draw();
    if (!mPlaySurface || mPlayIndex < getFirst() || mPlayIndex > getLast() || mPlayIndex >= count)
        return;
    const char* dir = getCurrentDir();
    if (!mPlayDir.empty() && dir && mPlayDir != dir)
        return;
    const bool playing = mParent && mParent->isPlaying();
    KavlonSurface* mark = playing || !mPauseSurface ? mPlaySurface : mPauseSurface;
    const SDL_Rect& area = getRect();
    SDL_Rect at = {area.x + kMarkX,
                   area.y + (mPlayIndex - getFirst()) * (mItemHeight + mYSpaceInList) + kMarkY,
                   mark->getWidth(), mark->getHeight()};
    mark->render(nullptr, &at, true);
}

int prepare_file_browser_thread(void* data) {
    auto* menu = static_cast<PlayerFileBrowserMenu*>(data);
    menu->LoadDir();
    const bool found = menu->checkUserFile();
    sLoading.store(false);
    if (found)
        pushUserEventWith("Failed to push play SDL event\n", EVENT_PLAY_FILE, nullptr, nullptr);
    return 0;
}
