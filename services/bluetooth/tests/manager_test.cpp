// The executor's commands, each with the made-up Bluetooth stack: the tools
// run, the answers, and the paired-device list and its file.
#include "manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devlist.h"
#include "fake_bluetooth.h"
#include "support.h"
#include "testsupport/background.h"

using pairtest::FakeBluetooth;
using pairtest::kPowerUp;
using pairtest::toolCalls;
using namespace pairtest::addresses;
using pairtest::addrs;
using pairtest::device;
using pairwell::device_info_t;
using pairwell::DeviceList;
using Lines = std::vector<std::string>;

namespace {

// Info output of a device; "yes" or "no" for connected, paired and trusted.
std::string infoOutput(const char* addr, const char* linked, const char* icon = nullptr,
                       const char* name = nullptr) {
    std::string text = std::string("Device ") + addr + " (public)\n";
    if (name)
        text += std::string("\tName: ") + name + "\n";
    if (icon)
        text += std::string("\tIcon: ") + icon + "\n";
    for (const char* key : {"Paired", "Trusted", "Connected"})
        text += std::string("\t") + key + ": " + linked + "\n";
    return text;
}

std::string answer(const char* func, const char* addr, const char* icon, const char* name, int connected) {
    return std::string("{\"func\":\"") + func + "\",\"addr\":\"" + addr + "\",\"icon\":\"" + icon +
           "\",\"name\":\"" + name + "\",\"connected\":" + std::to_string(connected) + "}";
}

Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BtManager : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::makeDirs("/usr/kavlon");
        sandbox::removeAll(kFile);
        fake_ = std::make_unique<FakeBluetooth>();
    }
    // A manager with the paired list, stored in its file too, already
    // powered (its first request is done and forgotten).
    pairwell::Manager& manager(const DeviceList& paired) {
        if (!paired.empty())
            pairwell::saveBTDevices(paired, kFile);
        manager_ = std::make_unique<pairwell::Manager>(queue_, scans_, answers_, paired);
        run(pairwell::kPowerOn);
        sandbox::clearAllToolCalls();
        answers_.clear();
        return *manager_;
    }
    void run(int code, const std::string& arg = "") {
        pairwell::ReqCmd cmd;
        cmd.cmd = code;
        cmd.addr = arg;
        cmd.serial = ++serial_;
        manager_->execute(cmd);
    }
    FakeBluetooth& fake() { return *fake_; }
    Lines answers() { return answers_.texts(); }

    std::unique_ptr<FakeBluetooth> fake_;
    pairwell::CommandQueue queue_;
    pairwell::ScanControl scans_;
    pairtest::RecordedAnswers answers_;
    std::unique_ptr<pairwell::Manager> manager_;
    uint64_t serial_ = 0;
};

}  // namespace

TEST_F(BtManager, AdapterBroughtUpUntilPowerOnSucceeds) {
    fake().says("power", "Failed to set power on: org.bluez.Error.Blocked\n");
    manager_ = std::make_unique<pairwell::Manager>(queue_, scans_, answers_);
    run(pairwell::kGetDevs);
    run(pairwell::kGetDevs);
    EXPECT_FALSE(manager_->powered());
    fake().says("power", "Changing power on succeeded\n");
    run(pairwell::kGetDevs);
    run(pairwell::kGetDevs);
    EXPECT_TRUE(manager_->powered());
    EXPECT_EQ(toolCalls(), concat(concat(kPowerUp, kPowerUp), kPowerUp));
    EXPECT_EQ(answers(), Lines(4, "{\"func\":\"getdevs\"}"));
}

