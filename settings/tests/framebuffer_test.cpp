#include "statora/framebuffer.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "testsupport/sandbox.h"

namespace {

std::unique_ptr<statora::FrameBuffer> frameBuffer(const std::string& choice, std::string* error = nullptr) {
    setenv(statora::kFrameBufferVariable, choice.c_str(), 1);
    std::string why;
    auto fb = statora::makeFrameBuffer(&why);
    if (error)
        *error = why;
    return fb;
}

TEST(FrameBufferChoice, FakeDescriptions) {
    struct Case {
        const char* value;
        bool made;
        const char* reason;  // part of the error when it is not made
    };
    const Case cases[] = {
        {"fake:720x1280x16", true, ""},
        {"fake:1280x720x32,mem=7372800,yoffset=720,file=/tmp/fb,pans=/tmp/pans,panfail", true, ""},
        {"fake:1280x720x32,phys=0x40000000", true, ""},
        {"fake:1280x720x32,phys=4000000g", false, "phys=4000000g"},
        {"fake:1280x720x32,phys=0x", false, "phys=0x"},
        {"fake:720x1280x24", false, "16 or 32 bits"},
        {"fake:0x1280x16", false, "above 0"},
        {"fake:720x1280", false, "WIDTHxHEIGHTxBPP"},
        {"fake:", false, "WIDTHxHEIGHTxBPP"},
        {"fake:720x1280x16,mem=0", false, "mem=0"},
        {"fake:720x1280x16,mem=lots", false, "mem=lots"},
        {"fake:720x1280x16,panfail=1", false, "panfail=1"},
        {"fake:720x1280x16,colour=red", false, "colour=red"},
        {"simulated", false, "unknown back end \"simulated\" (known: device, fake)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        auto fb = frameBuffer(c.value, &error);
        EXPECT_EQ(fb != nullptr, c.made) << error;
        if (!c.made) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(error.rfind("KAVLON_FB: ", 0), 0u) << error;
        }
    }
}

TEST(DeviceFrameBuffer, FailsWhereThereIsNoDevice) {
    for (const char* choice : {"", "device"}) {
        SCOPED_TRACE(choice);
        auto fb = frameBuffer(choice);
        ASSERT_TRUE(fb);
        EXPECT_FALSE(fb->open(true));
        EXPECT_EQ(errno, ENOENT);
        fb_var_screeninfo info{};
        EXPECT_FALSE(fb->variableInfo(&info));
        EXPECT_FALSE(fb->pan(info));
        EXPECT_EQ(fb->map(4096), nullptr);
        EXPECT_EQ(errno, EBADF);
    }
}

TEST(FakeFrameBuffer, ScreenInformationAndMemory) {
    sandbox::writeFile("/tmp/fb", std::string(100, '\xab'));
    auto fb = frameBuffer("fake:720x1280x16,file=/tmp/fb,yoffset=0");
    ASSERT_TRUE(fb);
    fb_var_screeninfo info{};
    EXPECT_FALSE(fb->variableInfo(&info)) << "answers before it is opened";
    ASSERT_TRUE(fb->open(true));
    ASSERT_TRUE(fb->variableInfo(&info));
    EXPECT_EQ(info.xres, 720u);
    EXPECT_EQ(info.yres, 1280u);
    EXPECT_EQ(info.yres_virtual, 1280u);
    EXPECT_EQ(info.bits_per_pixel, 16u);
    EXPECT_EQ(info.red.offset, 11u);
    size_t length = 0;
    ASSERT_TRUE(fb->memoryLength(&length));
    EXPECT_EQ(length, 720u * 1280 * 2);

    // The memory is the file, sized to the frame buffer, its start kept.
    auto* pixels = static_cast<unsigned char*>(fb->map(length));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[99], 0xab);
    EXPECT_EQ(pixels[100], 0);
    memset(pixels, 0x11, 4);
    fb->unmap(pixels, length);
    fb->close();
    EXPECT_FALSE(fb->isOpen());
    std::string stored = sandbox::readFile("/tmp/fb");
    EXPECT_EQ(stored.size(), length);
    EXPECT_EQ(stored.substr(0, 5), "\x11\x11\x11\x11\xab");
}

