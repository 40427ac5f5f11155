// The play window headless: its keys against a stand-in service that
// records each request and a volume script in the program folder that
// records its argument; its frames read back, in a skin of solid pictures
// where the places matter.
#include <gtest/gtest.h>
#include <statora/keyshm.h>
#include <statora/logger.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "events.h"
#include "headless.h"
#include "images.h"
#include "panora/dialog.h"
#include "panora/skin.h"
#include "panora/surface.h"
#include "player_harness.h"
#include "playwindow.h"
#include "popups.h"
#include "service_harness.h"
#include "status.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "texts.h"
#include "tunedeck.h"

namespace {

using playertest::FakeMusicService;
using playertest::Request;

constexpr char kVolumeLog[] = "/tmp/volume-messages";
constexpr char kTrack[] = "/mnt/SDCARD/Music/A/song.mp3";

// A window of the browser's kind (type 0) at the bottom of the stack.
class BottomWindow : public KavlonWindow {
public:
    explicit BottomWindow(int type) : KavlonWindow(STR_MUSIC, type) {}
    int eventHandling() override { return 0; }
    void draw() override {}
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

void setStatus(const std::string& filename, const std::string& status, int position, int duration) {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    sMusicPlayingStatus.filename = filename;
    sMusicPlayingStatus.status = status;
    sMusicPlayingStatus.position = position;
    sMusicPlayingStatus.duration = duration;
}

MusicPlayingStatus snapshot() {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    return sMusicPlayingStatus;
}

class PlayerPlayWindow : public playertest::PlayerScreen {
protected:
    void SetUp() override {
        PlayerScreen::SetUp();
        for (const char* flag : {"/tmp/btdev_addr", "/tmp/system_suspend", "/tmp/stay_alive", kVolumeLog})
            sandbox::removeAll(flag);
        sandbox::removeAll(kEffectFolder);
        sandbox::removeAll("/tmp/kavlon_music");
        sandbox::writeFile("./show_music_volume_msg.sh",
                           std::string("#!/bin/sh\nprintf '%s\\n' \"$1\" >>") + kVolumeLog + "\n", 0755);
        s_curVis = "fft1";
        s_visEffects.clear();
    }
    void TearDown() override {
        sandbox::removeAll(kEffectFolder);
        PlayerScreen::TearDown();
    }

