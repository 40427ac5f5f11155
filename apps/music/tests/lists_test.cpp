// The music lists through the service's requests: folder scans, the stored
// lists and their files, the playing list and the play modes.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "music/frame.h"
#include "service_harness.h"

namespace {

using tunetest::ask;
using tunetest::LogLines;
using tunetest::makeFile;
using tunetest::tell;

constexpr char kFavorite[] = "/mnt/SDCARD/music_favorite.json";
constexpr char kRecent[] = "/mnt/SDCARD/music_recent.json";
constexpr char kPlaylist[] = "/mnt/SDCARD/music_playlist.json";
constexpr char kMusic[] = "/mnt/SDCARD/Music";

struct Entry {
    std::string name, path;
    int offset = 0, length = 0;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.name << ", " << e.path << ", " << e.offset << ", " << e.length << "}";
}

std::vector<Entry> entriesOf(const cJSON* array) {
    std::vector<Entry> entries;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, array) {
        entries.push_back(
            {cJSON_GetObjectItem(item, "name")->valuestring, cJSON_GetObjectItem(item, "path")->valuestring,
             cJSON_GetObjectItem(item, "offset")->valueint, cJSON_GetObjectItem(item, "length")->valueint});
    }
    return entries;
}

// The entries of a list reply ("get_..." command).
std::vector<Entry> listOf(const std::string& command) {
    std::optional<std::string> reply = ask("{\"cmd\":\"" + command + "\"}");
    EXPECT_TRUE(reply) << command;
    cJSON* root = cJSON_Parse(reply ? reply->c_str() : "");
    EXPECT_EQ(cJSON_GetObjectItem(root, "ret") ? cJSON_GetObjectItem(root, "ret")->valueint : -2, 0);
    std::vector<Entry> entries = entriesOf(cJSON_GetObjectItem(root, "list"));
    cJSON_Delete(root);
    return entries;
}

std::vector<std::string> pathsOf(const std::vector<Entry>& entries) {
    std::vector<std::string> paths;
    for (const Entry& e : entries) paths.push_back(e.path);
    return paths;
}
std::vector<std::string> paths(const std::string& command) {
    return pathsOf(listOf(command));
}

// The file as stored: entries with the paths as written.
std::vector<Entry> storedIn(const char* file) {
    cJSON* root = cJSON_Parse(sandbox::readFile(file).c_str());
    EXPECT_TRUE(cJSON_IsArray(root)) << file;
    std::vector<Entry> entries = entriesOf(root);
    cJSON_Delete(root);
    return entries;
}

std::string pathArg(const std::string& cmd, const std::string& path) {
    return "{\"cmd\":\"" + cmd + "\",\"path\":\"" + path + "\"}";
}

std::string current() {
    std::optional<std::string> reply = ask("{\"cmd\":\"get_play_status\"}");
    cJSON* root = cJSON_Parse(reply ? reply->c_str() : "");
    const cJSON* path = cJSON_GetObjectItem(root, "path");
    std::string text = cJSON_IsString(path) ? path->valuestring : "";
    cJSON_Delete(root);
    return text;
}

// A folder of tracks t00.mp3 ... and its scan.
std::vector<std::string> trackFolder(int count, const std::string& folder = kMusic) {
    std::vector<std::string> tracks;
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "/t%02d.mp3", i);
        tracks.push_back(folder + name);
        makeFile(tracks.back());
    }
    EXPECT_EQ(ask(pathArg("set_play_dir", folder)), "{\"ret\":0}");
    return tracks;
}

class Lists : public ::testing::Test {
protected:
    void start() {
        tunetest::installHoldingPlayer();
        service = std::make_unique<tunetest::Service>();
    }
    void restart() {
        service.reset();
        start();
    }
    LogLines log;
    std::unique_ptr<tunetest::Service> service;
};

