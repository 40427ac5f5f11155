#include "browser.h"

#include <appstart/appstart.h>
#include <statora/flagfile.h>
#include <statora/logger.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "client.h"
#include "music/item.h"
#include "panora/dialog.h"
#include "panora/hooks.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "playwindow.h"
#include "popups.h"
#include "status.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

constexpr char kSuspendFlag[] = "/tmp/system_suspend";
constexpr char kStayAliveFlag[] = "/tmp/stay_alive";
constexpr char kBtAudioFlag[] = "/tmp/btdev_addr";

// The pause after a play request, so that the service has started the file
// when the play window first reads the status.
constexpr auto kAfterPlayRequest = std::chrono::milliseconds(100);

constexpr SDL_Rect kListArea = {0, 80, 1280, 560};

// The row's path; null for a row that is not a browser row.
const std::string* pathOf(void* row) {
    auto* item = dynamic_cast<MusicTextMenuItem*>(static_cast<TextMenuItemProvider*>(row));
    return item ? &item->mPath : nullptr;
}

}  // namespace

KavlonSurface* MusicTextMenuItem::getLabelIcon() {
    KavlonSurface* state = nullptr;
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        if (sMusicPlayingStatus.filename == mPath) {
            if (sMusicPlayingStatus.status == "playing")
                state = gIsPlaying;
            else if (sMusicPlayingStatus.status == "paused")
                state = gIsPaused;
        }
    }
    return state ? state : mLabelIcon;
}

int MusicFileAction::dowork(void*) {
    if (mFileType == kMusicFolderRow) {
        pushUserEventWith("Failed to push SDL event\n", EVENT_CHDIR, const_cast<char*>(mPath.c_str()),
                          nullptr);
        return 0;
    }
    if (mFileType == kMusicFileRow)
        return playFile();
    return 0;
}

int MusicFileAction::playFile() {
    if (mPath.find('.') == std::string::npos) {
        tprintf("openfile_action no suffix %s\n", mPath.c_str());
        return -1;
    }
    // The file already playing, chosen again: only its play window.
    const bool again = playingStatusText() == "playing" && mPath == sLastPlayPath;
    if (!again && !playInItsFolder(mPath))
        return 0;
    sLastPlayPath = mPath;
    std::this_thread::sleep_for(kAfterPlayRequest);
    gNeedToRefreshIndex = true;
    openPlayWindow(music::PLAY_LIST_DIR, true, false);
    return 0;
}

int QuitAction::dowork(void*) {
    if (statora::flagExists(kBtAudioFlag))
        music::noarg_cmd("stop");
    tprintf("quit mediaplayer\n");
    return STACK_QUIT;
}

MusicBrowserMenu::MusicBrowserMenu(const char* startDir)
    : FileBrowserMenu(gUserPath.c_str(), startDir, "skin/bg-list-long-a.png", "skin/bg-list-long-n.png", 6,
                      0) {}

int MusicBrowserMenu::eventHandling() {
    int code = FileBrowserMenu::eventHandling();
    if (code == KEY_LEFT)
        pageUp();
    else if (code == KEY_RIGHT)
        pageDown();
    return code;
}

void MusicBrowserMenu::draw() {
    if (getListNum() > 0) {
        FileBrowserMenu::draw();
        return;
    }
    DrawString(gListFontTxt, mRect, getLangStr(STR_PUT_MUSIC_FILES), gListColorTxt, 1, false, false);
}

int findRow(FileBrowserMenu& menu, const std::string& path, int first, int last) {
    for (int i = std::max(first, 0); i <= last; ++i) {
        const std::string* rowPath = pathOf(menu.getItemByIndex(i));
        if (rowPath && *rowPath == path)
            return i;
    }
    return -1;
}

int prepare_file_browser_thread(void* arg) {
    auto* menu = static_cast<FileBrowserMenu*>(arg);
    menu->LoadDir();
    const std::string target = !gUserFile.empty() ? gUserFile : playingFileName();
    const int n = menu->getListNum();
    const int i = findRow(*menu, target, 0, n - 1);
    if (i < 0)
        return 0;
    const int rows = menu->getRows();
    if (n <= rows) {
        menu->restorePos(i, 0, n - 1);
    } else {
        const int first = std::max(0, i - rows / 2);
        menu->restorePos(i, first, first + rows - 1);
    }
    return 0;
}