    // The play window over a bottom window of the given type (none: alone).
    MusicPlayWindow* open(int bottomType = 0, bool showIdle = false) {
        if (bottomType != kAlone)
            gUIWindows.push_back(new BottomWindow(bottomType));
        auto* window = new MusicPlayWindow(1, true, showIdle);
        gUIWindows.push_back(window);
        return window;
    }
    // The requests that come, and a moment for any that should not.
    std::vector<std::string> sent(FakeMusicService& service, size_t expected) {
        if (expected > 0) {
            EXPECT_TRUE(service.waitForRequests(expected));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(expected > 0 ? 20 : 100));
        std::vector<std::string> out;
        for (const Request& r : service.requests()) {
            std::string text = r.cmd;
            for (const char* key : {"volume", "mode", "ms"})
                if (r.number(key) != INT_MIN)
                    text += " " + std::to_string(r.number(key));
            out.push_back(text);
        }
        service.clear();
        return out;
    }
    static constexpr int kAlone = -100;
};

// A and B: toggle and back, trading places with the B-confirm setting; back
// and SELECT close the window over the browser, leave the player over
// another window (SELECT does nothing then), and nothing while suspended.
TEST_F(PlayerPlayWindow, ConfirmBackAndSelect) {
    FakeMusicService service;
    struct Case {
        int bConfirm;
        int key;
        int bottom;
        bool suspended;
        int result;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {0, KEY_A, 0, false, 0, {"pause"}},
        {0, KEY_B, 0, false, STACK_CLOSE, {}},
        {0, KEY_B, 1, false, STACK_QUIT, {}},
        {0, KEY_B, kAlone, false, STACK_QUIT, {}},
        {0, KEY_B, 0, true, 0, {}},
        {1, KEY_B, 0, false, 0, {"pause"}},
        {1, KEY_A, 0, false, STACK_CLOSE, {}},
        {1, KEY_A, 1, false, STACK_QUIT, {}},
        {0, KEY_SELECT_COIN, 0, false, STACK_CLOSE, {}},
        {0, KEY_SELECT_COIN, 1, false, 0, {}},
        {0, KEY_SELECT_COIN, kAlone, false, 0, {}},
        {0, KEY_SELECT_COIN, 0, true, 0, {}},
        {0, KEY_START, 0, true, 0, {"pause"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bConfirm) + " key " + std::to_string(c.key) + " bottom " +
                     std::to_string(c.bottom) + (c.suspended ? " suspended" : ""));
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirm);
        if (c.suspended)
            sandbox::writeFile("/tmp/system_suspend", "");
        setStatus(kTrack, "playing", 10, 100);
        MusicPlayWindow* window = open(c.bottom);
        EXPECT_EQ(window->handleKey(c.key), c.result);
        EXPECT_EQ(sent(service, c.sent.size()), c.sent);
        freeWindows(gUIWindows);
        sandbox::removeAll("/tmp/system_suspend");
    }
    SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
}

// The toggle follows the status and keeps the background-play flag: paused
// music lets the device sleep with the screen off.
TEST_F(PlayerPlayWindow, ToggleAndTheBackgroundPlayFlag) {
    FakeMusicService service;
    setStatus(kTrack, "paused", 10, 100);
    MusicPlayWindow* window = open();
    EXPECT_EQ(sandbox::readFile("/tmp/stay_alive"), "1") << "made when the window opens";
    EXPECT_EQ(window->handleKey(KEY_START), 0);
    EXPECT_EQ(sent(service, 1), std::vector<std::string>{"resume"});
    EXPECT_TRUE(window->playing());
    setStatus(kTrack, "playing", 10, 100);
    events::push(events::buttonUp(7));  // START as the pad gives it
    EXPECT_EQ(window->eventHandling(), 0);
    EXPECT_EQ(sent(service, 1), std::vector<std::string>{"pause"});
    EXPECT_FALSE(window->playing());
    EXPECT_FALSE(sandbox::exists("/tmp/stay_alive"));
    EXPECT_EQ(window->handleKey(KEY_START), 0);
    EXPECT_EQ(sent(service, 1), std::vector<std::string>{"pause"}) << "the status still says playing";
}

// UP and DOWN step the volume by ten, send it (1 for 0), save it and hand
// it to the program folder's script; nothing while the screen is off.
TEST_F(PlayerPlayWindow, VolumeSteps) {
    FakeMusicService service;
    struct Case {
        int from;
        int key;
        int now;
        const char* sent;
        const char* message;
    };
    const Case cases[] = {
        {0, KEY_DOWN, 0, "set_volume 1", "  0%"},      {0, KEY_UP, 10, "set_volume 10", "  10%"},
        {10, KEY_DOWN, 0, "set_volume 1", "  0%"},     {10, KEY_UP, 20, "set_volume 20", "  20%"},
        {55, KEY_DOWN, 40, "set_volume 40", "  40%"},  {55, KEY_UP, 60, "set_volume 60", "  60%"},
        {100, KEY_DOWN, 90, "set_volume 90", "  90%"}, {100, KEY_UP, 100, "set_volume 100", "  100%"},
    };
    setStatus(kTrack, "playing", 10, 100);
    MusicPlayWindow* window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.key == KEY_UP ? " up" : " down"));
        sandbox::removeAll(kVolumeLog);
        gMusicVolume = c.from;
        EXPECT_EQ(window->handleKey(c.key), 0);
        EXPECT_EQ(gMusicVolume, c.now);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{c.sent});
        EXPECT_NE(sandbox::readFile(kPlayerConfigFile).find("\"music_volume\":\t" + std::to_string(c.now)),
                  std::string::npos);
        EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::exists(kVolumeLog); }, 5000));
        EXPECT_TRUE(sandbox::waitUntil(
            [&] { return sandbox::readFile(kVolumeLog) == std::string(c.message) + "\n"; }, 5000))
            << sandbox::readFile(kVolumeLog);
    }
    sandbox::writeFile("/tmp/system_suspend", "");
    gMusicVolume = 50;
    EXPECT_EQ(window->handleKey(KEY_UP), 0);
    EXPECT_EQ(gMusicVolume, 50);
    EXPECT_EQ(sent(service, 0), std::vector<std::string>{});
}

// X asks for the mode and sets the next one; without the service nothing.
// L and R skip and zero the times until the next status.
TEST_F(PlayerPlayWindow, PlayModeAndSkips) {
    setStatus(kTrack, "playing", 30, 100);
    {
        FakeMusicService service;
        MusicPlayWindow* window = open();
        for (auto [mode, next] : {std::pair{0, 1}, {1, 2}, {2, 0}, {7, -1}}) {
            SCOPED_TRACE(mode);
            service.answer("get_play_mode",
                           {FakeMusicService::frame(R"({"ret":0,"mode":)" + std::to_string(mode) + "}")});
            EXPECT_EQ(window->handleKey(KEY_X), 0);
            std::vector<std::string> expected = {"get_play_mode"};
            if (next >= 0)
                expected.push_back("set_play_mode " + std::to_string(next));
            EXPECT_EQ(sent(service, expected.size()), expected);
        }
        SDL_Surface* frame = playertest::frameOf(window);
        SDL_FreeSurface(frame);
        EXPECT_EQ(window->positionSec(), 30);
        EXPECT_EQ(window->durationSec(), 100);
        service.clear();
        EXPECT_EQ(window->handleKey(KEY_HOTKEY1), 0);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{"previous"});
        EXPECT_EQ(window->positionSec(), 0);
        EXPECT_EQ(window->durationSec(), 0);
        frame = playertest::frameOf(window);
        SDL_FreeSurface(frame);
        service.clear();
        EXPECT_EQ(window->handleKey(KEY_HOTKEY2), 0);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{"next"});
        EXPECT_EQ(window->positionSec(), 0);
        freeWindows(gUIWindows);
    }
    MusicPlayWindow* window = open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(window->handleKey(KEY_X), 0) << "no service";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

