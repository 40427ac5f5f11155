// The main of every test binary: isolate the process first, then run the
// tests. Where isolation is impossible every test is reported as skipped,
// with the reason, instead of running against the host.
#include <gtest/gtest.h>

#include <cstdio>

#include "testsupport/sandbox.h"

namespace {

class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!sandbox::active()) GTEST_SKIP() << "no private namespaces: " << sandbox::failureReason();
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!sandbox::enter(&why)) fprintf(stderr, "sandbox: %s; tests are skipped\n", why.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);
    return RUN_ALL_TESTS();
}
