// The main of every test binary: isolate the process first, then run the
// tests. Where isolation is impossible every test is reported as skipped,
// with the reason, instead of running against the host.
#include <gtest/gtest.h>

#include <cstdio>

#include "testsupport/sandbox.h"

namespace {

// Skips each test as it starts, before its SetUp() and body run (only the
// fixture's constructor does, so fixtures do their work in SetUp()). A skip
// from a global environment would run nothing either, but the summary would
// count every test as passed and CTest would report them so.
class SkipWithoutSandbox : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        GTEST_SKIP() << "no private namespaces: " << sandbox::failureReason();
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    const bool isolated = sandbox::enter(&why);
    if (!isolated)
        fprintf(stderr, "sandbox: %s; tests are skipped\n", why.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    if (!isolated)
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipWithoutSandbox);
    return RUN_ALL_TESTS();
}
