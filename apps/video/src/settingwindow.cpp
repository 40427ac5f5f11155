#include "settingwindow.h"

#include <stdio.h>

#include <appstart/appstart.h>
#include <panora/dialog.h>
#include <panora/hooks.h>
#include <panora/input.h>
#include <panora/lang.h>
#include <panora/skin.h>
#include <statora/logger.h>

#include "playerwindow.h"
#include "texts.h"

namespace {

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

}  // namespace

bool AspectRatioHandler::changeValue(int key) {
    int ratio = gPlayerAspectRatio;
    if (ratio < RATIO_DEFAULT || ratio > RATIO16_9) {
        ratio = RATIO_DEFAULT;
    } else if (key == KEY_RIGHT) {
        ratio = (ratio + 1) % 3;
    } else if (key == KEY_LEFT) {
        ratio = (ratio + 2) % 3;
    }
    gPlayerAspectRatio = static_cast<PLAYER_ASPECT_RATIO>(ratio);
    return true;
}

bool AspectRatioHandler::saveValue() {
    return true;
}

const char* AspectRatioHandler::getShowValue() {
    switch (gPlayerAspectRatio) {
        case RATIO4_3:
            return getLangStr(STRING_RATIO_4_3);
        case RATIO16_9:
            return getLangStr(STRING_RATIO_16_9);
        default:
            return getLangStr(STRING_RATIO_DEFAULT);
    }
}

AudioTrackHandler::AudioTrackHandler(int maxTrack) : mMaxTrack(maxTrack) {
    tprintf("AudioTrackHandler max track %d\n", maxTrack);
}

bool AudioTrackHandler::changeValue(int key) {
    if (key == KEY_LEFT && gAudioTrack > 0)
        --gAudioTrack;
    else if (key == KEY_RIGHT && gAudioTrack < mMaxTrack - 1)
        ++gAudioTrack;
    return true;
}

bool AudioTrackHandler::saveValue() {
    return true;
}

const char* AudioTrackHandler::getShowValue() {
    snprintf(mDispBuf, sizeof mDispBuf, "%s %d", getLangStr(STRING_AUDIOTRACK), gAudioTrack);
    return mDispBuf;
}

int QuitDialogAction::dowork(void*) {
    add2PopupList(new DialogWindow(STRING_MEDIAPLAYER, STRING_QUIT_PROMPT, false,
                                   new QuitAction(mPlayer, mCurrentDir), nullptr));
    return STACK_CLOSE_LAST;
}

PlayerSettingWindow::PlayerSettingWindow(KavlonPlayer* player, const char* currentFolder,
                                         PlayerWindow* parent)
    : KavlonWindow(STRING_SETTING, -1),
      mLeftArrowF(loadImage("skin/ic-left-arrow-a.png")),
      mLeftArrowN(loadImage("skin/ic-left-arrow-n.png")),
      mRightArrowF(loadImage("skin/ic-right-arrow-a.png")),
      mRightArrowN(loadImage("skin/ic-right-arrow-n.png")),
      mTextBG(loadImage("skin/bg-setting-textfield.png")),
      mSelBG(loadImage("skin/bg-list-long-a.png")),
      mNormalBG(loadImage("skin/bg-list-long-n.png")),
      mPlayer(player),
      mParentWindow(parent),
      mOldAspectRatio(gPlayerAspectRatio),
      mOldRotation(gPlayerRotation),
      mOldSpeed(gPlayerSpeed) {
    gAudioTrack = player->getAudioTrack();
    mMenu.insertSettingItem(new SettingItem(mSelBG, mNormalBG, STRING_QUIT, nullptr,
                                            new QuitDialogAction(player, currentFolder)));
    mMenu.insertSettingItem(new SettingValueItem(mSelBG, mNormalBG, mLeftArrowF, mLeftArrowN, mRightArrowF,
                                                 mRightArrowN, mTextBG, STRING_ASPECT_RATIO, nullptr,
                                                 new AspectRatioHandler()));
    mMenu.insertSettingItem(new SettingValueItem(mSelBG, mNormalBG, mLeftArrowF, mLeftArrowN, mRightArrowF,
                                                 mRightArrowN, mTextBG, STRING_AUDIOTRACK, nullptr,
                                                 new AudioTrackHandler(player->getAudioTrackNum())));
}

PlayerSettingWindow::~PlayerSettingWindow() {
    mMenu.clearItemList();
    for (KavlonSurface* image :
         {mLeftArrowF, mLeftArrowN, mRightArrowF, mRightArrowN, mTextBG, mSelBG, mNormalBG})
        delete image;
    if (gPlayerAspectRatio != mOldAspectRatio && mParentWindow)
        setPlayerDisplayRect(mParentWindow->isFullscreen(), mPlayer);
    if (mPlayer->getAudioTrack() != gAudioTrack) {
        tprintf("set audio track %d\n", gAudioTrack);
        mPlayer->switchAudio(gAudioTrack);
    }
}

int PlayerSettingWindow::eventHandling() {
    return mMenu.eventHandling();
}

void PlayerSettingWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    mMenu.draw();
    appstart::keepFrame();
}

void PlayerSettingWindow::quit() {}

void PlayerSettingWindow::init() {}

void PlayerSettingWindow::saveState(cJSON*) {}

int PlayerSettingWindow::restoreState(cJSON*) {
    return 0;
}

void PlayerSettingWindow::refresh() {}
