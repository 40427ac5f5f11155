#include "statora/regularfile.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/sandbox.h"

namespace {

TEST(ReadSmallFile, ReadsAtMostNBytesOfRegularFilesOnly) {
    char buf[8];
    sandbox::writeFile("/tmp/value", "123456789");
    EXPECT_EQ(statora::readSmallFile("/tmp/value", buf, 7), 7);
    EXPECT_STREQ(buf, "1234567");
    sandbox::writeFile("/tmp/value", "");
    EXPECT_EQ(statora::readSmallFile("/tmp/value", buf, 7), 0);
    EXPECT_STREQ(buf, "");
    strcpy(buf, "old");
    EXPECT_EQ(statora::readSmallFile("/tmp/missing", buf, 7), -1);
    EXPECT_STREQ(buf, "");
    // A folder, a link and a FIFO (never waited on) give -1.
    sandbox::makeDirs("/tmp/folder");
    EXPECT_EQ(statora::readSmallFile("/tmp/folder", buf, 7), -1);
    sandbox::writeFile("/tmp/value", "5");
    ASSERT_EQ(symlink("/tmp/value", "/tmp/link"), 0);
    EXPECT_EQ(statora::readSmallFile("/tmp/link", buf, 7), -1);
    ssize_t fifo = 0;
    EXPECT_TRUE(
        sandbox::returnsWithFifoAt("/tmp/fifo", [&] { fifo = statora::readSmallFile("/tmp/fifo", buf, 7); }));
    EXPECT_EQ(fifo, -1);
}

}  // namespace
