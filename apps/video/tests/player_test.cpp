// The outside player driver against the stand-in: how the player is
// started and stopped, the command lines, and what the watch thread takes
// from the player's documents.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "fixture.h"
#include "kavlonplayer.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

class CountingHandler : public KavlonPlayerHandler {
public:
    void onPlayComplete() override { ++completes; }
    void onSeekComplete() override {}
    std::atomic<int> completes{0};
};

reelwright::PlayerDelays quick() {
    return vtest::quickDelays();
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        vtest::useStandin();
        vtest::standinIdles(true);
        sandbox::clearAllToolCalls();
        player.setDelays(quick());
    }
    void TearDown() override { vtest::standinIdles(false); }

    // Prepares url and waits until the stand-in has shown itself.
    void start(const std::string& url) {
        const size_t before = vtest::standinArgvs().size();
        player.setUrl(url.c_str());
        player.prepare();
        ASSERT_TRUE(sandbox::waitUntil([&] { return vtest::standinArgvs().size() > before; }));
    }
    // Waits until the watch thread has taken a fresh info document: every
    // round reads the status document first, so it has read that too.
    void waitForRound(int marker) {
        vtest::writeInfo("{\"width\": " + std::to_string(marker) + "}");
        ASSERT_TRUE(sandbox::waitUntil([&] { return player.getWidth() == marker; }));
    }

    CountingHandler handler;
    KavlonPlayer player{&handler};
};

TEST_F(Driver, EmptyUrlStartsNothing) {
    player.setUrl("");
    EXPECT_EQ(player.getUrl(), nullptr);
    EXPECT_EQ(player.prepare(), 0);
    EXPECT_FALSE(player.watching());
    EXPECT_EQ(player.playerPid(), -1);
    EXPECT_TRUE(sandbox::allToolCalls().empty());
    EXPECT_TRUE(vtest::standinArgvs().empty());
}

TEST_F(Driver, UrlReachesThePlayerAsItsOneArgument) {
    const std::string urls[] = {
        "/mnt/SDCARD/Movies/two words.mkv",           "/mnt/SDCARD/Movies/say \"hi\" and 'bye'.mkv",
        "/mnt/SDCARD/Movies/$(touch /tmp/ran-1).mkv", "/mnt/SDCARD/Movies/a.mkv; touch /tmp/ran-2",
        "/mnt/SDCARD/Movies/`touch /tmp/ran-3`.mkv",  "-f /tmp/ran-4.mkv",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        sandbox::clearAllToolCalls();
        start(url);
        EXPECT_EQ(vtest::standinArgvs().back(), (std::vector<std::string>{"tplayerslave", url}));
        EXPECT_GT(player.playerPid(), 0);
        // Only the fixed "killall tplayerslave" ran besides the player.
        EXPECT_EQ(sandbox::allToolCalls(),
                  (std::vector<std::vector<std::string>>{{"killall", "tplayerslave"}}));
    }
    for (const char* trace : {"/tmp/ran-1", "/tmp/ran-2", "/tmp/ran-3", "/tmp/ran-4.mkv"})
        EXPECT_FALSE(sandbox::exists(trace)) << trace;
    EXPECT_TRUE(player.watching());
}

TEST_F(Driver, WithoutAPlayerNothingIsWritten) {
    EXPECT_EQ(player.play(), -1);
    player.pause();
    player.fastForward();
    player.fastBackward();
    player.switchAudio(1);
    player.setVolume(20);
    player.setDisplayRect(650, 85, 610, 360);
    EXPECT_FALSE(sandbox::exists("/tmp/reelwright/cmd"));
}

TEST_F(Driver, EachCommandIsOneLine) {
    start("/mnt/SDCARD/Movies/a.mkv");
    EXPECT_EQ(player.play(), 0);
    player.pause();
    player.fastForward();
    player.fastBackward();
    player.switchAudio(2);
    player.setVolume(30);
    // Not offered by the outside player: nothing goes out.
    EXPECT_EQ(player.seekTo(5000), -1);
    EXPECT_EQ(player.setPlaySpeed(2), -1);
    EXPECT_EQ(player.setRotation(1), -1);
    player.setDisplayRect(650, 85, 610, 360);
    const std::vector<std::string> expected = {"play",         "pause",     "fastforward",       "rewind",
                                               "audiotrack 2", "volume 30", "win 650 85 610 360"};
    ASSERT_TRUE(vtest::waitForCommands(expected.size()));
    EXPECT_EQ(vtest::standinCommands(), expected);
}

