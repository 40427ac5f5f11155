#include "options.h"

#include "hwtest/captured_run.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Parsed {
    int status;
    gpuspin::RunContext ctx;
    std::string out, err;
};

Parsed parse(std::vector<std::string> args, gpuspin::RunContext ctx = {}) {
    hwtest::CapturedRun run = hwtest::captureRun(
        "gpuspin", args, [&](int argc, char** argv) { return gpuspin::parseOptions(argc, argv, &ctx); });
    return {run.status, ctx, run.out, run.err};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(GpuspinOptions, Table) {
    using Ctx = const gpuspin::RunContext&;
    struct Case {
        std::vector<std::string> args;
        int status;  // -1: the program goes on
        std::function<void(Ctx)> check;
        std::string out;      // all of standard output, unless usage is printed
        std::string errPart;  // part of standard error
    };
    const Case cases[] = {
        {{},
         -1,
         [](Ctx c) {
             EXPECT_EQ(c.depth, 32);
             EXPECT_EQ(c.fsaa, 4);
             EXPECT_EQ(c.boxWidth, 32u);
             EXPECT_EQ(c.boxHeight, 32u);
             EXPECT_EQ(c.triScale, 2.0f);
             EXPECT_TRUE(c.endless);
             EXPECT_EQ(c.fpsPeriod, 10u);
             EXPECT_EQ(c.warmupFrames, 2);
             EXPECT_FALSE(c.quads || c.vbo || c.swapOnly);
             EXPECT_EQ(c.fragmentShader, 0);
             EXPECT_EQ(c.vertexShader, 0);
         },
         "",
         ""},
        {{"--width", "800", "--height", "-5"},
         -1,
         [](Ctx c) {
             EXPECT_EQ(c.windowWidth, 800u);
             EXPECT_EQ(c.windowHeight, 0u);
             EXPECT_TRUE(c.widthGiven && c.heightGiven);
         },
         "",
         ""},
        {{"--width", "99999999999"}, -1, [](Ctx c) { EXPECT_EQ(c.windowWidth, unsigned(INT_MAX)); }, "", ""},
        {{"--depth", "16", "--fsaa", "0"},
         -1,
         [](Ctx c) {
             EXPECT_EQ(c.depth, 16);
             EXPECT_EQ(c.fsaa, 0);
         },
         "",
         ""},
        {{"--fsaa", "16"}, -1, [](Ctx c) { EXPECT_EQ(c.fsaa, 16); }, "", ""},
        {{"--box_width", "-3", "--box_height", "7"},
         -1,
         [](Ctx c) {
             EXPECT_EQ(c.boxWidth, 0u);
             EXPECT_EQ(c.boxHeight, 7u);
         },
         "",
         ""},
        {{"--tri_scale", "1.5"}, -1, [](Ctx c) { EXPECT_EQ(c.triScale, 1.5f); }, "", ""},
        {{"--tri_scale", "-2"}, -1, [](Ctx c) { EXPECT_EQ(c.triScale, 0.0f); }, "", ""},
        {{"--maxframe", "5"},
         -1,
         [](Ctx c) {
             EXPECT_FALSE(c.endless);
             EXPECT_EQ(c.maxFrames, 5u);
         },
         "Quit after 5 frames\n",
         ""},
        {{"--maxframe", "-1"}, -1, [](Ctx c) { EXPECT_EQ(c.maxFrames, 0u); }, "Quit after 0 frames\n", ""},
        {{"--fpsevery", "0"},
         -1,
         [](Ctx c) { EXPECT_EQ(c.fpsPeriod, 0u); },
         "FPS report every 0 frames\n",
         ""},
        {{"--quads", "--vbo", "--swaponly"},
         -1,
         [](Ctx c) { EXPECT_TRUE(c.quads && c.vbo && c.swapOnly); },
         "Scene will be drawn as QUADS!\nVBOs will be used!\nTriangles will not be drawn!\n",
         ""},
        {{"--fshader=2", "--vshader=1"},
         -1,
         [](Ctx c) {
             EXPECT_EQ(c.fragmentShader, 2);
             EXPECT_EQ(c.vertexShader, 1);
         },
         "",
         ""},
        {{"--depth", "24"}, 1, nullptr, "", "wrong value for --depth\nUsage: gpuspin\n"},
        {{"--fsaa", "2"}, 1, nullptr, "", "wrong value for --fsaa\nUsage: gpuspin\n"},
        {{"--width"}, 1, nullptr, "", "Usage: gpuspin\n"},
        {{"--quads", "--maxframe"}, 1, nullptr, "Scene will be drawn as QUADS!\n", "Usage: gpuspin\n"},
        {{"--bogus", "--vbo"}, 0, nullptr, "", "Unknown argument: --bogus\nUsage: gpuspin\n"},
        {{"--fshader"}, 0, nullptr, "", "Unknown argument: --fshader\n"},
        {{"--help", "--vbo"}, 0, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, c.status);
        if (c.check)
            c.check(p.ctx);
        if (c.args.empty() || c.args[0] != "--help") {
            EXPECT_EQ(p.out, c.out);
        }
        if (c.errPart.empty()) {
            EXPECT_EQ(p.err, "");
        } else {
            EXPECT_TRUE(has(p.err, c.errPart)) << p.err;
        }
        if (c.status == 1) {
            EXPECT_TRUE(has(p.err, "\t[--help]            - Show this help\n")) << "the whole usage text";
        }
    }
}

TEST(GpuspinOptions, UsageShowsTheCurrentDefaults) {
    gpuspin::RunContext ctx;
    ctx.windowWidth = 1280;
    ctx.windowHeight = 720;
    Parsed p = parse({"--help"}, ctx);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out,
              "Usage: gpuspin\n"
              "\t[--width n]         - Set the screen width (default 1280)\n"
              "\t[--height n]        - Set the screen height (default 720)\n"
              "\t[--depth n]         - Set the screen depth (16 | 32) (default 32)\n"
              "\t[--box_width n]     - Set the box width (default 32)\n"
              "\t[--box_height n]    - Set the box height (default 32)\n"
              "\t[--tri_scale n]     - Set the triangle scale-factor (default 2)\n"
              "\t[--fsaa n]          - Set number of samples for anti-aliasing (0|4|16) (default 4)\n"
              "\t[--maxframe n]      - Quit after n frames (Endless by default)\n"
              "\t[--fpsevery n]      - Report FPS every n frames (default 10)\n"
              "\t[--quads]           - Draw scene using many quads instead of few tristrips (tristrips by "
              "default)\n"
              "\t[--vbo]             - Use VBO's for all data (client arrays by default)\n"
              "\t[--swaponly]        - Don't send any primitives - just swap (default draws primitives)\n"
              "\t[--fshader=x]       - Set fragmentshader to be used (default 0)\n"
              "\t[--vshader=x]       - Set vertexshader to be used (default 0)\n"
              "\t[--help]            - Show this help\n");
    // Options before --help change the defaults it shows.
    p = parse({"--depth", "16", "--help"}, ctx);
    EXPECT_TRUE(has(p.out, "(16 | 32) (default 16)\n")) << p.out;
}

