// The whole pressward in the sandbox's PID namespace, on a device without
// battery, display driver or sound card: its input devices are FIFOs made
// in /dev/input (the files back end).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "flags.h"
#include "keypower.h"
#include "statora/evdev.h"
#include "statora/keyshm.h"
#include "testsupport/background.h"
#include "testsupport/sandbox.h"

namespace {

using namespace pressward;
using Calls = std::vector<std::vector<std::string>>;

std::string device(const std::string& name) {
    return std::string(kInputFolder) + "/" + name;
}

void deliver(const std::string& name, const void* bytes, size_t size) {
    int fd = open(device(name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
    EXPECT_EQ(write(fd, bytes, size), static_cast<ssize_t>(size));
    close(fd);
}

void press(const std::string& name, uint16_t code, int32_t value) {
    statora::EvdevEvent events[2] = {{0, 0, 1, code, value}, {0, 0, 0, 0, 0}};
    deliver(name, events, sizeof events);
}

TEST(PresswardDaemon, RunsOnFifoDevicesThatComeAndGo) {
    for (const char* variable : {"KAVLON_DISP", "KAVLON_MIXER"}) unsetenv(variable);
    setenv("KAVLON_EVDEV", "files", 1);
    sandbox::removeAll(kInputFolder);
    sandbox::makeDirs(kInputFolder);
    for (const char* path :
         {"/sys/class/power_supply", "/mnt/UDISK/system.json", kShowPanel, kKeyPressedCount})
        sandbox::removeAll(path);
    sandbox::writeFile(kHotKeyShow, "MENU+SELECT");
    sandbox::fakeTool(kVolumeMessage);
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);

    sandbox::SyslogReader syslog;
    sandbox::Background pressward({PRESSWARD_BIN}, "/tmp/pressward.out");
    ASSERT_TRUE(syslog.waitFor("osd shortcut 316 314 0 0")) << pressward.output();
    ASSERT_TRUE(syslog.waitFor("battery capacity cannot be read"));
    const int volume = GetKeyShm(&gShmInfo, MONITOR_VOLUME);
    ASSERT_GE(volume, 1);
    ASSERT_LT(volume, 20);

    for (const char* name : {"event0", "event1", "event2"}) {
        ASSERT_EQ(mkfifo(device(name).c_str(), 0600), 0);
        ASSERT_TRUE(syslog.waitFor(": " + device(name))) << name;
    }

    // A volume key moves the slot and shows the level.
    press("event1", kKeyVolumeUp, 1);
    press("event1", kKeyVolumeUp, 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return GetKeyShm(&gShmInfo, MONITOR_VOLUME) == volume + 1; }));
    EXPECT_TRUE(sandbox::waitUntil([&] { return !sandbox::toolCalls(kVolumeMessage).empty(); }));
    EXPECT_EQ(sandbox::toolCalls(kVolumeMessage), Calls{{std::to_string(volume + 1)}});

    // One device goes, one breaks off in the middle of an event: the third
    // is still read.
    sandbox::removeAll(device("event0"));
    EXPECT_TRUE(syslog.waitFor("/dev/input/event0"));
    const char half[10] = {};
    deliver("event2", half, sizeof half);
    EXPECT_TRUE(syslog.waitFor("could not get event"));
    sandbox::removeAll(kVolumeMessage);  // a script that is missing
    press("event1", kKeyVolumeDown, 1);
    press("event1", kKeyVolumeDown, 0);
    EXPECT_TRUE(sandbox::waitUntil([&] { return GetKeyShm(&gShmInfo, MONITOR_VOLUME) == volume; }));

    // The shortcut, with and without the display daemon.
    auto shortcut = [&] {
        press("event1", kKeyMenu, 1);
        press("event1", kKeySelect, 1);
        press("event1", kKeySelect, 0);
        press("event1", kKeyMenu, 0);
    };
    shortcut();
    EXPECT_TRUE(syslog.waitFor("[check: veilpane] fail"));
    EXPECT_FALSE(sandbox::exists(kShowPanel));
    {
        sandbox::MadeUpProcess veilpane({"/usr/kavlon/bin/veilpane"});
        shortcut();
        EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::exists(kShowPanel); }));
    }
    EXPECT_TRUE(sandbox::waitUntil([] { return !sandbox::exists(kKeyPressedCount); }));

    EXPECT_TRUE(pressward.running()) << pressward.output();
    EXPECT_EQ(sandbox::toolCalls("poweroff"), Calls{});
    unsetenv("KAVLON_EVDEV");
}

TEST(PresswardDaemon, EndsWhenTheDeviceFolderCannotBeWatched) {
    sandbox::removeAll(kInputFolder);
    sandbox::SyslogReader syslog;
    sandbox::RunResult run = sandbox::run({PRESSWARD_BIN}, "", {"KAVLON_EVDEV=files"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(syslog.waitFor("could not add watch for /dev/input"));
}

TEST(PresswardDaemon, ADevicePathThatCannotBeOpenedEndsIt) {
    sandbox::RunResult run = sandbox::run({PRESSWARD_BIN, "/dev/input/nothing"}, "", {"KAVLON_EVDEV=files"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("opendevice /dev/input/nothing fail\n"), std::string::npos) << run.err;
}

}  // namespace
