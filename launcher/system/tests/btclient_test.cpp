// The launcher's Bluetooth client: each answer kind and what it does to the
// device lists, the splitting of the answer stream, the requests and their
// bounded waits on the stepped clock, the screen-off and resume handling,
// the periodic state requests, and switching the radio through a fake
// hardware request service. The manager is a fake on real FIFOs.
#include <SDL2/SDL.h>
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "events.h"
#include "fakemanager.h"
#include "portico/events.h"
#include "portico/input.h"
#include "portico/system/bluetooth.h"
#include "steppedclock.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace portico;
using fakebt::current;
using fakebt::device;
using fakebt::setCurrent;

constexpr const char* kA = "AA:AA:AA:AA:AA:01";
constexpr const char* kB = "BB:BB:BB:BB:BB:02";

class BtClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        fakebt::resetClient();
        fakebt::shortenTimings();
        sandbox::removeAll(kBtAudioAddressFile);
        sandbox::removeAll(kSuspendFlag);
    }
    void TearDown() override {
        fakebt::resetClient();
        SDL_Quit();
    }
    static void handle(const std::string& text) {
        cJSON* answer = cJSON_Parse(text.c_str());
        ASSERT_NE(answer, nullptr) << text;
        handleBtAnswer(answer);
        cJSON_Delete(answer);
    }
    static std::vector<std::string> scanned() {
        pthread_mutex_lock(&sLock);
        std::vector<std::string> out = fakebt::describe(sNewDevList);
        pthread_mutex_unlock(&sLock);
        return out;
    }
    static std::vector<std::string> removed() {
        pthread_mutex_lock(&sLock);
        std::vector<std::string> out = sRemovedDevList;
        pthread_mutex_unlock(&sLock);
        return out;
    }
    // The user events posted since the last call.
    static std::vector<int> posted() { return events::takeUserCodes(); }
    // The user events posted by another thread, once at least `count` of
    // them have arrived.
    static std::vector<int> postedOnceThere(size_t count) {
        std::vector<int> codes;
        sandbox::waitUntil([&] {
            for (int code : posted()) codes.push_back(code);
            return codes.size() >= count;
        });
        return codes;
    }

    stepped::SteppedClock mClock;
};

