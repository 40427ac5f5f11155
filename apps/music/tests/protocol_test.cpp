// The socket protocol as a client sees it: raw frames in, exact replies out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "music/frame.h"
#include "service_harness.h"

namespace {

using tunetest::ask;
using tunetest::Conn;
using tunetest::frameBytes;
using tunetest::headerBytes;
using tunetest::LogLines;

constexpr char kProbe[] = "{\"cmd\":\"get_play_mode\"}";
constexpr char kProbeReply[] = "{\"mode\":0}";

// A request body of exactly `size` bytes.
std::string paddedRequest(size_t size) {
    std::string body = "{\"cmd\":\"get_play_mode\",\"pad\":\"\"}";
    body.insert(body.size() - 2, std::string(size - body.size(), 'p'));
    return body;
}

class Protocol : public ::testing::Test {
protected:
    void SetUp() override {
        tunetest::installHoldingPlayer();
        service = std::make_unique<tunetest::Service>();
    }
    LogLines log;
    std::unique_ptr<tunetest::Service> service;
};

enum class Outcome {
    Answered,  // the frame is a probe and answered as one
    Ignored,   // nothing is answered: the probe sent next is answered first
    Closed,    // the connection ends without a byte
};

struct FrameCase {
    const char* name;
    std::vector<std::string> writes;  // sent one after the other
    Outcome outcome;
    const char* logged = nullptr;
};

TEST_F(Protocol, FramesAreTakenOrRefused) {
    const std::string probe = frameBytes(kProbe);
    const FrameCase cases[] = {
        {"4096 bytes", {frameBytes(paddedRequest(4096))}, Outcome::Answered},
        {"4097 bytes",
         {headerBytes(music::kFrameMagic, 4097) + std::string(4097, 'x')},
         Outcome::Closed,
         "readbuffer: len 4097 > 4096"},
        {"bad magic",
         {headerBytes(0x12345678, 9) + "{\"ret\":0}"},
         Outcome::Closed,
         "readbuffer: magic 12345678 != abcdedcb"},
        {"length 0", {headerBytes(music::kFrameMagic, 0)}, Outcome::Closed},
        {"negative length", {headerBytes(music::kFrameMagic, -5) + "xxxxx"}, Outcome::Closed},
        {"header in two writes", {probe.substr(0, 3), probe.substr(3)}, Outcome::Answered},
        {"body in two writes", {probe.substr(0, 12), probe.substr(12)}, Outcome::Answered},
        {"body not JSON", {frameBytes("{\"cmd\":")}, Outcome::Ignored},
        {"no cmd", {frameBytes("{\"command\":\"get_play_mode\"}")}, Outcome::Ignored},
        {"cmd not a string", {frameBytes("{\"cmd\":7}")}, Outcome::Ignored},
        {"command in capitals", {frameBytes("{\"cmd\":\"GET_PLAY_MODE\"}")}, Outcome::Ignored},
        {"unknown command", {frameBytes("{\"cmd\":\"eject\"}")}, Outcome::Ignored},
        {"body cut short by close",
         {frameBytes("{\"cmd\":\"get_play_mode\"}").substr(0, 15)},
         Outcome::Closed},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Conn conn;
        for (size_t i = 0; i < c.writes.size(); ++i) {
            if (i > 0)
                usleep(100 * 1000);  // lets the service see the first part on its own
            conn.sendRaw(c.writes[i]);
        }
        if (c.outcome == Outcome::Ignored)
            conn.send(kProbe);
        if (c.outcome == Outcome::Closed) {
            shutdown(conn.fd(), SHUT_WR);
            EXPECT_TRUE(conn.closedWithoutReply());
        } else {
            EXPECT_EQ(conn.reply(), kProbeReply);
        }
        if (c.logged) {
            EXPECT_TRUE(log.waitFor(c.logged)) << log.all();
        }
    }
}

TEST_F(Protocol, CmdMemberIsFoundWhateverItsCase) {
    EXPECT_EQ(ask("{\"CMD\":\"get_play_mode\"}"), kProbeReply);
    EXPECT_EQ(ask("{\"other\":1,\"Cmd\":\"get_current_list_type\",\"cmd\":\"get_play_mode\"}"),
              "{\"listtype\":0}");
}

// Arguments are found by the JSON library's own lookup (names without
// regard to case), never the settings store's localised one.
TEST_F(Protocol, ArgumentsAreFoundByTheirPlainName) {
    tunetest::makeFile("/mnt/SDCARD/Music/plain.mp3");
    tunetest::makeFile("/mnt/SDCARD/Localised/other.mp3");
    EXPECT_EQ(ask("{\"cmd\":\"set_play_dir\",\"path.en.lang\":\"/mnt/SDCARD/Localised\","
                  "\"PATH\":\"/mnt/SDCARD/Music\"}"),
              "{\"ret\":0}");
    EXPECT_TRUE(log.waitFor("/mnt/SDCARD/Music/plain.mp3")) << log.all();
    EXPECT_EQ(log.count("other.mp3"), 0);
}

TEST_F(Protocol, RequestsOnOneConnectionAreServedInOrder) {
    Conn conn;
    conn.sendRaw(frameBytes("{\"cmd\":\"get_current_list_type\"}") + frameBytes(kProbe) +
                 frameBytes("{\"cmd\":\"set_play_dir\"}"));
    EXPECT_EQ(conn.reply(), "{\"listtype\":0}");
    EXPECT_EQ(conn.reply(), kProbeReply);
    EXPECT_EQ(conn.reply(), "{\"ret\":0}");
}

TEST_F(Protocol, FixedRepliesAreCompact) {
    tunetest::makeFile("/mnt/SDCARD/Music/a.mp3");
    EXPECT_EQ(ask("{\"cmd\":\"set_play_dir\"}"), "{\"ret\":0}");
    EXPECT_EQ(ask("{\"cmd\":\"set_play_dir\",\"path\":7}"), "{\"ret\":0}");
    EXPECT_EQ(ask("{\"cmd\":\"set_play_dir\",\"path\":\"/nowhere\"}"), "{\"ret\":0}");
    EXPECT_EQ(ask("{\"cmd\":\"get_current_list_type\"}"), "{\"listtype\":0}");
    // No status file and nothing played yet.
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"), "{\"ret\":-1}");
    EXPECT_EQ(ask("{\"cmd\":\"set_play_dir\",\"path\":\"/mnt/SDCARD/Music\"}"), "{\"ret\":0}");
    tunetest::tell("{\"cmd\":\"play_file_in_dir\",\"path\":\"/mnt/SDCARD/Music/a.mp3\"}");
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"), "{\"ret\":-1,\"path\":\"/mnt/SDCARD/Music/a.mp3\"}");
    EXPECT_EQ(ask("{\"cmd\":\"get_current_list_type\"}"), "{\"listtype\":1}");
}

TEST_F(Protocol, PlayStatusCarriesThePlayersDocument) {
    // Unusable status files: no file, not JSON, not an object, a FIFO.
    sandbox::makeDirs("/tmp/kavlon_music");
    for (const char* text : {"{\"status\":", "[1,2]"}) {
        sandbox::writeFile("/tmp/kavlon_music/status", text);
        EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"), "{\"ret\":-1}") << text;
    }
    sandbox::removeAll("/tmp/kavlon_music/status");
    ASSERT_EQ(mkfifo("/tmp/kavlon_music/status", 0644), 0);
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"), "{\"ret\":-1}");
    sandbox::removeAll("/tmp/kavlon_music/status");

    sandbox::writeFile("/tmp/kavlon_music/status",
                       "{\"filename\":\"/x/a \\\"b\\\".mp3\",\"status\":\"playing\"}");
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"),
              "{\n\t\"filename\":\t\"/x/a \\\"b\\\".mp3\",\n\t\"status\":\t\"playing\",\n\t\"ret\":\t0\n}");
    tunetest::makeFile("/mnt/SDCARD/Music/q\"uote.mp3");
    tunetest::tell("{\"cmd\":\"play_file_in_dir\",\"path\":\"/mnt/SDCARD/Music/q\\\"uote.mp3\"}");
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"),
              "{\n\t\"filename\":\t\"/x/a \\\"b\\\".mp3\",\n\t\"status\":\t\"playing\",\n\t\"ret\":\t0,\n"
              "\t\"path\":\t\"/mnt/SDCARD/Music/q\\\"uote.mp3\"\n}");
    sandbox::removeAll("/tmp/kavlon_music/status");
    EXPECT_EQ(ask("{\"cmd\":\"get_play_status\"}"),
              "{\"ret\":-1,\"path\":\"/mnt/SDCARD/Music/q\\\"uote.mp3\"}");
}

