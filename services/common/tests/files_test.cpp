#include "services/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/sandbox.h"

namespace {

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
