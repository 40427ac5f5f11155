// The player's start-up and shutdown against a stand-in service that
// records each request: in this process (its windows looked at before the
// shutdown), and the built program for its exit statuses.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "browser.h"
#include "config.h"
#include "player_harness.h"
#include "playwindow.h"
#include "service_harness.h"
#include "skinfolder.h"
#include "status.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"
#include "tunedeck.h"

namespace {

using playertest::FakeMusicService;
using playertest::Request;

constexpr char kBase[] = "/mnt/SDCARD/Music";
const std::string kAlbum = std::string(kBase) + "/A";

class PlayerStartup : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder = std::make_unique<skinfolder::ProgramFolder>("/tmp/tunedeck-program", TUNEDECK_FOLDER);
        sandbox::removeAll(kBase);
        sandbox::removeAll("/tmp/kavlon_music");
        sandbox::removeAll(kPlayerConfigFile);
        for (const char* file : {"x.mp3", "y.mp3"}) sandbox::writeFile(kAlbum + "/" + file, "");
        {
            std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
            sMusicPlayingStatus = MusicPlayingStatus{};
        }
        playertest::takePlayWindowRequests();
    }
    void TearDown() override { folder.reset(); }

    // Starts as the program does with these arguments; the browser's folder
    // is loaded when it returns.
    MusicAlbumWindow* start(std::vector<std::string> args) {
        args.insert(args.begin(), "tunedeck");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(startTunedeck(static_cast<int>(args.size()), argv.data()), 0);
        if (gUIWindows.empty())
            return nullptr;
        auto* browser = dynamic_cast<MusicAlbumWindow*>(gUIWindows.front());
        if (browser) {
            browser->waitForLoader();
            browser->menu().getListNum();
        }
        return browser;
    }
    std::string focused(MusicAlbumWindow* browser) {
        auto* row = dynamic_cast<MusicTextMenuItem*>(static_cast<TextMenuItemProvider*>(
            browser->menu().getItemByIndex(browser->menu().getCurrentPos())));
        return row ? row->mPath : "";
    }

    std::unique_ptr<skinfolder::ProgramFolder> folder;
    tunetest::LogLines log;
};

std::vector<std::string> described(const std::vector<Request>& requests) {
    std::vector<std::string> out;
    for (const Request& r : requests) {
        std::string text = r.cmd;
        if (!r.path.empty())
            text += " " + r.path;
        if (r.cmd == "set_volume")
            text += " " + std::to_string(r.number("volume"));
        out.push_back(text);
    }
    return out;
}

// The play window is asked for through openPlayWindow, which logs it.
TEST_F(PlayerStartup, ASingleFileInASubFolder) {
    FakeMusicService service;
    MusicAlbumWindow* browser = start({"-f", kAlbum + "/y.mp3"});
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(described(service.requests()),
              (std::vector<std::string>{"set_volume 100", "set_play_dir " + kAlbum,
                                        "play_file_in_dir " + kAlbum + "/y.mp3", "get_current_list_type"}));
    EXPECT_EQ(gUserPath, kAlbum);
    EXPECT_EQ(std::string(browser->menu().getCurrentDir()), kAlbum);
    EXPECT_EQ(focused(browser), kAlbum + "/y.mp3");
    EXPECT_EQ(sLastPlayDir, kAlbum);
    EXPECT_EQ(sLastPlayPath, kAlbum + "/y.mp3");
    EXPECT_TRUE(log.waitFor("open play window: list type 1, playing 1, idle 0")) << log.all();
    stopTunedeck();
}

TEST_F(PlayerStartup, ABareFileName) {
    FakeMusicService service;
    MusicAlbumWindow* browser = start({"-f", "x.mp3"});
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(described(service.requests()),
              (std::vector<std::string>{"set_volume 100", std::string("set_play_dir ") + kBase,
                                        "play_file_in_dir x.mp3", "get_current_list_type"}));
    EXPECT_EQ(gUserPath, kBase);
    EXPECT_EQ(std::string(browser->menu().getCurrentDir()), kBase);
    EXPECT_TRUE(log.waitFor("open play window: list type 1, playing 1, idle 0")) << log.all();
    stopTunedeck();
}

// Without the service the browser alone opens, at the base folder, which is
// made when it is missing.
TEST_F(PlayerStartup, NoService) {
    const std::string other = "/mnt/SDCARD/Other";
    sandbox::removeAll(other);
    MusicAlbumWindow* browser = start({"-d", other, "stray", "-x"});
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(sandbox::exists(other));
    EXPECT_EQ(std::string(browser->menu().getCurrentDir()), other);
    EXPECT_EQ(browser->menu().getListNum(), 0);
    EXPECT_TRUE(log.waitFor("listtype -1, played 0, status")) << log.all();
    EXPECT_EQ(gUIWindows.size(), 1u);
    EXPECT_EQ(log.count("open play window"), 0);
    stopTunedeck();
}

