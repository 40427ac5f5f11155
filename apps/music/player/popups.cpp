#include "popups.h"

#include <statora/flagfile.h>
#include <statora/logger.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "client.h"
#include "config.h"
#include "panora/dialog.h"
#include "panora/hooks.h"
#include "panora/skin.h"
#include "panora/surface.h"
#include "panora/textmenu.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

constexpr char kBtAudioFlag[] = "/tmp/btdev_addr";

KavlonSurface* loadImage(const char* name) {
    return LoadKavlonSurface(gThemePath, "./", name);
}

}  // namespace

void pushPlayerWindow(KavlonWindow* window) {
    (gWinList ? *gWinList : gUIWindows).push_back(window);
}

SDL_Rect contextMenuArea(int rows) {
    const int h = 50 * rows + 54;
    return {338, 360 - h / 2, 604, h};
}

void openContextMenu(int (*playPause)(void*), void* playPauseArg) {
    auto* menu = new TextMenu("skin/bg-menu-item.png", nullptr, 6, 0);
    menu->setXOffset(20);
    menu->setDrawTextInCenter(true);
    menu->setDrawNum(false);
    menu->setDrawThumb(false);
    menu->setDrawStatNum(false);
    auto addRow = [menu](int label, int (*work)(void*), void* param) {
        auto* row = new TextMenuItem(nullptr, nullptr, new GeneralAction(0, work, param), true);
        row->mLabelIndex = label;
        menu->insertItem(row);
    };
    if (!statora::flagExists(kBtAudioFlag))
        addRow(STR_BACKGROUND_PLAY, quit_player, nullptr);
    addRow(STR_STOP_AND_QUIT, stop_quit_player, nullptr);
    addRow(STR_PLAY_PAUSE, playPause, playPauseArg);
    addRow(STR_MUSIC_INFORMATION, popup_info_window, nullptr);
    addRow(STR_SETTINGS, popup_setting_window, nullptr);
    SDL_Rect area = contextMenuArea(menu->getListNum());
    menu->updateRectAndNum(area, menu->getListNum());
    auto* popup = new PopUpWindow(STR_MUSIC_INFORMATION, menu, "skin/bg-menu-06.png");
    popup->FloatWindow::init();
    pushPlayerWindow(popup);
}

int popup_setting_window(void*) {
    add2PopupList(new MusicSettingWindow);
    return STACK_CLOSE_LAST;
}

int popup_info_window(void*) {
    const PlayingState now = playingState();
    if (now.filename.empty() || (now.status != "playing" && now.status != "paused"))
        return STACK_CLOSE;
    add2PopupList(new MusicInfoWindow);
    return STACK_CLOSE_LAST;
}

VolumeValueHandler::VolumeValueHandler() : mLevel(std::clamp(gMusicVolume / 10, 0, 10)) {}

bool VolumeValueHandler::changeValue(int key) {
    if (key == KEY_LEFT && mLevel > 0)
        --mLevel;
    else if (key == KEY_RIGHT && mLevel <= 9)
        ++mLevel;
    gMusicVolume = mLevel * 10;
    if (gMusicVolume > 0) {
        music::setvolume(gMusicVolume);
        tprintf("volume handler setvolume %d\n", gMusicVolume);
    } else {
        music::setvolume(1);
        tprintf("volume handler setvolume 1\n");
    }
    savePlayerConfig();
    return true;
}

const char* VolumeValueHandler::getShowValue() {
    snprintf(mShown, sizeof mShown, "%d/10", gMusicVolume / 10);
    return mShown;
}

bool SettingSwitch::setValue(bool on) {
    mSetting = on;
    savePlayerConfig();
    return true;
}

CoverBackgroundHandler::CoverBackgroundHandler() : SettingSwitch(gCoverBackground) {}
VisualizationHandler::VisualizationHandler() : SettingSwitch(gVisualization) {}
BackgroundPlayHandler::BackgroundPlayHandler() : SettingSwitch(gBackgroundPlay) {}

MusicSettingPage::MusicSettingPage(int title)
    : KavlonWindow(title, -1),
      mRowFocused(loadImage("skin/bg-list-long-a.png")),
      mRow(loadImage("skin/bg-list-long-n.png")) {}

MusicSettingPage::~MusicSettingPage() {
    // The rows first: they draw with the images.
    mMenu.clearItemList();
    delete mRowFocused;
    delete mRow;
}

void MusicSettingPage::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    drawStatBar(0);
    mMenu.draw();
}

MusicSettingWindow::MusicSettingWindow()
    : MusicSettingPage(STR_SETTINGS),
      mLeftFocused(loadImage("skin/ic-left-arrow-a.png")),
      mLeftNormal(loadImage("skin/ic-left-arrow-n.png")),
      mRightFocused(loadImage("skin/ic-right-arrow-a.png")),
      mRightNormal(loadImage("skin/ic-right-arrow-n.png")),
      mTextField(loadImage("skin/bg-setting-textfield.png")),
      mOn(loadImage("skin/sw-on.png")),
      mOff(loadImage("skin/sw-off.png")) {
    mMenu.insertSettingItem(new SettingValueItem(mRowFocused, mRow, mLeftFocused, mLeftNormal, mRightFocused,
                                                 mRightNormal, mTextField, STR_VOLUME, nullptr,
                                                 new VolumeValueHandler));
    mMenu.insertSettingItem(new SettingSwitchItem(mRowFocused, mRow, mOn, mOff, STR_COVER_BACKGROUND,
                                                  new CoverBackgroundHandler));
    mMenu.insertSettingItem(
        new SettingSwitchItem(mRowFocused, mRow, mOn, mOff, STR_VISUALIZATION, new VisualizationHandler));
    mMenu.insertSettingItem(
        new SettingSwitchItem(mRowFocused, mRow, mOn, mOff, STR_BACKGROUND_PLAY, new BackgroundPlayHandler));
}

MusicSettingWindow::~MusicSettingWindow() {
    mMenu.clearItemList();
    for (KavlonSurface* image :
         {mLeftFocused, mLeftNormal, mRightFocused, mRightNormal, mTextField, mOn, mOff})
        delete image;
}

MusicInfoWindow::MusicInfoWindow() : MusicSettingPage(STR_MUSIC_INFORMATION) {
    std::string filename, artist, album, genre, year;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        filename = sMusicPlayingStatus.filename;
        artist = sMusicPlayingStatus.artist;
        album = sMusicPlayingStatus.album;
        genre = sMusicPlayingStatus.genre;
        year = sMusicPlayingStatus.year;
    }
    auto addRow = [this](int label, const std::string& value) {
        mMenu.insertSettingItem(new SettingItem(mRowFocused, mRow, label, value.c_str(), nullptr));
    };
    const size_t slash = filename.rfind('/');
    if (slash != std::string::npos)
        addRow(STR_MUSIC_NAME, filename.substr(slash + 1));
    const std::pair<int, const std::string*> tags[] = {
        {STR_ARTIST, &artist}, {STR_ALBUM, &album}, {STR_GENRE, &genre}, {STR_YEAR, &year}};
    for (const auto& [label, value] : tags)
        if (!value->empty())
            addRow(label, *value);
}
