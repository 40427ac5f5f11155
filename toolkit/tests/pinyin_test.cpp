// The pinyin table, transliterations and the hit search that maps a match in
// a transliteration back to the bytes of the text.
#include "panora/pinyin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "panora/utf8.h"

namespace {

class PinyinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitPinYinMap(); }

    static std::string initials(const char* text) {
        char* out = GetPinyinInitials2(text);
        std::string result = out ? out : "(null)";
        free(out);
        return result;
    }
};

TEST_F(PinyinTest, TableIsSortedWithTheFixedLastRowAndNoCodePointTwice) {
    ASSERT_GT(kPinyinTableRows, 2u);
    EXPECT_EQ(kPinyinTable[0].code, 0x3400u);
    EXPECT_STREQ(kPinyinTable[0].pinyin, "qiu1");
    EXPECT_EQ(kPinyinTable[kPinyinTableRows - 1].code, 0x55EFu);
    EXPECT_STREQ(kPinyinTable[kPinyinTableRows - 1].pinyin, "en1");
    std::set<char32_t> seen;
    for (size_t i = 0; i < kPinyinTableRows; ++i) {
        const PinyinRow& row = kPinyinTable[i];
        EXPECT_TRUE(seen.insert(row.code).second) << std::hex << static_cast<uint32_t>(row.code) << " twice";
        if (i > 0 && i + 1 < kPinyinTableRows) {
            EXPECT_LT(kPinyinTable[i - 1].code, row.code) << "row " << i;
        }
        bool inRange =
            (row.code >= 0x3400 && row.code <= 0x4DBF) || (row.code >= 0x4E00 && row.code <= 0x9FFF) ||
            (row.code >= 0xF90E && row.code <= 0xFA2D) || (row.code >= 0x20000 && row.code <= 0x29707);
        EXPECT_TRUE(inRange) << std::hex << static_cast<uint32_t>(row.code);
        // Lower-case letters, then one tone digit.
        size_t len = strlen(row.pinyin);
        ASSERT_GE(len, 2u) << std::hex << static_cast<uint32_t>(row.code);
        EXPECT_TRUE(row.pinyin[len - 1] >= '1' && row.pinyin[len - 1] <= '5') << row.pinyin;
        EXPECT_EQ(strspn(row.pinyin, "abcdefghijklmnopqrstuvwxyz"), len - 1) << row.pinyin;
    }
    EXPECT_EQ(gPinyinMap.size(), kPinyinTableRows);
}

TEST_F(PinyinTest, MapHoldsTheReadingsTheToolkitFixesAndTheDatabaseOnes) {
    struct Row {
        char32_t code;
        const char* pinyin;
    } rows[] = {
        {0x3400, "qiu1"}, {0x4E2D, "zhong1"}, {0x4E50, "le4"}, {0x957F, "chang2"},
        {0x55EF, "en1"},  {0x6587, "wen2"},   {0x7EFF, "lv4"},  // ü written v
        {0x20000, "he1"},                                       // Extension B
        {0xF90E, "lai4"},                                       // a compatibility ideograph, read as U+7669
    };
    for (const Row& row : rows) {
        auto found = gPinyinMap.find(row.code);
        ASSERT_NE(found, gPinyinMap.end()) << std::hex << static_cast<uint32_t>(row.code);
        EXPECT_STREQ(found->second, row.pinyin) << std::hex << static_cast<uint32_t>(row.code);
    }
    EXPECT_EQ(gPinyinMap.count(0xAC00), 0u);  // Hangul
}

TEST_F(PinyinTest, InitialsHaveOneBytePerCodePoint) {
    struct Case {
        const char* text;
        const char* initials;
    } cases[] = {
        {"Abc", "Abc"},
        {"\xe4\xb8\xad\xe6\x96\x87", "zw"},  // U+4E2D U+6587
        {"\xe9\x95\xbf\xe5\x97\xaf", "ce"},  // U+957F U+55EF as fixed
        {"\xf0\xa0\x80\x80x", "hx"},         // U+20000
        {"\xef\xa4\x8e", "l"},               // U+F90E
        {"\xea\xb0\x80", " "},               // Hangul U+AC00
        {"a\xf0\x9f\x98\x80"
         "b",
         "a b"},               // an emoji
        {"\xff\xfe", "  "},    // bytes that start nothing
        {"\x80z", " z"},       // a stray continuation byte
        {"a\xe4\xb8", "a  "},  // cut inside a character
        {"\xe4\xb8"
         "b",
         "  b"},  // a sequence broken by ASCII
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out = initials(c.text);
        EXPECT_EQ(out, c.initials) << c.text;
        // The rule every reader of UTF-8 in the toolkit shares.
        EXPECT_EQ(out.size(), utf8Count(c.text)) << c.text;
    }
    EXPECT_EQ(GetPinyinInitials2(nullptr), nullptr);
}

