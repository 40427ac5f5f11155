// The request receiver: recognition, the FIFO's reads cut into requests, the
// queue's duplicate rule, the scan stopped before other requests, and
// addresses that are none refused.
#include "receiver.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "fifo.h"
#include "support.h"
#include "testsupport/background.h"

using pairtest::RecordedAnswers;
using pairwell::CommandQueue;
using pairwell::Request;

namespace {

const std::string kAddr = "AA:BB:CC:DD:EE:FF";

struct RecordedStops final : pairwell::ScanStopper {
    std::vector<uint64_t> stops;
    void stopScans(uint64_t upTo) override { stops.push_back(upTo); }
};

std::vector<std::pair<int, std::string>> waiting(const CommandQueue& queue) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& cmd : queue.waiting()) out.emplace_back(cmd.cmd, cmd.addr);
    return out;
}

struct Rig {
    CommandQueue queue;
    RecordedStops stops;
    RecordedAnswers answers;
    pairwell::Receiver receiver{queue, stops, answers};
};

}  // namespace

TEST(BtRequests, RecognisedByTheirFirstWordsInOrder) {
    struct Case {
        const char* text;
        Request::Kind kind;
        int code;
        const char* arg;
    } cases[] = {
        {"info AA:BB", Request::Queued, pairwell::kInfo, "AA:BB"},
        {"info ping x", Request::Queued, pairwell::kInfo, "ping x"},
        {"ping AA", Request::Queued, pairwell::kPing, "AA"},
        {"scan on", Request::Queued, pairwell::kScanOn, ""},
        {"scan on noret", Request::Queued, pairwell::kScanOn, "noret"},
        {"scan onward scan on x", Request::Queued, pairwell::kScanOn, "x"},
        {"scan off", Request::StopScan, 0, ""},
        {"stop", Request::StopScan, 0, ""},
        {"connect AA", Request::Queued, pairwell::kConnect, "AA"},
        {"remove AA", Request::Queued, pairwell::kRemove, "AA"},
        {"check", Request::Queued, pairwell::kCheck, ""},
        {"clear all", Request::Queued, pairwell::kClear, ""},
        {"getdevs", Request::Queued, pairwell::kGetDevs, ""},
        {"switchon", Request::Queued, pairwell::kSwitchOn, ""},
        {"switchoff", Request::Queued, pairwell::kSwitchOff, ""},
        {"power on", Request::Queued, pairwell::kPowerOn, ""},
        {"info", Request::Ignored, 0, ""},
        {"connect", Request::Ignored, 0, ""},
        {"power off", Request::Ignored, 0, ""},
        {" getdevs", Request::Ignored, 0, ""},
        {"GETDEVS", Request::Ignored, 0, ""},
    };
    for (const auto& c : cases) {
        Request r = pairwell::recognise(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.arg, c.arg) << c.text;
    }
    EXPECT_TRUE(pairwell::recognise("stop").stop);
    EXPECT_FALSE(pairwell::recognise("scan off").stop);
}

TEST(BtRequests, ReadsCutAtTheirNuls) {
    using Reads = std::vector<std::string>;
    struct Case {
        const char* what;
        Reads reads;
        Reads requests;
    } cases[] = {
        {"one request", {std::string("getdevs", 8)}, {"getdevs"}},
        {"two in one read", {std::string("info A\0ping B\0", 14)}, {"info A", "ping B"}},
        {"written by echo", {"getdevs\n"}, {"getdevs"}},
        {"no NUL: the last byte is taken for it", {"getdevs"}, {"getdev"}},
        {"a last piece without NUL", {std::string("check\0getdevs\n", 14)}, {"check", "getdevs"}},
        {"empty pieces", {std::string("\0\0check\0\0", 9)}, {"check"}},
    };
    for (const auto& c : cases) {
        pairwell::RequestSplitter splitter;
        Reads got;
        for (const auto& read : c.reads)
            splitter.feed(read.data(), read.size(), [&](const std::string& text) { got.push_back(text); });
        EXPECT_EQ(got, c.requests) << c.what;
    }
}

