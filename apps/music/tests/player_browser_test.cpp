// The browser headless: a music tree on the card, pad events pushed into
// SDL's queue, requests recorded by a stand-in service, frames read back.
#include <gtest/gtest.h>
#include <statora/logger.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "browser.h"
#include "events.h"
#include "headless.h"
#include "images.h"
#include "panora/dialog.h"
#include "panora/hooks.h"
#include "panora/skin.h"
#include "player_harness.h"
#include "service_harness.h"
#include "status.h"
#include "testsupport/sandbox.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

using playertest::FakeMusicService;
using playertest::setPlaying;
using playertest::takePlayWindowRequests;

constexpr char kBase[] = "/mnt/SDCARD/Music";
const std::string kAlbumA = std::string(kBase) + "/Album A";
const std::string kAlbumB = std::string(kBase) + "/Album B";
const std::string kMany = std::string(kBase) + "/Many";

// Pad buttons as the virtual pad numbers them.
enum : Uint8 { kB = 0, kA = 1, kL = 4, kR = 5, kSelect = 6, kStart = 7, kMenu = 8 };

void makeTree() {
    sandbox::removeAll(kBase);
    for (const char* file :
         {"one.mp3", "two.mp3", "three.flac", "cover.jpg", "SONG.MP3", ".hidden.mp3", "notes"})
        sandbox::writeFile(kAlbumA + "/" + file, "");
    sandbox::writeFile(kAlbumB + "/x.wav", "");
    sandbox::makeDirs(std::string(kBase) + "/Empty");
    for (int i = 0; i < 20; ++i)
        sandbox::writeFile(kMany + "/t" + (i < 10 ? "0" : "") + std::to_string(i) + ".mp3", "");
    sandbox::writeFile(std::string(kBase) + "/top.mp3", "");
}

std::string pathOfRow(void* row) {
    auto* item = dynamic_cast<MusicTextMenuItem*>(static_cast<TextMenuItemProvider*>(row));
    return item ? item->mPath : "";
}

std::vector<std::string> labels(FileBrowserMenu& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.getListNum(); ++i)
        out.push_back(static_cast<TextMenuItemProvider*>(menu.getItemByIndex(i))->getLabel());
    return out;
}

class PlayerBrowser : public playertest::PlayerScreen {
protected:
    void SetUp() override {
        PlayerScreen::SetUp();
        makeTree();
        for (const char* flag : {"/tmp/btdev_addr", "/tmp/system_suspend", "/tmp/stay_alive"})
            sandbox::removeAll(flag);
    }

    // The browser, its folder loaded, as the only window.
    MusicAlbumWindow* open(const std::string& start = "") {
        auto* window = new MusicAlbumWindow(start.empty() ? nullptr : start.c_str());
        window->init();
        gUIWindows.push_back(window);
        window->waitForLoader();
        window->menu().getListNum();
        return window;
    }
    // One button released, handled by the top window.
    int press(Uint8 button) {
        events::push(events::buttonUp(button));
        return gUIWindows.back()->eventHandling();
    }
    // A direction of the hat, handled by the top window, then centred.
    int move(Uint8 hat) {
        events::push(events::hat(hat));
        int code = gUIWindows.back()->eventHandling();
        events::push(events::hat(SDL_HAT_CENTERED));
        gUIWindows.back()->eventHandling();
        return code;
    }
    // Moves the cursor to path's row.
    void focus(MusicAlbumWindow* window, const std::string& path) {
        FileBrowserMenu& menu = window->menu();
        int row = findRow(menu, path, 0, menu.getListNum() - 1);
        ASSERT_GE(row, 0) << path;
        menu.restorePos(row, std::max(row - 5, 0), row);
    }
    std::string focused(MusicAlbumWindow* window) {
        return pathOfRow(window->menu().getItemByIndex(window->menu().getCurrentPos()));
    }
    // Waits for the requests that come, and a moment for any that should not.
    std::vector<std::string> sentCommands(FakeMusicService& service, size_t expected) {
        if (expected > 0) {
            EXPECT_TRUE(service.waitForRequests(expected));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(expected > 0 ? 20 : 100));
        return service.commands();
    }
};