// Seek keys move the target by 5 s within 0 .. duration; one request goes
// out about 200 ms after the last press, and only while playing.
TEST_F(PlayerPlayWindow, SeekKeys) {
    FakeMusicService service;
    setStatus(kTrack, "playing", 60, 200);
    MusicPlayWindow* window = open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window->handleKey(KEY_RIGHT), 0);
    EXPECT_EQ(snapshot().seekTarget, 75);
    EXPECT_EQ(snapshot().seekHold, 30);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(service.waitForRequests(1));
    const auto took = std::chrono::steady_clock::now() - pressed;
    EXPECT_GE(took, std::chrono::milliseconds(180));
    EXPECT_EQ(sent(service, 1), std::vector<std::string>{"seek 75000"});
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        EXPECT_EQ(sSeekForwardCount, 0);
        sMusicPlayingStatus.seekTarget = -1;
    }

    struct Case {
        int position, duration, key, presses, target;
    };
    const Case cases[] = {
        {195, 200, KEY_RIGHT, 3, 200},
        {7, 200, KEY_LEFT, 3, 0},
        {20, 200, KEY_LEFT, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        setStatus(kTrack, "playing", c.position, c.duration);
        for (int i = 0; i < c.presses; ++i) window->handleKey(c.key);
        EXPECT_EQ(snapshot().seekTarget, c.target);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{"seek " + std::to_string(c.target * 1000)});
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.seekTarget = -1;
    }
    for (const char* status : {"paused", "stopped", ""}) {
        setStatus(kTrack, status, 20, 200);
        window->handleKey(KEY_RIGHT);
        window->handleKey(KEY_LEFT);
        EXPECT_EQ(snapshot().seekTarget, -1) << status;
    }
    EXPECT_EQ(sent(service, 0), std::vector<std::string>{});
}

// A seek timer that fires after its window has gone writes only
// program-wide counts.
TEST_F(PlayerPlayWindow, ClosingWithASeekPending) {
    FakeMusicService service;
    setStatus(kTrack, "playing", 60, 200);
    for (int round = 0; round < 20; ++round) {
        MusicPlayWindow* window = open();
        window->handleKey(KEY_RIGHT);
        std::this_thread::sleep_for(std::chrono::milliseconds(190 + round));
        freeWindows(gUIWindows);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    EXPECT_GE(sSeekForwardCount, 0);
}

// L2 and R2 walk the effect folders in directory order, wrapping; the
// index reaches the settings. Without folders nothing changes.
TEST_F(PlayerPlayWindow, EffectsWrap) {
    setStatus(kTrack, "playing", 60, 200);
    MusicPlayWindow* window = open();
    EXPECT_EQ(s_curEffectIndex, -1);
    EXPECT_EQ(s_curVis, "fft1");
    EXPECT_EQ(s_visType, 1);
    window->handleKey(KEY_HOTKEY4);
    EXPECT_EQ(s_curVis, "fft1");
    freeWindows(gUIWindows);

    for (const char* name : {"fft1", "wave1", "fft2", ".hidden"})
        sandbox::makeDirs(std::string(kEffectFolder) + "/" + name);
    sandbox::writeFile(std::string(kEffectFolder) + "/notes.txt", "");
    s_curEffectIndex = 99;
    window = open();
    ASSERT_EQ(s_visEffects.size(), 3u);
    EXPECT_EQ(s_curEffectIndex, 2);
    EXPECT_EQ(s_curVis, s_visEffects[2]);
    const std::vector<std::string> order = s_visEffects;
    window->handleKey(KEY_HOTKEY4);
    EXPECT_EQ(s_curEffectIndex, 0);
    EXPECT_EQ(s_curVis, order[0]);
    EXPECT_EQ(s_triggerVisLoad, 1);
    window->handleKey(KEY_HOTKEY3);
    EXPECT_EQ(s_curEffectIndex, 2);
    SDL_Surface* frame = playertest::frameOf(window);
    SDL_FreeSurface(frame);
    EXPECT_EQ(s_triggerVisLoad, 0);
    EXPECT_EQ(s_visType, order[2].rfind("wave", 0) == 0 ? 2 : 1);
    s_curEffectIndex = -5;
    freeWindows(gUIWindows);
    window = open();
    EXPECT_EQ(s_curEffectIndex, 0);
}

// MENU opens the play menu: five entries in the larger panel, four with a
// Bluetooth audio device; "Play/Pause" in it toggles what plays.
TEST_F(PlayerPlayWindow, PlayMenu) {
    FakeMusicService service;
    for (const playertest::ContextMenuCase& c : playertest::contextMenuCases()) {
        SCOPED_TRACE(c.bluetooth);
        if (c.bluetooth)
            sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        setStatus(kTrack, "playing", 60, 200);
        MusicPlayWindow* window = open();
        EXPECT_EQ(window->handleKey(KEY_MENU_KEY), 0);
        const playertest::ContextMenuShown shown = playertest::contextMenuOnTop();
        ASSERT_NE(shown.list, nullptr);
        EXPECT_EQ(shown.rows, c.rows);
        EXPECT_EQ(shown.area, c.area);
        shown.list->restorePos(c.bluetooth ? 1 : 2, 0, shown.list->getListNum() - 1);
        EXPECT_EQ(shown.list->select(), STACK_CLOSE);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{"pause"});
        freeWindows(gUIWindows);
    }
    sandbox::writeFile("/tmp/system_suspend", "");
    MusicPlayWindow* window = open();
    EXPECT_EQ(window->handleKey(KEY_MENU_KEY), 0);
    EXPECT_EQ(gUIWindows.back(), window) << "no menu with the screen off";
}

}  // namespace

