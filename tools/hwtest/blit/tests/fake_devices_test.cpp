#include "blit/fake_devices.h"

#include <errno.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "blit/ion_buffer.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

namespace blit {
namespace {

using ::testing::HasSubstr;

TEST(DeviceBackEnds, AreChosenByName) {
    setenv(kIonVariable, "fake", 1);
    setenv(kDmaBufVariable, "fake", 1);
    setenv(statora::kG2dVariable, "fake:/tmp/g2d.log", 1);
    OwnedDevices devices;
    ASSERT_TRUE(devices.makeFromEnvironment());
    EXPECT_TRUE(dynamic_cast<FakeIonDevice*>(devices.ion.get()));
    EXPECT_TRUE(dynamic_cast<FakeDmaBufSync*>(devices.dmabuf.get()));
    EXPECT_TRUE(dynamic_cast<statora::FakeG2dDevice*>(devices.g2d.get()));

    setenv(kDmaBufVariable, "cache", 1);
    std::string error;
    EXPECT_FALSE(makeDmaBufSync(&error));
    EXPECT_THAT(error, HasSubstr("KAVLON_DMABUF: unknown back end \"cache\""));
    EXPECT_FALSE(devices.makeFromEnvironment());

    for (const char* variable : {kIonVariable, kDmaBufVariable, statora::kG2dVariable}) unsetenv(variable);
    ASSERT_TRUE(devices.makeFromEnvironment());
    EXPECT_FALSE(dynamic_cast<statora::FakeG2dDevice*>(devices.g2d.get()));
    EXPECT_LT(devices.g2d->open(), 0);  // no engine on this host
    EXPECT_EQ(errno, ENOENT);
}

TEST(FakeG2dDeviceOnBuffers, RefusesWhatTheDriverWould) {
    sandbox::removeAll("/tmp/g2d.log");
    statora::FakeG2dDevice g2d("/tmp/g2d.log");
    statora::G2dBlit blit = {};
    EXPECT_EQ(g2d.command(3, statora::kG2dCmdBitbltH, &blit), -1);  // not open
    EXPECT_EQ(errno, EBADF);
    int fd = g2d.open();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(g2d.command(fd, 0x77, &blit), -1);
    EXPECT_EQ(errno, ENOTTY);
    statora::G2dMixerTaskArg none = {0, 0};
    EXPECT_EQ(g2d.command(fd, statora::kG2dCmdMixerTask, &none), -1);
    EXPECT_EQ(errno, EINVAL);

    // Descriptors that are no buffers.
    blit.src.fd = -1;
    blit.dst.fd = fd + 100;
    EXPECT_EQ(g2d.command(fd, statora::kG2dCmdBitbltH, &blit), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(g2d.commands.size(), 1u);

    // A job on two buffers: its destination names it.
    FakeIonDevice ion;
    sandbox::MemoryOutput out;
    IonSession session(ion, out.file());
    IonBuffer src, dst;
    ASSERT_GT(session.ion_memory_request(&src, 64), 0);
    ASSERT_GT(session.ion_memory_request(&dst, 30), 0);
    memset(src.address, 'a', 64);
    statora::G2dMixerJob job = {};
    job.op = statora::kG2dMixerBitblt;
    job.src.fd = src.fd;
    job.src.format = 9;
    job.dst.fd = dst.fd;
    statora::G2dMixerTaskArg arg = {reinterpret_cast<uintptr_t>(&job), 1};
    EXPECT_EQ(g2d.command(fd, statora::kG2dCmdMixerTask, &arg), 0);
    ASSERT_EQ(g2d.commands.size(), 2u);
    EXPECT_EQ(g2d.commands[1].sourceHashes,
              std::vector<uint64_t>{statora::FakeG2dDevice::contentHash(std::string(64, 'a').data(), 64)});
    EXPECT_EQ(std::string(static_cast<char*>(dst.address), 30), "mixer job 0\nmixer job 0\nmixer ");
    session.release(&src);
    session.release(&dst);
    g2d.close(fd);
    EXPECT_FALSE(g2d.isOpen());

    std::string log = sandbox::readFile("/tmp/g2d.log");
    EXPECT_THAT(log, HasSubstr("bitblt: flag 0 format 0 0x0 clip 0,0 0x0 colour 0x0 alpha 0 fd -1 -> "));
    EXPECT_THAT(log, HasSubstr("bad buffer descriptor\n"));
    EXPECT_THAT(log, HasSubstr("mixer task: 1 jobs\njob 0: op 2 flag 0 format 9 "));
}

}  // namespace
}  // namespace blit