// The rows of a folder come from the player's hook: folders first, then the
// six suffixes exactly as spelled; hidden files and other files are left out.
TEST_F(PlayerBrowser, TheRowsAreFoldersThenMusicFiles) {
    MusicAlbumWindow* base = open();
    EXPECT_EQ(labels(base->menu()),
              (std::vector<std::string>{"Album A", "Album B", "Empty", "Many", "top.mp3"}));
    freeWindows(gUIWindows);
    MusicAlbumWindow* album = open(kAlbumA);
    EXPECT_EQ(labels(album->menu()), (std::vector<std::string>{"..", "one.mp3", "three.flac", "two.mp3"}));

    struct Case {
        const char* name;
        int kind;
        bool listed;
        bool filtered;
    };
    const Case cases[] = {
        {"song.mp3", DIR_ENTRY_FILE, true, true},
        {"SONG.MP3", DIR_ENTRY_FILE, false, true},
        {"a.wma", DIR_ENTRY_FILE, true, true},
        {"a.Flac", DIR_ENTRY_FILE, false, true},
        {"a.ape", DIR_ENTRY_FILE, true, true},
        {"a.dsf", DIR_ENTRY_FILE, true, true},
        {"a.wav", DIR_ENTRY_FILE, true, true},
        {"a.mp3.txt", DIR_ENTRY_FILE, false, false},
        {"mp3", DIR_ENTRY_FILE, false, false},
        {".mp3", DIR_ENTRY_FILE, false, true},
        {"folder.mp3", DIR_ENTRY_FOLDER, true, true},
        {"sub", DIR_ENTRY_FOLDER, true, false},
        {"a.mp3", 7, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(kBase) + "/" + c.name;
        EXPECT_EQ(file_filter(c.name, path.c_str()), c.filtered);
        TextMenuItem* row = file_handler(c.name, path.c_str(), c.kind);
        ASSERT_EQ(row != nullptr, c.listed);
        if (!row)
            continue;
        auto* action = dynamic_cast<MusicFileAction*>(row->getAction());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->mFileType, c.kind == DIR_ENTRY_FOLDER ? kMusicFolderRow : kMusicFileRow);
        EXPECT_EQ(action->mPath, path);
        EXPECT_EQ(pathOfRow(static_cast<TextMenuItemProvider*>(row)), path);
        EXPECT_EQ(row->getLabelIcon(), c.kind == DIR_ENTRY_FOLDER ? gIconFolder : gIconAudio);
        delete row;
    }
}

// The loader focuses the row of the file named with "-f", else of the file
// playing, with the rows around it in view.
TEST_F(PlayerBrowser, TheLoaderFocusesThePlayingRow) {
    struct Case {
        std::string start, userFile, playing;
        int cursor, first, last;
    };
    const Case cases[] = {
        {kMany, kMany + "/t15.mp3", kMany + "/t02.mp3", 16, 13, 18},
        {kMany, "", kMany + "/t02.mp3", 3, 0, 5},
        {kMany, "", kMany + "/t19.mp3", 20, 17, 22},  // past the end: the cursor only
        {kAlbumA, "", kAlbumA + "/two.mp3", 3, 0, 3},
        {kAlbumA, "", kAlbumB + "/x.wav", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userFile + c.playing);
        gUserFile = c.userFile;
        setPlaying(c.playing, "playing");
        MusicAlbumWindow* window = open(c.start);
        FileBrowserMenu& menu = window->menu();
        EXPECT_EQ(menu.getCurrentPos(), c.cursor);
        if (c.last < menu.getListNum()) {
            EXPECT_EQ(menu.getFirst(), c.first);
            EXPECT_EQ(menu.getLast(), c.last);
        }
        freeWindows(gUIWindows);
    }
}

