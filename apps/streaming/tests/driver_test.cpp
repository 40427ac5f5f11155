// The client driver against the stand-in in the sandbox: the exact argument
// vectors of pairing, listing, unpairing and streaming, pairing through a
// terminal with /dev/null as input, hostile addresses and app names reaching
// the client as one argument with nothing else run, the stream stopped by
// its process id beside the fixed killall, and the runs stopped before they
// start.
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <panora/lang.h>
#include <statora/logger.h>

#include "farglass/client.h"
#include "farglass/moonlight.h"
#include "farglass/settings.h"
#include "farglass/strings.h"
#include "standin.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        standin::install();
        initDefLang();
        sandbox::clearAllToolCalls();
    }
    std::string addr = "10.0.0.2";
};

TEST_F(Driver, PairingReadsThePinAndTheVerdictThroughATerminal) {
    standin::script("pair", {"Connecting...", "Please enter the following PIN on the target PC: 4173",
                             "Succesfully paired", "@wait"});
    MoonlightWindow window(addr);
    EXPECT_TRUE(window.pairPC(addr)) << "the client is left running after its verdict";
    EXPECT_EQ(window.pairPin(), "4173");  // without the terminal's CR LF
    std::vector<standin::Run> runs = standin::runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Args{"pair", addr}));
    EXPECT_TRUE(runs[0].terminal);
    EXPECT_TRUE(runs[0].nullInput);
}

TEST_F(Driver, PairingVerdicts) {
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        bool paired;
        const char* pin;    // after the run
        const char* error;  // after the run
    };
    const Case cases[] = {
        {"refused", {"Failed to pair to server: The PIN was wrong"}, false, "", "The PIN was wrong"},
        {"already paired", {"Failed to pair to server: Already paired"}, true, "", ""},
        {"a PIN, then the output ends",
         {"Please enter the following PIN on the target PC: 77", "@exit 1"},
         false,
         "77",
         ""},
        {"nothing at all", {"@exit 0"}, false, "", ""},
        {"the first verdict counts", {"Succesfully paired", "Failed to pair to server: late"}, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::script("pair", c.answer);
        MoonlightWindow window(addr);
        EXPECT_EQ(window.pairPC(addr), c.paired);
        EXPECT_EQ(window.pairPin(), c.pin);
        EXPECT_EQ(window.pairError(), c.error);
    }
}

TEST_F(Driver, AnAnswerAfterAFailureKeepsThePreviousPinAndReason) {
    MoonlightWindow window(addr);
    standin::script("pair", {"Please enter the following PIN on the target PC: 1111",
                             "Failed to pair to server: timed out"});
    EXPECT_FALSE(window.pairPC(addr));
    standin::script("pair", {"@exit 1"});
    EXPECT_FALSE(window.pairPC(addr));
    EXPECT_EQ(window.pairPin(), "1111");
    EXPECT_EQ(window.pairError(), "timed out");
}

TEST_F(Driver, WithoutTheClientNothingPairsOrLists) {
    unlink((sandbox::fakeBinDir() + "/moonlight").c_str());
    MoonlightWindow window(addr);
    EXPECT_FALSE(window.pairPC(addr));
    EXPECT_FALSE(window.listApp(addr));
    window.unpairPC(addr);  // logged, nothing more
}

TEST_F(Driver, ListingTakesEveryAppLine) {
    standin::script(
        "list", {"Connecting to 10.0.0.2...", "1. Desktop", "Searching", "2. Steam", "4. Racer 2: Remix"});
    MoonlightWindow window(addr);
    EXPECT_TRUE(window.listApp(addr));
    EXPECT_EQ(window.appList(), (Args{"Desktop", "Steam", "Racer Remix"}));
    std::vector<standin::Run> runs = standin::runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Args{"list", addr}));
    EXPECT_FALSE(runs[0].terminal);  // a pipe
    EXPECT_TRUE(runs[0].nullInput);

    // A listing without app lines empties the list.
    standin::script("list", {"Connecting to 10.0.0.2...", "no apps"});
    EXPECT_FALSE(window.listApp(addr));
    EXPECT_TRUE(window.appList().empty());
}

TEST_F(Driver, UnpairingWaitsForTheClient) {
    standin::script("unpair", {"@sleep 200", "done"});
    MoonlightWindow window(addr);
    window.unpairPC(addr);
    std::vector<standin::Run> runs = standin::runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argv, (Args{"unpair", addr}));
    EXPECT_TRUE(standin::gone(runs[0].pid));
}

TEST_F(Driver, HostileTextsArriveAsOneArgumentAndNothingElseRuns) {
    const std::string host = "10.0.0.2; reboot $(touch /tmp/owned) `touch /tmp/owned2` 'a' \"b\" | poweroff";
    const std::string app = "Racer \"2\" $(reboot); `poweroff` 'x' && touch /tmp/owned3";
    standin::script("pair", {"Succesfully paired"});
    standin::script("list", {"1. Desktop"});
    standin::script("stream", {"@exit 0"});
    std::string given = host;
    MoonlightWindow window(given);
    EXPECT_TRUE(window.pairPC(host));
    EXPECT_TRUE(window.listApp(host));
    window.unpairPC(host);
    window.startStreaming(app);
    ASSERT_TRUE(standin::waitForRuns(4));
    ASSERT_TRUE(sandbox::waitUntil([&] { return window.status() == LIST_OK; }));
    std::vector<standin::Run> runs = standin::runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].argv, (Args{"pair", host}));
    EXPECT_EQ(runs[1].argv, (Args{"list", host}));
    EXPECT_EQ(runs[2].argv, (Args{"unpair", host}));
    EXPECT_EQ(runs[3].argv, (Args{"stream", "-720", "-fps", "60", "-bitrate", "3072", "-app", app, host}));
    for (const char* file : {"/tmp/owned", "/tmp/owned2", "/tmp/owned3"}) EXPECT_FALSE(sandbox::exists(file));
    EXPECT_TRUE(sandbox::allToolCalls().empty());
}

