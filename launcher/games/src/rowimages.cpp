// The pictures of game and application rows: what a list of them shows as
// each row's game image and in its preview pane.
#include <string>

#include "portico/games/launch.h"

namespace {

std::string iconOf(const std::string& icontop, const std::string& icon) {
    return icontop.empty() ? icon : icontop;
}

}  // namespace

std::string EmuAction::imagePath() {
    if (mWinType == 3 || mWinType == 47)
        return mEmu ? iconOf(mEmu->icontop, mEmu->icon) : "";
    return mImgPath;
}

std::string AppAction::imagePath() {
    return mApp ? iconOf(mApp->icontop, mApp->icon) : "";
}
