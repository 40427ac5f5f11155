// The display driver component's fakes: one configuration per layer, and
// the recording driver's lines.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "statora/disp_driver.h"
#include "statora/disp_fake.h"
#include "statora_test/fake_disp.h"
#include "testsupport/sandbox.h"

namespace {

using statora::DispLayerBuffer;

DispLayerBuffer layerOf(uint32_t channel, uint32_t layer) {
    DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, channel);
    config.set(statora::DISP_LAYER_ID, layer);
    return config;
}

// Writes one layer and reads it, and another, back on an open driver.
void writeAndReadLayers(int fd) {
    DispLayerBuffer panel = layerOf(2, 0);
    panel.set(statora::DISP_LAYER_ZORDER, 8);
    panel.set(statora::DISP_LAYER_ADDR0, 0x5c709000);
    panel.set(statora::DISP_LAYER_CROP_WIDTH, 720ULL << 32);
    ASSERT_EQ(statora::dispLayerRequest(fd, DISP_LAYER_SET_CONFIG, &panel), 0);

    DispLayerBuffer read = layerOf(2, 0);
    ASSERT_EQ(statora::dispLayerRequest(fd, DISP_LAYER_GET_CONFIG, &read), 0);
    EXPECT_EQ(read.get(statora::DISP_LAYER_ZORDER), 8u);
    EXPECT_EQ(read.get(statora::DISP_LAYER_ADDR0), 0x5c709000u);
    EXPECT_EQ(read.get(statora::DISP_LAYER_CROP_WIDTH), 720ULL << 32);

    // Another layer is untouched: zero but for its channel and number.
    DispLayerBuffer other = layerOf(3, 0);
    other.set(statora::DISP_LAYER_ZORDER, 99);  // the caller's bytes are overwritten
    ASSERT_EQ(statora::dispLayerRequest(fd, DISP_LAYER_GET_CONFIG, &other), 0);
    DispLayerBuffer expected = layerOf(3, 0);
    EXPECT_EQ(memcmp(other.bytes, expected.bytes, sizeof other.bytes), 0);
}

TEST(FakeDispLayers, OneConfigurationPerChannelAndLayer) {
    statora_test::FakeDisp disp;
    int fd = statora::dispOpen();
    ASSERT_GE(fd, 0);
    ASSERT_NO_FATAL_FAILURE(writeAndReadLayers(fd));
    statora::dispClose(fd);

    // The state file keeps both, and another process reads the same.
    const statora::FakeDispState s = disp.state();
    ASSERT_EQ(s.layers.size(), 2u);
    EXPECT_EQ(statora::dispLayerGet(s.layers.at({2, 0}).data(), statora::DISP_LAYER_ZORDER), 8u);
    EXPECT_EQ(statora::dispLayerGet(s.layers.at({3, 0}).data(), statora::DISP_LAYER_CHANNEL), 3u);
}

TEST(RecordingDisp, AnswersLikeTheFakeAndWritesALinePerCall) {
    sandbox::removeAll("/tmp/disp.record");
    setenv("KAVLON_DISP", "record:/tmp/disp.record", 1);
    int fd = statora::dispOpen();
    ASSERT_EQ(fd, 101);
    ASSERT_NO_FATAL_FAILURE(writeAndReadLayers(fd));
    EXPECT_EQ(statora::dispRequest(fd, DISP_LCD_SET_BRIGHTNESS, 0, 77, 0, 0), 0);
    EXPECT_EQ(statora::dispLcdBrightness(), 77);  // opens and closes a descriptor of its own
    EXPECT_EQ(statora::dispRequest(fd, 0x999, 1, 2, 3, 4), -1);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_EQ(statora::dispRequest(fd, DISP_LAYER_GET_CONFIG, 0, 0, 1, 0), -1) << "no buffer";
    statora::dispClose(fd);
    unsetenv("KAVLON_DISP");

    std::vector<std::string> lines;
    std::istringstream in(sandbox::readFile("/tmp/disp.record"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 11u) << sandbox::readFile("/tmp/disp.record");
    EXPECT_EQ(lines[0], "open 101");
    EXPECT_EQ(lines[1],
              "set channel=2 layer=0 enable=0 zorder=8 alpha_mode=0 alpha=0 win_x=0 win_y=0 win_w=0 win_h=0 "
              "format=0 addr0=1550880768 addr1=0 addr2=0 size0_w=0 size0_h=0 size1_w=0 size1_h=0 size2_w=0 "
              "size2_h=0 crop_x=0 crop_y=0 crop_w=3092376453120 crop_h=0");
    EXPECT_EQ(lines[2], "get" + lines[1].substr(3));
    EXPECT_EQ(lines[3].rfind("get channel=3 layer=0 enable=0 zorder=0 ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "request 258 0 77 0 0 = 0");
    EXPECT_EQ(lines[5], "open 102");
    EXPECT_EQ(lines[6], "request 259 0 0 0 0 = 77");
    EXPECT_EQ(lines[7], "close 102");
    EXPECT_EQ(lines[8], "request 2457 1 2 3 4 = -1");
    EXPECT_EQ(lines[9], "request 72 0 0 1 0 = -1");
    EXPECT_EQ(lines[10], "close 101");
}

TEST(RecordingDisp, NeedsAFile) {
    std::string error;
    EXPECT_FALSE(statora::makeRecordingDispDriver("", &error));
    EXPECT_EQ(error, "the recording driver needs a file (record:FILE)");
}

}  // namespace
