#include <gtest/gtest.h>

#include <string>

#include "statora/keyshm.h"
#include "testsupport/sandbox.h"

namespace {

TEST(LoadSettings, TheDocumentReachesTheRecordWithTheLoadersRules) {
    sandbox::writeFile("/mnt/UDISK/system.json", R"({"vol": 9, "brightness": 99, "mute": 5, "dimtime": 60})");
    KeyShmInfo info{};
    ASSERT_GE(InitKeyShm(&info), 0);
    SetKeyShm(&info, MONITOR_VOLUME, 0);
    auto r = sandbox::run({LOADSETTINGS_BIN});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(GetKeyShm(&info, MONITOR_VOLUME), 9);
    EXPECT_EQ(GetKeyShm(&info, MONITOR_BRIGHTNESS), 6);  // out of range: the default
    EXPECT_EQ(GetKeyShm(&info, MONITOR_MUTE), 1);
    EXPECT_EQ(GetKeyShm(&info, MONITOR_DIM_TIME), 60);
    EXPECT_EQ(GetKeyShm(&info, MONITOR_LED_BRIGHTNESS), 4);  // missing: the default
    UninitKeyShm(&info);
}

}  // namespace