TEST(GpuspinOptions, RefusedValues) {
    struct Case {
        const char* name;
        std::function<void(gpuspin::RunContext*)> set;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"the defaults", [](gpuspin::RunContext*) {}, ""},
        {"no frame buffer, no size", [](gpuspin::RunContext* c) { c->sizeFromFrameBuffer = false; },
         "No screen size: without /dev/fb0 give both --width and --height\n"},
        {"no frame buffer, a width only",
         [](gpuspin::RunContext* c) {
             c->sizeFromFrameBuffer = false;
             c->widthGiven = true;
         },
         "No screen size"},
        {"no frame buffer, both given",
         [](gpuspin::RunContext* c) {
             c->sizeFromFrameBuffer = false;
             c->widthGiven = c->heightGiven = true;
         },
         ""},
        {"odd box width", [](gpuspin::RunContext* c) { c->boxWidth = 3; }, "Invalid box width 3"},
        {"box width 0", [](gpuspin::RunContext* c) { c->boxWidth = 0; }, "Invalid box width 0"},
        {"box width 258", [](gpuspin::RunContext* c) { c->boxWidth = 258; }, "Invalid box width 258"},
        {"box width 256", [](gpuspin::RunContext* c) { c->boxWidth = 256; }, ""},
        {"box height 0", [](gpuspin::RunContext* c) { c->boxHeight = 0; }, "Invalid box height 0"},
        {"65536 vertices",
         [](gpuspin::RunContext* c) {
             c->boxWidth = 2;
             c->boxHeight = 32768;
         },
         ""},
        {"more than 65536 vertices",
         [](gpuspin::RunContext* c) {
             c->boxWidth = 256;
             c->boxHeight = 257;
         },
         "Invalid box size 256x257: a box has at most 65536 vertices\n"},
        {"scale 1", [](gpuspin::RunContext* c) { c->triScale = 1.0f; }, ""},
        {"scale below 1", [](gpuspin::RunContext* c) { c->triScale = 0.99f; }, "Invalid triangle scale 0.99"},
        {"scale 0", [](gpuspin::RunContext* c) { c->triScale = 0.0f; }, "Invalid triangle scale 0"},
        {"scale not a number", [](gpuspin::RunContext* c) { c->triScale = NAN; }, "Invalid triangle scale"},
        {"scale infinite", [](gpuspin::RunContext* c) { c->triScale = INFINITY; }, "Invalid triangle scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpuspin::RunContext ctx;
        ctx.sizeFromFrameBuffer = true;
        c.set(&ctx);
        testing::internal::CaptureStderr();
        const bool accepted = gpuspin::checkOptions(ctx);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(accepted, *c.message == '\0');
        EXPECT_TRUE(has(err, c.message)) << err;
        if (accepted) {
            EXPECT_EQ(err, "");
        }
    }
}

}  // namespace
