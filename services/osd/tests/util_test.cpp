// The daemon's file and text routines.
#include "util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace veilpane {
namespace {

TEST(Util, FilesReadWithLimitsAndNeverWaitedOn) {
    char buf[8];
    sandbox::writeFile("/tmp/u/value", "123456789");
    EXPECT_EQ(fileToMem("/tmp/u/value", buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "1234567");
    EXPECT_EQ(fileToMem("/tmp/u/missing", buf, sizeof buf), 0u);
    EXPECT_TRUE(
        sandbox::returnsWithFifoAt("/tmp/u/fifo", [&] { EXPECT_EQ(fileToMem("/tmp/u/fifo", buf, 8), 0u); }));

    char text[512];
    sandbox::writeFile("/tmp/u/long", std::string(600, 'a'));
    get_file_str_default("/tmp/u/long", text, "none");
    EXPECT_EQ(std::string(text), std::string(511, 'a'));
    get_file_str_default("/tmp/u/missing", text, "none");
    EXPECT_STREQ(text, "none");
    EXPECT_EQ(get_file_str("/tmp/u/missing", text), nullptr);
    EXPECT_TRUE(fileExist("/tmp/u/value"));
    EXPECT_FALSE(fileExist("/tmp/u/missing"));
    EXPECT_EQ(fileLen("/tmp/u/long"), 600u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(fileLen("/tmp/u/missing"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can not open /tmp/u/missing\n");
    std::vector<char> dump(4096);
    sandbox::writeFile("/tmp/u/big", std::string(5000, 'b'));
    EXPECT_EQ(fileDump("/tmp/u/big", dump.data()), 4096u);
}

TEST(Util, FilesWrittenWhole) {
    sandbox::writeFile("/tmp/u/target", "old");
    ASSERT_EQ(symlink("/tmp/u/target", "/tmp/u/number"), 0);
    EXPECT_EQ(fileWriteInt("/tmp/u/number", -42), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/u/number"), "-42");
    EXPECT_EQ(sandbox::readFile("/tmp/u/target"), "old") << "the link is replaced, not written through";
    EXPECT_EQ(fileWriteString("/tmp/u/text", "hello"), 0);
    EXPECT_EQ(fileWriteString("/tmp/u/none", nullptr), 0);
    EXPECT_FALSE(sandbox::exists("/tmp/u/none"));
    EXPECT_EQ(dumpToFile("/tmp/u/missing-folder/x", "x", 1), -1);
    EXPECT_EQ(copyFile("/tmp/u/copy", "/tmp/u/text"), 0);
    EXPECT_EQ(sandbox::readFile("/tmp/u/copy"), "hello");
    EXPECT_EQ(copyFile("/tmp/u/copy", "/tmp/u/missing"), -1);
    EXPECT_EQ(copyFile("/tmp/u/missing-folder/copy", "/tmp/u/text"), -1);

    sandbox::writeFile("/tmp/u/tree/a/b/file", "x");
    sandbox::writeFile("/tmp/u/keep/file", "kept");
    ASSERT_EQ(symlink("/tmp/u/keep", "/tmp/u/tree/a/link"), 0);
    EXPECT_EQ(removeDir("/tmp/u/tree"), 0);
    EXPECT_FALSE(sandbox::exists("/tmp/u/tree"));
    EXPECT_EQ(sandbox::readFile("/tmp/u/keep/file"), "kept") << "a link's target is left alone";
}

TEST(Util, Texts) {
    char out[512];
    EXPECT_STREQ(strrpc("a-b-c", out, "-", "+="), "a+=b+=c");
    EXPECT_STREQ(strrpc("abc", out, "", "x"), "abc");
    EXPECT_EQ(strlen(strrpc(std::string(400, 'a').c_str(), out, "a", "bb")), 511u);
    EXPECT_STREQ(getFolderName("/mnt/SDCARD/Themes/Blue"), "Blue");
    EXPECT_STREQ(getFolderName("/mnt/SDCARD/"), "");
    EXPECT_STREQ(getFolderName("plain"), "");
    char line[] = "one,two;three";
    char* at = line;
    EXPECT_STREQ(strsepW(&at, ",;"), "one");
    EXPECT_STREQ(strsepW(&at, ",;"), "two");
    EXPECT_STREQ(strsepW(&at, ",;"), "three");
    EXPECT_EQ(strsepW(&at, ",;"), nullptr);
}

TEST(Util, FolderListings) {
    for (const char* dir : {"/tmp/l/b", "/tmp/l/a", "/tmp/l/.hidden"}) sandbox::makeDirs(dir);
    for (const char* file : {"/tmp/l/song.mp3", "/tmp/l/cover.png", "/tmp/l/.dot.mp3", "/tmp/l/notes"})
        sandbox::writeFile(file, "");
    char names[4][260];
    EXPECT_EQ(listDirDirs("/tmp/l\tignored", names, 4), 2);
    std::vector<std::string> dirs = {names[0], names[1]};
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(listDirDirs("/tmp/l", names, 1), 1);
    EXPECT_EQ(listDirDirs("/tmp/missing", names, 4), 0);
    EXPECT_EQ(listDirDirs((std::string("/tmp/l") + std::string(300, '/')).c_str(), names, 4), 2)
        << "cut at 255 characters";

    std::vector<std::string> files;
    EXPECT_EQ(listDirFiles("/tmp/l", &files), 3);
    const char* const suffixes[] = {".mp3", ".png", "stop", ".notes", nullptr};
    files.clear();
    EXPECT_EQ(listDirFilesFilterNames("/tmp/l", &files, suffixes, false), 2);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"cover.png", "song.mp3"}));
    files.clear();
    listDirFilesFilter("/tmp/l", &files, suffixes);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"/tmp/l/cover.png", "/tmp/l/song.mp3"}));
}

TEST(Util, UpTimeCountsFromBoot) {
    const uint64_t a = getSysUpTime();
    usleep(2000);
    EXPECT_GE(getSysUpTime() - a, 2000u);
}

}  // namespace
}  // namespace veilpane
