// The player and the service together in one sandbox: tunewell with the
// stand-in player on generated tracks, and the player's windows and status
// thread in this process, their frames read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app.h"
#include "browser.h"
#include "events.h"
#include "headless.h"
#include "images.h"
#include "player_harness.h"
#include "playwindow.h"
#include "service_harness.h"
#include "status.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "tunedeck.h"

namespace {

const std::string kFolder = "/mnt/SDCARD/Music/Generated";
constexpr Uint32 kCoverColour = 0xFF2060C0;

// The cover's colour, within the steps of the one bilinear scaling.
bool coverAt(SDL_Surface* shot) {
    const Uint32 p = headless::pixelAt(shot, 280, 360);
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((kCoverColour >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

std::string modeNow() {
    std::optional<std::string> reply = tunetest::ask(R"({"cmd":"get_play_mode"})");
    return reply ? *reply : "";
}

class PlayerWithTheService : public playertest::PlayerScreen {
protected:
    void SetUp() override {
        PlayerScreen::SetUp();
        gOpenPlayWindow = nullptr;  // the real play window
        tunetest::installStandinPlayer();
        sandbox::removeAll("/tmp/kavlon_music");
        sandbox::removeAll(kFolder);
        tunetest::makeTone(kFolder + "/1 first.mp3", 6, 440, {"First Tone", "Generated Band", "Tests"});
        tunetest::makeTone(kFolder + "/2 second.mp3", 6, 660, {"Second Tone", "Generated Band", "Tests"});
        images::savePng(images::solid(200, 200, kCoverColour), kFolder + "/1 first.png");
        service = std::make_unique<tunetest::Service>();
        sMusicThreadRunning.store(true, std::memory_order_release);
        thread = std::thread(music_thread, nullptr);
    }
    void TearDown() override {
        stopThread();
        freeWindows(gUIWindows);
        service.reset();
        PlayerScreen::TearDown();
    }
    void stopThread() {
        sMusicThreadRunning.store(false, std::memory_order_release);
        if (thread.joinable())
            thread.join();
    }
    // Draws frames of the top window until done() holds (the status thread
    // reads the player's status ten times a second).
    template <typename Done>
    bool drawUntil(Done done, int timeoutMs = 10000) {
        return sandbox::waitUntil(
            [&] {
                SDL_Surface* shot = playertest::frameOf(gUIWindows.back());
                bool ok = shot && done(shot);
                SDL_FreeSurface(shot);
                return ok;
            },
            timeoutMs);
    }
    std::string title() {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        return sMusicPlayingStatus.title;
    }

    std::unique_ptr<tunetest::Service> service;
    std::thread thread;
};

TEST_F(PlayerWithTheService, ATrackChosenInTheBrowserPlaysInThePlayWindow) {
    gUserPath = "/mnt/SDCARD/Music";
    auto* browser = new MusicAlbumWindow(kFolder.c_str());
    browser->init();
    gUIWindows.push_back(browser);
    browser->waitForLoader();
    ASSERT_EQ(browser->menu().getListNum(), 3);  // "..", then the tracks
    browser->menu().restorePos(1, 0, 2);
    events::push(events::buttonUp(1));  // A
    EXPECT_EQ(browser->eventHandling(), 0);
    ASSERT_EQ(gUIWindows.size(), 2u);
    auto* window = dynamic_cast<MusicPlayWindow*>(gUIWindows.back());
    ASSERT_NE(window, nullptr);

    // Its title, cover and a position that moves.
    ASSERT_TRUE(tunetest::waitForStatus(kFolder + "/1 first.mp3"));
    EXPECT_TRUE(drawUntil([&](SDL_Surface* shot) { return title() == "First Tone" && coverAt(shot); }))
        << title();
    EXPECT_TRUE(drawUntil([&](SDL_Surface*) { return window->positionSec() >= 1; }));
    EXPECT_EQ(window->durationSec(), 6);

    // R plays the next track.
    window->handleKey(KEY_HOTKEY2);
    ASSERT_TRUE(tunetest::waitForStatus(kFolder + "/2 second.mp3"));
    EXPECT_TRUE(drawUntil([&](SDL_Surface* shot) { return title() == "Second Tone" && !coverAt(shot); }))
        << title();

    // X cycles the mode as the service reports it.
    for (const char* mode : {"1", "2", "0"}) {
        window->handleKey(KEY_X);
        EXPECT_TRUE(sandbox::waitUntil(
            [&] { return modeNow().find(std::string("\"mode\":") + mode) != std::string::npos; }, 5000))
            << modeNow();
    }

    // B goes back to the browser, whose row of the playing file shows it.
    EXPECT_EQ(window->handleKey(KEY_B), STACK_CLOSE);

    // Leaving with background play off pauses the music.
    gBackgroundPlay = false;
    stopThread();
    pauseUnlessPlayingOn();
    EXPECT_TRUE(tunetest::waitForStatus(kFolder + "/2 second.mp3", "paused"));
    tunetest::tell(R"({"cmd":"stop"})");
}

}  // namespace
