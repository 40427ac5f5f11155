// The files back end of the input-device layer: any file is a device with
// made-up identities, its bytes the events.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "statora/evdev.h"
#include "testsupport/sandbox.h"

namespace {

std::unique_ptr<statora::EvdevLayer> filesLayer() {
    setenv("KAVLON_EVDEV", "files", 1);
    std::string why;
    std::unique_ptr<statora::EvdevLayer> layer = statora::makeEvdevLayer(&why);
    unsetenv("KAVLON_EVDEV");
    EXPECT_NE(layer, nullptr) << why;
    return layer;
}

TEST(EvdevFiles, AFifoIsADeviceWithMadeUpIdentities) {
    sandbox::makeDirs("/dev/input");
    const std::string name = "event" + std::string(100, 'n');
    const std::string path = "/dev/input/" + name;
    sandbox::removeAll(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::unique_ptr<statora::EvdevLayer> layer = filesLayer();
    const int handle = layer->open(path);
    ASSERT_GE(handle, 0) << strerror(errno);

    int version = 0;
    statora::EvdevId id;
    ASSERT_EQ(layer->driverVersion(handle, &version), 0);
    ASSERT_EQ(layer->deviceId(handle, &id), 0);
    EXPECT_EQ(version, 0x010001);
    EXPECT_EQ(id.bus, 0x06);
    EXPECT_EQ(layer->text(handle, statora::EvdevText::Name), name.substr(0, statora::kEvdevTextMax));
    EXPECT_EQ(layer->text(handle, statora::EvdevText::Location), ("files/" + name).substr(0, 79));
    EXPECT_EQ(layer->text(handle, statora::EvdevText::UniqueId), "");

    // Waited on with poll, as a device node is.
    const int fd = layer->descriptor(handle);
    ASSERT_EQ(fd, handle);
    unsigned ready = 0;
    EXPECT_EQ(layer->wait(&handle, &ready, 1, 0), 0);
    const statora::EvdevEvent sent{1, 2, 1, 116, 1};
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, &sent, sizeof sent), static_cast<ssize_t>(sizeof sent));
    close(writer);
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    statora::EvdevEvent got{};
    ASSERT_EQ(layer->read(handle, &got, sizeof got), static_cast<ssize_t>(sizeof got));
    EXPECT_EQ(got.code, 116);
    EXPECT_EQ(got.value, 1);

    layer->close(handle);
    EXPECT_EQ(layer->driverVersion(handle, &version), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(EvdevFiles, AMissingFileIsNoDevice) {
    std::unique_ptr<statora::EvdevLayer> layer = filesLayer();
    EXPECT_EQ(layer->open("/dev/input/none"), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