TEST_F(Lists, FolderScanKeepsAudioFilesInByteOrder) {
    makeFile("/mnt/SDCARD/Music/b.MP3", 3);
    makeFile("/mnt/SDCARD/Music/a.flac", 5);
    makeFile("/mnt/SDCARD/Music/c.txt");
    makeFile("/mnt/SDCARD/Music/Z.wav", 1);
    makeFile("/mnt/SDCARD/Music/.hidden.ape", 2);
    makeFile("/mnt/SDCARD/Music/noext");
    makeFile("/mnt/SDCARD/Music/d.mp3/inner.mp3");
    makeFile("/mnt/SDCARD/Other/linked.dsf", 7);
    ASSERT_EQ(symlink("/mnt/SDCARD/Other/linked.dsf", "/mnt/SDCARD/Music/e.dsf"), 0);
    ASSERT_EQ(symlink("/mnt/SDCARD/none.mp3", "/mnt/SDCARD/Music/f.mp3"), 0);
    start();
    const std::vector<Entry> expected = {
        {".hidden.ape", "/mnt/SDCARD/Music/.hidden.ape", 0, 2},
        {"Z.wav", "/mnt/SDCARD/Music/Z.wav", 0, 1},
        {"a.flac", "/mnt/SDCARD/Music/a.flac", 0, 5},
        {"b.MP3", "/mnt/SDCARD/Music/b.MP3", 0, 3},
        {"e.dsf", "/mnt/SDCARD/Music/e.dsf", 0, 7},
    };
    for (const char* folder : {"/mnt/SDCARD/Music", "/mnt/SDCARD/Music/"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ask(pathArg("set_play_dir", folder)), "{\"ret\":0}");
        EXPECT_EQ(listOf("get_dir_file_list"), expected);
    }
    EXPECT_TRUE(log.waitFor("5 files added"));
    // The member order of an entry in a reply.
    std::optional<std::string> reply = ask("{\"cmd\":\"get_dir_file_list\"}");
    ASSERT_TRUE(reply);
    EXPECT_NE(
        reply->find("\"name\":\t\".hidden.ape\",\n\t\t\t\"path\":\t\"/mnt/SDCARD/Music/.hidden.ape\",\n\t\t\t"
                    "\"offset\":\t0,\n\t\t\t\"length\":\t2"),
        std::string::npos)
        << *reply;
    // A folder that does not open leaves the list empty; the playing list stays.
    EXPECT_EQ(ask(pathArg("set_play_dir", "/mnt/SDCARD/none")), "{\"ret\":0}");
    EXPECT_TRUE(listOf("get_dir_file_list").empty());
}

TEST_F(Lists, StoredPathsKeepTheirPlaceAfterASaveAndALoad) {
    makeFile("/mnt/SDCARD/Music/y.mp3");
    makeFile("/tmp/elsewhere/x.mp3");
    sandbox::writeFile(kPlaylist,
                       "[{\"name\":\"old\",\"path\":\"Music/old.mp3\",\"offset\":3,\"length\":9},"
                       "{\"name\":\"bad\"},{\"path\":\"no-name.mp3\"},7,"
                       "{\"name\":\"typed\",\"path\":\"Music/t.mp3\",\"offset\":\"3\",\"length\":true}]");
    start();
    EXPECT_EQ(listOf("get_playlist"), (std::vector<Entry>{{"old", "/mnt/SDCARD/Music/old.mp3", 3, 9},
                                                          {"typed", "/mnt/SDCARD/Music/t.mp3", 0, 0}}));

    tell(
        "{\"cmd\":\"add_to_favorite\",\"path\":\"/tmp/elsewhere/"
        "x.mp3\",\"name\":\"X\",\"offset\":1,\"length\":2}");
    tell(pathArg("add_to_favorite", "/mnt/SDCARD/Music/y.mp3"));
    EXPECT_EQ(storedIn(kFavorite),
              (std::vector<Entry>{{"y.mp3", "Music/y.mp3"}, {"X", "/tmp/elsewhere/x.mp3", 1, 2}}));
    EXPECT_TRUE(service->output().find("save /mnt/SDCARD/music_favorite.json") != std::string::npos);
    restart();
    EXPECT_EQ(listOf("get_favorite_list"), (std::vector<Entry>{{"y.mp3", "/mnt/SDCARD/Music/y.mp3"},
                                                               {"X", "/tmp/elsewhere/x.mp3", 1, 2}}));
}

TEST_F(Lists, LargeRecentListLoadsWhole) {
    std::string text = "[";
    int count = 0;
    while (text.size() < 300000) {
        std::string path = "Music/" + std::string(60, 'r') + std::to_string(count++) + ".mp3";
        text += (count > 1 ? "," : "") + std::string("{\"name\":\"n\",\"path\":\"") + path +
                "\",\"offset\":0,\"length\":0}";
    }
    text += "]";
    sandbox::writeFile(kRecent, text);
    start();
    std::vector<Entry> recent = listOf("get_recent_list");
    ASSERT_EQ(static_cast<int>(recent.size()), count);
    EXPECT_EQ(recent.back().path,
              "/mnt/SDCARD/Music/" + std::string(60, 'r') + std::to_string(count - 1) + ".mp3");
}