TEST_F(Driver, CommandFileMadeWhenMissingAndAPlainFileServes) {
    // A player that keeps no FIFO: the line is left in a plain file.
    sandbox::MadeUpProcess outside({"tplayerslave", "/mnt/a.mkv"});
    sandbox::removeAll("/tmp/reelwright");
    player.setVolume(7);
    EXPECT_EQ(sandbox::readFile("/tmp/reelwright/cmd"), "volume 7\n");
    player.setVolume(12);
    EXPECT_EQ(sandbox::readFile("/tmp/reelwright/cmd"), "volume 12\n");
}

TEST_F(Driver, FifoWithoutReaderIsSkippedWithoutWaiting) {
    sandbox::MadeUpProcess outside({"tplayerslave", "/mnt/a.mkv"});
    sandbox::removeAll("/tmp/reelwright/cmd");
    ASSERT_EQ(mkfifo("/tmp/reelwright/cmd", 0666), 0);
    std::atomic<bool> done{false};
    int result = 1;
    std::thread caller([&] {
        result = player.play();
        done = true;
    });
    const bool returned = sandbox::waitUntil([&] { return done.load(); });
    // A writer stuck in its open is let go by a reader.
    while (!done) {
        int fd = open("/tmp/reelwright/cmd", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        usleep(10000);
        if (fd >= 0)
            close(fd);
    }
    caller.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, 0);  // a player runs: play is not refused
}