namespace {

// The play window's pictures as solid colours of known sizes, in place of
// the skin's (the skin's files are links into the build: each is removed
// first, so nothing is written through it).
struct Part {
    const char* name;
    int w, h;
    Uint32 colour;
};
const Part kParts[] = {
    {"skin/cover-default.png", 400, 400, 0xFF404040},
    {"skin/progress-bg-n.png", 600, 10, 0xFF202080},
    {"skin/progress-slider-left-n.png", 10, 10, 0xFFFF8000},
    {"skin/progress-slider-middle-n.png", 10, 10, 0xFF00FF00},
    {"skin/progress-slider-right-n.png", 10, 10, 0xFFFF00FF},
    {"skin/btn-random-n.png", 96, 96, 0xFF800000},
    {"skin/btn-sequence-n.png", 96, 96, 0xFF008000},
    {"skin/btn-single-cycle-n.png", 96, 96, 0xFF000080},
    {"skin/btn-prev-n.png", 96, 96, 0xFF808000},
    {"skin/btn-play-n.png", 96, 96, 0xFF008080},
    {"skin/btn-pause-n.png", 96, 96, 0xFF800080},
    {"skin/ic-next-n.png", 96, 96, 0xFFC0C000},
    {"skin/btn-playlist-n.png", 96, 96, 0xFF00C0C0},
    {"skin/tips-x.png", 48, 44, 0xFFC00000},
    {"skin/tips-L.png", 48, 44, 0xFF00C000},
    {"skin/tips-START.png", 96, 44, 0xFF0000C0},
    {"skin/tips-R.png", 48, 44, 0xFFC000C0},
    {"skin/tips-SELECT.png", 84, 44, 0xFFC06000},
};

Uint32 colourOf(const char* name) {
    for (const Part& part : kParts)
        if (std::string(part.name) == name)
            return part.colour;
    return 0;
}

void saveSolid(const std::string& path, int w, int h, Uint32 colour) {
    sandbox::removeAll(path);
    images::savePng(images::solid(w, h, colour), path);
}

class PlayWindowFrames : public PlayerPlayWindow {
protected:
    void SetUp() override {
        PlayerPlayWindow::SetUp();
        for (const Part& part : kParts) saveSolid(part.name, part.w, part.h, part.colour);
        sandbox::removeAll("/mnt/SDCARD/Music/A");
        sandbox::writeFile(kTrack, "");
    }
    SDL_Surface* frame(MusicPlayWindow* window) { return playertest::frameOf(window); }
};

// Every part where the layout of each setting puts it: the cover box,
// buttons (the mode the service reports, play or pause as the status
// says), hints, and the bar with its pieces.
TEST_F(PlayWindowFrames, PartsWhereTheLayoutPutsThem) {
    FakeMusicService service;
    struct Case {
        bool visualization;
        int mode;
        const char* status;
        int coverY, buttonY, hintY, barY;
        const char* modeButton;
        const char* playButton;
    };
    const Case cases[] = {
        {false, 0, "playing", 160, 441, 531, 354, "skin/btn-sequence-n.png", "skin/btn-pause-n.png"},
        {true, 1, "paused", 80, 361, 451, 274, "skin/btn-random-n.png", "skin/btn-play-n.png"},
        {false, 2, "playing", 160, 441, 531, 354, "skin/btn-single-cycle-n.png", "skin/btn-pause-n.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visualization) + " mode " + std::to_string(c.mode));
        gVisualization = c.visualization;
        service.answer("get_play_mode",
                       {FakeMusicService::frame(R"({"ret":0,"mode":)" + std::to_string(c.mode) + "}")});
        setStatus(kTrack, c.status, 100, 200);
        MusicPlayWindow* window = open();
        SDL_Surface* shot = frame(window);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(headless::pixelAt(shot, 82, c.coverY + 2), colourOf("skin/cover-default.png"));
        EXPECT_EQ(headless::pixelAt(shot, 477, c.coverY + 397), colourOf("skin/cover-default.png"));
        EXPECT_EQ(headless::pixelAt(shot, 585 + 48, c.buttonY + 48), colourOf(c.modeButton));
        EXPECT_EQ(headless::pixelAt(shot, 705 + 48, c.buttonY + 48), colourOf("skin/btn-prev-n.png"));
        EXPECT_EQ(headless::pixelAt(shot, 825 + 48, c.buttonY + 48), colourOf(c.playButton));
        EXPECT_EQ(headless::pixelAt(shot, 945 + 48, c.buttonY + 48), colourOf("skin/ic-next-n.png"));
        EXPECT_EQ(headless::pixelAt(shot, 1065 + 48, c.buttonY + 48), colourOf("skin/btn-playlist-n.png"));
        EXPECT_EQ(headless::pixelAt(shot, 609 + 24, c.hintY + 22), colourOf("skin/tips-x.png"));
        EXPECT_EQ(headless::pixelAt(shot, 729 + 24, c.hintY + 22), colourOf("skin/tips-L.png"));
        EXPECT_EQ(headless::pixelAt(shot, 825 + 48, c.hintY + 22), colourOf("skin/tips-START.png"));
        EXPECT_EQ(headless::pixelAt(shot, 969 + 24, c.hintY + 22), colourOf("skin/tips-R.png"));
        EXPECT_EQ(headless::pixelAt(shot, 1065 + 42, c.hintY + 22), colourOf("skin/tips-SELECT.png"));
        // 50 %: the left end, then 29 pieces of the 580 pixels left for them.
        // The times are taken only while playing: a window opened on paused
        // music shows an empty bar.
        const int y = c.barY + 5;
        const int pieces = std::string(c.status) == "playing" ? 29 : 0;
        EXPECT_EQ(headless::pixelAt(shot, 535, y), colourOf("skin/progress-slider-left-n.png"));
        if (pieces > 0) {
            EXPECT_EQ(headless::pixelAt(shot, 540 + pieces * 10 - 1, y),
                      colourOf("skin/progress-slider-middle-n.png"));
        }
        EXPECT_EQ(headless::pixelAt(shot, 540 + pieces * 10 + 1, y), colourOf("skin/progress-bg-n.png"));
        SDL_FreeSurface(shot);
        freeWindows(gUIWindows);
    }
}

// The bar's fill at a few positions (the right end only at 100 %, a
// position past the end no further), and the seek target shown for 30
// frames before the position again.
TEST_F(PlayWindowFrames, ProgressAndTheSeekHold) {
    FakeMusicService service;
    gVisualization = false;
    const int y = 354 + 5;
    const Uint32 middle = colourOf("skin/progress-slider-middle-n.png");
    const Uint32 right = colourOf("skin/progress-slider-right-n.png");
    const Uint32 track = colourOf("skin/progress-bg-n.png");
    struct Case {
        int position, duration, pieces;
        bool rightEnd;
    };
    const Case cases[] = {{0, 200, 0, false},   {1, 100, 0, false},   {199, 200, 57, false},
                          {200, 200, 58, true}, {500, 200, 58, true}, {50, 0, 0, false}};
    MusicPlayWindow* window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.duration));
        setStatus(kTrack, "playing", c.position, c.duration);
        SDL_Surface* shot = frame(window);
        ASSERT_NE(shot, nullptr);
        if (c.pieces > 0) {
            EXPECT_EQ(headless::pixelAt(shot, 540 + c.pieces * 10 - 1, y), middle);
        }
        EXPECT_EQ(headless::pixelAt(shot, 540 + c.pieces * 10 + 1, y), c.rightEnd ? right : track);
        SDL_FreeSurface(shot);
    }

    setStatus(kTrack, "playing", 20, 200);
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.seekTarget = 150;  // 75 %: 43 pieces
        sMusicPlayingStatus.seekHold = 30;
    }
    for (int i = 1; i <= 30; ++i) {
        SDL_Surface* shot = frame(window);
        ASSERT_NE(shot, nullptr);
        const bool held = i < 30;
        EXPECT_EQ(headless::pixelAt(shot, 540 + 43 * 10 - 1, y), held ? middle : track) << i;
        EXPECT_EQ(headless::pixelAt(shot, 540 + 5 * 10 - 1, y), middle) << i;
        SDL_FreeSurface(shot);
    }
    EXPECT_EQ(snapshot().seekTarget, -1);
}

