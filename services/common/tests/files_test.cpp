#include "services/files.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/sandbox.h"

namespace {

TEST(ReadToBuf, ReadsAtMostNBytesOfRegularFilesOnly) {
    char buf[8];
    sandbox::writeFile("/tmp/value", "123456789");
    EXPECT_EQ(services::read_to_buf("/tmp/value", buf, 7), 7);
    EXPECT_STREQ(buf, "1234567");
    sandbox::writeFile("/tmp/value", "");
    EXPECT_EQ(services::read_to_buf("/tmp/value", buf, 7), 0);
    EXPECT_STREQ(buf, "");
    strcpy(buf, "old");
    EXPECT_EQ(services::read_to_buf("/tmp/missing", buf, 7), -1);
    EXPECT_STREQ(buf, "");
    // A folder, a link and a FIFO (never waited on) give -1.
    sandbox::makeDirs("/tmp/folder");
    EXPECT_EQ(services::read_to_buf("/tmp/folder", buf, 7), -1);
    sandbox::writeFile("/tmp/value", "5");
    ASSERT_EQ(symlink("/tmp/value", "/tmp/link"), 0);
    EXPECT_EQ(services::read_to_buf("/tmp/link", buf, 7), -1);
    ssize_t fifo = 0;
    EXPECT_TRUE(
        sandbox::returnsWithFifoAt("/tmp/fifo", [&] { fifo = services::read_to_buf("/tmp/fifo", buf, 7); }));
    EXPECT_EQ(fifo, -1);
}

TEST(SharedFolder, MadeOpenToEveryoneWhateverTheUmask) {
    sandbox::removeAll("/tmp/shared");
    const mode_t old = umask(077);
    EXPECT_TRUE(services::makeSharedFolder("/tmp/shared"));
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("/tmp/shared", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u);
    // One that is there is kept as it is.
    ASSERT_EQ(chmod("/tmp/shared", 0750), 0);
    EXPECT_TRUE(services::makeSharedFolder("/tmp/shared"));
    ASSERT_EQ(stat("/tmp/shared", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_FALSE(services::makeSharedFolder("/tmp/missing/shared"));
}

}  // namespace
