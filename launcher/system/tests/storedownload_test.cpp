// The store's download slot against an HTTP server on the loopback: the
// states a download passes, stopping and restarting, the archive check with
// hostile archives, and the transfer log reader.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "portico/system/store.h"
#include "statora/process.h"
#include "storetest.h"
#include "testsupport/httpserver.h"
#include "testsupport/sandbox.h"

namespace {

std::mutex gStatesMutex;
std::vector<int> gStates;

void recordState(DOWNLOAD_MSG msg) {
    std::lock_guard<std::mutex> lock(gStatesMutex);
    gStates.push_back(msg.state);
}

std::vector<int> states() {
    std::lock_guard<std::mutex> lock(gStatesMutex);
    return gStates;
}

bool isFinal(int state) {
    return state == DOWNLOAD_FAILED || state == DOWNLOAD_CANCELLED || state == DOWNLOAD_DONE;
}

using storetest::waitFor;

// The states once the download has reached one of its final states.
std::vector<int> finalStates() {
    waitFor([] {
        const std::vector<int> now = states();
        return !now.empty() && isFinal(now.back());
    });
    return states();
}

std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StoreDownload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        storetest::useHostTransfer();
        storeStopDownload();
        storeStopMonitor();
        {
            std::lock_guard<std::mutex> lock(gStatesMutex);
            gStates.clear();
        }
        sandbox::removeAll(kStoreAppsDir);
        sandbox::removeAll(kStoreArchiveDir);
        sandbox::removeAll(kStoreRoot);
        sandbox::makeDirs(kStoreAppsDir);
    }
    void TearDown() override {
        server.release();
        storeStopDownload();
        storeStopMonitor();
    }

    void startPackage(const std::string& package) {
        startStoreDownload("127.0.0.1/store/packages/" + package + ".zip", kStoreAppsDir, package, true,
                           recordState, nullptr);
    }

    httpserver::Server server;
};

// An archive made by the zip tool itself from a folder tree.
std::string zipFolder(const std::string& root, const std::string& folder) {
    const std::string archive = root + "/made.zip";
    EXPECT_EQ(statora::runProgram({"sh", "-c", "cd \"$0\" && zip -qr made.zip \"$1\"", root, folder}), 0);
    std::string bytes = sandbox::readFile(archive);
    sandbox::removeAll(archive);
    return bytes;
}

TEST_F(StoreDownload, PackageIsFetchedCheckedAndMovedIntoPlace) {
    sandbox::writeFile("/tmp/made/hello/config.json",
                       R"({"label":"Hello","package":"hello","launch":"run.sh"})");
    sandbox::writeFile("/tmp/made/hello/run.sh", "#!/bin/sh\n", 0755);
    sandbox::writeFile("/tmp/made/hello/data/level1.txt", "level");
    httpserver::Reply reply;
    reply.body = zipFolder("/tmp/made", "hello");
    server.set("/store/packages/hello.zip", reply);
    // An older install is replaced as a whole.
    sandbox::writeFile(std::string(kStoreAppsDir) + "/hello/stale.txt", "old");

    startPackage("hello");

    EXPECT_EQ(finalStates(), (std::vector<int>{2, 3, 6, 7}));
    const std::string place = std::string(kStoreAppsDir) + "/hello";
    EXPECT_EQ(sandbox::readFile(place + "/data/level1.txt"), "level");
    EXPECT_FALSE(sandbox::exists(place + "/stale.txt"));
    EXPECT_EQ(listing(kStoreAppsDir), std::vector<std::string>{"hello"});
    EXPECT_EQ(listing(kStoreArchiveDir), std::vector<std::string>{});
    // The transfer ran with our arguments: continue, log, folder, URL.
    EXPECT_NE(sandbox::readFile(kWgetLogFile).find("hello.zip"), std::string::npos);
}

TEST_F(StoreDownload, MissingArchiveFails) {
    startPackage("absent");
    EXPECT_EQ(finalStates(), (std::vector<int>{2, 4}));
    EXPECT_EQ(listing(kStoreAppsDir), std::vector<std::string>{});
}