// The cover beside the file in the order of its endings, else the one the
// service extracted, else the default; fitted into the box, ratio kept.
TEST_F(PlayWindowFrames, TheCoverSearch) {
    gVisualization = false;
    const std::string stem = "/mnt/SDCARD/Music/A/song";
    struct Case {
        std::vector<std::string> present;  // endings beside the file
        bool extracted;
        Uint32 expected;
    };
    const Uint32 kJpg = 0xFF110000, kJpeg = 0xFF220000, kPng = 0xFF330000, kBmp = 0xFF440000,
                 kUpper = 0xFF550000, kExtracted = 0xFF660000;
    auto colourFor = [&](const std::string& ending) {
        return ending == ".jpg"    ? kJpg
               : ending == ".jpeg" ? kJpeg
               : ending == ".png"  ? kPng
               : ending == ".bmp"  ? kBmp
                                   : kUpper;
    };
    const Case cases[] = {
        {{".jpg", ".png"}, true, kJpg},
        {{".jpeg", ".BMP"}, true, kJpeg},
        {{".PNG", ".png"}, false, kPng},
        {{".bmp", ".JPG"}, false, kBmp},
        {{".JPG", ".BMP"}, true, kUpper},
        {{}, true, kExtracted},
        {{}, false, colourOf("skin/cover-default.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.empty() ? "none" : c.present[0]);
        for (const char* ending : {".jpg", ".jpeg", ".png", ".bmp", ".JPG", ".PNG", ".BMP"})
            sandbox::removeAll(stem + ending);
        sandbox::removeAll("/tmp/kavlon_music/music_cover.png");
        for (const std::string& ending : c.present) saveSolid(stem + ending, 300, 150, colourFor(ending));
        if (c.extracted) {
            sandbox::makeDirs("/tmp/kavlon_music");
            saveSolid("/tmp/kavlon_music/music_cover.png", 300, 150, kExtracted);
        }
        setStatus(kTrack, "playing", 10, 200);
        MusicPlayWindow* window = open();
        SDL_Surface* shot = frame(window);
        ASSERT_NE(shot, nullptr);
        // The cover is scaled once, bilinear: a step off in a channel.
        auto near = [](Uint32 a, Uint32 b) {
            for (int shift : {0, 8, 16, 24})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
                    2)
                    return false;
            return true;
        };
        EXPECT_TRUE(near(headless::pixelAt(shot, 280, 360), c.expected))
            << std::hex << headless::pixelAt(shot, 280, 360);
        if (c.expected != colourOf("skin/cover-default.png")) {
            // 300 x 150 in 400 x 400: 400 x 200, centred.
            EXPECT_TRUE(near(headless::pixelAt(shot, 82, 262), c.expected))
                << std::hex << headless::pixelAt(shot, 82, 262);
            EXPECT_FALSE(near(headless::pixelAt(shot, 82, 258), c.expected));
        }
        SDL_FreeSurface(shot);
        freeWindows(gUIWindows);
    }
}

// The texts: the display name without a title, "Unkown" without an
// artist, "Nothing is playing" while idle; a tag of any length or kind is
// drawn as text, only as far as the screen shows it.
TEST_F(PlayWindowFrames, TitleArtistAndIdle) {
    gVisualization = false;
    MusicPlayWindow* window = open();
    auto shotWith = [&](const std::string& title, const std::string& artist) {
        {
            std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
            sMusicPlayingStatus.title = title;
            sMusicPlayingStatus.artist = artist;
        }
        setStatus(kTrack, "playing", 10, 200);
        return frame(window);
    };
    auto same = [](SDL_Surface* a, SDL_Surface* b, SDL_Rect area) {
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (headless::pixelAt(a, x, y) != headless::pixelAt(b, x, y))
                    return false;
        return true;
    };
    const SDL_Rect titleArea = {530, 222, 750, 50}, artistArea = {530, 280, 750, 40};
    SDL_Surface* named = shotWith("song.mp3", "Unkown");
    SDL_Surface* bare = shotWith("", "");
    SDL_Surface* other = shotWith("Another", "Someone");
    EXPECT_TRUE(same(named, bare, titleArea));
    EXPECT_TRUE(same(named, bare, artistArea));
    EXPECT_FALSE(same(named, other, titleArea));
    EXPECT_FALSE(same(named, other, artistArea));
    for (SDL_Surface* s : {named, bare, other}) SDL_FreeSurface(s);

    // 100,000 bytes draw as their first screenful does.
    std::string longTitle;
    while (longTitle.size() < 100000) longTitle += "Wide title W ";
    SDL_Surface* whole = shotWith(longTitle, "x");
    SDL_Surface* prefix = shotWith(longTitle.substr(0, 200), "x");
    EXPECT_TRUE(same(whole, prefix, SDL_Rect{530, 222, 750, 60}));
    SDL_FreeSurface(whole);
    SDL_FreeSurface(prefix);
    for (const char* hostile : {"%n%s%x%n", "\xFF\xFE bad \xC3", "cut \xE4\xB8"}) {
        SDL_Surface* shot = shotWith(hostile, hostile);
        EXPECT_NE(shot, nullptr);
        SDL_FreeSurface(shot);
    }
    freeWindows(gUIWindows);

    // Idle: no file, the idle window shows the text and no part of the
    // player; the window of a file never shows it.
    setStatus("", "", 0, 0);
    window = open(0, true);
    SDL_Surface* idle = frame(window);
    ASSERT_NE(idle, nullptr);
    int lit = 0;
    for (int y = 330; y < 390; ++y)
        for (int x = 400; x < 960; ++x) lit += (headless::pixelAt(idle, x, y) & 0xFF) > 0xC0;
    EXPECT_GT(lit, 300);
    EXPECT_NE(headless::pixelAt(idle, 825 + 48, 441 + 48), colourOf("skin/btn-play-n.png"));
    SDL_FreeSurface(idle);
    freeWindows(gUIWindows);
    window = open(0, false);
    idle = frame(window);
    EXPECT_EQ(headless::pixelAt(idle, 825 + 48, 441 + 48), colourOf("skin/btn-play-n.png"));
    SDL_FreeSurface(idle);

    // With the screen off nothing is drawn, and paused music drops the
    // background-play flag.
    sandbox::writeFile("/tmp/system_suspend", "");
    setStatus(kTrack, "paused", 10, 200);
    EXPECT_TRUE(sandbox::exists("/tmp/stay_alive"));
    SDL_Surface* off = frame(window);
    EXPECT_EQ(headless::pixelAt(off, 825 + 48, 441 + 48), 0xFF000000u);
    EXPECT_FALSE(sandbox::exists("/tmp/stay_alive"));
    SDL_FreeSurface(off);
    // The screen on again for the tests after this one.
    sandbox::removeAll("/tmp/system_suspend");
}

}  // namespace