TEST_F(BtClient, EachAnswerKindChangesTheListsAndPostsItsEvent) {
    struct Case {
        const char* what;
        std::vector<device_info_t> current, scanned;
        std::string answer;
        std::vector<std::string> currentAfter, scannedAfter, removedAfter;
        std::vector<int> events;
    };
    const device_info_t a = device(kA, "audio-card", "Speaker", false);
    const device_info_t b = device(kB, "input-gaming", "Pad", true);
    const Case cases[] = {
        {"a scanned device is added",
         {a},
         {},
         R"({"func":"scan","addr":"BB:BB:BB:BB:BB:02","icon":"input-gaming","name":"Pad","path":"","theclass":"0x2508","connected":0})",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 0"},
         {"BB:BB:BB:BB:BB:02 input-gaming Pad 0"},
         {},
         {EVENT_BLUETOOTH_ITEM}},
        {"a device scanned again is replaced whole",
         {},
         {device(kB, "input-gaming", "Pad", false)},
         R"({"func":"scan","addr":"BB:BB:BB:BB:BB:02","icon":"","name":"Pad 2","path":"","theclass":"","connected":0})",
         {},
         {"BB:BB:BB:BB:BB:02  Pad 2 0"},
         {},
         {EVENT_BLUETOOTH_ITEM}},
        {"a scan of a current device takes only its non-empty fields",
         {a},
         {},
         R"({"func":"scan","addr":"AA:AA:AA:AA:AA:01","icon":"","name":"New name","path":"","theclass":"","connected":0})",
         {"AA:AA:AA:AA:AA:01 audio-card New name 0"},
         {},
         {},
         {EVENT_BLUETOOTH_ITEM}},
        {"a refused scan",
         {a},
         {},
         R"({"func":"scan","error":"NotReady"})",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 0"},
         {},
         {},
         {EVENT_BLUETOOTH_SCAN_FAIL}},
        {"a check answer with an empty icon clears it",
         {a},
         {},
         R"({"func":"check","addr":"AA:AA:AA:AA:AA:01","icon":"","name":"Speaker","connected":1})",
         {"AA:AA:AA:AA:AA:01  Speaker 1"},
         {},
         {},
         {}},
        {"an info answer that changes nothing",
         {b},
         {},
         R"({"func":"info","addr":"BB:BB:BB:BB:BB:02","icon":"input-gaming","name":"Pad","connected":1})",
         {"BB:BB:BB:BB:BB:02 input-gaming Pad 1"},
         {},
         {},
         {}},
        {"an info answer keeps what it leaves empty",
         {b},
         {},
         R"({"func":"info","addr":"BB:BB:BB:BB:BB:02","icon":"","name":"","connected":0})",
         {"BB:BB:BB:BB:BB:02 input-gaming Pad 0"},
         {},
         {},
         {EVENT_BLUETOOTH_INFO}},
        {"a connect answer moves a known device to the front",
         {b, a},
         {device(kA, "audio-card", "Speaker", false)},
         R"({"func":"connect","addr":"AA:AA:AA:AA:AA:01","icon":"audio-headset","name":"Headset","connected":1})",
         {"AA:AA:AA:AA:AA:01 audio-headset Headset 1", "BB:BB:BB:BB:BB:02 input-gaming Pad 1"},
         {},
         {},
         {EVENT_BLUETOOTH_CONNECT_OK}},
        {"a connect answer without connected is a failure",
         {b},
         {},
         R"({"func":"connect","addr":"BB:BB:BB:BB:BB:02"})",
         {"BB:BB:BB:BB:BB:02 input-gaming Pad 0"},
         {},
         {},
         {EVENT_BLUETOOTH_CONNECT_FAIL}},
        {"a remove answer keeps the address for the menu",
         {a},
         {},
         R"({"func":"remove","addr":"AA:AA:AA:AA:AA:01","result":1})",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 0"},
         {},
         {kA},
         {EVENT_BLUETOOTH_REMOVED}},
        {"a device list without devices", {}, {}, R"({"func":"getdevs"})", {}, {}, {}, {}},
        {"a device list",
         {},
         {},
         "{\"func\":\"getdevs\",\"devices\":[{" + fakebt::deviceFields(kA, "audio-card", "Speaker", 1) +
             "},{" + fakebt::deviceFields(kB, "input-gaming", "Pad", 0) + "}]}",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 1", "BB:BB:BB:BB:BB:02 input-gaming Pad 0"},
         {},
         {},
         {}},
        {"ping, other and missing funcs are dropped",
         {a},
         {},
         R"({"func":"ping","addr":"AA:AA:AA:AA:AA:01","ping":1})",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 0"},
         {},
         {},
         {}},
        {"no func",
         {a},
         {},
         R"({"addr":"AA:AA:AA:AA:AA:01","connected":1})",
         {"AA:AA:AA:AA:AA:01 audio-card Speaker 0"},
         {},
         {},
         {}},
    };
    sandbox::fakeTool("amixer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCurrent(c.current);
        pthread_mutex_lock(&sLock);
        sNewDevList = c.scanned;
        sRemovedDevList.clear();
        pthread_mutex_unlock(&sLock);
        posted();
        handle(c.answer);
        EXPECT_EQ(current(), c.currentAfter);
        EXPECT_EQ(scanned(), c.scannedAfter);
        EXPECT_EQ(removed(), c.removedAfter);
        EXPECT_EQ(posted(), c.events);
    }
}