// While the service plays a file below the base folder, the browser opens in
// its folder with its row focused, and the play window over it.
TEST_F(PlayerStartup, WhileTheServicePlays) {
    FakeMusicService service;
    service.answer("get_current_list_type", {FakeMusicService::frame(R"({"ret":0,"listtype":3})")});
    sandbox::writeFile(
        "/tmp/kavlon_music/status",
        R"({"filename":")" + kAlbum + R"(/y.mp3","status":"playing","duration":6,"position":1})");
    MusicAlbumWindow* browser = start({});
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(std::string(browser->menu().getCurrentDir()), kAlbum);
    EXPECT_EQ(focused(browser), kAlbum + "/y.mp3");
    EXPECT_TRUE(log.waitFor("listtype 3, played 1, status playing")) << log.all();
    EXPECT_TRUE(log.waitFor("open play window: list type 3, playing 1, idle 0")) << log.all();
    stopTunedeck();
}

// The stored volume 0 is sent as 1 and kept; the settings are written at the
// shutdown; quitting while music plays pauses it only with background play
// off (a JSON boolean is no setting). Without any effect folder the play
// window leaves the effect index at -1.
TEST_F(PlayerStartup, SettingsAtStartAndAtTheEnd) {
    struct Case {
        const char* document;
        int volumeSent;
        bool paused;
        const char* written;
    };
    const Case cases[] = {
        {R"({"music_volume":0,"background_play":0})", 1, true,
         "{\n\t\"cover_as_background\":\t1,\n\t\"music_visualization\":\t1,\n\t\"background_play\":\t0,\n"
         "\t\"visualization_index\":\t-1,\n\t\"music_volume\":\t0\n}"},
        {R"({"music_volume":130,"background_play":false})", 130, false,
         "{\n\t\"cover_as_background\":\t1,\n\t\"music_visualization\":\t1,\n\t\"background_play\":\t1,\n"
         "\t\"visualization_index\":\t-1,\n\t\"music_volume\":\t130\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        FakeMusicService service;
        sandbox::writeFile(kPlayerConfigFile, c.document);
        sandbox::writeFile("/tmp/kavlon_music/status",
                           R"({"filename":"/elsewhere/z.mp3","status":"playing"})");
        start({});
        ASSERT_FALSE(service.requests().empty());
        EXPECT_EQ(described(service.requests())[0], "set_volume " + std::to_string(c.volumeSent));
        // Something plays: the play window is on top.
        EXPECT_EQ(gUIWindows.size(), 2u);
        service.clear();
        stopTunedeck();
        if (c.paused) {
            EXPECT_TRUE(service.waitForRequests(1));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(service.commands(),
                  c.paused ? std::vector<std::string>{"pause"} : std::vector<std::string>{});
        EXPECT_EQ(sandbox::readFile(kPlayerConfigFile), c.written);
        sandbox::removeAll("/tmp/kavlon_music/status");
    }
}

// The built program: exit status 2 when SDL or the screen cannot be set up;
// a whole run ended by SIGTERM (SDL's quit event) ends normally and writes
// the settings.
TEST_F(PlayerStartup, TheProgramsExitStatus) {
    struct Case {
        const char* env;
        const char* logged;
    };
    const Case cases[] = {
        {"SDL_VIDEODRIVER=no-such-driver", "Couldn't initialize SDL"},
        {"SDL_RENDER_DRIVER=no-such-renderer", "Couldn't set video mode in UI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        sandbox::RunResult run = sandbox::run({TUNEDECK_BIN}, "", {c.env});
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.out.find("usage: "), std::string::npos) << run.out;
        EXPECT_TRUE(log.waitFor(c.logged)) << log.all();
    }

    FakeMusicService service;
    sandbox::Background program(
        {"/bin/sh", "-c", "cd /tmp/tunedeck-program && exec \"$0\" -d /mnt/SDCARD/Music", TUNEDECK_BIN},
        "/tmp/tunedeck.out");
    EXPECT_TRUE(log.waitFor("runWindows", 20000)) << log.all();
    kill(program.pid(), SIGTERM);
    EXPECT_TRUE(sandbox::waitUntil([&] { return !program.running(); }, 20000));
    EXPECT_EQ(program.stop(), 0) << program.output();
    EXPECT_TRUE(sandbox::exists(kPlayerConfigFile));
    EXPECT_TRUE(log.waitFor("cleanup close sdl")) << log.all();
}

}  // namespace