// Choosing a file: the one last started while it plays opens only its play
// window; another of the folder last sent is played in it; one of another
// folder sets that folder first.
TEST_F(PlayerBrowser, ChoosingAFileAsksOnlyWhatIsNeeded) {
    FakeMusicService service;
    MusicAlbumWindow* window = open(kAlbumA);
    focus(window, kAlbumA + "/one.mp3");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(sentCommands(service, 2), (std::vector<std::string>{"set_play_dir", "play_file_in_dir"}));
    EXPECT_EQ(service.requests()[0].path, kAlbumA);
    EXPECT_EQ(service.requests()[1].path, kAlbumA + "/one.mp3");
    EXPECT_EQ(takePlayWindowRequests(), (std::vector<std::string>{"1,1,0"}));
    EXPECT_TRUE(gNeedToRefreshIndex);
    EXPECT_EQ(sLastPlayDir, kAlbumA);
    EXPECT_EQ(sLastPlayPath, kAlbumA + "/one.mp3");

    service.clear();
    setPlaying(kAlbumA + "/one.mp3", "playing");
    EXPECT_EQ(press(kA), 0);
    EXPECT_TRUE(sentCommands(service, 0).empty());
    EXPECT_EQ(takePlayWindowRequests(), (std::vector<std::string>{"1,1,0"}));

    // Paused, the file is asked for again.
    setPlaying(kAlbumA + "/one.mp3", "paused");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(sentCommands(service, 1), (std::vector<std::string>{"play_file_in_dir"}));

    service.clear();
    focus(window, kAlbumA + "/three.flac");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(sentCommands(service, 1), (std::vector<std::string>{"play_file_in_dir"}));
    EXPECT_EQ(service.requests()[0].path, kAlbumA + "/three.flac");
    takePlayWindowRequests();

    // Up, then into Album B: its file sets that folder first.
    service.clear();
    focus(window, kAlbumA + "/..");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(window->eventHandling(), EVENT_CHDIR);
    EXPECT_EQ(std::string(window->menu().getCurrentDir()), kBase);
    focus(window, kAlbumB);
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(window->eventHandling(), EVENT_CHDIR);
    focus(window, kAlbumB + "/x.wav");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(sentCommands(service, 2), (std::vector<std::string>{"set_play_dir", "play_file_in_dir"}));
    EXPECT_EQ(service.requests()[0].path, kAlbumB);
    EXPECT_EQ(sLastPlayDir, kAlbumB);
    EXPECT_EQ(takePlayWindowRequests(), (std::vector<std::string>{"1,1,0"}));
}

// A file that was playing before this run started is asked for again; with
// no service a file of a new folder opens nothing.
TEST_F(PlayerBrowser, WithoutTheServiceANewFolderOpensNothing) {
    setPlaying(kAlbumA + "/two.mp3", "playing");
    MusicAlbumWindow* window = open(kAlbumA);
    EXPECT_EQ(focused(window), kAlbumA + "/two.mp3");
    EXPECT_EQ(press(kA), 0);
    EXPECT_TRUE(takePlayWindowRequests().empty());
    EXPECT_FALSE(gNeedToRefreshIndex);
    EXPECT_TRUE(sLastPlayPath.empty());
    {
        FakeMusicService service;
        EXPECT_EQ(press(kA), 0);
        EXPECT_EQ(sentCommands(service, 2), (std::vector<std::string>{"set_play_dir", "play_file_in_dir"}));
        EXPECT_EQ(takePlayWindowRequests(), (std::vector<std::string>{"1,1,0"}));
    }
}

// The context menu's rows and panel, and what "Play/Pause" does on the row
// focused when it opened.
TEST_F(PlayerBrowser, ContextMenuPlayPause) {
    FakeMusicService service;
    struct Case {
        const char* what;
        std::string folder, row;  // row: the path focused ("" for the first row)
        std::string playing, status, lastDir;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"the playing row pauses",
         kAlbumA,
         kAlbumA + "/two.mp3",
         kAlbumA + "/two.mp3",
         "playing",
         kAlbumA,
         {"pause"}},
        {"the paused row resumes",
         kAlbumA,
         kAlbumA + "/two.mp3",
         kAlbumA + "/two.mp3",
         "paused",
         kAlbumA,
         {"resume"}},
        {"another file of the folder last sent",
         kAlbumA,
         kAlbumA + "/one.mp3",
         kAlbumA + "/two.mp3",
         "playing",
         kAlbumA,
         {"play_file_in_dir"}},
        {"a file of another folder",
         kAlbumA,
         kAlbumA + "/one.mp3",
         kAlbumB + "/x.wav",
         "playing",
         kAlbumB,
         {"set_play_dir", "play_file_in_dir"}},
        {"a folder row", kAlbumA, kAlbumA + "/..", kAlbumA + "/two.mp3", "playing", kAlbumA, {}},
        // The base folder empty: no row at all.
        {"an empty folder", "", "", kAlbumA + "/two.mp3", "playing", kAlbumA, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gUserPath = c.folder.empty() ? std::string(kBase) + "/Empty" : kBase;
        service.clear();
        sLastPlayDir = c.lastDir;
        sLastPlayPath.clear();
        setPlaying(c.playing, c.status);
        MusicAlbumWindow* window = open(c.folder);
        if (!c.row.empty())
            focus(window, c.row);
        EXPECT_EQ(press(kMenu), 0);
        ASSERT_EQ(gUIWindows.size(), 2u);
        auto* popup = dynamic_cast<PopUpWindow*>(gUIWindows.back());
        ASSERT_NE(popup, nullptr);
        move(SDL_HAT_DOWN);
        move(SDL_HAT_DOWN);
        EXPECT_EQ(press(kA), STACK_CLOSE);
        EXPECT_EQ(sentCommands(service, c.sent.size()), c.sent);
        EXPECT_TRUE(takePlayWindowRequests().empty());
        EXPECT_TRUE(sLastPlayPath.empty());
        freeWindows(gUIWindows);
    }
}