TEST_F(BtClient, ConnectAnswersResetTheAudioAddressAndWakeTheMixerOnSuccess) {
    sandbox::fakeTool("amixer");
    for (int connected : {1, 0}) {
        SCOPED_TRACE(connected);
        sandbox::clearToolCalls("amixer");
        sandbox::writeFile(kBtAudioAddressFile, kB);
        handle(std::string("{\"func\":\"connect\",") +
               fakebt::deviceFields(kA, "audio-card", "Speaker", connected) + "}");
        EXPECT_FALSE(sandbox::exists(kBtAudioAddressFile));
        std::vector<std::vector<std::string>> expected;
        if (connected)
            expected.push_back({"-D", "bluealsa"});
        EXPECT_EQ(sandbox::toolCalls("amixer"), expected);
    }
}

TEST_F(BtClient, DisconnectedAudioDeviceTakesTheAddressFileOnlyWhenItIsItsOwn) {
    for (const char* held : {kA, kB}) {
        SCOPED_TRACE(held);
        setCurrent({device(kA, "audio-card", "Speaker", true)});
        sandbox::writeFile(kBtAudioAddressFile, held);
        handle(
            R"({"func":"info","addr":"AA:AA:AA:AA:AA:01","icon":"audio-card","name":"Speaker","connected":0})");
        EXPECT_EQ(sandbox::exists(kBtAudioAddressFile), held != kA);
    }
}

TEST_F(BtClient, AnswerStreamHandsOverEveryWholeValueInOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        std::vector<std::string> values;
        size_t left;
    };
    const std::string big = fakebt::deviceList(12);
    const Case cases[] = {
        {"two answers in one read",
         {R"({"func":"a"}{"func":"b"})"},
         {R"({"func":"a"})", R"({"func":"b"})"},
         0},
        {"an answer over several reads",
         {big.substr(0, 500), big.substr(500, 500), big.substr(1000)},
         {big},
         0},
        {"brackets and quotes inside strings",
         {R"({"name":"a } \" { ["})", "\n"},
         {R"({"name":"a } \" { ["})"},
         0},
        {"the start of the next answer is kept", {R"({"func":"a"}{"func":)"}, {R"({"func":"a"})"}, 8},
        {"text that is no JSON is dropped",
         {std::string("garbage{\"f\":1}") + '\0' + " [1]"},
         {"{\"f\":1}", "[1]"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BtAnswerStream stream;
        std::vector<std::string> values;
        testing::internal::CaptureStdout();
        for (const std::string& read : c.reads)
            stream.feed(read.data(), read.size(), [&](const std::string& v) { values.push_back(v); });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(stream.pending(), c.left);
    }
    ASSERT_GT(big.size(), 1024u);

    BtAnswerStream stream;
    const std::string open(kBtAnswerLimit, '[');
    testing::internal::CaptureStdout();
    stream.feed(open.data(), open.size(), [](const std::string&) { ADD_FAILURE(); });
    EXPECT_EQ(stream.pending(), open.size());
    stream.feed("[", 1, [](const std::string&) { ADD_FAILURE(); });
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stream.pending(), 0u);
    EXPECT_NE(log.find("without a whole answer"), std::string::npos) << log.substr(0, 200);
}