TEST_F(Driver, StopEndsEveryPlayerAndOursByItsId) {
    start("/mnt/SDCARD/Movies/a.mkv");
    const pid_t ours = player.playerPid();
    ASSERT_GT(ours, 0);
    sandbox::clearAllToolCalls();
    EXPECT_EQ(player.stop(), 0);
    EXPECT_EQ(sandbox::toolCalls("killall"), (std::vector<std::vector<std::string>>{{"tplayerslave"}}));
    EXPECT_EQ(player.playerPid(), -1);
    // Collected: no zombie is left.
    EXPECT_EQ(kill(ours, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(player.play(), -1);
}

TEST_F(Driver, PreparingTheNextFileEndsThePreviousPlayer) {
    start("/mnt/SDCARD/Movies/a.mkv");
    const pid_t first = player.playerPid();
    start("/mnt/SDCARD/Movies/b.mkv");
    EXPECT_NE(player.playerPid(), first);
    EXPECT_EQ(kill(first, 0), -1);
    EXPECT_EQ(sandbox::toolCalls("killall").size(), 2u);
}

TEST_F(Driver, CompletedInTwoRoundsIsOneEnd) {
    start("/mnt/SDCARD/Movies/a.mkv");
    vtest::writeStatus(R"({"status": "playing", "position": 100})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == 100; }));
    for (int position : {200, 300, 400}) {
        vtest::writeStatus(R"({"status": "completed", "position": )" + std::to_string(position) + "}");
        ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == position; }));
    }
    EXPECT_EQ(handler.completes, 1);
    // The next end after a status that is not "completed".
    vtest::writeStatus(R"({"status": "paused", "position": 10})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == 10; }));
    vtest::writeStatus(R"({"status": "completed", "position": 20})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return handler.completes == 2; }));
}

TEST_F(Driver, AnEarlierFilesDocumentsAreNotThisFiles) {
    // Left by a player of an earlier run.
    vtest::writeStatus(R"({"status": "completed", "duration": 9000, "position": 9000})");
    const timespec old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "/tmp/reelwright/status", old, 0), 0);
    start("/mnt/SDCARD/Movies/a.mkv");
    waitForRound(11);
    waitForRound(12);
    EXPECT_EQ(handler.completes, 0);
    EXPECT_EQ(player.getDurationMS(), 0);
    // This file's own end counts.
    vtest::writeStatus(R"({"status": "completed", "duration": 3000, "position": 3000})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return handler.completes == 1; }));
    EXPECT_EQ(player.getDurationMS(), 3000);
}

TEST_F(Driver, ItemsMissingOrOfAnotherTypeKeepTheirLastValue) {
    start("/mnt/SDCARD/Movies/a.mkv");
    vtest::writeStatus(
        R"({"status": "playing", "duration": 5000, "position": 1, "volume": 40, "audiotrack": 1})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == 1; }));
    EXPECT_EQ(player.getDurationMS(), 5000);
    vtest::writeStatus(R"({"position": 2, "duration": "6000", "volume": null})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == 2; }));
    EXPECT_EQ(player.getDurationMS(), 5000);
    EXPECT_EQ(player.getVolume(), 40);
    EXPECT_EQ(player.getAudioTrack(), 1);
    vtest::writeInfo(R"({"width": 640, "height": 360, "audiostreamcount": 3})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getAudioTrackNum() == 3; }));
    vtest::writeInfo(R"({"width": 320})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getWidth() == 320; }));
    EXPECT_EQ(player.getHeight(), 360);
    EXPECT_EQ(player.getAudioTrackNum(), 3);
}

TEST_F(Driver, DocumentsTooLargeOrNotJsonAreSkipped) {
    start("/mnt/SDCARD/Movies/a.mkv");
    vtest::writeStatus(R"({"status": "playing", "duration": 1000})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getDurationMS() == 1000; }));
    vtest::writeStatus(R"({"status": "playing", "duration": 2000, "pad": ")" + std::string(2 << 20, 'x') +
                       "\"}");
    waitForRound(21);
    EXPECT_EQ(player.getDurationMS(), 1000);
    vtest::writeStatus(R"({"status": "completed", "duration": 3000)");  // cut short
    waitForRound(22);
    EXPECT_EQ(player.getDurationMS(), 1000);
    EXPECT_EQ(handler.completes, 0);
    // 64 KiB whole is still read.
    std::string fits = R"({"duration": 4000, "pad": ")";
    fits += std::string(64 * 1024 - fits.size() - 2, 'y') + "\"}";
    ASSERT_EQ(fits.size(), 64u * 1024);
    vtest::writeStatus(fits);
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getDurationMS() == 4000; }));
}

TEST_F(Driver, WatchThreadStopsWhenAskedAndWithThePlayer) {
    start("/mnt/SDCARD/Movies/a.mkv");
    ASSERT_TRUE(player.watching());
    player.stopWatching();
    EXPECT_FALSE(player.watching());
    // The next file watches again.
    start("/mnt/SDCARD/Movies/b.mkv");
    EXPECT_TRUE(player.watching());
    vtest::writeStatus(R"({"status": "playing", "position": 5})");
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getPositionMS() == 5; }));
    // A player destroyed while watching ends its thread first (the sanitizer
    // run catches a thread left reading a destroyed player).
    auto other = std::make_unique<KavlonPlayer>(&handler);
    other->setDelays(quick());
    other->setUrl("/mnt/SDCARD/Movies/c.mkv");
    other->prepare();
    EXPECT_TRUE(other->watching());
    const pid_t pid = other->playerPid();
    other.reset();
    EXPECT_EQ(kill(pid, 0), -1);
}

// The stand-in playing real files: the watch thread takes their length,
// size and tracks, hears each end once and collects the player that ended.
TEST(DriverWithVideos, PlaysAFileToItsEnd) {
    vtest::useStandin();
    vtest::makeVideo("/mnt/SDCARD/Movies/short.mkv", 1, 2, 96, 54);
    CountingHandler handler;
    KavlonPlayer player(&handler);
    player.setDelays(quick());
    player.setUrl("/mnt/SDCARD/Movies/short.mkv");
    player.prepare();
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.getAudioTrackNum() == 2; }))
        << vtest::standinArgvs().size();
    EXPECT_EQ(player.getWidth(), 96);
    EXPECT_EQ(player.getHeight(), 54);
    EXPECT_EQ(player.play(), 0);
    ASSERT_TRUE(sandbox::waitUntil([&] { return handler.completes == 1; }, 10000));
    EXPECT_NEAR(player.getDurationMS(), 1000, 100);
    EXPECT_EQ(player.getPositionMS(), player.getDurationMS());
    ASSERT_TRUE(sandbox::waitUntil([&] { return player.playerPid() == -1; }));
    EXPECT_EQ(handler.completes, 1);
}

}  // namespace