// "Background Play" is offered only while no Bluetooth audio device is
// connected: five rows in the larger panel, four in the smaller.
TEST_F(PlayerBrowser, ContextMenuRowsFollowTheBluetoothFlag) {
    for (const playertest::ContextMenuCase& c : playertest::contextMenuCases()) {
        SCOPED_TRACE(c.bluetooth);
        if (c.bluetooth)
            sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        open();
        EXPECT_EQ(press(kMenu), 0);
        const playertest::ContextMenuShown shown = playertest::contextMenuOnTop();
        ASSERT_NE(shown.list, nullptr);
        EXPECT_EQ(shown.rows, c.rows);
        EXPECT_EQ(shown.area, c.area);
        // Its first row leaves the player (playback goes on, or stops).
        EXPECT_EQ(press(kA), STACK_QUIT);
        freeWindows(gUIWindows);
    }
}

// L and R skip; the next refresh brings the row the status then names into
// view, and nothing moves when it is in view already.
TEST_F(PlayerBrowser, ShouldersSkipAndRefreshBringsThePlayingRowIntoView) {
    FakeMusicService service;
    MusicAlbumWindow* window = open(kMany);
    FileBrowserMenu& menu = window->menu();
    EXPECT_EQ(press(kR), 0);
    EXPECT_EQ(sentCommands(service, 1), (std::vector<std::string>{"next"}));
    setPlaying(kMany + "/t11.mp3", "playing");
    window->refresh();
    EXPECT_EQ((std::vector<int>{menu.getCurrentPos(), menu.getFirst(), menu.getLast()}),
              (std::vector<int>{12, 7, 12}));
    EXPECT_FALSE(gNeedToRefreshIndex);

    service.clear();
    EXPECT_EQ(press(kL), 0);
    EXPECT_EQ(sentCommands(service, 1), (std::vector<std::string>{"previous"}));
    setPlaying(kMany + "/t01.mp3", "playing");
    window->refresh();
    EXPECT_EQ((std::vector<int>{menu.getCurrentPos(), menu.getFirst(), menu.getLast()}),
              (std::vector<int>{2, 2, 7}));

    // In view, or without a skip, nothing moves.
    menu.restorePos(4, 2, 7);
    gNeedToRefreshIndex = true;
    window->refresh();
    setPlaying(kMany + "/t15.mp3", "playing");
    window->refresh();
    EXPECT_EQ((std::vector<int>{menu.getCurrentPos(), menu.getFirst(), menu.getLast()}),
              (std::vector<int>{4, 2, 7}));
}

TEST_F(PlayerBrowser, LeftAndRightPageBySixRows) {
    MusicAlbumWindow* window = open(kMany);
    EXPECT_EQ(move(SDL_HAT_RIGHT), KEY_RIGHT);
    EXPECT_EQ(window->menu().getCurrentPos(), 6);
    EXPECT_EQ(move(SDL_HAT_RIGHT), KEY_RIGHT);
    EXPECT_EQ(window->menu().getCurrentPos(), 12);
    EXPECT_EQ(move(SDL_HAT_LEFT), KEY_LEFT);
    EXPECT_EQ(window->menu().getCurrentPos(), 6);
}

