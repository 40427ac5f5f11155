// Playback through the outside player: the service runs ffprobe, ffmpeg and
// the stand-in player ("/usr/kavlon/bin/mplayer") on generated tracks.
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "service_harness.h"

namespace {

using tunetest::ask;
using tunetest::LogLines;
using tunetest::tell;
using tunetest::waitForStatus;

constexpr char kMusic[] = "/mnt/SDCARD/Music";
constexpr char kCmd[] = "/tmp/kavlon_music/cmd";
constexpr char kInfo[] = "/tmp/kavlon_music/music_info.txt";

// A request with a "path" member, escaped as JSON needs.
std::string pathRequest(const char* cmd, const std::string& path) {
    cJSON* request = cJSON_CreateObject();
    cJSON_AddStringToObject(request, "cmd", cmd);
    cJSON_AddStringToObject(request, "path", path.c_str());
    char* text = cJSON_PrintUnformatted(request);
    std::string body = text;
    cJSON_free(text);
    cJSON_Delete(request);
    return body;
}

std::string command(const char* cmd) {
    return std::string("{\"cmd\":\"") + cmd + "\"}";
}

std::vector<std::string> recentPaths() {
    std::optional<std::string> reply = ask(command("get_recent_list"));
    cJSON* root = cJSON_Parse(reply ? reply->c_str() : "");
    std::vector<std::string> paths;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, cJSON_GetObjectItem(root, "list")) {
        paths.push_back(cJSON_GetObjectItem(item, "path")->valuestring);
    }
    cJSON_Delete(root);
    return paths;
}