TEST_F(StoreDownload, HostileArchivesAreRefusedAndWriteNothingOutside) {
    const std::string good = storezip::package("pkg");
    const struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"a .. component",
         storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"pkg/../evil", "x"}})},
        {"a leading ..", storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"../evil", "x"}})},
        {"an absolute path",
         storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"/tmp/evil", "x"}})},
        {"a symbolic link",
         storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"pkg/link", "/tmp", S_IFLNK | 0777}})},
        {"a foreign folder",
         storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"other/evil", "x"}})},
        {"a file in place of the folder", storezip::make({{"pkg", "x"}})},
        {"a backslash",
         storezip::make({{"pkg/config.json", R"({"package":"pkg"})"}, {"pkg\\..\\..\\evil", "x"}})},
        {"another package's config", storezip::package("pkg", "other.app")},
        {"no config", storezip::make({{"pkg/run.sh", "x"}})},
        {"a truncated archive", good.substr(0, good.size() / 2)},
        {"no archive at all", "<html>not a zip</html>"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        SetUp();
        httpserver::Reply reply;
        reply.body = row.archive;
        server.set("/store/packages/pkg.zip", reply);
        startPackage("pkg");
        EXPECT_EQ(finalStates(), (std::vector<int>{2, 3, 6, 4}));
        EXPECT_EQ(listing(kStoreAppsDir), std::vector<std::string>{});
        EXPECT_EQ(listing(kStoreArchiveDir), std::vector<std::string>{});
        for (const char* outside : {"/tmp/evil", "/mnt/UDISK/evil", "/mnt/UDISK/Apps/evil", "/mnt/evil"})
            EXPECT_FALSE(sandbox::exists(outside)) << outside;
    }
}

TEST_F(StoreDownload, StoppedTransferIsCancelledAndUnpacksNothing) {
    httpserver::Reply reply;
    reply.body = storezip::package("slow");
    server.set("/store/packages/slow.zip", reply);
    server.hold("/store/packages/slow.zip");
    startPackage("slow");
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));
    storeStopDownload();
    EXPECT_EQ(finalStates(), (std::vector<int>{2, 5}));
    EXPECT_EQ(listing(kStoreAppsDir), std::vector<std::string>{});
}

TEST_F(StoreDownload, RestartLeavesTheStoppedWorkerSilent) {
    httpserver::Reply slow;
    slow.body = storezip::package("slow");
    server.set("/store/packages/slow.zip", slow);
    server.hold("/store/packages/slow.zip");
    httpserver::Reply hello;
    hello.body = storezip::package("hello");
    server.set("/store/packages/hello.zip", hello);

    startPackage("slow");
    ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));
    ASSERT_EQ(states(), std::vector<int>{2});
    // The held request keeps the server busy: the new download is served
    // once it is let go, after the slow transfer was killed.
    startPackage("hello");
    server.release();

    EXPECT_EQ(finalStates(), (std::vector<int>{2, 2, 3, 6, 7}));
    EXPECT_EQ(listing(kStoreAppsDir), std::vector<std::string>{"hello"});
}

TEST_F(StoreDownload, CacheRefreshShowsItsOwnStartAtOnce) {
    httpserver::Reply reply;
    reply.body = storezip::make({{".cache/index.json", R"({"count":0})"}});
    server.set("/store/cache.zip", reply);
    const std::string cache = std::string(kStoreRoot) + "/" + kStoreCacheName;

    storeUpdateCache("127.0.0.1");
    ASSERT_TRUE(waitFor([] { return storeCacheDownStatus() == DOWNLOAD_DONE; }));
    EXPECT_TRUE(sandbox::exists(cache + "/index.json"));

    storeUpdateCache("127.0.0.1");
    EXPECT_EQ(storeCacheDownStatus(), DOWNLOAD_STARTED);
    EXPECT_FALSE(sandbox::exists(cache + "/index.json"));
    ASSERT_TRUE(waitFor([] { return storeCacheDownStatus() == DOWNLOAD_DONE; }));
    EXPECT_TRUE(sandbox::exists(cache + "/index.json"));

    httpserver::Reply gone;
    gone.status = 404;
    server.set("/store/cache.zip", gone);
    storeUpdateCache("127.0.0.1");
    ASSERT_TRUE(waitFor([] { return storeCacheDownStatus() == DOWNLOAD_FAILED; }));
    EXPECT_FALSE(sandbox::exists(cache));
}