TEST_F(Lists, DamagedListFileIsLeftAsItIs) {
    struct Damage {
        const char* name;
        const char* text;
    };
    for (const Damage& d : {Damage{"not JSON", "[{\"name\":\"a\",\"path\":\"Music/a.mp3\"},"},
                            Damage{"not a list", "{\"name\":\"a\",\"path\":\"Music/a.mp3\"}"}}) {
        SCOPED_TRACE(d.name);
        sandbox::writeFile(kFavorite, d.text);
        makeFile("/mnt/SDCARD/Music/b.mp3");
        start();
        tell(pathArg("add_to_favorite", "/mnt/SDCARD/Music/b.mp3"));
        tell(pathArg("remove_from_favorite", "/mnt/SDCARD/Music/none.mp3"));
        // The list works in memory; its file is never replaced by it.
        EXPECT_EQ(paths("get_favorite_list"), std::vector<std::string>{"/mnt/SDCARD/Music/b.mp3"});
        tell("{\"cmd\":\"clear_favorite\"}");
        tell(pathArg("add_to_favorite", "/mnt/SDCARD/Music/b.mp3"));
        EXPECT_EQ(sandbox::readFile(kFavorite), d.text);
        EXPECT_TRUE(log.waitFor("music_favorite.json is left as it is"));
        service.reset();
    }
    // A FIFO in place of a list file neither stalls the start nor is replaced.
    sandbox::removeAll(kFavorite);
    ASSERT_EQ(mkfifo(kFavorite, 0644), 0);
    start();
    tell(pathArg("add_to_favorite", "/mnt/SDCARD/Music/b.mp3"));
    struct stat st;
    ASSERT_EQ(lstat(kFavorite, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Lists, AddKeepsAnEntryWhereItIsAndPutsANewOneFirst) {
    for (const char* name : {"a", "b", "c"}) makeFile(std::string(kMusic) + "/" + name + ".mp3");
    start();
    tell(pathArg("add_to_playlist", "/mnt/SDCARD/Music/a.mp3"));
    tell(pathArg("add_to_playlist", "/mnt/SDCARD/Music/b.mp3"));
    const std::string saved = sandbox::readFile(kPlaylist);
    tell("{\"cmd\":\"add_to_playlist\",\"path\":\"/mnt/SDCARD/Music/a.mp3\",\"name\":\"again\"}");
    EXPECT_EQ(sandbox::readFile(kPlaylist), saved);
    tell(pathArg("add_to_playlist", "/mnt/SDCARD/Music/c.mp3"));
    tell(pathArg("add_to_playlist", "/mnt/SDCARD/Music/missing.mp3"));
    EXPECT_EQ(listOf("get_playlist"), (std::vector<Entry>{{"c.mp3", "/mnt/SDCARD/Music/c.mp3"},
                                                          {"b.mp3", "/mnt/SDCARD/Music/b.mp3"},
                                                          {"a.mp3", "/mnt/SDCARD/Music/a.mp3"}}));
    EXPECT_EQ(pathsOf(storedIn(kPlaylist)),
              (std::vector<std::string>{"Music/c.mp3", "Music/b.mp3", "Music/a.mp3"}));
    // Removing takes the first entry with that path and saves.
    tell(pathArg("remove_from_playlist", "/mnt/SDCARD/Music/b.mp3"));
    EXPECT_EQ(pathsOf(storedIn(kPlaylist)), (std::vector<std::string>{"Music/c.mp3", "Music/a.mp3"}));
}

TEST_F(Lists, ClearDeletesTheFileAndTheNextAddWritesIt) {
    makeFile("/mnt/SDCARD/Music/a.mp3");
    start();
    struct Stored {
        const char* add;
        const char* clear;
        const char* file;
    };
    for (const Stored& s : {Stored{"add_to_favorite", "clear_favorite", kFavorite},
                            Stored{"add_to_playlist", "clear_playlist", kPlaylist},
                            Stored{"play_file_in_dir", "clear_recent_list", kRecent}}) {
        SCOPED_TRACE(s.file);
        if (std::string(s.add) == "play_file_in_dir")
            ask(pathArg("set_play_dir", kMusic));
        tell(pathArg(s.add, "/mnt/SDCARD/Music/a.mp3"));
        ASSERT_TRUE(sandbox::exists(s.file));
        tell(std::string("{\"cmd\":\"") + s.clear + "\"}");
        EXPECT_FALSE(sandbox::exists(s.file));
        tell(pathArg(s.add, "/mnt/SDCARD/Music/a.mp3"));
        EXPECT_EQ(pathsOf(storedIn(s.file)), std::vector<std::string>{"Music/a.mp3"});
    }
}

TEST_F(Lists, NextAndPreviousWrapAndFeedTheRecentList) {
    start();
    const std::vector<std::string> t = trackFolder(3);
    tell(pathArg("play_file_in_dir", t[2]));
    EXPECT_EQ(paths("get_recent_list"), std::vector<std::string>{t[2]});
    tell("{\"cmd\":\"next\"}");
    EXPECT_EQ(current(), t[0]);
    tell("{\"cmd\":\"previous\"}");
    EXPECT_EQ(current(), t[2]);
    tell("{\"cmd\":\"previous\"}");
    EXPECT_EQ(current(), t[1]);
    EXPECT_EQ(paths("get_recent_list"), (std::vector<std::string>{t[1], t[2], t[0]}));
    EXPECT_TRUE(log.waitFor("check " + t[2] + " vs " + t[2]));
    // The play thread takes the file under the lock the step held while it
    // logged the add, so once that line is in, every line of the step is too.
    EXPECT_TRUE(log.waitFor("new play file " + t[1])) << log.all();
    EXPECT_EQ(log.count("add " + t[1] + " to new play list"), 1) << log.all();

    // Played from the recent list, which that leaves as it is.
    tell(pathArg("play_file_in_recent_list", t[0]));
    EXPECT_EQ(paths("get_recent_list"), (std::vector<std::string>{t[1], t[2], t[0]}));
    EXPECT_EQ(ask("{\"cmd\":\"get_current_list_type\"}"), "{\"listtype\":2}");
    // "next" adds what it chose, also from the recent list.
    tell("{\"cmd\":\"next\"}");
    EXPECT_EQ(current(), t[1]);
    EXPECT_EQ(paths("get_recent_list"), (std::vector<std::string>{t[1], t[2], t[0]}));
}

TEST_F(Lists, RepeatModeReplaysWithoutTouchingTheRecentList) {
    start();
    const std::vector<std::string> t = trackFolder(3);
    tell("{\"cmd\":\"next\"}");  // nothing played yet: nothing chosen
    tell("{\"cmd\":\"set_play_mode\",\"mode\":2}");
    tell(pathArg("play_file_in_dir", t[1]));
    EXPECT_TRUE(listOf("get_current_list").empty());
    const std::string recent = sandbox::readFile(kRecent);
    tell("{\"cmd\":\"next\"}");
    tell("{\"cmd\":\"previous\"}");
    EXPECT_EQ(current(), t[1]);
    EXPECT_TRUE(sandbox::waitUntil([&] { return log.count("add " + t[1] + " to new play list") == 3; }))
        << log.all();
    EXPECT_EQ(sandbox::readFile(kRecent), recent);
    EXPECT_EQ(paths("get_recent_list"), std::vector<std::string>{t[1]});
    EXPECT_EQ(ask("{\"cmd\":\"get_play_mode\"}"), "{\"mode\":2}");
    // Back in order: the playing list is rebuilt from the directory list.
    tell("{\"cmd\":\"set_play_mode\",\"mode\":0}");
    EXPECT_EQ(paths("get_current_list"), t);
}

TEST_F(Lists, ShuffleIsAPermutationDrawnAnewOnEachRebuild) {
    start();
    const std::vector<std::string> t = trackFolder(20);
    tell("{\"cmd\":\"set_play_mode\",\"mode\":1}");
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 6; ++i) {
        tell(pathArg("play_file_in_dir", t[0]));
        std::vector<std::string> order = paths("get_current_list");
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, t);
        orders.insert(order);
    }
    // Six draws of 20! orders: equal ones would mean a fixed seed.
    EXPECT_EQ(orders.size(), 6u);
    // Setting the mode rebuilds the playing list too.
    tell("{\"cmd\":\"set_play_mode\",\"mode\":1}");
    EXPECT_EQ(orders.count(paths("get_current_list")), 0u);
}