// The FIFO with the test as its reader, in place of a player.
class FifoReader {
public:
    FifoReader() {
        sandbox::makeDirs("/tmp/kavlon_music");
        sandbox::removeAll(kCmd);
        EXPECT_EQ(mkfifo(kCmd, 0666), 0);
        fd_ = open(kCmd, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
    }
    ~FifoReader() {
        close(fd_);
        sandbox::removeAll(kCmd);
    }
    // What has been written so far.
    std::string take() {
        std::string text;
        char block[256];
        ssize_t n;
        while ((n = read(fd_, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(n));
        return text;
    }
    // Collects until `enough` holds of everything read (or the time is up).
    std::string collect(const std::function<bool(const std::string&)>& enough, int timeoutMs = 5000) {
        std::string text;
        sandbox::waitUntil(
            [&] {
                text += take();
                return enough(text);
            },
            timeoutMs);
        return text;
    }

private:
    int fd_ = -1;
};

class Playing : public ::testing::Test {
protected:
    void SetUp() override { tunetest::installStandinPlayer(); }
    void start() { service = std::make_unique<tunetest::Service>(); }
    // Tracks t0.wav ... of `seconds` each in `folder`, scanned as the folder list.
    std::vector<std::string> tones(int count, double seconds, const std::string& folder = kMusic) {
        std::vector<std::string> tracks;
        for (int i = 0; i < count; ++i) {
            tracks.push_back(folder + "/t" + std::to_string(i) + ".wav");
            tunetest::makeTone(tracks.back(), seconds, 500 + 100 * i);
        }
        EXPECT_EQ(ask(pathRequest("set_play_dir", folder)), "{\"ret\":0}");
        return tracks;
    }
    // A play request from the folder list, and the player's status for it.
    bool play(const std::string& path) {
        tell(pathRequest("play_file_in_dir", path));
        return waitForStatus(path);
    }
    // How often the player was started on path.
    int begun(const std::string& path, int volume = 100) {
        return log.count(
            "cmd begin: /usr/kavlon/bin/mplayer -ao alsa -format s16le -novideo -softvol -softvol-max 100 "
            "-volume " +
            std::to_string(volume) + " " + path);
    }
    LogLines log;
    std::unique_ptr<tunetest::Service> service;
};

TEST_F(Playing, RequestDuringPlaybackPlaysTheRequestedFileNext) {
    start();
    const std::vector<std::string> t = tones(3, 1);
    ASSERT_TRUE(play(t[0])) << log.all();
    ASSERT_TRUE(play(t[2])) << log.all();
    EXPECT_EQ(begun(t[1]), 0);
    EXPECT_EQ(tunetest::runningPlayers().size(), 1u);
    // After the last entry the thread wraps to the first and records it.
    ASSERT_TRUE(waitForStatus(t[0])) << log.all();
    EXPECT_EQ(begun(t[0]), 2);
    EXPECT_EQ(begun(t[1]), 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return recentPaths() == std::vector<std::string>{t[0], t[2]}; }));
    // The tags and the cover of the playing file.
    EXPECT_NE(sandbox::readFile(kInfo).find("from '" + t[0] + "':"), std::string::npos);
}

TEST_F(Playing, TwoQuickRequestsLeaveOnlyTheSecond) {
    start();
    const std::vector<std::string> t = tones(3, 1);
    tunetest::Conn conn;
    conn.send(pathRequest("play_file_in_dir", t[0]));
    conn.send(pathRequest("play_file_in_dir", t[1]));
    conn.request(command("get_play_mode"));
    ASSERT_TRUE(waitForStatus(t[1])) << log.all();
    EXPECT_EQ(begun(t[0]), 0) << log.all();
}

// A slow ffprobe: a request or "stop" while it runs ends it, and the player
// is never started for its file.
TEST_F(Playing, RequestDuringExtractionPlaysTheRequestedFile) {
    tunetest::recordFfprobe("case \"$2\" in *slow*) sleep 60 ;; esac");
    start();
    const std::string slow = std::string(kMusic) + "/slow.wav", fast = std::string(kMusic) + "/fast.wav";
    tunetest::makeTone(slow, 1);
    tunetest::makeTone(fast, 1);
    const auto probing = [&](const std::string& path) {
        return sandbox::waitUntil([&] {
            for (const auto& call : sandbox::toolCalls("ffprobe")) {
                if (call == std::vector<std::string>{"-i", path})
                    return true;
            }
            return false;
        });
    };
    tell(pathRequest("play_file_in_dir", slow));
    ASSERT_TRUE(probing(slow));
    ASSERT_TRUE(play(fast)) << log.all();
    EXPECT_EQ(begun(slow), 0);

    tell(command("stop"));
    EXPECT_TRUE(waitForStatus(fast, "stopped"));
    ASSERT_TRUE(log.waitFor("play thread ends"));
    sandbox::clearToolCalls("ffprobe");
    tell(pathRequest("play_file_in_dir", slow));
    ASSERT_TRUE(probing(slow));
    tell(command("stop"));
    EXPECT_TRUE(sandbox::waitUntil([&] { return log.count("play thread ends") == 2; })) << log.all();
    EXPECT_EQ(begun(slow), 0);
    EXPECT_TRUE(tunetest::runningPlayers().empty());
    // A request after "stop" starts a new thread.
    EXPECT_TRUE(play(fast)) << log.all();
}

TEST_F(Playing, StopEndsThePlayerAndPlayersLeftFromElsewhere) {
    start();
    const std::vector<std::string> t = tones(2, 5);
    ASSERT_TRUE(play(t[0])) << log.all();
    tell(command("stop"));
    EXPECT_TRUE(waitForStatus(t[0], "stopped"));
    EXPECT_TRUE(log.waitFor("play thread ends"));
    EXPECT_TRUE(sandbox::waitUntil([] { return tunetest::runningPlayers().empty(); }));

    // A player that is not the service's child is ended by its name, by a
    // play request and by "stop".
    for (const char* request : {"play", "stop"}) {
        SCOPED_TRACE(request);
        sandbox::Background stray({"/usr/kavlon/bin/mplayer", t[1]}, "/tmp/stray.out");
        ASSERT_TRUE(waitForStatus(t[1])) << stray.output();
        tell(std::string(request) == "play" ? pathRequest("play_file_in_dir", t[0]) : command("stop"));
        EXPECT_TRUE(sandbox::waitUntil([&] { return !stray.running(); }));
        tell(command("stop"));
        EXPECT_TRUE(sandbox::waitUntil([] { return tunetest::runningPlayers().empty(); }));
    }
}

TEST_F(Playing, RepeatModeStartsTheFileAgain) {
    start();
    // Longer than a second: a shorter run counts as a file that fails at once.
    const std::vector<std::string> t = tones(2, 1.5);
    tell("{\"cmd\":\"set_play_mode\",\"mode\":2}");
    tell(pathRequest("play_file_in_dir", t[0]));
    EXPECT_TRUE(sandbox::waitUntil([&] { return begun(t[0]) == 2; }, 15000)) << log.all();
    EXPECT_TRUE(log.waitFor("play single file " + t[0]));
    EXPECT_EQ(begun(t[1]), 0);
    EXPECT_EQ(recentPaths(), std::vector<std::string>{t[0]});
}

// The volume reaches the next player on its command line; while none runs
// nothing is written to the FIFO.
TEST_F(Playing, PlayerCommandLineCarriesTheVolume) {
    start();
    const std::vector<std::string> t = tones(1, 4);
    {
        FifoReader fifo;
        for (const char* volume : {"101", "-1", "\"50\"", "30"})
            tell(std::string("{\"cmd\":\"set_volume\",\"volume\":") + volume + "}");
        EXPECT_EQ(fifo.take(), "");
    }
    EXPECT_EQ(log.count("echo volume"), 0);
    ASSERT_TRUE(play(t[0])) << log.all();
    const std::vector<std::vector<std::string>> players = tunetest::runningPlayers();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], (std::vector<std::string>{"/usr/kavlon/bin/mplayer", "-ao", "alsa", "-format",
                                                    "s16le", "-novideo", "-softvol", "-softvol-max", "100",
                                                    "-volume", "30", t[0]}));
    EXPECT_EQ(tunetest::playerStatus()->volume, 30);
    // While it plays the volume goes to it.
    tell("{\"cmd\":\"set_volume\",\"volume\":70}");
    EXPECT_TRUE(sandbox::waitUntil([] { return tunetest::playerStatus()->volume == 70; }));
    EXPECT_TRUE(log.waitFor("echo volume 70 in tunewell"));
}

