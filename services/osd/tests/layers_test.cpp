// The display layers and the 2D engine, stepped by hand against the fake
// frame buffer, the recording display driver and the fake engine.
#include "layers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "osd_fixture.h"
#include "statora/disp_driver.h"
#include "statora_test/fake_disp.h"
#include "testsupport/sandbox.h"

namespace veilpane {
namespace {

using osdtest::alphasSet;
using osdtest::kPhysical;
using osdtest::layerSets;

constexpr size_t kLayerBytes = 720 * 1280 * 4;

class Layers : public ::testing::Test {
protected:
    void SetUp() override { osdtest::useFakeDevices(); }
    void TearDown() override { kavlon_osd_exit_layers(); }

    // The frame buffer's memory before the set-up: every byte 0xAB.
    static void fillFrameBuffer(size_t size = osdtest::kMemory) {
        sandbox::writeFile(osdtest::kFrameBufferFile, std::string(size, '\xab'));
    }
    // How many of the frame buffer's bytes from `offset` on are `byte`.
    static size_t bytesOf(size_t offset, size_t length, char byte) {
        const std::string memory = sandbox::readFile(osdtest::kFrameBufferFile);
        if (offset + length > memory.size())
            return 0;
        return static_cast<size_t>(std::count(memory.begin() + static_cast<long>(offset),
                                              memory.begin() + static_cast<long>(offset + length), byte));
    }
    // Steps applied until the layer has none left.
    static int applyAll(int combined) {
        int applied = 0;
        while (kavlon_layer_apply_next(combined)) ++applied;
        return applied;
    }
};

TEST_F(Layers, SetUpConfiguresBothLayersOverTheirSlots) {
    fillFrameBuffer();
    ASSERT_TRUE(kavlon_osd_setup_layers());
    EXPECT_TRUE(kavlon_layers_ready());

    // The UI layer: only z-order, alpha mode and alpha changed.
    const auto ui = layerSets(1);
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0].fields.at("layer"), 0u);
    EXPECT_EQ(ui[0].fields.at("zorder"), 4u);
    EXPECT_EQ(ui[0].fields.at("alpha_mode"), 2u);
    EXPECT_EQ(ui[0].fields.at("alpha"), 255u);
    EXPECT_EQ(ui[0].fields.at("addr0"), 0u);

    struct Expected {
        uint32_t channel;
        uint64_t zorder, alphaMode, address;
    };
    const Expected layers[] = {{2, 8, 0, kPhysical + 7372800}, {3, 12, 2, kPhysical + 11567104}};
    for (const Expected& e : layers) {
        SCOPED_TRACE(e.channel);
        const auto sets = layerSets(e.channel);
        ASSERT_EQ(sets.size(), 2u);
        const auto& f = sets[0].fields;
        EXPECT_EQ(f.at("layer"), 0u);
        EXPECT_EQ(f.at("enable"), 1u);
        EXPECT_EQ(f.at("zorder"), e.zorder);
        EXPECT_EQ(f.at("alpha_mode"), e.alphaMode);
        EXPECT_EQ(f.at("alpha"), 128u);
        EXPECT_EQ(f.at("win_x"), 0u);
        EXPECT_EQ(f.at("win_y"), 0u);
        EXPECT_EQ(f.at("win_w"), 720u);
        EXPECT_EQ(f.at("win_h"), 1280u);
        EXPECT_EQ(f.at("format"), 0u);
        EXPECT_EQ(f.at("addr0"), e.address);
        for (const char* plane : {"size0", "size1", "size2"}) {
            EXPECT_EQ(f.at(std::string(plane) + "_w"), 720u) << plane;
            EXPECT_EQ(f.at(std::string(plane) + "_h"), 1280u) << plane;
        }
        EXPECT_EQ(f.at("crop_x"), 0u);
        EXPECT_EQ(f.at("crop_y"), 0u);
        EXPECT_EQ(f.at("crop_w"), 720ull << 32);
        EXPECT_EQ(f.at("crop_h"), 1280ull << 32);
        // Then shown fully transparent, mixing pixel and global alpha; the
        // rest as set.
        const auto& shown = sets[1].fields;
        EXPECT_EQ(shown.at("alpha"), 0u);
        EXPECT_EQ(shown.at("alpha_mode"), 2u);
        EXPECT_EQ(shown.at("enable"), 1u);
        EXPECT_EQ(shown.at("zorder"), e.zorder);
        EXPECT_EQ(shown.at("addr0"), e.address);
    }