TEST_F(BtManager, InfoTakesOnlyWhatTheOutputShows) {
    manager({device(kA1, "audio-card", "Speaker"), device(kA2, "phone", "Phone")});
    fake().saysFor("info", kA1, infoOutput(kA1, "yes", nullptr, "Speaker 2"));
    run(pairwell::kInfo, kA1);
    EXPECT_EQ(toolCalls(), Lines{std::string("/bluetoothctl info ") + kA1});
    EXPECT_EQ(answers(), Lines{answer("info", kA1, "", "Speaker 2", 1)});
    EXPECT_STREQ(manager_->paired()[0].icon, "audio-card");
    EXPECT_STREQ(manager_->paired()[0].name, "Speaker 2");
    EXPECT_STREQ(pairwell::loadBTDevices(kFile)[0].name, "Speaker 2");

    // Nothing shown: nothing replaced, the file left alone.
    answers_.clear();
    sandbox::writeFile(kFile, R"([{"addr":"AA:BB:CC:DD:EE:02","icon":"x","name":"y"}])");
    fake().saysFor("info", kA2, infoOutput(kA2, "no"));
    run(pairwell::kInfo, kA2);
    EXPECT_EQ(answers(), Lines{answer("info", kA2, "", "", 0)});
    EXPECT_STREQ(manager_->paired()[1].icon, "phone");
    EXPECT_STREQ(manager_->paired()[1].name, "Phone");
    EXPECT_EQ(sandbox::readFile(kFile), R"([{"addr":"AA:BB:CC:DD:EE:02","icon":"x","name":"y"}])");
}

TEST_F(BtManager, ConnectPairsTrustsConnectsAndPutsTheDeviceFirst) {
    manager({device(kA2, "phone", "Phone")});
    fake().saysFor("connect", kA1,
                   std::string("Attempting to connect to ") + kA1 + "\n[CHG] Device " + kA1 +
                       " Icon: input-gaming\nConnection successful\n");
    run(pairwell::kConnect, kA1);
    const std::string a1 = kA1;
    EXPECT_EQ(toolCalls(), (Lines{"/bluetoothctl pair " + a1, "/bluetoothctl trust " + a1,
                                  "/bluetoothctl connect " + a1}));
    EXPECT_EQ(answers(), Lines{answer("connect", kA1, "input-gaming", "", 1)});
    EXPECT_EQ(addrs(manager_->paired()), (Lines{kA1, kA2}));
    EXPECT_EQ(addrs(pairwell::loadBTDevices(kFile)), (Lines{kA1, kA2}));

    // A failed connect changes nothing.
    answers_.clear();
    fake().saysFor("connect", kA3, "Failed to connect: org.bluez.Error.Failed\n");
    run(pairwell::kConnect, kA3);
    EXPECT_EQ(answers(), Lines{answer("connect", kA3, "", "", 0)});
    EXPECT_EQ(addrs(pairwell::loadBTDevices(kFile)), (Lines{kA1, kA2}));

    // Without the tool: the short answer.
    answers_.clear();
    sandbox::removeAll("/usr/bin/bluetoothctl");
    run(pairwell::kConnect, kA3);
    EXPECT_EQ(answers(),
              Lines{std::string("{\"func\":\"connect\",\"addr\":\"") + kA3 + "\",\"connected\":0}"});
}

TEST_F(BtManager, RemoveSavesFirstAndAlwaysRunsTheTool) {
    manager({device(kA1, "phone", "Phone")});
    run(pairwell::kRemove, kA1);
    EXPECT_FALSE(sandbox::exists(kFile));  // the last one
    run(pairwell::kRemove, kA3);           // not in the list
    const std::string a1 = kA1, a3 = kA3;
    EXPECT_EQ(toolCalls(), (Lines{"/bluetoothctl remove " + a1, "/bluetoothctl remove " + a3}));
    EXPECT_EQ(answers(), (Lines{"{\"func\":\"remove\",\"addr\":\"" + a1 + "\",\"result\":1}",
                                "{\"func\":\"remove\",\"addr\":\"" + a3 + "\",\"result\":1}"}));
    EXPECT_TRUE(manager_->paired().empty());
    sandbox::removeAll("/usr/bin/bluetoothctl");
    answers_.clear();
    run(pairwell::kRemove, kA1);
    EXPECT_EQ(answers(), Lines{"{\"func\":\"remove\",\"addr\":\"" + a1 + "\",\"result\":0}"});
}