TEST(FakeFrameBuffer, PansAreRecordedAndCanFail) {
    struct Case {
        const char* options;
        unsigned yoffset;
        bool done;
    };
    const Case cases[] = {
        {"", 0, true},
        {",mem=3686400", 1280, true},  // the second screen of a double buffer
        {"", 1280, false},             // beyond the memory
        {",mem=3686400", 1281, false},
        {",panfail", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " yoffset " + std::to_string(c.yoffset));
        sandbox::removeAll("/tmp/pans");
        auto fb = frameBuffer(std::string("fake:720x1280x16,pans=/tmp/pans") + c.options);
        ASSERT_TRUE(fb);
        fb_var_screeninfo info{};
        ASSERT_TRUE(fb->open(true));
        ASSERT_TRUE(fb->variableInfo(&info));
        info.yoffset = c.yoffset;
        EXPECT_EQ(fb->pan(info), c.done);
        if (!c.done) {
            EXPECT_EQ(errno, EINVAL);
        }
        ASSERT_TRUE(fb->variableInfo(&info));
        EXPECT_EQ(info.yoffset, c.done ? c.yoffset : 0u);
        EXPECT_EQ(sandbox::readFile("/tmp/pans"),
                  "pan 0 " + std::to_string(c.yoffset) + (c.done ? " done\n" : " failed\n"));
    }
}

TEST(FakeFrameBuffer, PhysicalStartTranslatesToTheMapping) {
    auto fb = frameBuffer("fake:4x4x32,phys=0x40000000");
    ASSERT_TRUE(fb);
    ASSERT_TRUE(fb->open(true));
    fb_fix_screeninfo fix{};
    ASSERT_TRUE(fb->fixedInfo(&fix));
    EXPECT_EQ(fix.smem_start, 0x40000000u);
    EXPECT_EQ(fix.smem_len, 64u);
    EXPECT_EQ(fix.line_length, 16u);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000000, 4), nullptr) << "nothing is mapped yet";

    auto* pixels = static_cast<unsigned char*>(fb->map(64));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000000, 64), pixels);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000010, 48), pixels + 16);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000040, 0), pixels + 64);
    // Ranges that leave the mapping.
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000010, 49), nullptr);
    EXPECT_EQ(statora::fakePhysicalMemory(0x3fffffff, 2), nullptr);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000041, 0), nullptr);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000001, SIZE_MAX), nullptr);
    fb->unmap(pixels, 64);
    EXPECT_EQ(statora::fakePhysicalMemory(0x40000000, 4), nullptr);

    // The default start.
    fb = frameBuffer("fake:4x4x32");
    ASSERT_TRUE(fb && fb->open(true) && fb->fixedInfo(&fix));
    EXPECT_EQ(fix.smem_start, statora::kFakeFrameBufferPhysical);
}

TEST(FakeFrameBuffer, MemoryFileWithoutAPath) {
    auto fb = frameBuffer("fake:4x2x32");
    ASSERT_TRUE(fb);
    ASSERT_TRUE(fb->open(false));
    size_t length = 0;
    ASSERT_TRUE(fb->memoryLength(&length));
    ASSERT_EQ(length, 32u);
    auto* pixels = static_cast<uint32_t*>(fb->map(length));
    ASSERT_NE(pixels, nullptr);
    pixels[7] = 0x12345678;
    fb->unmap(pixels, length);
    // A second mapping sees the same memory.
    pixels = static_cast<uint32_t*>(fb->map(length));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[7], 0x12345678u);
    fb->unmap(pixels, length);
}

}  // namespace
