// List positions by ROM folder: every entry of the folder updated, a new
// folder (even one differing by a trailing "/") appended, nothing removed.
#include <gtest/gtest.h>

#include "portico/menuwindow.h"

namespace {

TEST(ListPositions, UpdateEveryEntryOfTheFolderOrAppendOne) {
    std::vector<RomWinIdx> list = {{"/a", 1, 0, 5}, {"/b", 2, 0, 5}, {"/a", 3, 1, 6}};
    add2SubWinIdx(list, "/a", 7, 4, 9);
    add2SubWinIdx(list, "/b/", 8, 0, 1);
    ASSERT_EQ(list.size(), 4u);
    for (int i : {0, 2}) {
        EXPECT_EQ(list[i].pos, 7);
        EXPECT_EQ(list[i].start, 4);
        EXPECT_EQ(list[i].end, 9);
    }
    EXPECT_EQ(list[1].pos, 2);
    EXPECT_EQ(list[3].rompath, "/b/");
    EXPECT_EQ(list[3].pos, 8);
}

}  // namespace