// Every command that has no reply writes nothing back: the probe sent after
// it on the same connection is the first thing answered.
TEST_F(Protocol, SilentCommandsWriteNothing) {
    tunetest::makeFile("/mnt/SDCARD/Music/a.mp3");
    const std::string file = "\"path\":\"/mnt/SDCARD/Music/a.mp3\"";
    const std::vector<std::string> silent = {
        "{\"cmd\":\"play_file_in_dir\"," + file + "}",
        "{\"cmd\":\"play_file_in_playlist\"," + file + "}",
        "{\"cmd\":\"play_file_in_favorite\"," + file + "}",
        "{\"cmd\":\"play_file_in_recent_list\"," + file + "}",
        "{\"cmd\":\"add_to_playlist\"," + file + "}",
        "{\"cmd\":\"add_to_favorite\"," + file + "}",
        "{\"cmd\":\"remove_from_playlist\"," + file + "}",
        "{\"cmd\":\"remove_from_favorite\"," + file + "}",
        "{\"cmd\":\"remove_from_recent_list\"," + file + "}",
        "{\"cmd\":\"clear_playlist\"}",
        "{\"cmd\":\"clear_favorite\"}",
        "{\"cmd\":\"clear_recent_list\"}",
        "{\"cmd\":\"next\"}",
        "{\"cmd\":\"previous\"}",
        "{\"cmd\":\"pause\"}",
        "{\"cmd\":\"resume\"}",
        "{\"cmd\":\"stop\"}",
        "{\"cmd\":\"seek\",\"ms\":1000}",
        "{\"cmd\":\"set_play_mode\",\"mode\":0}",
        "{\"cmd\":\"set_volume\",\"volume\":50}",
        // Missing or unusable arguments.
        "{\"cmd\":\"play_file_in_dir\"}",
        "{\"cmd\":\"play_file_in_dir\",\"path\":\"/mnt/SDCARD/Music/none.mp3\"}",
        "{\"cmd\":\"add_to_playlist\",\"path\":5}",
        "{\"cmd\":\"seek\",\"ms\":\"5\"}",
    };
    Conn conn;
    for (const std::string& request : silent) conn.send(request);
    conn.send(kProbe);
    EXPECT_EQ(conn.reply(), kProbeReply);
    EXPECT_TRUE(log.waitFor("handle cmd resume")) << log.all();
}

