// The player's requests to the music service, against a stand-in service
// that records them and answers as each case says.
#include <gtest/gtest.h>
#include <statora/logger.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "client.h"
#include "music/frame.h"
#include "player_harness.h"
#include "service_harness.h"
#include "status.h"

namespace {

using playertest::Answer;
using playertest::FakeMusicService;

long long msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// Logs into the test's own system log.
class PlayerClient : public ::testing::Test {
protected:
    void SetUp() override { initLogger(1); }
    void TearDown() override { initLogger(0); }
    tunetest::LogLines log;
};

TEST_F(PlayerClient, WithoutServiceEveryRequestFailsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket_local_client(), -1);
    EXPECT_EQ(wr_cmd2("get_play_mode"), nullptr);
    EXPECT_EQ(getCurrentListType(), -1);
    EXPECT_EQ(getPlayMode(), -1);
    EXPECT_EQ(setPlayDir("/mnt/SDCARD/Music"), -1);
    EXPECT_EQ(music::setvolume(50), -1);
    // Each fails at the connection, never waiting for a reply.
    EXPECT_LT(msSince(start), 400);
}

// How wr_cmd2 takes the replies a service may give.
TEST_F(PlayerClient, RepliesAsTheyCome) {
    const std::string body = R"({"ret":0,"listtype":3})";
    struct Case {
        const char* name;
        Answer answer;
        std::optional<std::string> text;  // none: null
        const char* logged;               // a line logged, or null
        int listType;
    };
    const Case cases[] = {
        {"whole reply", {FakeMusicService::frame(body)}, body, nullptr, 3},
        {"cut in the header", {FakeMusicService::frame(body).substr(0, 5)}, std::nullopt, nullptr, -1},
        {"length 0", {tunetest::headerBytes(music::kFrameMagic, 0)}, "", nullptr, -1},
        {"length 50 MiB",
         {tunetest::headerBytes(music::kFrameMagic, 52428800) + "x"},
         std::nullopt,
         "readbuffer: readed 1, n 0",
         -1},
        {"length above 50 MiB",
         {tunetest::headerBytes(music::kFrameMagic, 52428801)},
         std::nullopt,
         "readbuffer: len 52428801 > 50M",
         -1},
        {"negative length",
         {tunetest::headerBytes(music::kFrameMagic, -1)},
         std::nullopt,
         "readbuffer: len -1",
         -1},
        {"cut short",
         {tunetest::headerBytes(music::kFrameMagic, 100) + std::string(40, ' ')},
         std::nullopt,
         "readbuffer: readed 40, n 0",
         -1},
        {"wrong magic",
         {tunetest::headerBytes(0x12345678, 4) + "dump me"},
         std::nullopt,
         "readbuffer: dump dump me",
         -1},
        {"no reply", {}, std::nullopt, nullptr, -1},
        {"not JSON", {FakeMusicService::frame("listtype 3")}, "listtype 3", nullptr, -1},
        {"a text in place of the number",
         {FakeMusicService::frame(R"({"listtype":"3"})")},
         R"({"listtype":"3"})",
         nullptr,
         -1},
    };
    FakeMusicService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("get_current_list_type", c.answer);
        char* text = wr_cmd2("get_current_list_type");
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), *c.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
        free(text);
        EXPECT_EQ(getCurrentListType(), c.listType);
        if (c.logged) {
            EXPECT_TRUE(log.waitFor(c.logged)) << log.all();
        }
    }
    EXPECT_EQ(service.requests()[0].body, "{\n\t\"cmd\":\t\"get_current_list_type\"\n}");
}

// A service that stops in the middle of a reply hands the UI thread back
// within about 500 ms, wherever it stopped.
TEST_F(PlayerClient, AStalledReplyIsGivenUpAfterHalfASecond) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"before the reply", "", nullptr},
        {"inside the header", tunetest::headerBytes(music::kFrameMagic, 100).substr(0, 5), nullptr},
        {"inside the body", tunetest::headerBytes(music::kFrameMagic, 100) + std::string(40, ' '),
         "readbuffer: readed 40, n -1"},
        {"after a wrong magic", tunetest::headerBytes(0x12345678, 4),
         "readbuffer: magic 12345678 != abcdedcb"},
    };
    FakeMusicService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("get_play_mode", {c.bytes, 0, true});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(getPlayMode(), -1);
        const long long took = msSince(start);
        EXPECT_GE(took, 450);
        EXPECT_LT(took, 2000);
        if (c.logged) {
            EXPECT_TRUE(log.waitFor(c.logged)) << log.all();
        }
    }
}

