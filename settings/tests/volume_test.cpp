#include "statora/volume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakemixer.h"
#include "testsupport/sandbox.h"

namespace {

using Args = std::vector<std::string>;

class Volume : public testing::Test {
protected:
    void SetUp() override {
        fakemixer::reset();
        fakemixer::addControl(0, 3, 2, 0, 63);   // codec: attenuation, two channels
        fakemixer::addControl(1, 9, 2, 0, 175);  // second card
        sandbox::removeAll("/dev/dsp1");
        sandbox::removeAll(BT_VOLUME_CONTROL_FILE);
        sandbox::fakeTool("amixer");
        sandbox::clearToolCalls("amixer");
    }

    // Runs the call and returns what it logged on standard output.
    template <typename F>
    std::string logged(F call) {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }
};

struct LevelCase {
    int level;
    int codec;
    int second;
    std::string bt;
};

TEST_F(Volume, LevelsReachEveryPath) {
    sandbox::writeFile("/dev/dsp1", "");
    sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "JBL Flip 5 - A2DP");
    // 21 and -1 are clamped on every path; Bluetooth never sees 133 or -6.
    const LevelCase cases[] = {
        {-1, 63, 0, "0"}, {0, 63, 0, "0"}, {14, 14, 122, "88"}, {20, 0, 175, "127"}, {21, 0, 175, "127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        sandbox::clearToolCalls("amixer");
        EXPECT_EQ(sunxi_set_volume(c.level), 0);
        EXPECT_EQ(fakemixer::values(0, 3), (std::vector<int>{c.codec, c.codec}));
        EXPECT_EQ(fakemixer::values(1, 9), (std::vector<int>{c.second, c.second}));
        EXPECT_EQ(sandbox::toolCalls("amixer"),
                  (std::vector<Args>{{"-D", "bluealsa", "--", "sset", "JBL Flip 5 - A2DP", c.bt}}));
    }
    EXPECT_EQ(fakemixer::openNow(), 0);
}

TEST_F(Volume, LogsEachCardSet) {
    sandbox::writeFile("/dev/dsp1", "");
    EXPECT_EQ(logged([] { sunxi_set_volume(14); }),
              "set card 0 ctl 3 to 14, num_ctl_values 2\n"
              "set card 1 ctl 9 to 122, num_ctl_values 2\n");
}

TEST_F(Volume, SecondCardOnlyWhileDeviceReadable) {
    EXPECT_EQ(logged([] { sunxi_set_volume(14); }), "set card 0 ctl 3 to 14, num_ctl_values 2\n");
    EXPECT_EQ(fakemixer::opens(1), 0);
    EXPECT_EQ(fakemixer::values(1, 9), (std::vector<int>{0, 0}));
    // No Bluetooth device: amixer is not run.
    EXPECT_TRUE(sandbox::toolCalls("amixer").empty());
}

TEST_F(Volume, MissingCardOrControlIsLoggedAndTheRestIsSet) {
    fakemixer::reset();
    fakemixer::addControl(1, 2, 1);  // card 1 without control 9
    sandbox::writeFile("/dev/dsp1", "");
    sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "Speaker");
    EXPECT_EQ(logged([] { EXPECT_EQ(sunxi_set_volume(5), 0); }),
              "fail to open mixer 0\n"
              "fail to open mixer 1 ctl 9\n");
    EXPECT_EQ(sandbox::toolCalls("amixer"),
              (std::vector<Args>{{"-D", "bluealsa", "--", "sset", "Speaker", "31"}}));
    EXPECT_EQ(fakemixer::openNow(), 0);
}