TEST_F(BtManager, CheckAndGetdevsAskForEveryPairedDevice) {
    manager({device(kA1, "audio-card", "Speaker"), device(kA2, "phone", "Phone"), device(kA3, "pad", "Pad")});
    const std::string stored = sandbox::readFile(kFile);
    fake().saysFor("info", kA1, infoOutput(kA1, "yes", "headset", "Buds"));
    fake().saysFor("info", kA2, infoOutput(kA2, "no", "phone2", "Phone 2"));
    fake().saysFor("info", kA3, infoOutput(kA3, "yes"));
    run(pairwell::kCheck);
    EXPECT_EQ(answers(),
              (Lines{answer("check", kA1, "headset", "Buds", 1), answer("check", kA2, "phone2", "Phone 2", 0),
                     answer("check", kA3, "", "", 1)}));
    // Linked devices take the icon read, also an empty one.
    EXPECT_STREQ(manager_->paired()[0].icon, "headset");
    EXPECT_STREQ(manager_->paired()[0].name, "Speaker");
    EXPECT_STREQ(manager_->paired()[1].icon, "phone");
    EXPECT_STREQ(manager_->paired()[2].icon, "");

    answers_.clear();
    manager({device(kA1, "audio-card", "Speaker"), device(kA2, "phone", "Phone"), device(kA3, "pad", "Pad")});
    run(pairwell::kGetDevs);
    EXPECT_EQ(answers(),
              Lines{"{\"func\":\"getdevs\",\"devices\":["
                    "{\"addr\":\"AA:BB:CC:DD:EE:01\",\"icon\":\"headset\",\"name\":\"Buds\",\"path\":\"\","
                    "\"theclass\":\"\",\"connected\":1},"
                    "{\"addr\":\"AA:BB:CC:DD:EE:02\",\"icon\":\"phone\",\"name\":\"Phone\",\"path\":\"\","
                    "\"theclass\":\"\",\"connected\":0},"
                    "{\"addr\":\"AA:BB:CC:DD:EE:03\",\"icon\":\"pad\",\"name\":\"Pad\",\"path\":\"\","
                    "\"theclass\":\"\",\"connected\":1}]}"});
    const std::string a1 = kA1, a2 = kA2, a3 = kA3;
    EXPECT_EQ(toolCalls(),
              (Lines{"/bluetoothctl info " + a1, "/bluetoothctl info " + a2, "/bluetoothctl info " + a3}));
    // Neither saves the list.
    EXPECT_EQ(sandbox::readFile(kFile), stored);
}

TEST_F(BtManager, ClearRemovesEveryDeviceAndTheFile) {
    manager({device(kA1, "", ""), device(kA2, "", ""), device(kA3, "", "")});
    run(pairwell::kClear);
    const std::string a1 = kA1, a2 = kA2, a3 = kA3;
    EXPECT_EQ(toolCalls(), (Lines{"/bluetoothctl remove " + a1, "/bluetoothctl remove " + a2,
                                  "/bluetoothctl remove " + a3}));
    EXPECT_TRUE(answers().empty());
    EXPECT_TRUE(manager_->paired().empty());
    EXPECT_FALSE(sandbox::exists(kFile));
}

TEST_F(BtManager, SwitchOnConnectsAndSwitchOffDisconnectsEveryDevice) {
    manager({device(kA1, "audio-card", "Speaker"), device(kA2, "phone", "Phone")});
    fake().runs("connect", "echo \"Attempting to connect to $2\"; echo 'Connection successful'");
    fake().saysFor("connect", kA2, "Failed to connect: org.bluez.Error.Failed\n");
    run(pairwell::kSwitchOn);
    EXPECT_EQ(answers(), (Lines{answer("connect", kA1, "audio-card", "Speaker", 1),
                                answer("connect", kA2, "phone", "Phone", 0)}));
    EXPECT_EQ(addrs(manager_->paired()), (Lines{kA1, kA2}));
    sandbox::clearAllToolCalls();
    answers_.clear();
    run(pairwell::kSwitchOff);
    const std::string a1 = kA1, a2 = kA2;
    EXPECT_EQ(toolCalls(), (Lines{"/bluetoothctl disconnect " + a1, "/bluetoothctl disconnect " + a2}));
    EXPECT_TRUE(answers().empty());
}

