#include <gtest/gtest.h>

#include "kavlonmixer/mixer.h"

namespace {

// The host has no sound card: every call fails cleanly.
TEST(AlsaMixer, MissingCardFailsCleanly) {
    testing::internal::CaptureStderr();
    struct mixer* m = mixer_open(0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m, nullptr);
    EXPECT_NE(err.find("hw:0"), std::string::npos) << err;
    EXPECT_EQ(mixer_get_ctl(nullptr, 3), nullptr);
    EXPECT_EQ(mixer_ctl_get_num_values(nullptr), 0u);
    EXPECT_LT(mixer_ctl_set_value(nullptr, 0, 1), 0);
    mixer_close(nullptr);
}

}  // namespace
