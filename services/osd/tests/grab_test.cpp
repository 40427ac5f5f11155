// The input grab: which descriptors are grabbed and the grab flag.
#include "grab.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/sandbox.h"

namespace veilpane {
namespace {

class Grab : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/tmp/grab.record");
        sandbox::removeAll(kPadrelayFolder);
        setenv(kGrabVariable, "record:/tmp/grab.record", 1);
        for (const char* path : {"/dev/input/event7", "/tmp/dev/input/event9", "/dev/input/mouse0"})
            sandbox::writeFile(path, "");
    }
    void TearDown() override {
        for (int fd : fds) close(fd);
        unsetenv(kGrabVariable);
    }
    int openHere(const char* path) {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << path;
        fds.push_back(fd);
        return fd;
    }
    std::vector<int> fds;
};

TEST_F(Grab, OnlyEventDevicesAreGrabbedAndTheFlagTellsSo) {
    const int event = openHere("/dev/input/event7");
    openHere("/tmp/dev/input/event9");
    openHere("/dev/input/mouse0");
    testing::internal::CaptureStdout();
    input_grab_all();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string e = std::to_string(event);
    EXPECT_EQ(sandbox::readFile("/tmp/grab.record"), "EVIOCGRAB " + e + " 1\n");
    EXPECT_NE(log.find("pid=" + std::to_string(getpid()) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("grab link:[/proc/" + std::to_string(getpid()) + "/fd/" + e +
                       "] -> [/dev/input/event7]\n"
                       "grab ret=0\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(sandbox::readFile(kGrabFlag), "1\n");
    struct stat st;
    ASSERT_EQ(stat(kPadrelayFolder, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    testing::internal::CaptureStdout();
    input_release_all();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("release ret=0\n"), std::string::npos);
    EXPECT_EQ(sandbox::readFile("/tmp/grab.record"), "EVIOCGRAB " + e + " 1\nEVIOCGRAB " + e + " 0\n");
    EXPECT_FALSE(sandbox::exists(kGrabFlag));
}

TEST_F(Grab, ALinkAtTheFlagIsNotFollowed) {
    sandbox::makeDirs(kPadrelayFolder);
    ASSERT_EQ(symlink("/tmp/elsewhere", kGrabFlag), 0);
    testing::internal::CaptureStdout();
    input_grab_all();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot write /tmp/padrelay/grab"),
              std::string::npos);
    EXPECT_FALSE(sandbox::exists("/tmp/elsewhere"));
}

TEST_F(Grab, TheDeviceRequestOnWhatIsNoDeviceFails) {
    openHere("/dev/input/event7");
    unsetenv(kGrabVariable);
    testing::internal::CaptureStdout();
    input_grab_all();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("grab ret=-1\n"), std::string::npos);
    EXPECT_EQ(sandbox::readFile(kGrabFlag), "1\n") << "the flag is written all the same";

    setenv(kGrabVariable, "record", 1);
    testing::internal::CaptureStdout();
    input_release_all();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("the recording grab needs a file (record:FILE)"), std::string::npos) << log;
    EXPECT_NE(log.find("release ret=-1\n"), std::string::npos) << log;
    EXPECT_FALSE(sandbox::exists(kGrabFlag));
}

}  // namespace
}  // namespace veilpane
