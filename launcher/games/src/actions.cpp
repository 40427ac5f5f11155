// The actions of game, folder, application and port rows.
#include <string>

#include <panora/textmenu.h>
#include <statora/logger.h>

#include "portico/dialogs.h"
#include "portico/games/detail.h"
#include "portico/games/launch.h"
#include "portico/lists.h"
#include "portico/window.h"

EmuAction::EmuAction(EmuItem* emu, const char* label, const char* rompath, const char* imgpath, int type,
                     bool gameFlag, int folderType, int launchIndex)
    : Action(type),
      mEmu(emu),
      mImgPath(imgpath ? imgpath : ""),
      mRomPath(rompath ? rompath : ""),
      mLabel(label ? label : ""),
      mGameFlag(gameFlag),
      mFolderType(folderType),
      mLaunchIndex(launchIndex) {}

int EmuAction::dowork(void*) {
    if (mFolderType != 0) {
        // The second-level list window comes with the ROM lists.
        tprintf("load dir %s, %s\n", mLabel.c_str(), mFolderName.c_str());
        return 0;
    }
    if (mWinType == 23 || mWinType == 46)
        return emu_loadrom_internal(mLabel.c_str(), mEmu, mRomPath.c_str(), mImgPath.c_str(), mWinType,
                                    nullptr, mLaunchIndex);
    return defemu_loadrom_internal(mLabel.c_str(), mRomPath.c_str(), mImgPath.c_str(), mWinType, nullptr, "",
                                   "", "");
}

LaunchListGeometry launchListGeometry(int count) {
    LaunchListGeometry out;
    out.rows = count < 8 ? count : 8;
    const int height = 60 * out.rows;
    out.rect = SDL_Rect{338, (720 - height) / 2, 604, height};
    out.background = "skin/bg-menu-0" + std::to_string(out.rows + 1) + ".png";
    return out;
}

int EmuAction::dowork2(void*) {
    if (mFolderType != 0 || !mEmu)
        return 0;
    tprintf("mItem->launchlist.size()=%d\n", static_cast<int>(mEmu->launchlist.size()));
    if (mEmu->launchlist.empty())
        return 0;
    auto* menu = new portico::TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    menu->setXOffset(20);
    for (size_t i = 0; i < mEmu->launchlist.size(); ++i) {
        auto* choice = new EmuAction(mEmu, mLabel.c_str(), mRomPath.c_str(), mImgPath.c_str(), mWinType,
                                     false, 0, static_cast<int>(i));
        menu->insertItem(new TextMenuItem(mEmu->launchlist[i].name.c_str(), nullptr, choice, true));
    }
    LaunchListGeometry geometry = launchListGeometry(static_cast<int>(mEmu->launchlist.size()));
    menu->updateRectAndNum(geometry.rect, geometry.rows);
    auto* popup = new PopUpWindow(-1, menu, geometry.background.c_str());
    if (!popup->snapshot())
        popup->init();
    portico::pushWindow(popup);
    return 0;
}

int EmuAction::showdetail(void* row, int index) {
    if (!mGameFlag)
        return -1;
    auto* item = static_cast<TextMenuItem*>(row);
    auto* window = new GameDetailWindow(item ? item->getLabel().c_str() : mLabel.c_str(), mRomPath.c_str(),
                                        mImgPath.c_str(), index, mWinType, item && item->isFavourite());
    window->init();
    if (mEmu) {
        window->mBackground = mEmu->background;
        window->mThemeColor = mEmu->themecolor;
        window->mEffectSh = mEmu->effectsh;
    }
    portico::pushWindow(window);
    return 0;
}

bool EmuAction::showmenu() {
    return mFolderType == 0;
}

int AppAction::dowork(void*) {
    return loadapp_internal(mApp, mWinType);
}

int AppAction::showdetail(void*, int) {
    return -1;
}

bool AppAction::showmenu() {
    return true;
}