TEST_F(PlayerClient, PlayModeIsTheReplysNumber) {
    FakeMusicService service;
    for (int mode : {0, 1, 2}) {
        service.answer("get_play_mode",
                       {FakeMusicService::frame(R"({"ret":0,"mode":)" + std::to_string(mode) + "}")});
        EXPECT_EQ(getPlayMode(), mode);
    }
    service.answer("get_play_mode", {FakeMusicService::frame(R"({"ret":0})")});
    EXPECT_EQ(getPlayMode(), -1);
}

// "set_play_dir" returns once the service has answered (its scan is done),
// or has closed the connection, or the wait has run out; the request's
// bytes in each case.
TEST_F(PlayerClient, SetPlayDirWaitsForTheAnswer) {
    const std::string request = "{\n\t\"cmd\":\t\"set_play_dir\",\n\t\"path\":\t\"/mnt/SDCARD/Music/A\"\n}";
    const int written = static_cast<int>(8 + request.size());
    FakeMusicService service;

    service.answer("set_play_dir", {FakeMusicService::frame(R"({"ret":0})"), 400});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(setPlayDir("/mnt/SDCARD/Music/A"), written);
    EXPECT_GE(msSince(start), 380);
    EXPECT_EQ(service.requests().back().body, request);

    service.answer("set_play_dir", {"", 300});
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(setPlayDir("/mnt/SDCARD/Music/A"), written);
    EXPECT_GE(msSince(start), 280) << "the service closed without answering";

    service.answer("set_play_dir", {"", 0, true});
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(setPlayDir("/mnt/SDCARD/Music/A", 300), written);
    const long long took = msSince(start);
    EXPECT_GE(took, 280);
    EXPECT_LT(took, 3000) << "no answer: the limit";
    EXPECT_TRUE(log.waitFor("set_play_dir /mnt/SDCARD/Music/A: no answer within 300 ms")) << log.all();
}

// The seek timers send the target in milliseconds, hold it on screen and
// clear the window's press count.
TEST_F(PlayerClient, SeekCallbacksSendTheTargetTimes1000) {
    FakeMusicService service;
    for (auto callback : {fastforward_callback, fastbackward_callback}) {
        service.clear();
        {
            std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
            sMusicPlayingStatus.seekTarget = 95;
            sMusicPlayingStatus.seekHold = 0;
        }
        int presses = 3;
        EXPECT_EQ(callback(200, &presses), 0u);
        ASSERT_TRUE(service.waitForRequests(1));
        EXPECT_EQ(service.requests()[0].body, "{\n\t\"cmd\":\t\"seek\",\n\t\"ms\":\t95000\n}");
        EXPECT_EQ(presses, 0);
        std::lock_guard<std::mutex> lock(sMusicPlayingStatusLock);
        EXPECT_EQ(sMusicPlayingStatus.seekHold, 30);
    }
    EXPECT_TRUE(log.waitFor("do seek set:95"));
}

TEST_F(PlayerClient, QuitActionsAndThePlayWindowsToggle) {
    FakeMusicService service;
    struct Case {
        int (*action)(void*);
        const char* status;
        int code;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {quit_player, "playing", 1003, {}},
        {stop_quit_player, "playing", 1003, {"stop"}},
        {stop_quit_player, "paused", 1003, {}},
        {play_pause_player_in_playwindow, "playing", 1002, {"pause"}},
        {play_pause_player_in_playwindow, "paused", 1002, {"resume"}},
        {play_pause_player_in_playwindow, "", 1002, {"resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        service.clear();
        playertest::setPlaying("/mnt/SDCARD/Music/a.mp3", c.status);
        EXPECT_EQ(c.action(nullptr), c.code);
        if (!c.sent.empty()) {
            ASSERT_TRUE(service.waitForRequests(c.sent.size()));
        }
        // A request that should not come has had the time to.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.sent.empty() ? 100 : 0));
        EXPECT_EQ(service.commands(), c.sent);
    }
}

}  // namespace
