#include "statora/sysfs.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>

#include <string>

#include "testsupport/sandbox.h"

namespace {

const std::string kAttr = "/sys/class/test/attr";

TEST(Sysfs, ReadIntTellsMissingFromNoNumber) {
    struct Case {
        const char* content;  // null: no file
        size_t maxBytes;
        statora::AttrNumber status;
        int value;
    } cases[] = {
        {"1\n", 4, statora::kAttrNumber, 1},
        {" -7\n", 15, statora::kAttrNumber, -7},
        {"123456", 4, statora::kAttrNumber, 1234},  // only the first bytes count
        {"99999999999999", 15, statora::kAttrNumber, INT_MAX},
        {"-99999999999999", 15, statora::kAttrNumber, INT_MIN},
        {"", 4, statora::kAttrNoNumber, 0},
        {"x1", 4, statora::kAttrNoNumber, 0},
        {nullptr, 4, statora::kAttrMissing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(none)");
        sandbox::removeAll(kAttr);
        if (c.content)
            sandbox::writeFile(kAttr, c.content);
        int value = 0;
        EXPECT_EQ(statora::readAttrInt(kAttr.c_str(), &value, c.maxBytes), c.status);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Sysfs, ReadTextIsCutToTheBuffer) {
    sandbox::writeFile(kAttr, "Charging\n");
    char text[5];
    EXPECT_EQ(statora::readAttrText(kAttr.c_str(), text, sizeof text), 4);
    EXPECT_STREQ(text, "Char");
    sandbox::removeAll(kAttr);
    EXPECT_EQ(statora::readAttrText(kAttr.c_str(), text, sizeof text), -1);
    EXPECT_STREQ(text, "");
}

TEST(Sysfs, WriteReplacesButNeverCreates) {
    sandbox::removeAll(kAttr);
    EXPECT_EQ(statora::writeAttrText(kAttr.c_str(), "1"), statora::kAttrNotOpened);
    EXPECT_FALSE(sandbox::exists(kAttr));
    sandbox::writeFile(kAttr, "previous text");
    EXPECT_EQ(statora::writeAttrText(kAttr.c_str(), "out"), statora::kAttrWritten);
    EXPECT_EQ(sandbox::readFile(kAttr), "out");
    // An attribute that refuses the text.
    EXPECT_EQ(statora::writeAttrText("/dev/full", "1"), statora::kAttrNotWritten);
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
