#include <sys/mount.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

const std::string kDoc = "/mnt/UDISK/system.json";

sandbox::RunResult settrove(std::vector<std::string> args = {}) {
    args.insert(args.begin(), SETTROVE_BIN);
    return sandbox::run(args);
}

// What settrove writes: the formatted print of the object, no newline.
const std::string kSample =
    "{\n\t\"vol\":\t14,\n\t\"language\":\t\"en.lang\",\n\t\"theme\":\t\"/mnt/SDCARD/Themes/a b\",\n"
    "\t\"wifi\":\ttrue,\n\t\"dimtime\":\t-2.7\n}";

class Settrove : public testing::Test {
protected:
    void SetUp() override { sandbox::writeFile(kDoc, kSample); }

    // Runs settrove and expects it to fail leaving the document as it was.
    void expectFailure(const std::vector<std::string>& args, const std::string& out = "") {
        const std::string before = sandbox::readFile(kDoc);
        const bool existed = sandbox::exists(kDoc);
        auto r = settrove(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(sandbox::exists(kDoc), existed);
        EXPECT_EQ(sandbox::readFile(kDoc), before);
    }
};

TEST_F(Settrove, PrintsUsageAndDocument) {
    sandbox::writeFile(kDoc, "{\"vol\":14,\"language\":\"en.lang\"}");
    auto r = settrove();
    const std::string self = SETTROVE_BIN;
    EXPECT_EQ(r.out, "KAVLON settrove\n[read]\n  " + self + " key\n\n[write]\n  " + self +
                         " key value\n\n{\n\t\"vol\":\t14,\n\t\"language\":\t\"en.lang\"\n}\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Settrove, PrintsOneValueWithoutNewline) {
    const std::pair<std::string, std::string> cases[] = {
        {"vol", "14"},     {"VOL", "14"}, {"Language", "en.lang"}, {"theme", "/mnt/SDCARD/Themes/a b"},
        {"dimtime", "-2"},
    };
    for (const auto& [key, out] : cases) {
        SCOPED_TRACE(key);
        auto r = settrove({key});
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(Settrove, LanguageVariantsAreNotPreferred) {
    sandbox::writeFile(kDoc, "{\"vol.en.lang\":1,\"vol\":14}");
    EXPECT_EQ(settrove({"vol"}).out, "14");
    EXPECT_EQ(settrove({"vol", "3"}).status, 0);
    EXPECT_EQ(sandbox::readFile(kDoc), "{\n\t\"vol.en.lang\":\t1,\n\t\"vol\":\t3\n}");
}

TEST_F(Settrove, MissingItemsAndOtherTypesFail) {
    sandbox::writeFile(kDoc, "{\"vol\":14,\"wifi\":true,\"n\":null,\"a\":[1],\"o\":{\"vol\":1}}");
    for (const std::string key : {"nosuchkey", "wifi", "n", "a", "o", "vo", ""}) {
        SCOPED_TRACE(key);
        expectFailure({key});
        expectFailure({key, "1"});
    }
}

TEST_F(Settrove, ReplacesInPlaceKeepingTheType) {
    struct Case {
        std::vector<std::string> args;
        std::string from, to;
    };
    const Case cases[] = {
        // The item keeps its place and takes the key as typed.
        {{"VOL", "5"}, "\t\"vol\":\t14,", "\t\"VOL\":\t5,"},
        {{"vol", "abc"}, "\t\"vol\":\t14,", "\t\"vol\":\t0,"},
        {{"vol", "-12x", "ignored"}, "\t\"vol\":\t14,", "\t\"vol\":\t-12,"},
        {{"vol", "99999999999"}, "\t\"vol\":\t14,", "\t\"vol\":\t2147483647,"},
        {{"language", "de.lang"}, "\"en.lang\"", "\"de.lang\""},
        {{"theme", "1"}, "\"/mnt/SDCARD/Themes/a b\"", "\"1\""},
        {{"theme", "say \"hi\"\n"}, "\"/mnt/SDCARD/Themes/a b\"", "\"say \\\"hi\\\"\\n\""},
        {{"dimtime", "60"}, "-2.7", "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        sandbox::writeFile(kDoc, kSample);
        auto r = settrove(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        std::string want = kSample;
        want.replace(want.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(sandbox::readFile(kDoc), want);
    }
    // Nothing is left beside the document.
    EXPECT_EQ(sandbox::run({"ls", "-A", "/mnt/UDISK"}).out, "system.json\n");
}

TEST_F(Settrove, UnusableDocumentsFailUntouched) {
    const std::pair<std::string, std::string> docs[] = {
        {std::string(131072, ' '), kDoc + " invalid size 131072\n"},
        {"", kDoc + " invalid size 0\n"},
        {"{\"vol\": 14", ""},
        {"not json", ""},
    };
    for (const auto& [content, out] : docs) {
        SCOPED_TRACE(content.substr(0, 12));
        sandbox::writeFile(kDoc, content);
        expectFailure({}, out);
        expectFailure({"vol"}, out);
        expectFailure({"vol", "3"}, out);
    }
    // The largest size taken.
    sandbox::writeFile(kDoc, "{\"vol\":7}" + std::string(131071 - 9, ' '));
    EXPECT_EQ(settrove({"vol"}).out, "7");
}

// A value that would make the document longer than it may be read back is
// refused: the document stays as it was, readable.
TEST_F(Settrove, LongValuesThatWouldOutgrowTheDocumentFail) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"theme", std::string(131000, 'a')},
                                                 {"language", std::string(131000, 'b')}}) {
        SCOPED_TRACE(args[0]);
        auto r = settrove(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(kDoc + " not written: "), std::string::npos) << r.out.substr(0, 200);
        EXPECT_NE(r.out.find("cannot write " + kDoc), std::string::npos);
        EXPECT_EQ(sandbox::readFile(kDoc), kSample);
        EXPECT_EQ(settrove({"vol"}).out, "14");
    }
    EXPECT_EQ(sandbox::run({"ls", "-A", "/mnt/UDISK"}).out, "system.json\n");
}

TEST_F(Settrove, FifoInPlaceOfTheDocumentFails) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"vol"}, {"vol", "3"}}) {
        sandbox::RunResult r;
        EXPECT_TRUE(sandbox::returnsWithFifoAt(kDoc, [&] { r = settrove(args); }));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, kDoc + " is not a regular file, not read\n");
    }
}

TEST_F(Settrove, MissingDocumentFailsSilently) {
    sandbox::removeAll(kDoc);
    expectFailure({});
    expectFailure({"vol"});
    expectFailure({"vol", "3"});
}

TEST_F(Settrove, FailedRewriteKeepsTheDocument) {
    ASSERT_EQ(mount("/mnt/UDISK", "/mnt/UDISK", nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(mount(nullptr, "/mnt/UDISK", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    auto r = settrove({"vol", "3"});
    umount("/mnt/UDISK");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot write " + kDoc), std::string::npos) << r.out;
    EXPECT_EQ(sandbox::readFile(kDoc), kSample);
}

}  // namespace
