#include "statora/flagfile.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/sandbox.h"

namespace {

class FlagFile : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll(kDir);
        sandbox::makeDirs(kDir);
    }
    const std::string kDir = "/tmp/flags";
    const std::string kFlag = kDir + "/flag";
    const std::string kTarget = kDir + "/target";
};

TEST_F(FlagFile, ExistsWithoutFollowingLinks) {
    EXPECT_FALSE(statora::flagExists(kFlag.c_str()));
    ASSERT_EQ(symlink(kTarget.c_str(), kFlag.c_str()), 0);
    EXPECT_TRUE(statora::flagExists(kFlag.c_str()));  // a dangling link is there all the same
    EXPECT_TRUE(statora::flagExists(kDir.c_str()));
}

TEST_F(FlagFile, CreateIsTouch) {
    EXPECT_EQ(statora::createFlag(kFlag.c_str()), 0);
    EXPECT_EQ(sandbox::readFile(kFlag), "");
    sandbox::writeFile(kFlag, "kept");
    EXPECT_EQ(statora::createFlag(kFlag.c_str()), 0);
    EXPECT_EQ(sandbox::readFile(kFlag), "kept");
    EXPECT_EQ(statora::createFlag((kDir + "/missing/flag").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FlagFile, CreateNeverMakesALinksTarget) {
    ASSERT_EQ(symlink(kTarget.c_str(), kFlag.c_str()), 0);
    EXPECT_EQ(statora::createFlag(kFlag.c_str()), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(sandbox::exists(kTarget));
}

TEST_F(FlagFile, CreateOnAFifoDoesNotWait) {
    ASSERT_EQ(mkfifo(kFlag.c_str(), 0644), 0);
    EXPECT_EQ(statora::createFlag(kFlag.c_str()), -1);  // no reader: refused at once
    EXPECT_TRUE(statora::flagExists(kFlag.c_str()));
}

TEST_F(FlagFile, RemoveTakesTheLinkNotItsTarget) {
    EXPECT_EQ(statora::removeFlag(kFlag.c_str()), 0);  // not there: gone all the same
    sandbox::writeFile(kTarget, "x");
    ASSERT_EQ(symlink(kTarget.c_str(), kFlag.c_str()), 0);
    EXPECT_EQ(statora::removeFlag(kFlag.c_str()), 0);
    EXPECT_FALSE(statora::flagExists(kFlag.c_str()));
    EXPECT_EQ(sandbox::readFile(kTarget), "x");
    EXPECT_EQ(statora::removeFlag(kDir.c_str()), -1);  // a folder is no flag
}

}  // namespace
