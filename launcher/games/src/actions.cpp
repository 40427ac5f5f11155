// The actions of game, folder, application and port rows.
#include <statora/logger.h>

#include "portico/games/launch.h"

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

int EmuAction::dowork2(void*) {
    return 0;
}

int EmuAction::showdetail(void*, int) {
    return -1;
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