TEST_F(BtClient, RequestsAreWholeTextsWithTheirNulAndCarryOnlyDeviceAddresses) {
    for (const char* text : {"AA:BB:CC:DD:EE:FF", "00:11:22:33:44:5a"})
        EXPECT_TRUE(isBtAddress(text)) << text;
    for (const char* text : {"", "AA:BB:CC:DD:EE", "AA:BB:CC:DD:EE:FF ", "AA:BB:CC:DD:EE:FG",
                             "AA-BB-CC-DD-EE-FF", "AA:BB:CC:DD:EE:F;", "AA:BB:CC:DD:EE:FF\nscan on"})
        EXPECT_FALSE(isBtAddress(text)) << text;

    testing::internal::CaptureStdout();
    // No manager yet: the request is lost, and the FIFO is opened later.
    sandbox::removeAll(kBtRequestFifo);
    EXPECT_EQ(writeBtRequest("getdevs"), -1);
    fakebt::Manager manager;
    EXPECT_EQ(writeBtRequest("info", "AA:BB:CC:DD:EE:FF;reboot"), -1);
    EXPECT_EQ(writeBtRequest("connect", kA), 0);
    EXPECT_EQ(writeBtRequest("getdevs"), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(manager.waitForRequest("getdevs"));
    EXPECT_EQ(manager.requests(), (std::vector<std::string>{std::string("connect ") + kA, "getdevs"}));
}

TEST_F(BtClient, DeviceListOfTwelveDevicesArrivesWholeAndTwoAnswersInOneWriteBothCount) {
    fakebt::Manager manager([](const std::string& request) {
        // The list and a scan answer in one write, as the manager may leave them.
        return request == "getdevs"
                   ? fakebt::deviceList(12) +
                         R"({"func":"scan","addr":"CC:CC:CC:CC:CC:03","icon":"phone","name":"Phone","path":"","theclass":"","connected":0})"
                   : "";
    });
    manager.startReader();
    testing::internal::CaptureStdout();
    getBluetoothDevices();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("readed 12 bluetooth devices"), std::string::npos) << log;
    EXPECT_EQ(current().size(), 12u);
    EXPECT_EQ(current()[11], "00:11:22:33:44:0B audio-headphones Headphones number 11 0");
    ASSERT_TRUE(sandbox::waitUntil([] { return scanned().size() == 1; }));
    // The reader posts the event just after it lists the device.
    EXPECT_EQ(postedOnceThere(1), std::vector<int>{EVENT_BLUETOOTH_ITEM});
}

TEST_F(BtClient, DeviceListWaitEndsOnlyOnItsOwnAnswerOrItsDeadline) {
    fakebt::Manager manager;
    manager.startReader();
    sandbox::fakeTool("amixer");
    std::atomic<bool> done{false};
    std::string log;
    testing::internal::CaptureStdout();
    std::thread waiter([&] {
        getBluetoothDevices();
        done = true;
    });
    ASSERT_TRUE(manager.waitForRequest("getdevs"));
    // A connect answer first: it wakes every waiter, but not for this one.
    manager.send(std::string("{\"func\":\"connect\",") +
                 fakebt::deviceFields(kA, "audio-card", "Speaker", 1) + "}");
    ASSERT_TRUE(sandbox::waitUntil([] { return current().size() == 1; }));
    manager.send("{\"func\":\"getdevs\",\"devices\":[{" + fakebt::deviceFields(kB, "input", "Pad", 0) +
                 "}]}");
    waiter.join();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("readed 2 bluetooth devices"), std::string::npos) << log;

    // No answer: the wait ends when the stepped clock passes 5 s.
    done = false;
    testing::internal::CaptureStdout();
    std::thread late([&] {
        getBluetoothDevices();
        done = true;
    });
    ASSERT_TRUE(manager.waitForRequest("getdevs", 2));
    mClock.advance(kBtDeviceListWaitMs - 1);
    mClock.advance(2);
    EXPECT_TRUE(sandbox::waitUntil([&] { return done.load(); }));
    late.join();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("read bluetooth devices timeout"), std::string::npos) << log;
}

TEST_F(BtClient, StateOfCurrentDevicesIsAskedForEveryFiveSecondsOfTheClock) {
    fakebt::Manager manager;
    setCurrent({device(kA, "audio-card", "Speaker", true), device(kB, "input", "Pad", true)});
    sCheckCurrentDevices = 1;
    manager.startReader();
    const std::string infoA = std::string("info ") + kA, infoB = std::string("info ") + kB;
    ASSERT_TRUE(manager.waitForRequest(infoA));
    ASSERT_TRUE(manager.waitForRequest(infoB));
    mClock.advance(kBtInfoPeriodMs + 1);
    ASSERT_TRUE(manager.waitForRequest(infoA, 2));
    ASSERT_TRUE(manager.waitForRequest(infoB, 2));
    // While the menu scans they pause.
    sCheckCurrentDevices = 0;
    mClock.advance(kBtInfoPeriodMs + 1);
    manager.stopReader();
    EXPECT_EQ(manager.requests().size(), 4u);
}