TEST(StoreArchiveCheck, NamesMustLieBelowTheFolder) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"pkg/", true},    {"pkg/a/b.txt", true}, {"pkg/..x", true},  {"pkg", false},
        {"pkg2/a", false}, {"/pkg/a", false},     {"pkg/./a", false}, {"pkg/a/../../b", false},
        {"pkg//a", false}, {"../pkg/a", false},   {"pkg\\a", false},  {".cache/a", false},
    };
    for (const auto& row : cases) {
        sandbox::writeFile("/tmp/check.zip", storezip::make({{row.name, "x"}}));
        EXPECT_EQ(checkStoreArchive("/tmp/check.zip", "pkg").empty(), row.accepted) << row.name;
    }
    sandbox::writeFile("/tmp/check.zip", storezip::make({{".cache/index.json", "{}"}}));
    EXPECT_EQ(checkStoreArchive("/tmp/check.zip", ".cache"), "");
    EXPECT_NE(checkStoreArchive("/tmp/absent.zip", "pkg"), "");
}

TEST(StoreTransferLog, ReadsProgressSizeAndName) {
    const std::string dots = ".......... .......... .......... .......... ..........";
    const std::string head =
        "--2026-12-28 01:00:00--  http://127.0.0.1/store/packages/a.zip\n"
        "Connecting to 127.0.0.1:80... connected.\n"
        "HTTP request sent, awaiting response... 200 OK\n"
        "Length: 5242880 (5.0M) [application/zip]\n"
        "Saving to: '/mnt/UDISK/Downloads/a.zip'\n\n";
    const std::string padding(220, ' ');
    const struct {
        const char* what;
        std::string log;
        WGET_MSG expected;
    } cases[] = {
        {"a progress line",
         head + padding + "\n  2048K " + dots + " 40% 1.2M 3s\n",
         {"/mnt/UDISK/Downloads/a.zip", 5242880, 40, 2048}},
        {"the last progress line wins",
         head + padding + "\n  2048K " + dots + " 40% 1.2M 3s\r\n  2560K " + dots + " 50% 1.1M 2s\n",
         {"/mnt/UDISK/Downloads/a.zip", 5242880, 50, 2560}},
        {"saved at the end",
         head + padding + "\n'/mnt/UDISK/Downloads/a.zip' saved [1048576/1048576]\n\n",
         {"/mnt/UDISK/Downloads/a.zip", 5242880, 100, 1024}},
        {"already complete",
         head + padding + "\nThe file is already fully retrieved; nothing to do.\n\n",
         {"/mnt/UDISK/Downloads/a.zip", 5242880, 100, 0}},
        {"a log shorter than its tail",
         "Length: 300 [x]\nSaving to: 'b.zip'\n  0K " + dots + " 40%\n",
         {"b.zip", 300, 0, 0}},
        {"no name and no length", padding + "\n  1K " + dots + " 1%\n", {"", 0, 1, 1}},
        {"a name without its closing quote", "Saving to: 'b.zip\n" + padding, {"", 0, 0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        sandbox::writeFile("/tmp/wget-test.txt", row.log);
        const WGET_MSG got = parseWgetLog("/tmp/wget-test.txt");
        EXPECT_STREQ(got.name, row.expected.name);
        EXPECT_EQ(got.size, row.expected.size);
        EXPECT_EQ(got.percent, row.expected.percent);
        EXPECT_EQ(got.done, row.expected.done);
    }
    const WGET_MSG none = parseWgetLog("/tmp/no-such-log.txt");
    EXPECT_STREQ(none.name, "");
    EXPECT_EQ(none.size + none.percent + none.done, 0);
}

}  // namespace