TEST(BtRequests, PieceCutByAFullReadJoinsTheNext) {
    const size_t full = pairwell::RequestSplitter::kReadSize;
    // Requests of 8 bytes with their NUL: the 129th is cut by the first read.
    std::string stream;
    while (stream.size() < full + 16)
        stream += std::string("info ") + char('A' + stream.size() % 26) + "X" + '\0';
    pairwell::RequestSplitter splitter;
    std::vector<std::string> got;
    auto collect = [&](const std::string& text) { got.push_back(text); };
    splitter.feed(stream.data(), full, collect);
    splitter.feed(stream.data() + full, stream.size() - full, collect);
    std::vector<std::string> expected;
    for (size_t at = 0; at < stream.size(); at += 8) expected.push_back(stream.substr(at, 7));
    EXPECT_EQ(got, expected);
    // A request longer than a read is cut to what one read holds.
    std::string huge = "info " + std::string(3000, 'x') + '\0';
    got.clear();
    for (size_t at = 0; at < huge.size(); at += full)
        splitter.feed(huge.data() + at, std::min(full, huge.size() - at), collect);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), full - 1);
}

TEST(BtQueue, EqualRequestsInARowQueueOnce) {
    CommandQueue queue;
    EXPECT_TRUE(queue.push(pairwell::kGetDevs, ""));
    EXPECT_FALSE(queue.push(pairwell::kGetDevs, ""));
    EXPECT_TRUE(queue.push(pairwell::kInfo, kAddr));
    EXPECT_FALSE(queue.push(pairwell::kInfo, kAddr));
    EXPECT_TRUE(queue.push(pairwell::kInfo, "AA:BB:CC:DD:EE:00"));
    EXPECT_TRUE(queue.push(pairwell::kInfo, kAddr));
    EXPECT_EQ(queue.lastRequested(), pairwell::kInfo);
    EXPECT_EQ(queue.lastSerial(), 4u);
    pairwell::ReqCmd cmd;
    ASSERT_TRUE(queue.takeOrWait(&cmd));
    EXPECT_EQ(cmd.cmd, pairwell::kGetDevs);
    EXPECT_EQ(cmd.serial, 1u);
    // Taken: the same request queues again, behind the others.
    EXPECT_TRUE(queue.push(pairwell::kGetDevs, ""));
    EXPECT_EQ(waiting(queue).size(), 4u);
}

TEST(BtQueue, TheExecutorWaitsForARequest) {
    CommandQueue queue;
    std::atomic<bool> woke{false};
    std::thread executor([&] {
        pairwell::ReqCmd cmd;
        while (!queue.takeOrWait(&cmd)) {
        }
        woke = true;
    });
    queue.push(pairwell::kCheck, "");
    executor.join();
    EXPECT_TRUE(woke);
}

TEST(BtReceiver, ScanStoppedBeforeARequestOtherThanPingOrScan) {
    struct Case {
        std::vector<std::string> requests;
        std::vector<uint64_t> stops;  // each stop with the serial it reaches
    } cases[] = {
        {{"scan on", "connect " + kAddr}, {1}},
        {{"scan on", "ping " + kAddr}, {}},
        {{"scan on", "scan on"}, {}},
        {{"scan on", "ping " + kAddr, "getdevs"}, {}},
        {{"scan on", "getdevs", "check"}, {1}},
        {{"scan on", "scan off"}, {1}},
        {{"getdevs", "stop"}, {1}},
        {{"scan on", "info " + kAddr, "scan on", "remove " + kAddr}, {1, 3}},
        {{"scan on", "connect -f"}, {}},  // refused before anything
    };
    for (const auto& c : cases) {
        Rig s;
        for (const auto& r : c.requests) s.receiver.handle(r);
        EXPECT_EQ(s.stops.stops, c.stops) << ::testing::PrintToString(c.requests);
    }
}