MusicAlbumWindow::MusicAlbumWindow(const char* startDir)
    : KavlonWindow(STR_MUSIC, 0),
      mMenu(startDir),
      mSelectHint(LoadKavlonSurface(gThemePath, "./", "skin/tips-SELECT.png")) {
    SDL_Rect area = kListArea;
    mMenu.setRect(area);
    mMenu.setDrawNum(false);
}

MusicAlbumWindow::~MusicAlbumWindow() {
    waitForLoader();
    delete mSelectHint;
}

void MusicAlbumWindow::waitForLoader() {
    if (mLoader)
        SDL_WaitThread(mLoader, nullptr);
    mLoader = nullptr;
}

void MusicAlbumWindow::init() {
    if (mLoader)
        return;
    mLoader = SDL_CreateThread(prepare_file_browser_thread, "rombrowser", &mMenu);
    if (!mLoader)
        tprintf("rombrowser thread fail: %s\n", SDL_GetError());
}

void MusicAlbumWindow::refresh() {
    if (!gNeedToRefreshIndex)
        return;
    gNeedToRefreshIndex = false;
    const std::string playing = playingFileName();
    const int n = mMenu.getListNum();
    const int first = mMenu.getFirst(), last = mMenu.getLast();
    if (findRow(mMenu, playing, first, last) >= 0)
        return;
    const int i = findRow(mMenu, playing, 0, n - 1);
    if (i < 0)
        return;
    if (i < first)
        mMenu.restorePos(i, i, std::min(i + 5, n - 1));
    else
        mMenu.restorePos(i, std::max(i - 5, 0), i);
}

void MusicAlbumWindow::checkSuspend() {
    if (!is_music_playing()) {
        statora::removeFlag(kStayAliveFlag);
        return;
    }
    if (gUIWindows.size() != 1)
        return;
    gNeedToRefreshIndex = true;
    openPlayWindow(getCurrentListType(), true, true);
}

int MusicAlbumWindow::eventHandling() {
    const int code = mMenu.FileBrowserMenu::eventHandling();
    const bool suspended = statora::flagExists(kSuspendFlag);
    if (code == KEY_LEFT || code == KEY_RIGHT) {
        if (code == KEY_LEFT)
            mMenu.pageUp();
        else
            mMenu.pageDown();
        if (!suspended)
            return code;
    }
    if (suspended)
        checkSuspend();
    switch (code) {
        case KEY_MENU_KEY:
            openContextMenu(play_pause_player, mMenu.getItemByIndex(mMenu.getCurrentPos()));
            return 0;
        case KEY_HOTKEY1:
            music::noarg_cmd("previous");
            gNeedToRefreshIndex = true;
            return 0;
        case KEY_HOTKEY2:
            music::noarg_cmd("next");
            gNeedToRefreshIndex = true;
            return 0;
        case KEY_START: {
            const PlayingState now = playingState();
            if (!now.filename.empty())
                music::noarg_cmd(now.status == "playing" ? "pause" : "resume");
            return 0;
        }
        case KEY_SELECT_COIN: {
            if (gUIWindows.size() != 1)
                return 0;
            const std::string status = playingStatusText();
            if (status == "playing" || status == "paused") {
                gNeedToRefreshIndex = true;
                openPlayWindow(getCurrentListType(), true, true);
            }
            return 0;
        }
        case KEY_Y:
        case KEY_UP:
        case KEY_DOWN:
        case EVENT_PLAY_FILE:
        case EVENT_PLAY_COMPLETE:
            return 0;
        case STACK_CLOSE: {
            auto* dialog = new DialogWindow(STR_MUSIC, STR_QUIT_TUNEDECK, false, new QuitAction, nullptr);
            dialog->init();
            pushPlayerWindow(dialog);
            return 0;
        }
        default:
            return code;
    }
}

void MusicAlbumWindow::draw() {
    if (gBackground)
        gBackground->render(nullptr, nullptr);
    drawNavBar(0);
    const int x = drawStatBar(0);
    draw_stat_icon_item_left(mSelectHint, x, 650, getLangStr(STR_PLAYING));
    mMenu.draw();
    appstart::keepFrame();
}