TEST_F(Protocol, OutOfRangeValuesChangeNothing) {
    for (const char* mode : {"3", "-1", "\"1\""})
        tunetest::tell(std::string("{\"cmd\":\"set_play_mode\",\"mode\":") + mode + "}");
    EXPECT_EQ(ask(kProbe), kProbeReply);
    tunetest::tell("{\"cmd\":\"set_play_mode\",\"mode\":2.9}");
    EXPECT_EQ(ask(kProbe), "{\"mode\":2}");
    // The volume's range is part of the player's tests (its command line).
}

// A reply to a client that takes nothing more fails for that client only:
// no SIGPIPE ends the service.
TEST_F(Protocol, ReplyToAClientThatHasGoneLeavesTheServiceRunning) {
    tunetest::makeFile("/mnt/SDCARD/Music/a.mp3");
    for (const char* request : {kProbe, "{\"cmd\":\"get_dir_file_list\"}", "{\"cmd\":\"get_play_status\"}"}) {
        Conn gone;
        ASSERT_EQ(shutdown(gone.fd(), SHUT_RD), 0);
        gone.send(request);
        EXPECT_EQ(ask(kProbe), kProbeReply) << request;
    }
    EXPECT_TRUE(service->running());
}

// A client of another user is closed before anything is read.
TEST_F(Protocol, PeerOfAnotherUserIsRefused) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(4242) != 0 || setuid(4242) != 0)
            _exit(77);
        Conn conn;
        if (!conn.connected())
            _exit(2);
        conn.send(kProbe);
        _exit(conn.closedWithoutReply() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the sandbox cannot switch to another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(log.waitFor("connection of uid 4242 refused")) << log.all();
    // Our own user is still served.
    EXPECT_EQ(ask(kProbe), kProbeReply);
}

}  // namespace