TEST_F(Driver, StreamSettingsAreClampedAndKept) {
    struct Case {
        int resolution, fps, bitrate;
        Args arguments;
    };
    const Case cases[] = {
        {1080, 60, 10240, {"-1080", "-fps", "60", "-bitrate", "10240"}},
        {720, 30, 512, {"-720", "-fps", "30", "-bitrate", "512"}},
        {900, 45, 100, {"-720", "-fps", "30", "-bitrate", "512"}},
        {1080, 60, 20000, {"-1080", "-fps", "60", "-bitrate", "10240"}},
        {1080, 60, 88, {"-1080", "-fps", "60", "-bitrate", "512"}},
    };
    standin::script("stream", {"@exit 0"});
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.resolution) + " " + std::to_string(c.fps) + " " +
                     std::to_string(c.bitrate));
        sStreamResolution = c.resolution;
        sStreamFps = c.fps;
        sStreamBitrate = c.bitrate;
        MoonlightWindow window(addr);
        window.startStreaming("Steam");
        ASSERT_TRUE(standin::waitForRuns(++count));
        Args expected = {"stream"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        expected.insert(expected.end(), {"-app", "Steam", addr});
        EXPECT_EQ(standin::runs().back().argv, expected);
        // The clamped values are the settings from now on, and what is saved.
        EXPECT_EQ(std::to_string(sStreamResolution), c.arguments[0].substr(1));
        EXPECT_EQ(std::to_string(sStreamFps), c.arguments[2]);
        EXPECT_EQ(std::to_string(sStreamBitrate), c.arguments[4]);
    }
    sIpAddr = addr;
    ASSERT_EQ(saveMoonlightConfig(), 0);
    const std::string saved = sandbox::readFile(kMoonlightConfig);
    EXPECT_NE(saved.find("\"bitrate\":\t512"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"resolution\":\t1080"), std::string::npos) << saved;
}

TEST_F(Driver, TheStreamRunsUntilItEndsOrIsStoppedByItsId) {
    auto owned = std::make_unique<MoonlightWindow>(addr);
    MoonlightWindow& window = *owned;
    // Ending by itself gives the grid back.
    standin::script("stream", {"streaming", "@sleep 100", "@exit 3"});
    window.startStreaming("Desktop");
    EXPECT_EQ(window.status(), STREAMING);
    ASSERT_TRUE(sandbox::waitUntil([&] { return window.status() == LIST_OK; }));

    // Stopped: the fixed killall runs (a recording stub in the sandbox, so
    // it kills nothing here), and the client is killed by its own id.
    standin::script("stream", {"streaming", "@wait"});
    window.startStreaming("Steam");
    ASSERT_TRUE(standin::waitForRuns(2));
    const pid_t client = standin::runs().back().pid;
    EXPECT_FALSE(standin::gone(client));
    window.stopStreaming();
    EXPECT_EQ(sandbox::toolCalls("killall"), (std::vector<Args>{{"-9", "moonlight"}}));
    ASSERT_TRUE(sandbox::waitUntil([&] { return standin::gone(client); }));
    EXPECT_TRUE(sandbox::waitUntil([&] { return window.status() == LIST_OK; }));

    // A new stream stops one still running first.
    window.startStreaming("Desktop");
    ASSERT_TRUE(standin::waitForRuns(3));
    const pid_t first = standin::runs().back().pid;
    window.startStreaming("Steam");
    ASSERT_TRUE(standin::waitForRuns(4));
    EXPECT_TRUE(standin::gone(first));
    EXPECT_EQ(window.status(), STREAMING);
    EXPECT_EQ(standin::runs().back().argv[7], "Steam");
    // The window, going, stops the last one.
    const pid_t last = standin::runs().back().pid;
    owned.reset();
    EXPECT_TRUE(standin::gone(last));
}

TEST(ClientRuns, RunsStoppedBeforeTheyStartNeverStart) {
    standin::install();
    standin::script("stream", {"@wait"});
    farglass::ClientRuns runs;
    statora::ProgramStream stream;
    const farglass::Command command = {"moonlight", "stream", "x"};
    runs.stop(farglass::ClientRuns::Stream);
    EXPECT_FALSE(runs.start(farglass::ClientRuns::Stream, stream, command, false));
    // The other kind is not touched; arming lets the stopped kind start again.
    standin::script("list", {"1. A"});
    ASSERT_TRUE(runs.start(farglass::ClientRuns::Worker, stream, {"moonlight", "list", "x"}, false));
    EXPECT_EQ(stream.readUpTo(100), "1. A\n");
    runs.finished(farglass::ClientRuns::Worker);
    EXPECT_EQ(stream.close(), 0);
    runs.arm(farglass::ClientRuns::Stream);
    ASSERT_TRUE(runs.start(farglass::ClientRuns::Stream, stream, command, false));
    const pid_t pid = stream.pid();
    runs.closeAll();
    EXPECT_EQ(stream.readUpTo(100), "");
    runs.finished(farglass::ClientRuns::Stream);
    EXPECT_EQ(stream.close(), -1);  // killed
    EXPECT_TRUE(standin::gone(pid));
    runs.arm(farglass::ClientRuns::Worker);
    EXPECT_FALSE(runs.start(farglass::ClientRuns::Worker, stream, command, false));  // closed for good
}

}  // namespace
