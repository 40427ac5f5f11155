#include "statora/langformat.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* translated;
    const char* expected;  // formatted with the built-in "Record %d/%d" and 3, 7
};

TEST(FormatTranslated, UsesTheTranslationOnlyWhenItTakesTheSameArguments) {
    const Case cases[] = {
        {"Partie %d/%d", "Partie 3/7"},
        {"%i sur %x", "3 sur 7"},  // same argument types
        {"%-4d|%04d 100%%", "3   |0007 100%"},
        {"%d", "Record 3/7"},        // too few
        {"%d/%d/%d", "Record 3/7"},  // too many
        {"%s/%d", "Record 3/7"},     // wrong type
        {"%ld/%d", "Record 3/7"},
        {"%2$d/%1$d", "Record 3/7"},  // positions are refused
        {"%d/%d%n", "Record 3/7"},
        {"%*d/%d", "Record 3/7"},   // the star takes an argument
        {"%d/%d %", "Record 3/7"},  // cut inside a conversion
        {"%d/%d %y", "Record 3/7"},
        {"", "Record 3/7"},
        {nullptr, "Record 3/7"},
    };
    for (const Case& c : cases) {
        char buf[64];
        formatTranslated(buf, sizeof buf, c.translated, "Record %d/%d", 3, 7);
        EXPECT_STREQ(buf, c.expected) << (c.translated ? c.translated : "(null)");
    }
}

TEST(FormatTranslated, HostileTranslationFormatsSafely) {
    char buf[32];
    EXPECT_EQ(formatTranslated(buf, sizeof buf, "%s%n", "%d Games", 12), 8);
    EXPECT_STREQ(buf, "12 Games");
    // A text without conversions may not gain any.
    formatTranslated(buf, sizeof buf, "%s%s%s%s", "load fail");
    EXPECT_STREQ(buf, "load fail");
    formatTranslated(buf, sizeof buf, "Échec 100%%", "load fail");
    EXPECT_STREQ(buf, "Échec 100%");
    // Fields so wide that printf would work for seconds are refused; three
    // digits are still a translation's to use.
    EXPECT_EQ(formatTranslated(buf, sizeof buf, "%999999999d Spiele", "%d Games", 12), 8);
    EXPECT_EQ(formatTranslated(buf, sizeof buf, "%.999999999f", "%.1f", 2.5), 3);
    formatTranslated(buf, sizeof buf, "%.*s%0002d", "%.*s%d", 1, "ab", 7);  // zeros are flags
    EXPECT_STREQ(buf, "a07");
    EXPECT_EQ(formatTranslated(buf, sizeof buf, "%-999d|", "%d", 7), 1000);
    // printf takes no digits after a star: "%*3d" is the star's argument and
    // the text "%53d", so the "%s" after it would read the second number as
    // a string.
    formatTranslated(buf, sizeof buf, "%*3d %s", "%d %d %s", 5, 7, "str");
    EXPECT_STREQ(buf, "5 7 str");
    formatTranslated(buf, sizeof buf, "%.*3d %s", "%d %d %s", 5, 7, "str");
    EXPECT_STREQ(buf, "5 7 str");
    EXPECT_EQ(formatTranslated(buf, sizeof buf, "%.999f", "%f", 0.5), 1001);
}

TEST(FormatTranslated, OtherArgumentKinds) {
    char buf[64];
    formatTranslated(buf, sizeof buf, "[%.*s] %5.1f %c", "%.*s %f %c", 2, "abc", 2.5, 'x');
    EXPECT_STREQ(buf, "[ab]   2.5 x");
    formatTranslated(buf, sizeof buf, "%lld %zu %p", "%lld %zu %p", 1LL, size_t{2}, nullptr);
    EXPECT_STREQ(buf, "1 2 (nil)");
    formatTranslated(buf, sizeof buf, "%d %zu %p", "%lld %zu %p", 1LL, size_t{2}, nullptr);
    EXPECT_STREQ(buf, "1 2 (nil)");
    // Result and truncation are snprintf's.
    EXPECT_EQ(formatTranslated(buf, 6, "SD: %dM frei", "SD space low\n%dM left", 512), 13);
    EXPECT_STREQ(buf, "SD: 5");
    formatTranslated(buf, sizeof buf, "x", nullptr);
    EXPECT_STREQ(buf, "");
}

}  // namespace
