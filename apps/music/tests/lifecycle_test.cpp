// Start-up and the orderly end of the service.
#include <gtest/gtest.h>

#include "service_harness.h"

namespace {

using tunetest::ask;
using tunetest::LogLines;

TEST(Lifecycle, SecondInstanceFindsTheNameTaken) {
    LogLines log;
    tunetest::Service first;
    sandbox::RunResult second = sandbox::run({TUNEWELL_BIN});
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(log.waitFor("socket error.")) << log.all();
    // The first one serves on.
    EXPECT_EQ(ask("{\"cmd\":\"get_play_mode\"}"), "{\"mode\":0}");
}

TEST(Lifecycle, QuitFlagEndsTheServiceAndStays) {
    tunetest::Service service;
    // Made once the socket listens.
    EXPECT_TRUE(sandbox::waitUntil([] { return sandbox::exists("/tmp/kavlon_music"); }));
    tunetest::Conn idle;
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(idle.request("{\"cmd\":\"get_play_mode\"}"), "{\"mode\":0}");
    sandbox::writeFile("/tmp/tunewell_quit", "");
    EXPECT_EQ(service.waitExit(), 0) << service.output();
    // Open connections end with it.
    EXPECT_TRUE(idle.closedWithoutReply());
    EXPECT_TRUE(sandbox::exists("/tmp/tunewell_quit"));
}

}  // namespace