TEST_F(Playing, PauseSeekAndResumeReachThePlayer) {
    start();
    const std::vector<std::string> t = tones(1, 4);
    ASSERT_TRUE(play(t[0])) << log.all();
    tell(command("pause"));
    EXPECT_TRUE(waitForStatus(t[0], "paused"));
    tell("{\"cmd\":\"seek\",\"ms\":2500}");
    EXPECT_TRUE(sandbox::waitUntil([] { return tunetest::playerStatus()->position == 2; }));
    EXPECT_EQ(tunetest::playerStatus()->status, "paused");
    tell(command("resume"));
    EXPECT_TRUE(waitForStatus(t[0], "playing"));
    EXPECT_TRUE(log.waitFor("write pause\n to fifo return 6")) << log.all();
}

// A "pause" that finds no player is sent once more by the first connection
// that waits for input in vain, and then forgotten.
TEST_F(Playing, UndeliveredPauseIsSentOnceByAnIdleConnection) {
    start();
    tell(command("pause"));
    ASSERT_TRUE(log.waitFor("open fifo failed"));
    FifoReader fifo;
    tunetest::Conn idle;
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(fifo.collect([](const std::string& text) { return !text.empty(); }), "pause\n");
    EXPECT_TRUE(log.waitFor("handle timeout pause"));
    // Two more idle waits of each of two connections send nothing more.
    tunetest::Conn second;
    EXPECT_EQ(fifo.collect([](const std::string& text) { return !text.empty(); }, 1500), "");
    EXPECT_EQ(log.count("handle timeout"), 1);
    // Delivered, a command is not remembered.
    tell(command("resume"));
    EXPECT_EQ(fifo.take(), "play\n");
    EXPECT_EQ(fifo.collect([](const std::string& text) { return !text.empty(); }, 1200), "");
}

TEST_F(Playing, SuspendPausesThePlayerOrStopsPlaybackWithBluetoothAudio) {
    start();
    {
        FifoReader fifo;
        sandbox::writeFile("/tmp/system_suspend", "");
        const std::string lines =
            fifo.collect([](const std::string& text) { return text.size() >= 3 * strlen("pause\n"); });
        EXPECT_EQ(lines.substr(0, 18), "pause\npause\npause\n");
        // Kept awake for background play: left alone.
        sandbox::writeFile("/tmp/stay_alive", "");
        fifo.collect([](const std::string&) { return false; }, 300);
        EXPECT_EQ(fifo.collect([](const std::string& text) { return !text.empty(); }, 600), "");
        sandbox::removeAll("/tmp/stay_alive");
        sandbox::removeAll("/tmp/system_suspend");
    }
    const std::vector<std::string> t = tones(1, 5);
    ASSERT_TRUE(play(t[0])) << log.all();
    sandbox::writeFile("/tmp/btdev_addr", "00:11:22:33:44:55");
    sandbox::writeFile("/tmp/system_suspend", "");
    EXPECT_TRUE(waitForStatus(t[0], "stopped"));
    EXPECT_TRUE(log.waitFor("play thread ends"));
    EXPECT_TRUE(sandbox::waitUntil([] { return tunetest::runningPlayers().empty(); }));
}