TEST_F(Lists, OnlyTheDirectoryListIsRebuiltOnEveryPlayRequest) {
    start();
    std::vector<std::string> t = trackFolder(2);
    tell(pathArg("add_to_favorite", t[0]));
    tell(pathArg("play_file_in_favorite", t[0]));
    EXPECT_EQ(ask("{\"cmd\":\"get_current_list_type\"}"), "{\"listtype\":3}");
    tell(pathArg("add_to_favorite", t[1]));
    tell(pathArg("play_file_in_favorite", t[0]));
    EXPECT_EQ(paths("get_current_list"), std::vector<std::string>{t[0]});
    tell(pathArg("play_file_in_playlist", t[0]));  // an empty list
    EXPECT_TRUE(paths("get_current_list").empty());
    EXPECT_EQ(ask("{\"cmd\":\"get_current_list_type\"}"), "{\"listtype\":4}");
    tell(pathArg("play_file_in_favorite", t[0]));
    EXPECT_EQ(paths("get_current_list"), (std::vector<std::string>{t[1], t[0]}));

    tell(pathArg("play_file_in_dir", t[0]));
    EXPECT_EQ(paths("get_current_list"), t);
    makeFile(std::string(kMusic) + "/t99.mp3");
    ask(pathArg("set_play_dir", kMusic));
    EXPECT_EQ(paths("get_current_list"), t);  // a rescan leaves the playing list
    tell(pathArg("play_file_in_dir", t[0]));
    t.push_back(std::string(kMusic) + "/t99.mp3");
    EXPECT_EQ(paths("get_current_list"), t);
    EXPECT_TRUE(log.waitFor("new playing list size 3, sPlayMode = 0, sPlayListType = 1"));
    EXPECT_EQ(log.count("new playing list size"), 2) << log.all();
}

