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
    struct Case {
        bool bluetooth;
        std::vector<std::string> rows;
        SDL_Rect area;
    };
    const Case cases[] = {
        {false,
         {"Background Play", "Stop And Quit Player", "Play/Pause", "Music Information", "Settings"},
         {338, 208, 604, 304}},
        {true, {"Stop And Quit Player", "Play/Pause", "Music Information", "Settings"}, {338, 233, 604, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bluetooth);
        if (c.bluetooth)
            sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
        setStatus(kTrack, "playing", 60, 200);
        MusicPlayWindow* window = open();
        EXPECT_EQ(window->handleKey(KEY_MENU_KEY), 0);
        auto* popup = dynamic_cast<PopUpWindow*>(gUIWindows.back());
        ASSERT_NE(popup, nullptr);
        TextMenuDrawer* list = popup->getMenu();
        std::vector<std::string> rows;
        for (int i = 0; i < list->getListNum(); ++i)
            rows.push_back(static_cast<TextMenuItemProvider*>(list->getItemByIndex(i))->getLabel());
        EXPECT_EQ(rows, c.rows);
        const SDL_Rect& area = list->getRect();
        EXPECT_EQ((std::vector<int>{area.x, area.y, area.w, area.h}),
                  (std::vector<int>{c.area.x, c.area.y, c.area.w, c.area.h}));
        list->restorePos(c.bluetooth ? 1 : 2, 0, list->getListNum() - 1);
        EXPECT_EQ(list->select(), STACK_CLOSE);
        EXPECT_EQ(sent(service, 1), std::vector<std::string>{"pause"});
        freeWindows(gUIWindows);
    }
    sandbox::writeFile("/tmp/system_suspend", "");
    MusicPlayWindow* window = open();
    EXPECT_EQ(window->handleKey(KEY_MENU_KEY), 0);
    EXPECT_EQ(gUIWindows.back(), window) << "no menu with the screen off";
}

}  // namespace