    // Slots: both layer buffers cleared, the canvases not touched.
    EXPECT_EQ(bytesOf(7372800, kLayerBytes, '\0'), kLayerBytes);
    EXPECT_EQ(bytesOf(11567104, kLayerBytes, '\0'), kLayerBytes);
    EXPECT_EQ(bytesOf(7372800 - 16, 16, '\xab'), 16u);
    EXPECT_EQ(bytesOf(15761408, 4194304, '\xab'), 4194304u);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_NE(kavlon_get_layer_vaddr(slot), nullptr) << slot;
        EXPECT_EQ(kavlon_get_layer_paddr(slot), kPhysical + 7372800 + slot * 4194304ull) << slot;
    }
    // Slots beyond the mapping, or not slots at all.
    for (int slot : {4, 7, 8, -1}) {
        EXPECT_EQ(kavlon_get_layer_vaddr(slot), nullptr) << slot;
        EXPECT_EQ(kavlon_get_layer_paddr(slot), 0u) << slot;
    }
    EXPECT_EQ(kavlon_set_hlayer(8, kPanelLayer, 720, 1280, 8, 0), nullptr);
}

TEST_F(Layers, AFrameBufferTooSmallForTheSlotsConfiguresNothing) {
    EXPECT_FALSE(slotsFit(kMappingNeeded - 1));
    EXPECT_TRUE(slotsFit(kMappingNeeded));
    EXPECT_EQ(kMappingNeeded, 24150016u);

    // One line of 5120 bytes short of the fourth slot's end.
    const size_t shortOfIt = osdtest::kMemory - 5120;
    ASSERT_LT(shortOfIt, kMappingNeeded);
    osdtest::useFakeDevices(osdtest::frameBufferChoice(shortOfIt));
    fillFrameBuffer(shortOfIt);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kavlon_osd_setup_layers());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fb[1280x4716]slen[24145920], lcd[1280x720] bpp:32\n"), std::string::npos) << log;
    EXPECT_NE(log.find("the layers are not configured"), std::string::npos) << log;
    EXPECT_FALSE(kavlon_layers_ready());
    EXPECT_TRUE(osdtest::dispCalls().empty()) << "no request to the display driver";
    EXPECT_EQ(bytesOf(7372800, 4194304, '\xab'), 4194304u) << "nothing cleared";
    EXPECT_EQ(kavlon_get_layer_vaddr(kSlotToastCanvas), nullptr);

    // Nor without any frame buffer (this host's).
    kavlon_osd_exit_layers();
    osdtest::useFakeDevices("");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kavlon_osd_setup_layers());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cat't open /dev/fb0 "), std::string::npos);
    EXPECT_TRUE(osdtest::dispCalls().empty());
    // The animations go on: the panel still counts as shown.
    kavlon_osd_show_osd(1, 0);
    EXPECT_TRUE(kavlon_layer_apply_next(kPanelLayer));
    EXPECT_TRUE(kavlon_osd_is_actived());
    EXPECT_TRUE(osdtest::dispCalls().empty());
}

