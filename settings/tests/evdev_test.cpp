// The input-device layer: the scripted fake the menu's tests stand on, and
// the device back end where this host has no input devices.
#include "statora/evdev.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

using namespace statora;

const std::string kScript = "/tmp/evdev.script";

std::unique_ptr<EvdevLayer> fake(const std::string& script) {
    sandbox::removeAll(kScript + ".log");
    sandbox::writeFile(kScript, script);
    std::string why;
    auto layer = makeFakeEvdevLayer(kScript, &why);
    EXPECT_TRUE(layer) << why;
    return layer;
}

std::string fakeLog() {
    return sandbox::exists(kScript + ".log") ? sandbox::readFile(kScript + ".log") : "";
}

TEST(FakeEvdev, DevicesTheirIdentityAndFailures) {
    auto layer = fake(
        "device event0 0003 045e 028e 0110 Test Pad\n"
        "fail-open event1\nfail-version mice\nfail-id event2\n"
        "device event3\n");
    std::vector<std::string> names;
    ASSERT_TRUE(layer->list("/dev/input", &names));
    EXPECT_EQ(names, (std::vector<std::string>{"event0", "event1", "mice", "event2", "event3"}));

    int pad = layer->open("/dev/input/event0");
    ASSERT_GE(pad, 0);
    int version = 0;
    EvdevId id;
    EXPECT_EQ(layer->driverVersion(pad, &version), 0);
    EXPECT_EQ(version, 0x010001);
    EXPECT_EQ(layer->deviceId(pad, &id), 0);
    EXPECT_EQ(id.bus, 3);
    EXPECT_EQ(id.vendor, 0x045e);
    EXPECT_EQ(id.product, 0x028e);
    EXPECT_EQ(id.version, 0x0110);
    EXPECT_EQ(layer->text(pad, EvdevText::Name), "Test Pad");
    EXPECT_EQ(layer->text(pad, EvdevText::Location), "fake/event0");
    EXPECT_EQ(layer->text(pad, EvdevText::UniqueId), "");
    EXPECT_EQ(layer->open("/dev/input/event0"), -1) << "opened twice";

    EXPECT_EQ(layer->open("/dev/input/event1"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(layer->open("/dev/input/event9"), -1);
    EXPECT_EQ(errno, ENOENT);
    int mice = layer->open("/dev/input/mice");
    EXPECT_EQ(layer->driverVersion(mice, &version), -1);
    EXPECT_EQ(errno, ENOTTY);
    int event2 = layer->open("/dev/input/event2");
    EXPECT_EQ(layer->driverVersion(event2, &version), 0);
    EXPECT_EQ(layer->deviceId(event2, &id), -1);
    for (int h : {pad, mice, event2}) layer->close(h);
    EXPECT_EQ(layer->driverVersion(pad, &version), -1) << "a closed handle";
    EXPECT_EQ(fakeLog(), "open event0\nopen mice\nopen event2\nclose event0\nclose mice\nclose event2\n");

    auto noFolder = fake("no-folder\ndevice event0\n");
    EXPECT_FALSE(noFolder->list("/dev/input", &names));
    EXPECT_EQ(errno, ENOENT);

    std::string why;
    EXPECT_FALSE(makeFakeEvdevLayer("", &why));
    EXPECT_FALSE(makeFakeEvdevLayer("/tmp/no.script", &why));
    EXPECT_NE(why.find("/tmp/no.script"), std::string::npos) << why;
}

TEST(FakeEvdev, StepsDeliverOneWaitAtATime) {
    auto layer = fake(
        "device event0\ndevice event1\n"
        "key event0 305 1 ; abs event1 17 -1\n"
        "idle\n"
        "pause 1\n"
        "short event1\n"
        "error event0\n"
        "hangup event1\n"
        "key event5 305 1\n");
    int handles[2] = {layer->open("/dev/input/event0"), layer->open("/dev/input/event1")};
    unsigned ready[2] = {};
    // Both devices at the first wait; events stay until read.
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 2);
    EXPECT_EQ(ready[0], kEvdevReadable);
    EXPECT_EQ(ready[1], kEvdevReadable);
    EvdevEvent event{};
    EXPECT_EQ(layer->read(handles[0], &event, sizeof event), 24);
    EXPECT_EQ(event.type, kEvdevKey);
    EXPECT_EQ(event.code, kEvdevBtnEast);
    EXPECT_EQ(event.value, 1);
    EXPECT_EQ(layer->read(handles[0], &event, sizeof event), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 1) << "the unread event, no new step";
    EXPECT_EQ(ready[1], kEvdevReadable);
    EXPECT_EQ(layer->read(handles[1], &event, sizeof event), 24);
    EXPECT_EQ(event.type, kEvdevAbs);
    EXPECT_EQ(event.code, kEvdevHat0Y);
    EXPECT_EQ(event.value, -1);
    // idle and pause: nothing; then a short read.
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 0);
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 0);
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 1);
    EXPECT_EQ(layer->read(handles[1], &event, sizeof event), 8);
    // An error stays until the device is closed: no new step meanwhile.
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 1);
    EXPECT_EQ(ready[0], kEvdevError);
    EXPECT_EQ(layer->wait(handles, ready, 2, 100), 1);
    EXPECT_EQ(ready[0], kEvdevError);
    EXPECT_EQ(ready[1], 0u);
    layer->close(handles[0]);
    EXPECT_EQ(layer->wait(&handles[1], ready, 1, 100), 1);
    EXPECT_EQ(ready[0], kEvdevHangUp);
    EXPECT_EQ(layer->read(handles[1], &event, sizeof event), -1);
    EXPECT_EQ(errno, ENODEV);
    layer->close(handles[1]);
    // A step for a device nobody opened is dropped; waiting on nothing.
    EXPECT_EQ(layer->wait(nullptr, nullptr, 0, 100), 0);
    EXPECT_NE(fakeLog().find("dropped key event5 305 1"), std::string::npos) << fakeLog();
}