TEST_F(BtManager, PingReadsTheErrorStreamToo) {
    manager({});
    sandbox::fakeTool("/usr/bin/l2ping", "echo \"Ping: $3\"; echo '1 sent, 1 received, 0% loss' >&2");
    sandbox::clearAllToolCalls();
    run(pairwell::kPing, kA1);
    EXPECT_EQ(toolCalls(), Lines{std::string("/l2ping -c 1 ") + kA1});
    EXPECT_EQ(answers(), Lines{std::string("{\"func\":\"ping\",\"addr\":\"") + kA1 + "\",\"ping\":1}"});
    sandbox::removeAll("/usr/bin/l2ping");
    answers_.clear();
    run(pairwell::kPing, kA1);
    EXPECT_EQ(answers(), Lines{std::string("{\"func\":\"ping\",\"addr\":\"") + kA1 + "\",\"ping\":0}"});
}

// The adapter refuses the first scan and stays: that scan is ended, the
// adapter powered on and the scan started again.
TEST_F(BtManager, RefusedScanIsStartedOnceMore) {
    manager({});
    fake().runs("scan",
                "if [ -e /tmp/bt/refused ]; then echo \"[NEW] Device AA:BB:CC:DD:EE:01 Phone\"; exit 0; fi\n"
                ": > /tmp/bt/refused\n"
                // Its id before the refusal: once refused, it may be stopped at once.
                "echo $$ > /tmp/bt/refused.pid\n"
                "echo 'Failed to start discovery: org.bluez.Error.NotReady'\n"
                "while :; do sleep 1; done");
    run(pairwell::kScanOn);
    EXPECT_EQ(answers(),
              (Lines{"{\"func\":\"scan\",\"error\":\"NotReady\"}",
                     "{\"func\":\"scan\",\"addr\":\"AA:BB:CC:DD:EE:01\",\"icon\":\"\",\"name\":\"Phone\","
                     "\"path\":\"\",\"theclass\":\"\",\"connected\":0}"}));
    EXPECT_EQ(toolCalls(),
              (Lines{"/bluetoothctl scan on", "/bluetoothctl power on", "/bluetoothctl scan on"}));
    int refused = std::stoi(sandbox::readFile("/tmp/bt/refused.pid"));
    EXPECT_TRUE(sandbox::waitUntil([&] { return !pairtest::alive(refused); }));
    ASSERT_EQ(manager_->scanned().size(), 1u);
}

// A device shown with a dashed address takes its name from the names
// listing ("bluetoothctl devices", found in the search path).
TEST_F(BtManager, ScanTakesNamesFromTheListing) {
    manager({});
    fake().runs("scan", std::string("echo '[NEW] Device ") + kA1 +
                            " AA-BB-CC-DD-EE-01'\necho '[CHG] Device " + kA2 + " RSSI: -70'");
    fake().says("devices", std::string("Device ") + kA1 + " Speaker\nDevice " + kA3 + " Other\n");
    run(pairwell::kScanOn);
    EXPECT_EQ(
        answers(),
        (Lines{std::string("{\"func\":\"scan\",\"addr\":\"") + kA1 +
                   "\",\"icon\":\"\",\"name\":\"Speaker\",\"path\":\"\",\"theclass\":\"\",\"connected\":0}",
               std::string("{\"func\":\"scan\",\"addr\":\"") + kA2 +
                   "\",\"icon\":\"\",\"name\":\"\",\"path\":\"\",\"theclass\":\"\",\"connected\":0}"}));
    EXPECT_EQ(toolCalls(), (Lines{"/bluetoothctl scan on", "bluetoothctl devices", "bluetoothctl devices"}));
}