// START pauses or resumes whatever the service has loaded; SELECT opens the
// play window over the browser alone while something is loaded.
TEST_F(PlayerBrowser, StartAndSelect) {
    FakeMusicService service;
    service.answer("get_current_list_type", {FakeMusicService::frame(R"({"ret":0,"listtype":3})")});
    open();
    struct Case {
        std::string file, status;
        std::vector<std::string> start;
        std::vector<std::string> playWindow;
    };
    const Case cases[] = {
        {kAlbumA + "/two.mp3", "playing", {"pause"}, {"3,1,1"}},
        {kAlbumA + "/two.mp3", "paused", {"resume"}, {"3,1,1"}},
        {kAlbumA + "/two.mp3", "stopped", {"resume"}, {}},
        {"", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        setPlaying(c.file, c.status);
        service.clear();
        EXPECT_EQ(press(kStart), 0);
        EXPECT_EQ(sentCommands(service, c.start.size()), c.start);
        gNeedToRefreshIndex = false;
        EXPECT_EQ(press(kSelect), 0);
        EXPECT_EQ(takePlayWindowRequests(), c.playWindow);
        EXPECT_EQ(gNeedToRefreshIndex, !c.playWindow.empty());
    }
    // Over another window SELECT opens nothing.
    setPlaying(kAlbumA + "/two.mp3", "playing");
    gUIWindows.push_back(new DialogWindow(STR_MUSIC, STR_QUIT_TUNEDECK, false, nullptr, nullptr));
    EXPECT_EQ(gUIWindows.front()->eventHandling(), 0);
    events::push(events::buttonUp(kSelect));
    EXPECT_EQ(gUIWindows.front()->eventHandling(), 0);
    EXPECT_TRUE(takePlayWindowRequests().empty());
}

// With the screen off: nothing playing, the background-play flag goes; music
// playing over the browser alone, the play window opens (idle).
TEST_F(PlayerBrowser, ScreenOff) {
    FakeMusicService service;
    sandbox::writeFile("/tmp/system_suspend", "");
    sandbox::writeFile("/tmp/stay_alive", "1");
    MusicAlbumWindow* window = open();
    EXPECT_EQ(window->eventHandling(), 0);
    EXPECT_FALSE(sandbox::exists("/tmp/stay_alive"));
    EXPECT_TRUE(takePlayWindowRequests().empty());

    sandbox::writeFile("/tmp/stay_alive", "1");
    setPlaying(kAlbumA + "/two.mp3", "playing");
    EXPECT_EQ(window->eventHandling(), 0);
    EXPECT_TRUE(sandbox::exists("/tmp/stay_alive"));
    EXPECT_EQ(takePlayWindowRequests(), (std::vector<std::string>{"1,1,1"}));
    EXPECT_TRUE(gNeedToRefreshIndex);
    // A page key is handled too.
    EXPECT_EQ(move(SDL_HAT_RIGHT), KEY_RIGHT);
    EXPECT_EQ(takePlayWindowRequests().size(), 2u);
}

// Back at the base folder asks; OK stops the music first while a Bluetooth
// audio device is connected, and leaves the player.
TEST_F(PlayerBrowser, QuitDialog) {
    FakeMusicService service;
    for (bool bluetooth : {false, true}) {
        SCOPED_TRACE(bluetooth);
        service.clear();
        if (bluetooth)
            sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        open();
        EXPECT_EQ(press(kB), 0);
        ASSERT_EQ(gUIWindows.size(), 2u);
        auto* dialog = dynamic_cast<DialogWindow*>(gUIWindows.back());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(press(kA), STACK_QUIT);
        EXPECT_EQ(sentCommands(service, bluetooth ? 1 : 0),
                  bluetooth ? std::vector<std::string>{"stop"} : std::vector<std::string>{});
        freeWindows(gUIWindows);
    }
}

// Row icons as drawn: the playing and paused icons on the status's row only.
TEST_F(PlayerBrowser, PlayingAndPausedIconsOnTheirRow) {
    const Uint32 kFolder = 0xFFFFD000, kAudio = 0xFF00C000, kPlaying = 0xFFFF0000, kPaused = 0xFF0000FF;
    auto replace = [](KavlonSurface*& icon, Uint32 colour) {
        delete icon;
        SDL_Surface* image = images::solid(56, 56, colour);
        icon = CreateSurface(image);
        SDL_FreeSurface(image);
    };
    replace(gIconFolder, kFolder);
    replace(gIconAudio, kAudio);
    replace(gIsPlaying, kPlaying);
    replace(gIsPaused, kPaused);
    MusicAlbumWindow* window = open(kAlbumA);
    struct Case {
        const char* status;
        std::vector<Uint32> icons;  // rows "..", one, three, two
    };
    const Case cases[] = {
        {"playing", {kFolder, kAudio, kAudio, kPlaying}},
        {"paused", {kFolder, kAudio, kAudio, kPaused}},
        {"stopped", {kFolder, kAudio, kAudio, kAudio}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        setPlaying(kAlbumA + "/two.mp3", c.status);
        SDL_Surface* frame = playertest::frameOf(window);
        ASSERT_NE(frame, nullptr);
        for (size_t row = 0; row < c.icons.size(); ++row)
            EXPECT_EQ(headless::pixelAt(frame, 58, 80 + 96 * static_cast<int>(row) + 48), c.icons[row])
                << row;
        SDL_FreeSurface(frame);
    }
}

// Frames in the player's own skin, kept to look at them: a folder with the
// playing row, its context menu, and the hint of an empty base folder.
TEST_F(PlayerBrowser, FramesInThePlayersSkin) {
    setPlaying(kMany + "/t03.mp3", "playing");
    MusicAlbumWindow* window = open(kMany);
    SDL_Surface* frame = playertest::frameOf(window);
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "tunedeck_browser");
    SDL_FreeSurface(frame);
    // The context menu over it.
    EXPECT_EQ(press(kMenu), 0);
    frame = playertest::frameOf(gUIWindows.back());
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "tunedeck_browser_menu");
    SDL_FreeSurface(frame);
    freeWindows(gUIWindows);

    gUserPath = std::string(kBase) + "/Empty";
    window = open();
    ASSERT_EQ(window->menu().getListNum(), 0);
    frame = playertest::frameOf(window);
    ASSERT_NE(frame, nullptr);
    headless::keepFrame(frame, "tunedeck_browser_empty");
    // The hint's text in the middle of the list area, in the list colour.
    int lit = 0;
    for (int y = 330; y < 390; ++y)
        for (int x = 200; x < 1080; ++x) lit += (headless::pixelAt(frame, x, y) & 0xFF) > 0xC0;
    EXPECT_GT(lit, 500);
    SDL_FreeSurface(frame);
}