TEST(LayerSteps, TablesOfShowsAndHides) {
    struct Case {
        int show, ms;
        std::vector<int> alphas;
    };
    std::vector<int> fade250;
    for (int i = 0; i < 16; ++i) fade250.push_back(i * 17);
    const Case cases[] = {
        {1, 250, fade250}, {1, 31, {255}},  // n = 1: at once
        {1, 0, {255}},     {1, -40, {255}}, {1, 32, {0, 127, 255}},
        {0, 250, {0}},  // a hide is always at once
        {0, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(c.ms));
        OsdLayerStep steps[kLayerSteps];
        const int n = osd_layer_steps(c.show, c.ms, false, steps);
        ASSERT_EQ(n, static_cast<int>(c.alphas.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(steps[i].alpha, c.alphas[i]) << i;
            EXPECT_EQ(steps[i].w, 720);
            EXPECT_EQ(steps[i].h, 1280);
        }
    }
    // The table's size holds: 10 s would be 626 steps.
    OsdLayerStep steps[kLayerSteps];
    EXPECT_EQ(osd_layer_steps(1, 10000, false, steps), kLayerSteps);
    EXPECT_EQ(steps[kLayerSteps - 1].alpha, 255);
    EXPECT_EQ(steps[kLayerSteps - 2].alpha, 254 * 255 / 255);

    // The toast layer's window grows from the corner.
    ASSERT_EQ(osd_layer_steps(1, 250, true, steps), 16);
    EXPECT_EQ(steps[0].w, 256);
    EXPECT_EQ(steps[0].h, 256);
    EXPECT_EQ(steps[1].w, 256 + 464 / 15);
    EXPECT_EQ(steps[1].h, 256 + 1024 / 15);
    EXPECT_EQ(steps[14].w, 256 + 14 * 464 / 15);
    EXPECT_EQ(steps[15].w, 720);
    EXPECT_EQ(steps[15].h, 1280);
    for (const OsdLayerStep& s : steps) {
        if (&s == steps + 16)
            break;
        EXPECT_EQ(s.x, 0);
        EXPECT_EQ(s.y, 0);
    }
}

TEST_F(Layers, AFadeInIsAppliedStepByStep) {
    ASSERT_TRUE(kavlon_osd_setup_layers());
    const size_t before = layerSets(2).size();
    kavlon_osd_show_osd(1, 250);
    EXPECT_TRUE(kavlon_layer_apply_next(kPanelLayer));
    EXPECT_FALSE(kavlon_osd_is_actived()) << "the first step has alpha 0";
    EXPECT_TRUE(kavlon_layer_apply_next(kPanelLayer));
    EXPECT_TRUE(kavlon_osd_is_actived()) << "shown from the second step";
    EXPECT_EQ(applyAll(kPanelLayer), 14);
    EXPECT_TRUE(osd_panel_animation().idle());

    std::vector<uint64_t> alphas = alphasSet(2);
    alphas.erase(alphas.begin(), alphas.begin() + static_cast<long>(before));
    std::vector<uint64_t> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(i * 17u);
    EXPECT_EQ(alphas, expected);
    const auto last = layerSets(2).back().fields;
    EXPECT_EQ(last.at("alpha_mode"), 2u);
    EXPECT_EQ(last.at("win_w"), 720u);
    EXPECT_EQ(last.at("enable"), 1u);
    EXPECT_TRUE(layerSets(3).size() == 2u) << "the toast layer is left alone";
}

TEST_F(Layers, AHideStopsAFade) {
    ASSERT_TRUE(kavlon_osd_setup_layers());
    kavlon_osd_show_osd(1, 250);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(kavlon_layer_apply_next(kPanelLayer));
    EXPECT_EQ(osd_panel_animation().current().alpha, 68);
    kavlon_osd_show_osd(0, 0);
    EXPECT_TRUE(kavlon_layer_apply_next(kPanelLayer));
    EXPECT_EQ(alphasSet(2).back(), 0u);
    EXPECT_FALSE(kavlon_osd_is_actived());
    EXPECT_FALSE(kavlon_layer_apply_next(kPanelLayer)) << "the fade does not go on";

    // A hide right after an immediate show: only the hide is applied.
    kavlon_osd_show_msg(1, 0);
    kavlon_osd_show_msg(0, 0);
    const size_t before = layerSets(3).size();
    EXPECT_EQ(applyAll(kToastLayer), 1);
    EXPECT_EQ(layerSets(3).size(), before + 1);
    EXPECT_EQ(alphasSet(3).back(), 0u);
}

TEST_F(Layers, OnlyLayersUpTo15AreShown) {
    ASSERT_TRUE(kavlon_osd_setup_layers());
    const size_t before = osdtest::dispCalls().size();
    kavlon_show_hlayer(16, 200, 0, 0, 720, 1280);
    kavlon_show_hlayer(-1, 200, 0, 0, 720, 1280);
    EXPECT_EQ(osdtest::dispCalls().size(), before);
    kavlon_show_hlayer(15, 200, 1, 2, 3, 4);
    const auto sets = layerSets(3);
    ASSERT_FALSE(sets.empty());
    const auto& f = sets.back().fields;
    EXPECT_EQ(f.at("layer"), 3u);
    EXPECT_EQ(f.at("alpha"), 200u);
    EXPECT_EQ(f.at("win_x"), 1u);
    EXPECT_EQ(f.at("win_h"), 4u);
}

TEST_F(Layers, AConfigurationThatCannotBeReadIsNeverWritten) {
    statora_test::FakeDisp disp;
    disp.failRequests({DISP_LAYER_GET_CONFIG});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(kavlon_osd_setup_layers());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fail to get para\n"), std::string::npos);
    for (unsigned long request : disp.requests())
        EXPECT_EQ(request, static_cast<unsigned long>(DISP_LAYER_GET_CONFIG));
    EXPECT_FALSE(disp.requests().empty());
}

TEST_F(Layers, EachLayerPassWaitsASecondMoreWhileTheScreenIsOff) {
    ASSERT_TRUE(kavlon_osd_setup_layers());
    services::SteppedClock clock;
    kavlon_osd_show_osd(1, 250);
    kavlon_layer_pass(kPanelLayer, clock);
    sandbox::writeFile("/tmp/system_suspend", "");
    kavlon_layer_pass(kPanelLayer, clock);
    sandbox::removeAll("/tmp/system_suspend");
    EXPECT_EQ(clock.sleeps(), (std::vector<int64_t>{16, 1000, 16}));
    EXPECT_EQ(osd_panel_animation().current().alpha, 17) << "one step per pass";
}

// Steps taken while new tables are published are whole steps of one table.
TEST(LayerAnimationRace, StepsAreNeverMixed) {
    LayerAnimation animation;
    std::atomic<bool> done{false};
    std::atomic<int> taken{0}, mixed{0};
    std::thread reader([&] {
        OsdLayerStep s;
        while (!done.load()) {
            if (!animation.take(&s))
                continue;
            ++taken;
            if (s.x != s.y || s.y != s.w || s.w != s.h || s.h != s.alpha)
                ++mixed;
        }
    });
    OsdLayerStep steps[kLayerSteps];
    for (int round = 1; round <= 20000; ++round) {
        const int count = 1 + round % 40;
        for (int i = 0; i < count; ++i) steps[i] = OsdLayerStep{round, round, round, round, round};
        animation.publish(steps, count);
    }
    // The last table is taken whole.
    while (!animation.idle()) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_GT(taken.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}

TEST_F(Layers, TheEngineTurnsTheToastCanvasIntoTheToastLayer) {
    ASSERT_TRUE(kavlon_osd_setup_layers());
    ASSERT_GE(tg2d_init(), 0);
    auto* canvas = static_cast<uint32_t*>(kavlon_get_layer_vaddr(kSlotToastCanvas));
    auto* layer = static_cast<uint32_t*>(kavlon_get_layer_vaddr(kSlotToastLayer));
    for (int i = 0; i < 1280 * 720; ++i) canvas[i] = 0xFF000000u | static_cast<uint32_t>(i);
    EXPECT_EQ(tg2d_rotate_90_argb8888(kavlon_get_layer_paddr(kSlotToastCanvas),
                                      kavlon_get_layer_paddr(kSlotToastLayer), 1280, 720),
              0);
    std::vector<uint32_t> expected(720 * 1280);
    rotate_90_to_mem(expected.data(), canvas, 1280, 720);
    EXPECT_EQ(memcmp(layer, expected.data(), kLayerBytes), 0);
    // Canvas pixel (x, y) is layer pixel (y, 1279 - x).
    EXPECT_EQ(layer[(1279 - 10) * 720 + 5], canvas[5 * 1280 + 10]);
    EXPECT_NE(sandbox::readFile(osdtest::kG2dLog)
                  .find("bitblt: flag 768 format 0 1280x720 clip 0,0 1280x720 colour 0x0 alpha 255 phys "
                        "0x41308000 -> "
                        "format 0 720x1280 clip 0,0 720x1280 colour 0x0 alpha 255 phys 0x40b08000"),
              std::string::npos)
        << sandbox::readFile(osdtest::kG2dLog);

    // The other requests of the engine, on two pixels of the canvas.
    canvas[0] = 0x11223344;
    canvas[1] = 0x55667788;
    EXPECT_EQ(tg2d_blit_abgr8888_argb8888(kavlon_get_layer_paddr(kSlotToastCanvas),
                                          kavlon_get_layer_paddr(kSlotToastLayer), 2, 1),
              0);
    EXPECT_EQ(layer[0], 0x11443322u);
    EXPECT_EQ(tg2d_rotate(kavlon_get_layer_paddr(kSlotToastCanvas), kavlon_get_layer_paddr(kSlotToastLayer),
                          2, 1, 0, 0, 90),
              0);
    EXPECT_EQ(layer[0], 0x11223344u);
    EXPECT_EQ(layer[1], 0x55667788u);
    EXPECT_EQ(
        tg2d_blit(kavlon_get_layer_paddr(kSlotToastCanvas), kavlon_get_layer_paddr(kSlotToastLayer), 2, 1, 0),
        0);
    EXPECT_EQ(layer[1], 0x55667788u);
}

TEST_F(Layers, WithoutAnEngineATurnFails) {
    setenv("KAVLON_G2D", "device", 1);
    testing::internal::CaptureStdout();
    EXPECT_LT(tg2d_init(), 0);
    EXPECT_EQ(tg2d_rotate_90_argb8888(0x40000000, 0x40400000, 1280, 720), -1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("G2D fd=-1\nG2D driver open failed!"), std::string::npos) << log;
    EXPECT_NE(log.find("g2d G2D_CMD_BITBLT_H fail\n"), std::string::npos) << log;
}

TEST(SoftwareTurn, DestinationRowsAreSourceColumnsFromTheRight) {
    // 3x2:  1 2 3
    //       4 5 6
    const uint32_t source[] = {1, 2, 3, 4, 5, 6};
    uint32_t turned[6] = {};
    rotate_90_to_mem(turned, source, 3, 2);
    EXPECT_EQ(std::vector<uint32_t>(turned, turned + 6), (std::vector<uint32_t>{3, 6, 2, 5, 1, 4}));
}

}  // namespace
}  // namespace veilpane
