// The 2D engine layer: back ends by name, and the fake engine's jobs on
// pictures in a fake frame buffer's memory, given by physical address.
#include "statora/g2d.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "statora/framebuffer.h"
#include "statora/g2d_fake.h"
#include "testsupport/sandbox.h"

namespace {

using statora::G2dBlit;
using statora::G2dImage;

constexpr uint64_t kPhysical = 0x40000000;

// An 8x4 32-bit fake frame buffer, mapped: 128 bytes at kPhysical.
class FakeMemory : public ::testing::Test {
protected:
    void SetUp() override {
        setenv(statora::kFrameBufferVariable, "fake:8x4x32,phys=0x40000000", 1);
        std::string error;
        fb = statora::makeFrameBuffer(&error);
        ASSERT_TRUE(fb) << error;
        ASSERT_TRUE(fb->open(true));
        pixels = static_cast<uint32_t*>(fb->map(128));
        ASSERT_NE(pixels, nullptr);
        fd = engine.open();
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        engine.close(fd);
        fb->unmap(pixels, 128);
    }

    static G2dImage picture(uint64_t address, uint32_t width, uint32_t height,
                            uint32_t format = statora::kG2dFormatArgb8888) {
        G2dImage image{};
        image.format = format;
        image.width = width;
        image.height = height;
        image.clip = {0, 0, width, height};
        image.alpha = 255;
        statora::g2dSetPhysical(&image, address);
        return image;
    }
    int blit(uint32_t flag, const G2dImage& src, const G2dImage& dst) {
        G2dBlit record{};
        record.flag = flag;
        record.src = src;
        record.dst = dst;
        return engine.command(fd, statora::kG2dCmdBitbltH, &record);
    }
    // The 4x2 source in the first 32 bytes: 0x0, 0x1, ... row by row.
    void fillSource() {
        for (uint32_t i = 0; i < 8; ++i) pixels[i] = i;
    }
    std::vector<uint32_t> destination(size_t count) const { return {pixels + 8, pixels + 8 + count}; }

    std::unique_ptr<statora::FrameBuffer> fb;
    uint32_t* pixels = nullptr;
    statora::FakeG2dDevice engine{"/tmp/g2d.log"};
    int fd = -1;
};

TEST_F(FakeMemory, TurnsAndCopiesAsTheFlagSays) {
    // Source 4x2:   0 1 2 3
    //               4 5 6 7
    struct Case {
        uint32_t flag;
        uint32_t width, height;  // of the destination
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {statora::kG2dBlitNone, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {statora::kG2dBlitRotate90, 2, 4, {4, 0, 5, 1, 6, 2, 7, 3}},
        {statora::kG2dBlitRotate180, 4, 2, {7, 6, 5, 4, 3, 2, 1, 0}},
        // A quarter turn counter-clockwise: row r is source column 3 - r.
        {statora::kG2dBlitRotate270, 2, 4, {3, 7, 2, 6, 1, 5, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        fillSource();
        for (int i = 8; i < 32; ++i) pixels[i] = 0xdeadbeef;
        EXPECT_EQ(blit(c.flag, picture(kPhysical, 4, 2), picture(kPhysical + 32, c.width, c.height)), 0);
        EXPECT_EQ(destination(8), c.expected);
        EXPECT_EQ(pixels[16], 0xdeadbeefu) << "nothing written past the destination";
    }
    ASSERT_EQ(engine.commands.size(), 4u);
    EXPECT_EQ(engine.commands[3].blit.blit.flag, statora::kG2dBlitRotate270);
    EXPECT_EQ(statora::g2dPhysical(engine.commands[3].blit.blit.dst), kPhysical + 32);
    EXPECT_NE(sandbox::readFile("/tmp/g2d.log")
                  .find("bitblt: flag 768 format 0 4x2 clip 0,0 4x2 colour 0x0 alpha 255 phys 0x40000000 -> "
                        "format 0 2x4 clip 0,0 2x4 colour 0x0 alpha 255 phys 0x40000020\n"),
              std::string::npos);
}

TEST_F(FakeMemory, ConvertsBetweenRedFirstAndBlueFirst) {
    pixels[0] = 0x11223344;
    EXPECT_EQ(blit(statora::kG2dBlitNone, picture(kPhysical, 1, 1, statora::kG2dFormatAbgr8888),
                   picture(kPhysical + 32, 1, 1, statora::kG2dFormatArgb8888)),
              0);
    EXPECT_EQ(pixels[8], 0x11443322u);
}

TEST_F(FakeMemory, RefusesWhatItCannotDo) {
    fillSource();
    G2dImage clipped = picture(kPhysical, 4, 2);
    clipped.clip.w = 3;
    struct Case {
        const char* what;
        uint32_t flag;
        G2dImage src, dst;
    };
    const Case cases[] = {
        {"outside the mapping", statora::kG2dBlitNone, picture(kPhysical, 4, 2),
         picture(kPhysical + 112, 4, 2)},
        {"not mapped at all", statora::kG2dBlitNone, picture(0x1000, 4, 2), picture(kPhysical + 32, 4, 2)},
        {"sizes that do not match the turn", statora::kG2dBlitRotate270, picture(kPhysical, 4, 2),
         picture(kPhysical + 32, 4, 2)},
        {"an unknown flag", 0x500, picture(kPhysical, 4, 2), picture(kPhysical + 32, 4, 2)},
        {"a 16-bit format", statora::kG2dBlitNone, picture(kPhysical, 4, 2, 7),
         picture(kPhysical + 32, 4, 2, 7)},
        {"a part of the picture", statora::kG2dBlitNone, clipped, picture(kPhysical + 32, 4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 8; i < 32; ++i) pixels[i] = 0xdeadbeef;
        EXPECT_EQ(blit(c.flag, c.src, c.dst), -1);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(destination(8), std::vector<uint32_t>(8, 0xdeadbeef));
    }
    const std::string log = sandbox::readFile("/tmp/g2d.log");
    EXPECT_NE(log.find("bad picture address\n"), std::string::npos);
    EXPECT_NE(log.find("unsupported job\n"), std::string::npos);
}

TEST(G2dBackEnd, ChosenByName) {
    setenv(statora::kG2dVariable, "fake", 1);
    std::string error;
    auto engine = statora::makeG2dDevice(&error);
    EXPECT_TRUE(dynamic_cast<statora::FakeG2dDevice*>(engine.get()));

    setenv(statora::kG2dVariable, "blitter", 1);
    EXPECT_FALSE(statora::makeG2dDevice(&error));
    EXPECT_EQ(error, "KAVLON_G2D: unknown back end \"blitter\" (known: device, fake)");

    unsetenv(statora::kG2dVariable);
    engine = statora::makeG2dDevice(&error);
    ASSERT_TRUE(engine);
    EXPECT_LT(engine->open(), 0);  // no engine on this host
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