// Names with format directives and bytes that are not UTF-8 are listed,
// drawn, logged and sent as they are.
TEST_F(PlayerBrowser, HostileNames) {
    initLogger(1);
    tunetest::LogLines log;
    const std::string folder = std::string(kBase) + "/Hostile";
    const std::vector<std::string> names = {"%n%s%x.mp3", "\xFF\xFE bad.mp3", "cut \xE4\xB8.mp3",
                                            "a\"b;$(x)`y`.flac"};
    for (const std::string& name : names) sandbox::writeFile(folder + "/" + name, "");
    FakeMusicService service;
    MusicAlbumWindow* window = open(folder);
    std::vector<std::string> listed = labels(window->menu());
    std::vector<std::string> expected = {".."};
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    expected.insert(expected.end(), sorted.begin(), sorted.end());
    EXPECT_EQ(listed, expected);
    SDL_Surface* frame = playertest::frameOf(window);
    EXPECT_NE(frame, nullptr);
    SDL_FreeSurface(frame);

    focus(window, folder + "/%n%s%x.mp3");
    EXPECT_EQ(press(kA), 0);
    EXPECT_EQ(sentCommands(service, 2), (std::vector<std::string>{"set_play_dir", "play_file_in_dir"}));
    EXPECT_EQ(service.requests()[1].path, folder + "/%n%s%x.mp3");
    EXPECT_TRUE(log.waitFor("set dir path " + folder)) << log.all();
    // "Play/Pause" on each row logs its path as it is.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        focus(window, folder + "/" + name);
        EXPECT_EQ(press(kMenu), 0);
        move(SDL_HAT_DOWN);
        move(SDL_HAT_DOWN);
        EXPECT_EQ(press(kA), STACK_CLOSE);
        delete gUIWindows.back();
        gUIWindows.pop_back();
        EXPECT_TRUE(log.waitFor("play_pause_player " + folder + "/" + name + ", type 100")) << log.all();
    }
    initLogger(0);
}

}  // namespace