TEST_F(Volume, StopsAtTheFirstRefusedChannel) {
    fakemixer::reset();
    fakemixer::addControl(0, 3, 3, 0, 10);  // cannot take 63
    testing::internal::CaptureStderr();
    logged([] { sunxi_set_volume(0); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: invalid value\n");
    EXPECT_EQ(fakemixer::writes(0, 3), 0);
}

TEST_F(Volume, ControlNamesArriveAsOneArgument) {
    // Only the first line counts, cut at 127 characters.
    const std::string names[] = {"Bob's \"Phone\" - A2DP", "-D x; rm -rf /", "$(reboot) `id`",
                                 std::string(130, 'n')};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        sandbox::clearToolCalls("amixer");
        sandbox::writeFile(BT_VOLUME_CONTROL_FILE, name + "\nsecond line");
        EXPECT_EQ(sunxi_set_bt_volume(10), 0);
        EXPECT_EQ(sandbox::toolCalls("amixer"),
                  (std::vector<Args>{{"-D", "bluealsa", "--", "sset", name.substr(0, 127), "63"}}));
    }
    EXPECT_TRUE(sandbox::toolCalls("reboot").empty());
}

TEST_F(Volume, FailingAmixerIsNotAnError) {
    sandbox::fakeTool("amixer", "exit 1");
    sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "Speaker");
    EXPECT_EQ(sunxi_set_bt_volume(10), 0);
    EXPECT_EQ(sandbox::toolCalls("amixer").size(), 1u);
}

TEST_F(Volume, CreateRecordsTheLastListedControl) {
    sandbox::fakeTool("amixer",
                      "cat <<'END'\n"
                      "Simple mixer control 'First - A2DP',0\n"
                      "  Capabilities: pvolume\n"
                      "Simple mixer control 'Bob's 'Phone' - A2DP',0\n"
                      "  Playback channels: Front Left - Front Right\n"
                      "END");
    std::string log = logged([] { EXPECT_EQ(create_bt_volume_dev(), 0); });
    EXPECT_EQ(sandbox::toolCalls("amixer"), (std::vector<Args>{{"scontents", "-D", "bluealsa"}}));
    EXPECT_EQ(sandbox::readFile(BT_VOLUME_CONTROL_FILE), "Bob's 'Phone' - A2DP");
    EXPECT_EQ(log,
              "check bt device Simple mixer control 'First - A2DP',0\n"
              "check bt device   Capabilities: pvolume\n"
              "check bt device Simple mixer control 'Bob's 'Phone' - A2DP',0\n"
              "check bt device   Playback channels: Front Left - Front Right\n");
    // Nothing is left beside the file.
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        std::string name = entry.path().filename();
        EXPECT_EQ(name.rfind("bt_alsa_volume_dev.", 0), std::string::npos) << name;
    }

    EXPECT_EQ(remove_bt_volume_dev(), 0);
    EXPECT_FALSE(sandbox::exists(BT_VOLUME_CONTROL_FILE));
    EXPECT_EQ(remove_bt_volume_dev(), 0);
}

TEST_F(Volume, CreateWithoutControlsKeepsTheFile) {
    sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "Old");
    sandbox::fakeTool("amixer", "echo \"Simple mixer control 'unterminated\"; echo other");
    logged([] { create_bt_volume_dev(); });
    EXPECT_EQ(sandbox::readFile(BT_VOLUME_CONTROL_FILE), "Old");

    sandbox::removeAll(sandbox::fakeBinDir() + "/amixer");
    std::string log = logged([] { EXPECT_EQ(create_bt_volume_dev(), 0); });
    EXPECT_NE(log.find("cannot run amixer"), std::string::npos) << log;
    EXPECT_EQ(sandbox::readFile(BT_VOLUME_CONTROL_FILE), "Old");
}

// A name longer than the control file may be read back keeps the old file.
TEST_F(Volume, CreateRefusesANameTooLongForTheFile) {
    sandbox::writeFile(BT_VOLUME_CONTROL_FILE, "Old");
    sandbox::fakeTool("amixer", "printf \"Simple mixer control '%0131072d',0\\n\" 0");
    std::string log = logged([] { EXPECT_EQ(create_bt_volume_dev(), 0); });
    EXPECT_NE(log.find("/tmp/bt_alsa_volume_dev not written: 131072 bytes"), std::string::npos)
        << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    EXPECT_EQ(sandbox::readFile(BT_VOLUME_CONTROL_FILE), "Old");
}

TEST(VolumePlaceholders, ReturnZero) {
    EXPECT_EQ(sunxi_init(), 0);
    EXPECT_EQ(sunxi_uninit(), 0);
}

}  // namespace