// A large reply is built under the list's lock and sent after it is
// released: a slow reader gets all of it, and one that does not read at all
// stalls nobody else.
TEST_F(Lists, LargeRepliesNeitherBreakNorBlock) {
    std::string text = "[";
    for (int i = 0; i < 5000; ++i) {
        text += (i ? "," : "") + std::string("{\"name\":\"track ") + std::to_string(i) +
                "\",\"path\":\"Music/" + std::string(40, 'p') + std::to_string(i) +
                ".mp3\",\"offset\":0,\"length\":12345}";
    }
    sandbox::writeFile(kPlaylist, text + "]");
    makeFile("/mnt/SDCARD/Music/new.mp3");
    start();

    makeFile("/mnt/SDCARD/Music/newer.mp3");
    tell(pathArg("play_file_in_playlist", "/mnt/SDCARD/Music/new.mp3"));

    // Two clients that ask for the playlist and the playing list and read nothing.
    tunetest::Conn stalledList, stalledPlaying;
    stalledList.send("{\"cmd\":\"get_playlist\"}");
    stalledPlaying.send("{\"cmd\":\"get_current_list\"}");
    for (tunetest::Conn* conn : {&stalledList, &stalledPlaying}) {
        EXPECT_TRUE(sandbox::waitUntil([&] {
            int pending = 0;
            return ioctl(conn->fd(), FIONREAD, &pending) == 0 && pending > 0;
        }));
    }
    // Changes to both lists go on meanwhile.
    tell(pathArg("add_to_playlist", "/mnt/SDCARD/Music/new.mp3"));
    EXPECT_NE(sandbox::readFile(kPlaylist).find("Music/new.mp3"), std::string::npos);
    tell(pathArg("play_file_in_dir", "/mnt/SDCARD/Music/newer.mp3"));
    EXPECT_EQ(current(), "/mnt/SDCARD/Music/newer.mp3");
    // The stalled replies were still waiting to be sent (a service that
    // gives up on them cuts them short): each comes whole once read.
    for (tunetest::Conn* conn : {&stalledList, &stalledPlaying}) {
        std::optional<std::string> reply = conn->reply();
        cJSON* root = cJSON_Parse(reply ? reply->c_str() : "");
        EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root, "list")), 5000);
        cJSON_Delete(root);
    }

    // A reader that takes a few kilobytes at a time gets the whole reply.
    tunetest::Conn slow;
    slow.send("{\"cmd\":\"get_playlist\"}");
    std::string received;
    char block[4096];
    size_t total = SIZE_MAX;
    while (received.size() < total) {
        pollfd p{slow.fd(), POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            break;
        ssize_t n = read(slow.fd(), block, sizeof block);
        if (n <= 0)
            break;
        received.append(block, static_cast<size_t>(n));
        if (total == SIZE_MAX && received.size() >= 8)
            total =
                8 + static_cast<size_t>(
                        music::decodeHeader(reinterpret_cast<const unsigned char*>(received.data())).length);
        usleep(2000);
    }
    ASSERT_EQ(received.size(), total);
    cJSON* root = cJSON_Parse(received.substr(8).c_str());
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root, "list")), 5001);
    cJSON_Delete(root);
}

}  // namespace