// File names reach every program as they are: no shell reads them, and a
// relative name is made absolute before it is stored or played.
TEST_F(Playing, AnyFileNamePlaysAndNothingElseRuns) {
    sandbox::fakeTool("fake", "touch /tmp/fake-ran");
    sandbox::makeDirs("/tmp/cwd");
    ASSERT_EQ(chdir("/tmp/cwd"), 0);
    start();
    const std::string odd = std::string(kMusic) + "/odd/";
    struct Name {
        std::string requested, played;
    };
    std::vector<Name> names;
    for (const char* name : {"with blank.wav", "it's.wav", "say \"hi\".wav", "a;fake.wav", "$(fake).wav",
                             "`fake`.wav", "new\nline.wav", "-volume 0.wav"}) {
        names.push_back({odd + name, odd + name});
    }
    for (const char* name : {"-relative.wav", "file:relative.wav"})
        names.push_back({name, "/tmp/cwd/" + std::string(name)});
    for (const Name& n : names) tunetest::makeTone(n.played, 1);
    ask(pathRequest("set_play_dir", odd));
    for (const Name& n : names) {
        SCOPED_TRACE(n.requested);
        tell(pathRequest("play_file_in_dir", n.requested));
        EXPECT_TRUE(waitForStatus(n.played)) << log.all();
        EXPECT_NE(sandbox::readFile(kInfo).find("from '" + n.played + "':"), std::string::npos)
            << sandbox::readFile(kInfo);
    }
    // Stored lists get the absolute name too.
    tell(pathRequest("add_to_playlist", "-relative.wav"));
    std::optional<std::string> playlist = ask(command("get_playlist"));
    ASSERT_TRUE(playlist);
    EXPECT_NE(playlist->find("\"/tmp/cwd/-relative.wav\""), std::string::npos) << *playlist;
    EXPECT_TRUE(sandbox::toolCalls("fake").empty());
    EXPECT_FALSE(sandbox::exists("/tmp/fake-ran"));
}

// Files that fail at once (and a missing player) make one round through the
// playing list, a second apart, and then playback stops.
TEST_F(Playing, FilesThatFailAtOnceStopPlaybackAfterOneRound) {
    tunetest::recordFfprobe();
    start();
    const std::string bad = "/mnt/SDCARD/Bad/";
    tunetest::makeTone(bad + "good.wav", 1);
    const std::string good = sandbox::readFile(bad + "good.wav");
    sandbox::removeAll(bad + "good.wav");
    std::string corrupt = good;
    for (size_t i = 12; i < 60; ++i) corrupt[i] = static_cast<char>(i * 37);
    sandbox::writeFile(bad + "a-corrupt.wav", corrupt);
    sandbox::writeFile(bad + "b-truncated.wav", good.substr(0, 30));
    sandbox::writeFile(bad + "c-empty.mp3", "");
    sandbox::writeFile(bad + "d-misnamed.mp3", "\x89PNG\r\n\x1a\n" + std::string(600, '\0'));
    ask(pathRequest("set_play_dir", bad));
    tell(pathRequest("play_file_in_dir", bad + "b-truncated.wav"));
    ASSERT_TRUE(log.waitFor("play thread ends", 15000)) << log.all();
    EXPECT_EQ(log.count("no file of the playing list plays"), 1);
    EXPECT_EQ(sandbox::toolCalls("ffprobe").size(), 4u);

    // No player at all: the repeated file fails once.
    sandbox::clearToolCalls("ffprobe");
    sandbox::removeAll("/usr/kavlon/bin/mplayer");
    tunetest::makeTone(bad + "e-good.wav", 1);
    tell("{\"cmd\":\"set_play_mode\",\"mode\":2}");
    tell(pathRequest("play_file_in_dir", bad + "e-good.wav"));
    EXPECT_TRUE(sandbox::waitUntil([&] { return log.count("play thread ends") == 2; }, 10000)) << log.all();
    EXPECT_EQ(sandbox::toolCalls("ffprobe").size(), 1u);
}

}  // namespace