TEST_F(PinyinTest, HitsMapToTheBytesOfTheText) {
    const char* zhongwen = "\xe4\xb8\xad\xe6\x96\x87";  // U+4E2D U+6587, "zw"
    struct Case {
        const char* name;
        const char* text;
        const char* translit;
        const char* key;
        int result;
        int start;  // byte offset of the hit in text
        int length;
    } cases[] = {
        {"case ignored", zhongwen, "zw", "W", 0, 3, 3},
        {"both characters", zhongwen, "zw", "zw", 0, 0, 6},
        {"latin", "xxabcyy", "xxabcyy", "abc", 0, 2, 3},
        {"mixed",
         "a\xe4\xb8\xad"
         "b",
         "azb", "zb", 0, 1, 4},
        // A key running past the text's end covers the bytes up to it.
        {"key longer than the rest", zhongwen, "zwxy", "wxy", 0, 3, 3},
        {"not there", zhongwen, "zw", "q", -1, 0, 0},
        // A transliteration longer than the text: a hit past its last code
        // point is none (the text's bytes are never read past its end).
        {"hit past the last code point", zhongwen, "zwab", "a", -1, 0, 0},
        {"hit on the code point after the last", "a", "ab", "b", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char sentinel[] = "untouched";
        const char* start = sentinel;
        int length = -77;
        EXPECT_EQ(PinyinStrstr(c.text, c.translit, c.key, &start, &length), c.result);
        if (c.result == 0) {
            EXPECT_EQ(start - c.text, c.start);
            EXPECT_EQ(length, c.length);
        } else {
            EXPECT_EQ(start, sentinel);
            EXPECT_EQ(length, -77);
        }
    }
}

TEST_F(PinyinTest, HitOnAMalformedTextKeepsToItsBytes) {
    // The bytes after a cut character: one code point each, as in initials.
    const char text[] = "a\xe4\xb8";
    std::string translit = initials(text);
    const char* start = nullptr;
    int length = 0;
    ASSERT_EQ(PinyinStrstr(text, translit.c_str(), " ", &start, &length), 0);
    EXPECT_EQ(start - text, 1);
    EXPECT_EQ(length, 1);
}

TEST(Utf8Test, OffsetsCountCodePoints) {
    const char* text = "a\xe4\xb8\xad\xf0\x9f\x98\x80z";
    EXPECT_EQ(utf8Count(text), 4u);
    EXPECT_EQ(utf8Offset(text, 0), 0u);
    EXPECT_EQ(utf8Offset(text, 2), 4u);
    EXPECT_EQ(utf8Offset(text, 3), 8u);
    EXPECT_EQ(utf8Offset(text, 40), strlen(text));
    EXPECT_EQ(utf8Count(nullptr), 0u);
}

TEST(Utf8Test, PrefixEndsAfterAWholeCodePoint) {
    // "a", U+4E2D (3 bytes), U+1F600 (4 bytes), "z": boundaries 1, 4, 8, 9.
    const char* text = "a\xe4\xb8\xad\xf0\x9f\x98\x80z";
    struct Case {
        size_t max, kept;
    } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 4}, {7, 4}, {8, 8}, {9, 9}, {100, 9}};
    for (const Case& c : cases) EXPECT_EQ(utf8Prefix(text, c.max), c.kept) << c.max;
    // A malformed byte is a code point of its own and may end a prefix.
    EXPECT_EQ(utf8Prefix("ab\x80\xe4\xb8", 3), 3u);
    EXPECT_EQ(utf8Prefix("ab\x80\xe4\xb8", 4), 4u);
    EXPECT_EQ(utf8Prefix(nullptr, 10), 0u);
}

}  // namespace
