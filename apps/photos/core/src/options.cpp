#include "mediaview/options.h"

#include <statora/langformat.h>
#include <statora/logger.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mediaview/app.h"
#include "mediaview/browser.h"
#include "mediaview/settings.h"
#include "mediaview/settingwin.h"
#include "mediaview/skin.h"
#include "mediaview/thumbdb.h"
#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/lang.h"
#include "panora/textmenu.h"

std::vector<std::string> sRemovedFiles;

namespace {

constexpr int kMenuX = 338, kMenuW = 604;
constexpr int kMenuRowH = 60;
// The menu's height for its rows: 304 for five, 244 for four.
constexpr int menuHeight(int rows) {
    return rows * kMenuRowH + 4;
}

}  // namespace

int FilePathAction::dowork(void*) {
    if (!mDoSth)
        return -1;
    return mDoSth(const_cast<char*>(mPath.c_str()));
}

int DeleteFileAction::dowork(void*) {
    removeFileFromDB(gThumbDB, mPath);
    if (unlink(mPath.c_str()) != 0) {
        tprintf("delete %s failed: %s\n", mPath.c_str(), strerror(errno));
        return STACK_CLOSE;
    }
    sRemovedFiles.push_back(mPath);
    pushUserEventWith("Failed to push SDL event\n", EVENT_FILE_REMOVED, nullptr, nullptr);
    return STACK_CLOSE;
}

int change_list_mode(void*) {
    bool toGrid = gListMode != GRID_MODE;
    // The grid's cursor goes to the list's selection, as the Select key does.
    if (sPhotoBrowserWindow)
        sPhotoBrowserWindow->mMenu.setGridMode(toGrid, -1);
    else
        gListMode = toGrid ? GRID_MODE : LIST_MODE;
    return STACK_CLOSE;
}

int do_nothing(void*) {
    return STACK_CLOSE;
}

int quit_app(void*) {
    return STACK_QUIT;
}

std::string deletePrompt(const std::string& path) {
    char text[512];
    const MediaProfile& profile = mediaProfile();
    const size_t builtin = STRING_DELETE_PROMPT - STRING_PHOTOVIEWER;
    formatTranslated(text, sizeof text, getLangStr(STRING_DELETE_PROMPT),
                     builtin < profile.stringCount ? profile.strings[builtin] : "Delete %s?",
                     pathUnderBase(path).c_str());
    return text;
}

int popup_remove_confirmation(void* path) {
    std::string file = static_cast<const char*>(path);
    auto* dialog = new DialogWindow(getLangStr(STRING_DELETION), deletePrompt(file), false,
                                    new DeleteFileAction(file), nullptr);
    dialog->init();
    add2PopupList(dialog);
    return STACK_CLOSE_LAST;
}

int popup_property_window(void* path) {
    std::string file = static_cast<const char*>(path);
    auto* window = new PhotoPropertyWindow(file);
    window->init();
    add2PopupList(window);
    return STACK_CLOSE_LAST;
}

int popup_setting_window(void*) {
    auto* window = new PhotoSettingWindow();
    window->init();
    add2PopupList(window);
    return STACK_CLOSE_LAST;
}

PopUpWindow* popupMenu(std::string path, bool fileEntries) {
    auto* menu = new TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    menu->setXOffset(20);
    menu->setDrawTextInCenter(true);
    auto add = [&](int label, Action* action) {
        auto* row = new TextMenuItem(nullptr, nullptr, action, true);
        row->mLabelIndex = label;
        menu->insertItem(row);
    };
    add(gListMode != GRID_MODE ? STRING_TO_GRID_MODE : STRING_TO_LIST_MODE,
        new GeneralAction(-1, change_list_mode, nullptr));
    if (fileEntries)
        add(STRING_DELETE_FILE, new FilePathAction(popup_remove_confirmation, path));
    add(STRING_PROPERTY, new FilePathAction(fileEntries ? popup_property_window : do_nothing, path));
    add(STRING_SETTING, new GeneralAction(-1, popup_setting_window, nullptr));
    add(STRING_QUIT, new GeneralAction(-1, quit_app, nullptr));
    menu->setDrawNum(false);
    menu->setDrawThumb(false);
    menu->setDrawStatNum(false);
    int rows = menu->getListNum();
    int h = menuHeight(rows);
    SDL_Rect area = {kMenuX, (720 - h) / 2, kMenuW, h};
    menu->updateRectAndNum(area, rows);
    auto* popup = new PopUpWindow(STRING_PHOTOVIEWER, menu, "skin/bg-menu-06.png");
    popup->init();
    gUIWindows.push_back(popup);
    return popup;
}