TEST_F(BtClient, ScreenOffDisconnectsEverythingAndTheWayBackAsksAndScans) {
    fakebt::Manager manager;
    setCurrent({device(kA, "audio-card", "Speaker", true), device(kB, "input", "Pad", false)});
    sandbox::writeFile(kBtAudioAddressFile, kA);
    sCheckCurrentDevices = 1;
    sandbox::writeFile(kSuspendFlag, "");
    manager.startReader();
    ASSERT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kBtAudioAddressFile); }));
    EXPECT_EQ(current(), (std::vector<std::string>{"AA:AA:AA:AA:AA:01 audio-card Speaker 0",
                                                   "BB:BB:BB:BB:BB:02 input Pad 0"}));
    std::vector<int> codes;
    ASSERT_TRUE(sandbox::waitUntil([&] {
        for (int code : events::takeUserCodes()) codes.push_back(code);
        return !codes.empty();
    }));
    EXPECT_EQ(codes, std::vector<int>{EVENT_BLUETOOTH_INFO});

    sandbox::removeAll(kSuspendFlag);
    ASSERT_TRUE(manager.waitForRequest("scan on"));
    EXPECT_EQ(manager.requests(),
              (std::vector<std::string>{std::string("info ") + kA, std::string("info ") + kB, "scan on"}));
    EXPECT_EQ(sCheckCurrentDevices.load(), 0);
}

TEST_F(BtClient, SwitchingTheRadioWaitsForTheRequestServiceAndReloadsTheDevices) {
    sandbox::makeDirs("/tmp/system");
    fakebt::Manager manager([](const std::string& request) {
        return request == "getdevs" ? "{\"func\":\"getdevs\",\"devices\":[{" +
                                          fakebt::deviceFields(kA, "audio", "Speaker", 1) + "}]}"
                                    : std::string();
    });
    manager.startReader();
    // The hardware request service: carries out each request by removing it.
    std::atomic<bool> serving{true};
    std::vector<std::string> carriedOut;
    std::mutex carriedMutex;
    std::thread service([&] {
        while (serving) {
            for (const char* request : {kBtTurnOnRequest, kBtTurnOffRequest}) {
                if (sandbox::exists(request)) {
                    std::lock_guard<std::mutex> lock(carriedMutex);
                    carriedOut.push_back(request);
                    sandbox::removeAll(request);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    setCurrent({device(kB, "input", "Old", false)});
    testing::internal::CaptureStdout();
    EXPECT_EQ(turnOnBluetooth(nullptr), STACK_CLOSE);
    EXPECT_EQ(current(), std::vector<std::string>{"AA:AA:AA:AA:AA:01 audio Speaker 1"});
    EXPECT_EQ(posted(), std::vector<int>{EVENT_BLUETOOTH_ON});

    sandbox::writeFile(kBtAudioAddressFile, kA);
    EXPECT_EQ(turnOffBluetooth(nullptr), STACK_CLOSE);
    testing::internal::GetCapturedStdout();
    serving = false;
    service.join();
    EXPECT_EQ(carriedOut, (std::vector<std::string>{kBtTurnOnRequest, kBtTurnOffRequest}));
    EXPECT_EQ(current(), std::vector<std::string>{"AA:AA:AA:AA:AA:01 audio Speaker 0"});
    EXPECT_FALSE(sandbox::exists(kBtAudioAddressFile));
    EXPECT_EQ(posted(), std::vector<int>{EVENT_BLUETOOTH_OFF});
    ASSERT_TRUE(manager.waitForRequest("switchoff"));
}

}  // namespace