namespace {

// The play window and the popups in the player's own skin, kept to look at
// them.
TEST_F(PlayerPlayWindow, FramesInThePlayersSkin) {
    FakeMusicService service;
    sandbox::removeAll("/mnt/SDCARD/Music/A");
    std::vector<Uint32> pixels(240 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x)
            pixels[static_cast<size_t>(y * 240 + x)] =
                0xFF000000u | static_cast<Uint32>(x) << 16 | static_cast<Uint32>(y) << 8 | 0x80;
    images::savePng(images::argb(240, 240, pixels), "/mnt/SDCARD/Music/A/song.jpg");
    setStatus(kTrack, "playing", 75, 200);
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.title = "Morning Tone";
        sMusicPlayingStatus.artist = "Kavlon Sample Band";
        sMusicPlayingStatus.album = "Simulated Device";
        sMusicPlayingStatus.year = "2026";
    }
    for (bool visualization : {false, true}) {
        gVisualization = visualization;
        MusicPlayWindow* window = open();
        SDL_Surface* shot = playertest::frameOf(window);
        ASSERT_NE(shot, nullptr);
        headless::keepFrame(shot, visualization ? "tunedeck_play_visual" : "tunedeck_play");
        SDL_FreeSurface(shot);
        freeWindows(gUIWindows);
    }
    gMusicVolume = 60;
    using Action = int (*)(void*);
    const std::pair<Action, const char*> popups[] = {{popup_setting_window, "tunedeck_settings"},
                                                     {popup_info_window, "tunedeck_info"}};
    for (auto [action, name] : popups) {
        EXPECT_EQ(action(nullptr), STACK_CLOSE_LAST);
        ASSERT_EQ(gPopupList.size(), 1u);
        KavlonWindow* popup = gPopupList.back();
        gPopupList.clear();
        SDL_Surface* shot = playertest::frameOf(popup);
        ASSERT_NE(shot, nullptr);
        headless::keepFrame(shot, name);
        SDL_FreeSurface(shot);
        delete popup;
    }
}

