#include "geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "options.h"

namespace {

TEST(BoxGeometry, SmallBoxes) {
    struct Case {
        unsigned w, h;
        std::vector<GLushort> indices;
    };
    const Case cases[] = {
        {2, 1, {1, 0, 1, 1}},
        {2, 2, {2, 0, 3, 1, 2, 0, 2, 2}},
        {2, 3, {3, 0, 4, 1, 5, 2, 4, 1, 3, 0, 3, 3}},
        {4, 2, {2, 0, 3, 1, 2, 0, 2, 2, 4, 2, 5, 3, 4, 2, 4, 4, 6, 4, 7, 5, 6, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        gpuspin::BoxGeometry box;
        std::string why;
        ASSERT_TRUE(gpuspin::buildBox(c.w, c.h, &box, &why)) << why;
        EXPECT_EQ(box.indices, c.indices);
        ASSERT_EQ(box.vertices.size(), 3u * c.w * c.h);
        ASSERT_EQ(box.normals.size(), 3u * c.w * c.h);
        for (unsigned i = 0; i < c.w; ++i)
            for (unsigned r = 0; r < c.h; ++r) {
                const unsigned v = i * c.h + r;
                EXPECT_EQ(box.vertices[3 * v], static_cast<GLfixed>(i << 16));
                EXPECT_EQ(box.vertices[3 * v + 1], static_cast<GLfixed>(r << 16));
                EXPECT_EQ(box.vertices[3 * v + 2], 0);
                EXPECT_EQ(box.normals[3 * v], 0);
                EXPECT_EQ(box.normals[3 * v + 1], 0);
                EXPECT_EQ(box.normals[3 * v + 2], 1 << 16);
            }
    }
}

// Across sizes: the count, every vertex used, and each column pair's strip
// ending on the degenerate join into the next.
TEST(BoxGeometry, CountsAndCoverageAcrossSizes) {
    for (unsigned w : {2u, 4u, 32u, 256u}) {
        for (unsigned h : {1u, 2u, 31u, 32u, 256u}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            gpuspin::BoxGeometry box;
            std::string why;
            ASSERT_TRUE(gpuspin::buildBox(w, h, &box, &why)) << why;
            ASSERT_EQ(box.indices.size(), 4ul * h * (w - 1));
            EXPECT_EQ(std::set<GLushort>(box.indices.begin(), box.indices.end()).size(), w * h);
            for (unsigned i = 0; i + 1 < w; ++i) {
                const size_t end = 4ul * h * (i + 1);
                EXPECT_EQ(box.indices[end - 1], (i + 1) * h);
                EXPECT_EQ(box.indices[end - 2], (i + 1) * h);
            }
        }
    }
    EXPECT_EQ(gpuspin::boxIndexCount(32, 32) / 31, 128u) << "indices per column pair by default";
}

TEST(BoxGeometry, RefusedSizes) {
    const unsigned sizes[][2] = {{3, 4}, {0, 4}, {258, 4}, {4, 0}, {256, 257}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
        gpuspin::BoxGeometry box;
        std::string why;
        EXPECT_FALSE(gpuspin::buildBox(s[0], s[1], &box, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(BoxCounts, AcrossSizesAndScales) {
    struct Case {
        unsigned width, height, boxW, boxH;
        float scale;
        unsigned across, down;
    };
    const Case cases[] = {
        {1280, 720, 32, 32, 2.0f, 20, 11},  // the defaults: 31 x 31 grid steps of 2 pixels
        {720, 1280, 32, 32, 2.0f, 11, 20}, {1280, 720, 32, 32, 1.0f, 40, 22},
        {1280, 720, 2, 1, 1.0f, 640, 720}, {1280, 720, 256, 32, 2.0f, 2, 11},
        {1280, 720, 32, 32, 1.5f, 26, 15}, {1280, 720, 32, 32, 100.0f, 0, 0},
        {64, 32, 4, 4, 2.0f, 8, 4},        {0, 0, 32, 32, 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " box " << c.boxW << "x" << c.boxH
                                        << " scale " << c.scale);
        gpuspin::RunContext ctx;
        ctx.windowWidth = c.width;
        ctx.windowHeight = c.height;
        ctx.boxWidth = c.boxW;
        ctx.boxHeight = c.boxH;
        ctx.triScale = c.scale;
        gpuspin::countBoxes(&ctx);
        EXPECT_EQ(ctx.boxesAcross, c.across);
        EXPECT_EQ(ctx.boxesDown, c.down);
        EXPECT_LE(ctx.boxesAcross * c.boxW, c.width);
        EXPECT_LE(ctx.boxesDown * c.boxH, c.height);
    }
}

}  // namespace