TEST(FakeEvdev, AReaderThatNeverClosesAGoneDeviceIsToldSpinning) {
    auto layer = fake("device event0\nhangup event0\n");
    int handle = layer->open("/dev/input/event0");
    unsigned ready = 0;
    int reported = 0;
    for (int i = 0; i < 1100; ++i) {
        if (layer->wait(&handle, &ready, 1, 0) > 0)
            ++reported;
        if (reported > 1000)
            break;
    }
    EXPECT_EQ(reported, 1000);
    EXPECT_NE(fakeLog().find("spin event0\n"), std::string::npos);
}

TEST(FakeEvdev, LinesAddedLaterAreFurtherSteps) {
    auto layer = fake("device event0\nkey event0 304 1\n");
    int handle = layer->open("/dev/input/event0");
    unsigned ready = 0;
    EvdevEvent event{};
    EXPECT_EQ(layer->wait(&handle, &ready, 1, 10), 1);
    EXPECT_EQ(layer->read(handle, &event, sizeof event), 24);
    EXPECT_EQ(layer->wait(&handle, &ready, 1, 10), 0) << "the steps ran out: the time-out passes";
    sandbox::writeFile(kScript, sandbox::readFile(kScript) + "abs event0 16 1\n");
    EXPECT_EQ(layer->wait(&handle, &ready, 1, 10), 1);
    EXPECT_EQ(layer->read(handle, &event, sizeof event), 24);
    EXPECT_EQ(event.code, kEvdevHat0X);
}

TEST(FakeEvdev, AbortAtEndStopsAReaderWaitingForMore) {
    EXPECT_DEATH(
        {
            auto layer = fake("abort-at-end\ndevice event0\nidle\n");
            int handle = layer->open("/dev/input/event0");
            unsigned ready = 0;
            layer->wait(&handle, &ready, 1, 10);
            layer->wait(&handle, &ready, 1, 10);
        },
        "steps of /tmp/evdev.script ran out");
}

TEST(EvdevLayer, TheVariableChoosesTheBackEnd) {
    sandbox::writeFile(kScript, "device event7\n");
    const std::string fakeValue = "fake:" + kScript;
    struct Case {
        const char* value;  // null: unset
        bool made;
        const char* error;
    } cases[] = {
        {nullptr, true, ""},
        {"device", true, ""},
        {fakeValue.c_str(), true, ""},
        {"fake", false, "fake:FILE"},
        {"uinput", false, "unknown back end \"uinput\""},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("KAVLON_EVDEV", c.value, 1);
        else
            unsetenv("KAVLON_EVDEV");
        std::string why;
        auto layer = makeEvdevLayer(&why);
        EXPECT_EQ(static_cast<bool>(layer), c.made) << (c.value ? c.value : "unset");
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
    }
    unsetenv("KAVLON_EVDEV");
}

TEST(EvdevLayer, TheDeviceBackEndOnAHostWithoutInputDevices) {
    unsetenv("KAVLON_EVDEV");
    std::string why;
    auto layer = makeEvdevLayer(&why);
    ASSERT_TRUE(layer) << why;
    std::vector<std::string> names;
    EXPECT_FALSE(layer->list("/dev/no-input", &names));
    // A node that is no input device: it opens, but refuses the requests.
    sandbox::makeDirs("/dev/input");
    ASSERT_EQ(mkfifo("/dev/input/event0", 0600), 0);
    ASSERT_TRUE(layer->list("/dev/input", &names));
    EXPECT_EQ(names, std::vector<std::string>{"event0"});
    int handle = layer->open("/dev/input/event0");
    ASSERT_GE(handle, 0) << strerror(errno);
    int version = 0;
    EXPECT_EQ(layer->driverVersion(handle, &version), -1);
    EvdevId id;
    EXPECT_EQ(layer->deviceId(handle, &id), -1);
    EXPECT_EQ(layer->text(handle, EvdevText::Name), "");
    unsigned ready = 0;
    EXPECT_EQ(layer->wait(&handle, &ready, 1, 10), 0);
    layer->close(handle);
    unlink("/dev/input/event0");
}

}  // namespace