// Takes the window that an action queued.
template <typename Window>
Window* queued() {
    if (gPopupList.size() != 1)
        return nullptr;
    auto* window = dynamic_cast<Window*>(gPopupList.back());
    gPopupList.clear();
    return window;
}

// The volume row shows the tens, steps by ten within 0 .. 100, sends 1 for
// 0 and saves each step; the switches change and save their settings.
TEST_F(PlayerPlayWindow, TheSettingsWindow) {
    FakeMusicService service;
    struct Case {
        int from;
        const char* shown;
        int key;
        int now;
        const char* shownAfter;
        const char* sentVolume;
    };
    const Case cases[] = {
        {100, "10/10", KEY_LEFT, 90, "9/10", "set_volume 90"},
        {100, "10/10", KEY_RIGHT, 100, "10/10", "set_volume 100"},
        {10, "1/10", KEY_LEFT, 0, "0/10", "set_volume 1"},
        {55, "5/10", KEY_RIGHT, 60, "6/10", "set_volume 60"},
        {0, "0/10", KEY_LEFT, 0, "0/10", "set_volume 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gMusicVolume = c.from;
        EXPECT_EQ(popup_setting_window(nullptr), STACK_CLOSE_LAST);
        MusicSettingWindow* window = queued<MusicSettingWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->type, -1);
        ASSERT_EQ(window->menu().getListNum(), 4);
        auto* volume = dynamic_cast<SettingValueItem*>(window->menu().getSettingItem(0));
        ASSERT_NE(volume, nullptr);
        EXPECT_STREQ(volume->mValueChanger->getShowValue(), c.shown);
        EXPECT_EQ(window->menu().handleEvent(c.key), -1);
        EXPECT_EQ(gMusicVolume, c.now);
        EXPECT_STREQ(volume->mValueChanger->getShowValue(), c.shownAfter);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{c.sentVolume});
        EXPECT_NE(
            sandbox::readFile(kPlayerConfigFile).find("\"music_volume\":\t" + std::to_string(c.now) + "\n"),
            std::string::npos);
        delete window;
    }

    struct Switch {
        int row;
        bool* setting;
        const char* key;
    };
    const Switch switches[] = {{1, &gCoverBackground, "cover_as_background"},
                               {2, &gVisualization, "music_visualization"},
                               {3, &gBackgroundPlay, "background_play"}};
    popup_setting_window(nullptr);
    MusicSettingWindow* window = queued<MusicSettingWindow>();
    ASSERT_NE(window, nullptr);
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.key);
        auto* row = dynamic_cast<SettingSwitchItem*>(window->menu().getSettingItem(s.row));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(*s.setting);
        row->switchValue();
        EXPECT_FALSE(*s.setting);
        EXPECT_NE(sandbox::readFile(kPlayerConfigFile).find(std::string("\"") + s.key + "\":\t0"),
                  std::string::npos);
        row->switchValue();
        EXPECT_TRUE(*s.setting);
        EXPECT_NE(sandbox::readFile(kPlayerConfigFile).find(std::string("\"") + s.key + "\":\t1"),
                  std::string::npos);
    }
    EXPECT_EQ(window->menu().handleEvent(KEY_B), STACK_CLOSE) << "back closes it";
    delete window;
}