TEST(BtReceiver, AddressesThatAreNoneAreRefused) {
    const std::string hostile[] = {"-f",
                                   "",
                                   "AA:BB",
                                   "--help AA:BB:CC:DD:EE:FF",
                                   "AA:BB:CC:DD:EE:FF -f",
                                   "AA:BB:CC:DD:EE:FF:00",
                                   "AA-BB-CC-DD-EE-FF",
                                   "AA:BB:CC:DD:EE:GG",
                                   "AA:BB:CC:DD:EE:FF\n"};
    for (const std::string& addr : hostile) {
        Rig s;
        for (const char* word : {"info ", "connect ", "remove ", "ping "}) s.receiver.handle(word + addr);
        EXPECT_TRUE(s.queue.waiting().empty()) << addr;
        EXPECT_EQ(s.queue.lastRequested(), 0) << addr;
        auto answers = s.answers.texts();
        ASSERT_EQ(answers.size(), 3u) << addr;
        // The same escaped address in each answer.
        std::string quoted = answers[0].substr(answers[0].find("\"addr\":"));
        quoted = quoted.substr(0, quoted.find(",\""));
        EXPECT_EQ(answers[0], "{\"func\":\"connect\"," + quoted + ",\"connected\":0}");
        EXPECT_EQ(answers[1], "{\"func\":\"remove\"," + quoted + ",\"result\":0}");
        EXPECT_EQ(answers[2], "{\"func\":\"ping\"," + quoted + ",\"ping\":0}");
    }
    Rig s;
    s.receiver.handle("connect aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(waiting(s.queue),
              (std::vector<std::pair<int, std::string>>{{pairwell::kConnect, "aa:bb:cc:dd:ee:ff"}}));
    EXPECT_TRUE(s.answers.texts().empty());
}

// The thread on a real FIFO: writes as the launcher makes them, one request
// each or several back to back, and a line written by echo.
TEST(BtReceiver, ReadsTheRequestFifo) {
    const char* path = "/tmp/receiver_request";
    pairwell::makeFifo(path);
    // The thread runs until the test process ends.
    static Rig* s = new Rig;
    std::thread([path] { s->receiver.run(path); }).detach();
    int fd = pairwell::openFifo(path);
    ASSERT_GE(fd, 0);
    auto send = [fd](const std::string& bytes) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    };
    send(std::string("getdevs", 8));
    ASSERT_TRUE(sandbox::waitUntil([&] { return s->queue.waiting().size() == 1; }));
    send(std::string("info AA:BB:CC:DD:EE:01\0info AA:BB:CC:DD:EE:02\0getdevs\0", 54));
    send("check\n");
    using Waiting = std::vector<std::pair<int, std::string>>;
    const Waiting expected = {{pairwell::kGetDevs, ""},
                              {pairwell::kInfo, "AA:BB:CC:DD:EE:01"},
                              {pairwell::kInfo, "AA:BB:CC:DD:EE:02"},
                              {pairwell::kGetDevs, ""},
                              {pairwell::kCheck, ""}};
    EXPECT_TRUE(sandbox::waitUntil([&] { return waiting(s->queue) == expected; }))
        << ::testing::PrintToString(waiting(s->queue));
    // 46 requests of 23 bytes in one write: the first read ends inside the
    // 45th of them, which the next read completes.
    std::string many;
    Waiting more = expected;
    for (int i = 0; i < 46; ++i) {
        char text[32];
        snprintf(text, sizeof text, "info AA:BB:CC:DD:EE:%02X", i);
        many.append(text, strlen(text) + 1);
        more.emplace_back(pairwell::kInfo, text + 5);
    }
    ASSERT_GT(many.size(), pairwell::RequestSplitter::kReadSize);
    send(many);
    EXPECT_TRUE(sandbox::waitUntil([&] { return waiting(s->queue) == more; }))
        << ::testing::PrintToString(waiting(s->queue));
    close(fd);
}
