// The input devices over the files back end: FIFOs in /dev/input are the
// devices, made and removed while the daemon runs.
#include "devices.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using pressward::InputDevices;
using Paths = std::vector<std::string>;

constexpr const char* kFolder = "/dev/input";
constexpr int kAllFlags = InputDevices::kReportErrors | InputDevices::kLogAdd | InputDevices::kLogName;

std::unique_ptr<statora::EvdevLayer> layer(const char* choice) {
    setenv("KAVLON_EVDEV", choice, 1);
    std::string why;
    std::unique_ptr<statora::EvdevLayer> made = statora::makeEvdevLayer(&why);
    unsetenv("KAVLON_EVDEV");
    EXPECT_NE(made, nullptr) << why;
    return made;
}

void makeDevice(const std::string& name) {
    ASSERT_EQ(mkfifo((std::string(kFolder) + "/" + name).c_str(), 0600), 0)
        << name << ": " << strerror(errno);
}

// Writes `bytes` into the device in one write.
void deliver(const std::string& name, const void* bytes, size_t size) {
    int fd = open((std::string(kFolder) + "/" + name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
    EXPECT_EQ(write(fd, bytes, size), static_cast<ssize_t>(size));
    close(fd);
}

void deliverEvent(const std::string& name, uint16_t type, uint16_t code, int32_t value) {
    statora::EvdevEvent event{12, 34, type, code, value};
    deliver(name, &event, sizeof event);
}

class Devices : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kFolder);
        sandbox::makeDirs(kFolder);
    }

    // Waits, one pass at a time, until `condition` holds.
    bool passUntil(const std::function<bool()>& condition) {
        return sandbox::waitUntil(
            [&] {
                devices->pass(50, [&](const statora::EvdevEvent& e) { events.push_back(e); });
                return condition();
            },
            10000, 1);
    }

    void start() {
        devices = std::make_unique<InputDevices>(layer("files"), kAllFlags);
        ASSERT_TRUE(devices->ready());
        ASSERT_TRUE(devices->watch(kFolder));
        ASSERT_TRUE(devices->scanDir(kFolder));
    }

    std::unique_ptr<InputDevices> devices;
    std::vector<statora::EvdevEvent> events;
};

TEST_F(Devices, DevicesComeAndGoWhileTheOthersAreRead) {
    makeDevice("event0");
    start();
    EXPECT_EQ(devices->paths(), Paths{"/dev/input/event0"});

    makeDevice("event1");
    ASSERT_TRUE(passUntil([&] { return devices->paths().size() == 2; }));
    deliverEvent("event1", 1, 115, 1);
    deliverEvent("event0", 3, 2, -7);
    ASSERT_TRUE(passUntil([&] { return events.size() == 2; }));
    std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.code < b.code; });
    EXPECT_EQ(events[0].type, 3);
    EXPECT_EQ(events[0].value, -7);
    EXPECT_EQ(events[1].code, 115);
    EXPECT_EQ(events[1].seconds, 12);

    sandbox::removeAll("/dev/input/event0");
    ASSERT_TRUE(passUntil([&] { return devices->paths() == Paths{"/dev/input/event1"}; }));
    events.clear();
    deliverEvent("event1", 1, 114, 0);
    ASSERT_TRUE(passUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0].code, 114);
}

TEST_F(Devices, AnEventCutInTheMiddleClosesOnlyItsDevice) {
    makeDevice("event0");
    makeDevice("event1");
    start();
    ASSERT_EQ(devices->paths().size(), 2u);
    testing::internal::CaptureStdout();
    const char half[10] = {1, 2, 3};
    deliver("event0", half, sizeof half);
    ASSERT_TRUE(passUntil([&] { return devices->paths() == Paths{"/dev/input/event1"}; }));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("could not get event\n"), std::string::npos) << log;
    // Numbered by their place in the folder's listing.
    EXPECT_TRUE(log.find("remove device 1: /dev/input/event0\n") != std::string::npos ||
                log.find("remove device 2: /dev/input/event0\n") != std::string::npos)
        << log;

    for (int32_t value : {1, 0, 1}) deliverEvent("event1", 1, 116, value);
    ASSERT_TRUE(passUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[2].value, 1);
}

TEST_F(Devices, OddEntriesAreLoggedAsTextAndSkipped) {
    const std::string longName = "event" + std::string(200, 'x');
    makeDevice("ev%s%n%x");
    makeDevice(longName);
    sandbox::makeDirs("/dev/input/by-id");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    start();
    // Made while running, too.
    makeDevice("%s%s%s%s");
    ASSERT_TRUE(passUntil([&] { return devices->paths().size() == 3; }));
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(": /dev/input/ev%s%n%x\n  name:     \"ev%s%n%x\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  name:     \"" + longName.substr(0, 79) + "\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find("add device 3: /dev/input/%s%s%s%s\n"), std::string::npos) << log;
    EXPECT_NE(log.find("open device /dev/input/by-id fail\n"), std::string::npos) << log;
    EXPECT_NE(errors.find("could not open /dev/input/by-id, Is a directory\n"), std::string::npos) << errors;
}

TEST_F(Devices, ABackEndWithoutDescriptorsGivesNoDevice) {
    sandbox::writeFile("/tmp/devices.script", "device event0\n");
    InputDevices scripted(layer("fake:/tmp/devices.script"), kAllFlags);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scripted.openDevice("/dev/input/event0"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("gives nothing to wait on for /dev/input/event0"), std::string::npos) << errors;
    EXPECT_TRUE(scripted.paths().empty());
}

TEST_F(Devices, AFolderThatCannotBeWatchedOrRead) {
    sandbox::removeAll(kFolder);
    InputDevices missing(layer("files"), kAllFlags);
    EXPECT_FALSE(missing.watch(kFolder));
    EXPECT_FALSE(missing.scanDir(kFolder));
}

}  // namespace
