#include <panora/hooks.h>
#include <panora/resources.h>
#include <panora/skin.h>

#include "farglass/frames.h"
#include "farglass/moonlight.h"
#include "farglass/settings.h"
#include "farglass/strings.h"

namespace {

KavlonSurface* load(const char* name) {
    return LoadKavlonSurface(gThemePath, kPanoraResourceDir, name);
}

}  // namespace

MoonlightSettingWindow::MoonlightSettingWindow() : KavlonWindow(STRING_SETTING, -1) {
    mLeftArrowN = load("skin/ic-left-arrow-n.png");
    mRightArrowN = load("skin/ic-right-arrow-n.png");
    mTextBG = load("skin/bg-setting-textfield.png");
    mLeftArrowF = load("skin/ic-left-arrow-a.png");
    mRightArrowF = load("skin/ic-right-arrow-a.png");
    mNormalBG = load("skin/bg-list-long-n.png");
    mSelBG = load("skin/bg-list-long-a.png");
    mMenu.insertSettingItem(
        new SettingItem(mSelBG, mNormalBG, STRING_CHANGE_IP, nullptr, new OpenImeWindowAction()));
    struct Row {
        int label;
        ValueHandler* handler;
    };
    const Row rows[] = {{STRING_RESOLUTION, new ResolutionHandler()},
                        {STRING_FRAMERATE, new FpsHandler()},
                        {STRING_BITRATE, new BitrateHandler()}};
    for (const Row& row : rows)
        mMenu.insertSettingItem(new SettingValueItem(mSelBG, mNormalBG, mLeftArrowF, mLeftArrowN,
                                                     mRightArrowF, mRightArrowN, mTextBG, row.label, nullptr,
                                                     row.handler));
}

MoonlightSettingWindow::~MoonlightSettingWindow() {
    // The rows go first: they save through their handlers.
    mMenu.clearItemList();
    for (KavlonSurface* image :
         {mLeftArrowF, mLeftArrowN, mRightArrowF, mRightArrowN, mTextBG, mSelBG, mNormalBG})
        delete image;
}

void MoonlightSettingWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    mMenu.draw();
    keepFrameOf("settings");
}
