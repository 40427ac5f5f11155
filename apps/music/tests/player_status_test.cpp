// The status thread: each cycle takes the player's status document and the
// tag report into the shared record, with the player's rules, and tells the
// windows; a cycle that cannot read or parse the status changes nothing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "events.h"
#include "music/playerfiles.h"
#include "panora/input.h"
#include "status.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

constexpr char kStatus[] = "/tmp/kavlon_music/status";
constexpr char kReport[] = "/tmp/kavlon_music/music_info.txt";

std::string reportFor(const std::string& path, const std::string& tags) {
    return "Input #0, mp3, from '" + path + "':\n  Metadata:\n" + tags +
           "  Duration: 00:00:06.03, start: 0.025057, bitrate: 24 kb/s\n"
           "  Stream #0:0: Audio: mp3, 48000 Hz, mono, fltp, 24 kb/s\n";
}

MusicPlayingStatus snapshot() {
    std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
    return sMusicPlayingStatus;
}

class PlayerStatus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        sandbox::removeAll("/tmp/kavlon_music");
        sandbox::makeDirs("/tmp/kavlon_music");
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus = MusicPlayingStatus{};
    }
    void TearDown() override { SDL_Quit(); }
};

// Cycles in a row: each writes a status (and a report), and what the record
// then holds.
TEST_F(PlayerStatus, CyclesApplyTheStatusWithThePlayersRules) {
    struct Cycle {
        const char* what;
        std::string status;  // empty: no file
        std::string report;  // empty: no file
        bool applied;
        std::string filename, state, title, artist, year, genre;
        int duration, position, volume;
    };
    const std::string mp3 = "/mnt/SDCARD/Music/a.mp3";
    const std::string wav = "/mnt/SDCARD/Music/b.WAV";
    const Cycle cycles[] = {
        {"a whole status",
         R"({"filename":")" + mp3 +
             R"(","status":"playing","duration":200,"position":5,"volume":70,"audiotrack":0,)"
             R"("title":"Song","artist":"Band","year":"1999","genre":"Pop"})",
         "", true, mp3, "playing", "Song", "Band", "1999", "Pop", 200, 5, 70},
        {"numbers missing or of another type keep their values, strings empty",
         R"({"filename":")" + mp3 + R"(","status":"paused","position":"7","title":3})", "", true, mp3,
         "paused", "", "", "", "", 200, 5, 70},
        {"unreadable tags of the file take the report's",
         R"({"filename":")" + mp3 + R"(","status":"playing","position":9,"title":"???","year":"????"})",
         reportFor(mp3, "    title           : Song\n    date            : 2001\n"), true, mp3, "playing",
         "Song", "", "2001", "", 200, 9, 70},
        {"a report of another file is not used",
         R"({"filename":")" + mp3 + R"(","status":"playing","title":"???"})",
         reportFor("/mnt/SDCARD/Music/other.mp3", "    title           : Other\n"), true, mp3, "playing",
         "???", "", "", "", 200, 9, 70},
        {"a WAV file never takes the report's tags",
         R"({"filename":")" + wav + R"(","status":"playing","title":"???"})",
         reportFor(wav, "    title           : Wave\n"), true, wav, "playing", "???", "", "", "", 200, 9, 70},
        {"no status: nothing changes", "", "", false, wav, "playing", "???", "", "", "", 200, 9, 70},
        {"not JSON: nothing changes", "{\"filename\":", "", false, wav, "playing", "???", "", "", "", 200, 9,
         70},
        {"an empty status: nothing changes", "\n", "", false, wav, "playing", "???", "", "", "", 200, 9, 70},
        {"too large: nothing changes", "{\"status\":\"" + std::string(131072, 'x') + "\"}", "", false, wav,
         "playing", "???", "", "", "", 200, 9, 70},
        {"no filename: empty", R"({"status":"stopped","duration":0})", "", true, "", "stopped", "", "", "",
         "", 0, 9, 70},
    };
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(c.what);
        sandbox::removeAll(kStatus);
        sandbox::removeAll(kReport);
        if (!c.status.empty())
            sandbox::writeFile(kStatus, c.status == "\n" ? "" : c.status);
        if (!c.report.empty())
            sandbox::writeFile(kReport, c.report);
        events::flush();
        EXPECT_EQ(readMusicStatus(kStatus, kReport), c.applied);
        EXPECT_EQ(events::takeUserCodes(), c.applied ? std::vector<int>{EVENT_REFRESH} : std::vector<int>{});
        const MusicPlayingStatus now = snapshot();
        EXPECT_EQ(now.filename, c.filename);
        EXPECT_EQ(now.status, c.state);
        EXPECT_EQ(now.title, c.title);
        EXPECT_EQ(now.artist, c.artist);
        EXPECT_EQ(now.year, c.year);
        EXPECT_EQ(now.genre, c.genre);
        EXPECT_EQ(now.duration, c.duration);
        EXPECT_EQ(now.position, c.position);
        EXPECT_EQ(now.volume, c.volume);
    }
}

// A FIFO in the status's place is never waited on.
TEST_F(PlayerStatus, AFifoInPlaceOfTheStatusIsSkipped) {
    EXPECT_TRUE(sandbox::returnsWithFifoAt(kStatus, [] { EXPECT_FALSE(readMusicStatus(kStatus, kReport)); }));
    EXPECT_TRUE(events::takeUserCodes().empty());
}

// The thread follows the status file and ends soon after its flag is
// cleared; the seek target starts cleared.
TEST_F(PlayerStatus, TheThreadFollowsTheFileUntilItsFlagIsCleared) {
    {
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        sMusicPlayingStatus.seekTarget = 40;
    }
    sMusicThreadRunning = true;
    std::thread thread(music_thread, nullptr);
    sandbox::writeFile(kStatus, R"({"filename":"/x/one.mp3","status":"playing","position":1})");
    EXPECT_TRUE(sandbox::waitUntil([] { return snapshot().filename == "/x/one.mp3"; }));
    EXPECT_EQ(snapshot().seekTarget, -1);
    sandbox::writeFile(kStatus, R"({"filename":"/x/two.mp3","status":"paused","position":2})");
    EXPECT_TRUE(sandbox::waitUntil([] { return snapshot().filename == "/x/two.mp3"; }));
    const auto start = std::chrono::steady_clock::now();
    sMusicThreadRunning = false;
    thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
