#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fakemixer.h"
#include "kavlonmixer/mixer.h"

namespace {

// The host has no sound card: every call fails cleanly.
TEST(AlsaMixer, MissingCardFailsCleanly) {
    unsetenv("KAVLON_MIXER");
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

TEST(MixerBackEnd, ChosenByTheVariable) {
    struct Case {
        const char* value;
        const char* error;
    } cases[] = {
        {"pulse", "mixer: KAVLON_MIXER: unknown back end \"pulse\" (known: alsa, fake)\n"},
        {"fake",
         "mixer: KAVLON_MIXER: back end \"fake\" cannot be made: the fake mixer needs a state file "
         "(fake:FILE)\n"},
    };
    for (const Case& c : cases) {
        setenv("KAVLON_MIXER", c.value, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(mixer_open(0), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    }
    unsetenv("KAVLON_MIXER");
}

// What a program sees of the fake's cards, and what the state file keeps.
TEST(FakeMixer, ControlsLiveInTheStateFile) {
    fakemixer::reset();
    fakemixer::addControl(1, 9, 2, 0, 175);
    EXPECT_EQ(mixer_open(0), nullptr);  // no such card
    struct mixer* m = mixer_open(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(fakemixer::openNow(), 1);
    EXPECT_EQ(mixer_get_ctl(m, 8), nullptr);
    struct mixer_ctl* ctl = mixer_get_ctl(m, 9);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(mixer_get_ctl(m, 9), ctl);
    EXPECT_EQ(mixer_ctl_get_num_values(ctl), 2u);
    EXPECT_EQ(mixer_ctl_set_value(ctl, 1, 122), 0);
    EXPECT_LT(mixer_ctl_set_value(ctl, 0, 176), 0);  // out of range
    EXPECT_LT(mixer_ctl_set_value(ctl, 2, 1), 0);    // no third channel
    EXPECT_EQ(fakemixer::values(1, 9), (std::vector<int>{0, 122}));
    EXPECT_EQ(fakemixer::writes(1, 9), 1);
    mixer_close(m);
    EXPECT_EQ(fakemixer::openNow(), 0);
    EXPECT_EQ(fakemixer::opens(1), 1);
    unsetenv("KAVLON_MIXER");
}

}  // namespace
