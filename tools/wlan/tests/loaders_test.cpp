// Loading files, stripping comments, parsing byte lists and register
// tables, writing files whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "bytes.h"
#include "console_capture.h"
#include "loaders.h"
#include "netlink.h"
#include "testsupport/sandbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(StripComments, RemovesCommentsBlanksBeforeLineEndsAndEmptyLines) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"0x11111111,0x22222222 // note\n\n", "0x11111111,0x22222222\n"},
        {"/* head */ 0x11111111,0x22222222\n", " 0x11111111,0x22222222\n"},
        {"a//x\r\nb", "a\r\nb"},
        {"a//x", "a"},
        {"a  \t\nb", "a\nb"},
        {"a \t\r\nb", "a\r\nb"},
        {"a\n\n\nb", "a\nb"},
        {"a\r\n\r\nb", "a\r\nb"},
        {"a /* c */\n", "a\n"},
        {"/**** banner ****/\nx", "\nx"},
        {"/* a*b c/d */x", "x"},
        {"/* one\n two */x\n", "x\n"},
        {"x /* never closed\ny", "x "},
        {"x/y*z", "x/y*z"},
        {"a*/b", "a*/b"},
        {"// only\n", "\n"},
        {"", ""},
        {"trailing  ", "trailing  "},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        xqv::strip_comments(&text);
        EXPECT_EQ(text, c.out) << "\"" << c.in << "\"";
    }
}

TEST(HexBytes, PairsOfCharactersBetweenSeparators) {
    struct Case {
        std::string text;
        bool ok;
        Bytes bytes;
    };
    const Case cases[] = {
        {"01 02 0a FF", true, {0x01, 0x02, 0x0A, 0xFF}},
        {"aB,cD.Ef\t12\r\n34\n", true, {0xAB, 0xCD, 0xEF, 0x12, 0x34}},
        {"0102", true, {0x01, 0x02}},
        {"zz g1", true, {0x00, 0x01}},
        {"\n\t ,.", true, {}},
        {"", true, {}},
        {"123", false, {}},
        {"12 3", false, {}},
        {"1,2", false, {}},         // "1," is a byte, "2" stands alone
        {"0102030405", false, {}},  // more bytes than 10 / 3 + 1
        {"010203", true, {1, 2, 3}},
        {"01020304", false, {}},  // 4 bytes, 3 at most
    };
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    for (const Case& c : cases) {
        Bytes bytes = {0x99};
        EXPECT_EQ(xqv::parse_hex_bytes(c.text, &bytes), c.ok) << "\"" << c.text << "\"";
        EXPECT_EQ(bytes, c.bytes) << "\"" << c.text << "\"";
    }
    EXPECT_TRUE(capture.hasNote("ERROR: file is not in correct format\n"));
}

TEST(RegisterPairs, EntriesOfTwoWordsBetweenSeparators) {
    std::vector<xqv::RegisterPair> pairs;
    ASSERT_TRUE(xqv::parse_register_pairs(" 0x0000ABCD,0xffff0000.,0x00000001,0x00000002\n", &pairs));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].address, 0xABCDu);
    EXPECT_EQ(pairs[0].value, 0xFFFF0000u);
    EXPECT_EQ(pairs[1].address, 1u);
    EXPECT_EQ(pairs[1].value, 2u);
    EXPECT_TRUE(xqv::parse_register_pairs("\n\n", &pairs));
    EXPECT_TRUE(pairs.empty());
    for (const char* bad : {"0x00000001,0x00000002x", "0x00000001;0x00000002", "0x00000001,", "0x00000001",
                            "0X00000001,0x00000002"}) {
        EXPECT_FALSE(xqv::parse_register_pairs(bad, &pairs)) << bad;
        EXPECT_TRUE(pairs.empty()) << bad;
    }
}

TEST(Loaders, LoadFileReadsRegularFilesOnly) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    sandbox::writeFile("/tmp/xqv-load.bin", std::string("\x01\x02\x00\x03", 4));
    Bytes bytes;
    ASSERT_TRUE(xqv::load_file("/tmp/xqv-load.bin", &bytes));
    EXPECT_EQ(bytes, (Bytes{1, 2, 0, 3}));
    ASSERT_TRUE(xqv::load_file("/tmp/xqv-load.bin", &bytes, 3));
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 1, 2, 0, 3}));

    EXPECT_FALSE(xqv::load_file("/tmp/xqv-missing.bin", &bytes));
    EXPECT_TRUE(capture.hasNote("Cannot open file /tmp/xqv-missing.bin\n"));
    EXPECT_FALSE(xqv::load_file("/tmp", &bytes));
    bool refused = false;
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/tmp/xqv-load.fifo",
                                           [&] { refused = !xqv::load_file("/tmp/xqv-load.fifo", &bytes); }));
    EXPECT_TRUE(refused);
}

TEST(Loaders, ImageRecordsOfLocalAndRemoteFiles) {
    sandbox::writeFile("/tmp/xqv-image.bin", "abc");
    Bytes record;
    ASSERT_TRUE(xqv::load_image("/tmp/xqv-image.bin", &record));
    EXPECT_EQ(record, (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
    ASSERT_TRUE(xqv::load_image("^/lib/fw.bin", &record));
    EXPECT_EQ(record,
              (Bytes{8, 0, 0, 0, 12, 0, 0, 0, '/', 'l', 'i', 'b', '/', 'f', 'w', '.', 'b', 'i', 'n', 0}));
    ASSERT_TRUE(xqv::load_image("^", &record));
    EXPECT_EQ(record, (Bytes{8, 0, 0, 0, 1, 0, 0, 0, 0}));
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    EXPECT_FALSE(xqv::load_image("/tmp/xqv-missing.bin", &record));
}

// Files in `folder` whose name begins with `prefix`.
int filesStartingWith(const std::string& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            ++n;
    return n;
}

TEST(Loaders, WrittenFilesReplaceTheOldOnesWhole) {
    sandbox::makeDirs("/tmp/xqv-out");
    const std::string path = "/tmp/xqv-out/dump.bin";
    sandbox::writeFile(path, "an older and longer content", 0640);
    const uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(xqv::WriteBufferIntoBinaryFile(data, sizeof data, path.c_str()), 0);
    EXPECT_EQ(sandbox::readFile(path), std::string("\x07\x08\x09"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the old file's mode stays";

    sandbox::makeDirs("/tmp/xqv-out/folder");
    EXPECT_EQ(xqv::WriteBufferIntoBinaryFile(data, sizeof data, "/tmp/xqv-out/folder"), 37);
    EXPECT_EQ(xqv::WriteBufferIntoBinaryFile(data, sizeof data, "/tmp/xqv-none/dump.bin"), 37);
    EXPECT_EQ(filesStartingWith("/tmp/xqv-out", "folder."), 0) << "no temporary file is left";
    EXPECT_EQ(filesStartingWith("/tmp/xqv-out", "dump.bin."), 0);
}

TEST(Loaders, LoadTextStripsTheComments) {
    sandbox::writeFile("/tmp/xqv-text.txt", "0x00000001,0x00000002 // c\n\n/* x */\n");
    std::string text;
    ASSERT_TRUE(xqv::load_text("/tmp/xqv-text.txt", &text));
    EXPECT_EQ(text, "0x00000001,0x00000002\n");
}

}  // namespace
