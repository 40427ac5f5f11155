#include "testsupport/background.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "testsupport/sandbox.h"

namespace {

TEST(Background, RunsUntilStoppedByItsId) {
    sandbox::Background program({"sh", "-c", "echo started; echo oops >&2; exec sleep 60"}, "/tmp/bg.out");
    EXPECT_TRUE(program.waitForOutput("started\n"));
    EXPECT_TRUE(program.waitForOutput("oops\n"));
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.stop(), 128 + SIGTERM);
    EXPECT_FALSE(program.running());
    EXPECT_EQ(program.stop(), -1);
}

TEST(Background, EndedProgramKeepsItsStatus) {
    sandbox::Background program({"sh", "-c", "exit 3"}, "/tmp/bg.out");
    EXPECT_TRUE(sandbox::waitUntil([&] { return !program.running(); }));
    EXPECT_FALSE(program.running());
    EXPECT_EQ(program.stop(), 3);
}

TEST(Background, MissingProgram) {
    sandbox::Background program({"/no/such/program"}, "/tmp/bg.out");
    EXPECT_TRUE(program.waitForOutput("exec /no/such/program"));
    EXPECT_EQ(program.stop(), 127);
}

TEST(WaitUntil, GivesUpAfterTheTimeOut) {
    EXPECT_FALSE(sandbox::waitUntil([] { return false; }, 50));
    int calls = 0;
    EXPECT_TRUE(sandbox::waitUntil([&] { return ++calls == 3; }, 1000, 1));
}

}  // namespace
