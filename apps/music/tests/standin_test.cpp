// The outside player's stand-in on its own: the command line it takes, its
// status, its sample tap and the lines of its command FIFO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "service_harness.h"

namespace {

using tunetest::playerStatus;
using tunetest::waitForStatus;

constexpr char kCmd[] = "/tmp/kavlon_music/cmd";
constexpr char kStatus[] = "/tmp/kavlon_music/status";
constexpr char kTap[] = "/tmp/kavlon_music/wave_s16le";

std::vector<std::string> playerArgs(const std::string& file) {
    return {STANDIN_BIN, "-ao",          "alsa", "-format", "s16le", "-novideo",
            "-softvol",  "-softvol-max", "100",  "-volume", "100",   file};
}

std::vector<int16_t> tapSamples() {
    const std::string bytes = sandbox::readFile(kTap);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

bool tapSilent() {
    for (int16_t s : tapSamples()) {
        if (s != 0)
            return false;
    }
    return true;
}

class Standin : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sandbox::makeDirs("/tmp/kavlon_music");
    }
    void play(const std::string& file) {
        player = std::make_unique<sandbox::Background>(playerArgs(file), "/tmp/standin.out");
    }
    // One command line into the FIFO, once the player reads it.
    void send(const std::string& line) {
        int fd = -1;
        ASSERT_TRUE(sandbox::waitUntil([&] {
            fd = open(kCmd, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0;
        })) << player->output();
        EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(fd);
    }
    bool statusHolds(const std::function<bool(const tunetest::PlayerStatus&)>& check) {
        return sandbox::waitUntil([&] {
            const std::optional<tunetest::PlayerStatus> status = playerStatus();
            return status && check(*status);
        });
    }
    std::unique_ptr<sandbox::Background> player;
};

TEST_F(Standin, TapHoldsTheToneInTimeOrderAndTheEndIsStopped) {
    const std::string file = "/tmp/tracks/sine.flac";
    tunetest::makeTone(file, 2, 1000, {"A Tone", "The Maker", "Tests"});
    play(file);
    ASSERT_TRUE(waitForStatus(file, "playing")) << player->output();
    struct stat st;
    ASSERT_EQ(lstat(kCmd, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::optional<tunetest::PlayerStatus> status = playerStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->title, "A Tone");
    EXPECT_EQ(status->artist, "The Maker");
    EXPECT_EQ(status->album, "Tests");
    EXPECT_EQ(status->duration, 2);
    EXPECT_EQ(status->volume, 100);

    // Once a second has played the tap is full of the tone: 1 kHz at 48 kHz
    // repeats every 48 samples, also across the ring's wrap.
    ASSERT_TRUE(statusHolds([](const tunetest::PlayerStatus& s) { return s.position >= 1; }));
    const std::vector<int16_t> samples = tapSamples();
    ASSERT_EQ(samples.size(), 8192u);
    int peak = 0;
    for (size_t i = 0; i + 48 < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        ASSERT_LE(std::abs(samples[i] - samples[i + 48]), 4) << "at " << i;
    }
    EXPECT_GT(peak, 2000);

    // Paused, the tap is silent; a second pause changes nothing.
    send("pause\n");
    ASSERT_TRUE(waitForStatus(file, "paused"));
    EXPECT_TRUE(sandbox::waitUntil(tapSilent));
    const int position = playerStatus()->position;
    send("pause\n");
    send("play\n");
    ASSERT_TRUE(waitForStatus(file, "playing"));
    EXPECT_GE(playerStatus()->position, position);

    EXPECT_TRUE(waitForStatus(file, "stopped"));
    EXPECT_TRUE(sandbox::waitUntil([&] { return !player->running(); }));
    EXPECT_EQ(player->stop(), 0);  // its exit status: it ended by itself
    EXPECT_EQ(playerStatus()->position, 2);
    EXPECT_EQ(sandbox::readFile(kTap).size(), 16384u);
    EXPECT_TRUE(tapSilent());
}

TEST_F(Standin, FifoLinesSeekAndSetTheVolume) {
    const std::string file = "/tmp/tracks/long.wav";
    tunetest::makeTone(file, 4);
    // A FIFO that is there already is used as it is.
    ASSERT_EQ(mkfifo(kCmd, 0600), 0);
    play(file);
    ASSERT_TRUE(waitForStatus(file, "playing")) << player->output();

    send("volume 55\n");
    EXPECT_TRUE(statusHolds([](const tunetest::PlayerStatus& s) { return s.volume == 55; }));
    send("volume 150\nbogus\nvolume x\n");
    EXPECT_TRUE(statusHolds([](const tunetest::PlayerStatus& s) { return s.volume == 100; }));
    // A line may come in pieces.
    send("seek 25");
    send("00\n");
    EXPECT_TRUE(statusHolds([](const tunetest::PlayerStatus& s) { return s.position == 2; }));
    send("seek -400\n");
    EXPECT_TRUE(statusHolds([](const tunetest::PlayerStatus& s) { return s.position == 0; }));

    // SIGTERM: a last status, then the end.
    EXPECT_EQ(player->stop(), 0);
    EXPECT_EQ(playerStatus()->status, "stopped");
    EXPECT_EQ(playerStatus()->volume, 100);
}

TEST_F(Standin, SeekPastTheEndEndsTheTrack) {
    for (const char* file : {"/tmp/tracks/short.mp3", "/tmp/tracks/short.ogg"}) {
        SCOPED_TRACE(file);
        tunetest::makeTone(file, 3);
        play(file);
        ASSERT_TRUE(waitForStatus(file, "playing")) << player->output();
        EXPECT_EQ(playerStatus()->duration, 3);
        send("seek 99999\n");
        EXPECT_TRUE(waitForStatus(file, "stopped"));
        EXPECT_EQ(playerStatus()->position, 3);
        EXPECT_TRUE(sandbox::waitUntil([&] { return !player->running(); }));
    }
}

TEST_F(Standin, FilesItCannotPlayEndItAtOnce) {
    tunetest::makeTone("/tmp/tracks/good.flac", 1);
    tunetest::makeTone("/tmp/tracks/good.wav", 1);
    const std::string good = sandbox::readFile("/tmp/tracks/good.flac");
    const std::string wave = sandbox::readFile("/tmp/tracks/good.wav");
    std::string corrupt = good, corruptWave = wave;
    for (size_t i = 200; i + 200 < corrupt.size(); ++i) corrupt[i] = static_cast<char>(i * 7);
    for (size_t i = 12; i < 60; ++i) corruptWave[i] = static_cast<char>(i * 37);
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(600, '\0');
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"corrupt.flac", corrupt},
        {"truncated.flac", good.substr(0, 2000)},
        {"corrupt.wav", corruptWave},
        {"truncated.wav", wave.substr(0, 30)},
        {"empty.mp3", ""},
        {"misnamed.mp3", png},
        {"text.ogg", "not music at all\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/tmp/tracks/") + c.name;
        sandbox::writeFile(path, c.content);
        sandbox::removeAll(kStatus);
        const sandbox::RunResult run = sandbox::run(playerArgs(path));
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(sandbox::exists(kStatus)) << sandbox::readFile(kStatus);
    }
    EXPECT_NE(sandbox::run(playerArgs("/tmp/tracks/missing.wav")).status, 0);
    EXPECT_NE(sandbox::run({STANDIN_BIN, "-volume"}).status, 0);
}

}  // namespace