// The information window: the file's name and the tags it has; while
// nothing is loaded the menu only closes.
TEST_F(PlayerPlayWindow, TheInformationWindow) {
    struct Case {
        const char* filename;
        const char* status;
        const char* artist;
        const char* album;
        const char* genre;
        const char* year;
        std::vector<std::string> rows;  // label: value
    };
    const Case cases[] = {
        {kTrack,
         "playing",
         "Band",
         "Album",
         "Ambient",
         "2001",
         {"Music Name: song.mp3", "Artist: Band", "Album: Album", "Genre: Ambient", "Year: 2001"}},
        {kTrack, "paused", "", "", "", "", {"Music Name: song.mp3"}},
        {"bare.mp3", "playing", "", "Album", "", "", {"Album: Album"}},
        {"/x/%n%s.mp3", "paused", "", "", "", "1999", {"Music Name: %n%s.mp3", "Year: 1999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        {
            std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
            sMusicPlayingStatus.filename = c.filename;
            sMusicPlayingStatus.status = c.status;
            sMusicPlayingStatus.artist = c.artist;
            sMusicPlayingStatus.album = c.album;
            sMusicPlayingStatus.genre = c.genre;
            sMusicPlayingStatus.year = c.year;
        }
        EXPECT_EQ(popup_info_window(nullptr), STACK_CLOSE_LAST);
        MusicInfoWindow* window = queued<MusicInfoWindow>();
        ASSERT_NE(window, nullptr);
        std::vector<std::string> rows;
        for (int i = 0; i < window->menu().getListNum(); ++i) {
            auto* row = dynamic_cast<SettingItem*>(window->menu().getSettingItem(i));
            ASSERT_NE(row, nullptr);
            rows.push_back(std::string(getLangStr(row->mLabelIndex)) + ": " + row->mValue);
        }
        EXPECT_EQ(rows, c.rows);
        SDL_Surface* shot = playertest::frameOf(window);
        EXPECT_NE(shot, nullptr);
        SDL_FreeSurface(shot);
        delete window;
    }
    for (auto [filename, status] : {std::pair{"", "playing"}, {kTrack, "stopped"}, {kTrack, ""}}) {
        setStatus(filename, status, 0, 0);
        EXPECT_EQ(popup_info_window(nullptr), STACK_CLOSE) << filename << " " << status;
        EXPECT_TRUE(gPopupList.empty());
    }
}

}  // namespace
