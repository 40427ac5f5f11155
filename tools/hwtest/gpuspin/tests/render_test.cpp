// gpuspin drawing for real on software GLES through Mesa's surfaceless
// platform.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <string>
#include <vector>

#include "egl_platform.h"
#include "egl_session.h"
#include "gpuspin.h"
#include "hwtest/captured_run.h"
#include "statora/framebuffer.h"
#include "testsupport/sandbox.h"

namespace {

using Rgba = std::array<int, 4>;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // bottom row first, as GL reads them
    Rgba at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool operator==(const Picture&) const = default;
};

struct Outcome : hwtest::CapturedRun {
    unsigned long swaps = 0;
    Picture picture;
};

class Gpuspin : public ::testing::Test {
protected:
    void SetUp() override {
        // Mesa's shader cache writes under the home folder.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("LP_NUM_THREADS", "2", 1);
        setenv(gpuspin::kEglVariable, "surfaceless", 1);
        unsetenv(statora::kFrameBufferVariable);
    }

    // Runs gpuspin with `args` in this process, on a stepped clock of a
    // quarter second a call; the picture is read back after the last frame.
    Outcome run(const std::vector<std::string>& args) {
        Outcome o;
        std::string error;
        auto platform = gpuspin::eglPlatform(&error);
        const unsigned long swapsBefore = platform ? platform->swaps() : 0;
        double t = 0;
        gpuspin::Hooks hooks;
        hooks.clock = [&] { return t += 0.25; };
        hooks.afterFrames = [&](const gpuspin::RunContext& ctx) {
            o.picture.width = static_cast<int>(ctx.windowWidth);
            o.picture.height = static_cast<int>(ctx.windowHeight);
            o.picture.pixels.resize(static_cast<size_t>(ctx.windowWidth) * ctx.windowHeight * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, o.picture.width, o.picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         o.picture.pixels.data());
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        };
        static_cast<hwtest::CapturedRun&>(o) = hwtest::captureRun(
            "gpuspin", args, [&](int argc, char** argv) { return gpuspin::run(argc, argv, hooks); });
        if (platform)
            o.swaps = platform->swaps() - swapsBefore;
        return o;
    }

    // A 64x32 viewport of 8 x 4 boxes of 4 x 4 vertices, 2 pixels a grid
    // step: box (j, k) covers the pixels 8j .. 8j + 5 and 8k .. 8k + 5.
    Outcome small(std::vector<std::string> more) {
        std::vector<std::string> args = {"--width",      "64", "--height", "32", "--box_width", "4",
                                         "--box_height", "4",  "--fsaa",   "0",  "--maxframe",  "0"};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    }
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const Rgba kClear = {255, 0, 0, 0};

TEST_F(Gpuspin, ConfigMatchOnThisHost) {
    struct Case {
        const char* depth;
        const char* fsaa;
        int status;
        std::string walk;  // the lines of the configuration that matched
    };
    const Case cases[] = {
        {"32", "4", 0, "red OK: 8 \ngreen OK: 8 \nblue OK: 8 \nalpha OK: 8 \nfsaa OK: 4 \n"},
        {"32", "0", 0, "red OK: 8 \ngreen OK: 8 \nblue OK: 8 \nalpha OK: 8 \nfsaa OK: 0 \n"},
        {"16", "0", 0, "red OK: 5 \ngreen OK: 6 \nblue OK: 5 \nalpha OK: 0 \nfsaa OK: 0 \n"},
        {"16", "4", 0, "red OK: 5 \ngreen OK: 6 \nblue OK: 5 \nalpha OK: 0 \nfsaa OK: 4 \n"},
        {"32", "16", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.depth) + " bits, " + c.fsaa + " samples");
        Outcome o = small({"--depth", c.depth, "--fsaa", c.fsaa});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_TRUE(has(o.out, "initializing EGL...\n\nEGL INFO\nVersion: 1.")) << o.out;
        EXPECT_TRUE(has(o.out, "Vendor: Mesa Project\n")) << o.out;
        if (c.status == 0) {
            EXPECT_TRUE(has(o.out, c.walk)) << o.out;
            EXPECT_TRUE(has(o.out,
                            "Setting up vertex shader 0... Succesfully\n"
                            "Setting up fragment shader 0... Succesfully\n"))
                << o.out;
            EXPECT_EQ(o.err, "Failed to open /dev/fb0\n");
            // The box interior is white, even with multisampling.
            EXPECT_EQ(o.picture.at(3, 3), (Rgba{255, 255, 255, 255}));
            EXPECT_EQ(o.picture.at(7, 3), (Rgba{255, 0, 0, c.depth[0] == '3' ? 0 : 255}));
        } else {
            EXPECT_EQ(o.err, "Failed to open /dev/fb0\nline 580: no matching config found\n");
            EXPECT_EQ(o.swaps, 0u);
        }
    }
}

// The warm-up frames count from -2: --maxframe n swaps n + 2 times.
TEST_F(Gpuspin, SwapsForMaxFrames) {
    for (auto [frames, swaps] : {std::pair{"0", 2ul}, {"1", 3ul}, {"5", 7ul}, {"12", 14ul}}) {
        SCOPED_TRACE(frames);
        Outcome o = small({"--maxframe", frames});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.swaps, swaps);
        EXPECT_TRUE(has(o.out, std::string("Quit after ") + frames + " frames\n")) << o.out;
    }
}

// One line per period, on a clock a quarter second further at each read;
// --fpsevery 0 never starts a new period.
TEST_F(Gpuspin, MeasuringPeriods) {
    struct Case {
        const char* every;
        const char* frames;
        int lines;
        const char* line;
    };
    const Case cases[] = {
        {"10", "25", 2, "10 frames in 0.250 seconds = 40.00 FPS\n"},
        {"1", "3", 3, "1 frames in 0.250 seconds = 4.00 FPS\n"},
        {"5", "4", 0, ""},
        {"0", "25", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("every ") + c.every + ", " + c.frames + " frames");
        Outcome o = small({"--fpsevery", c.every, "--maxframe", c.frames});
        EXPECT_EQ(o.status, 0) << o.err;
        int lines = 0;
        for (size_t at = 0; (at = o.out.find(" FPS\n", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, c.lines) << o.out;
        if (c.lines) {
            EXPECT_TRUE(has(o.out, c.line)) << o.out;
        }
    }
}

// Box pixels and clear-colour pixels for each fragment shader.
TEST_F(Gpuspin, PixelsForEachFragmentShader) {
    {
        Outcome o = small({"--fshader=0"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.picture.at(3, 3), (Rgba{255, 255, 255, 255}));    // inside box (0, 0)
        EXPECT_EQ(o.picture.at(60, 28), (Rgba{255, 255, 255, 255}));  // inside box (7, 3)
        EXPECT_EQ(o.picture.at(7, 3), kClear);                        // between boxes
        EXPECT_EQ(o.picture.at(3, 31), kClear);                       // above the top row
    }
    {
        Outcome o = small({"--fshader=1"});
        ASSERT_EQ(o.status, 0) << o.err;
        const Rgba colour = o.picture.at(3, 3);
        EXPECT_NEAR(colour[0], 77, 1);
        EXPECT_EQ(colour[1], 0);
        EXPECT_NEAR(colour[2], 128, 1);
        EXPECT_EQ(colour[3], 255);
        EXPECT_EQ(o.picture.at(60, 28), colour);
        EXPECT_EQ(o.picture.at(7, 3), kClear);
    }
    {
        // The light at (50, 50) falls on the boxes of the top right; the
        // bottom-left box faces away from it.
        Outcome o = small({"--fshader=2", "--vshader=1"});
        ASSERT_EQ(o.status, 0) << o.err;
        const Rgba lit = o.picture.at(60, 28);
        EXPECT_EQ(lit[0], lit[1]);
        EXPECT_EQ(lit[1], lit[2]);
        EXPECT_EQ(lit[2], lit[3]);
        EXPECT_GT(lit[0], 40);
        EXPECT_LT(lit[0], 103);  // at most 0.5 x 0.8 of full
        EXPECT_EQ(o.picture.at(3, 3), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(o.picture.at(7, 3), kClear);
    }
}

// Client arrays, buffer objects, long strips and 4-index quads all draw the
// same picture; swapping only leaves the clear colour.
TEST_F(Gpuspin, DrawingModes) {
    Outcome strips = small({});
    ASSERT_EQ(strips.status, 0) << strips.err;
    int box = 0;
    for (size_t i = 0; i < strips.picture.pixels.size(); i += 4) box += strips.picture.pixels[i + 1] == 255;
    EXPECT_EQ(box, 8 * 4 * 6 * 6) << "every box 6 x 6 pixels, every one drawn";
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--vbo"}, {"--quads"}, {"--quads", "--vbo"}, {"--vshader=1"}}) {
        SCOPED_TRACE(mode[0] + (mode.size() > 1 ? " " + mode[1] : ""));
        Outcome o = small(mode);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "Failed to open /dev/fb0\n");
        EXPECT_TRUE(o.picture == strips.picture);
    }
    Outcome swapOnly = small({"--swaponly"});
    ASSERT_EQ(swapOnly.status, 0) << swapOnly.err;
    EXPECT_TRUE(has(swapOnly.out, "Triangles will not be drawn!\n"));
    EXPECT_EQ(swapOnly.swaps, 2u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(swapOnly.picture.at(x, y), kClear) << x << "," << y;
}

TEST_F(Gpuspin, ShaderChoices) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--fshader=3"}, "Invalid fragment shader 3\n"},
        {{"--fshader=-1"}, "Invalid fragment shader -1\n"},
        {{"--vshader=2"}, "Invalid vertex shader 2 \n"},
        {{"--vshader=-1"}, "Invalid vertex shader -1 \n"},
        // The light's colour comes from vertex shader 1 only.
        {{"--fshader=2", "--vshader=0"}, "Critical Error: Unable to link program - reason:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Outcome o = small(c.args);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.out + o.err, c.message)) << o.out << o.err;
        EXPECT_EQ(o.swaps, 0u);
    }
}

// Without a readable frame buffer the size must come from the options; with
// one it is the default.
TEST_F(Gpuspin, ScreenSize) {
    Outcome o = run({"--maxframe", "0"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "Failed to open /dev/fb0\nNo screen size: without /dev/fb0 give both --width and --height\n");
    o = run({"--maxframe", "0", "--width", "64"});
    EXPECT_EQ(o.status, 1);

    setenv(statora::kFrameBufferVariable, "fake:96x48x32", 1);
    o = run({"--maxframe", "0", "--fsaa", "0", "--box_width", "4", "--box_height", "4"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.picture.width, 96);
    EXPECT_EQ(o.picture.height, 48);
    EXPECT_EQ(o.picture.at(3, 3), (Rgba{255, 255, 255, 255}));
    o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(has(o.out, "(default 96)\n\t[--height n]        - Set the screen height (default 48)\n"))
        << o.out;
}

TEST_F(Gpuspin, RefusedBoxesEndBeforeEgl) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--box_width", "5"},
                                                 {"--box_height", "0"},
                                                 {"--tri_scale", "0.5"},
                                                 {"--box_width", "256", "--box_height", "300"}}) {
        SCOPED_TRACE(args[0]);
        Outcome o = small(args);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(has(o.err, "Invalid ")) << o.err;
        EXPECT_FALSE(has(o.out, "initializing EGL")) << o.out;
    }
}

// The device's set-up fails on this host where it would on a device without
// the GPU kit: the default display does not initialise, and a window surface
// needs a native window.
TEST_F(Gpuspin, DeviceSetUpFailuresAreReported) {
    setenv(gpuspin::kEglVariable, "device", 1);
    Outcome o = small({});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(has(o.err, "line 555: eglGetError() = 0x3001: not initialized\n")) << o.err;

    // Mesa's display with the device's window surface.
    class WindowOnSurfaceless : public gpuspin::EglPlatform {
    public:
        WindowOnSurfaceless()
            : surfaceless_(gpuspin::makeEglPlatform("surfaceless", nullptr)),
              device_(gpuspin::makeEglPlatform("device", nullptr)) {}
        EGLDisplay display() override { return surfaceless_->display(); }
        void initialized(EGLDisplay d) override { surfaceless_->initialized(d); }
        EGLint surfaceType() const override { return surfaceless_->surfaceType(); }
        EGLSurface createSurface(EGLDisplay d, EGLConfig c, unsigned w, unsigned h) override {
            return device_->createSurface(d, c, w, h);
        }

    protected:
        bool present(EGLDisplay, EGLSurface) override { return false; }

    private:
        std::unique_ptr<gpuspin::EglPlatform> surfaceless_, device_;
    } platform;
    gpuspin::RunContext ctx;
    ctx.windowWidth = 16;
    ctx.windowHeight = 16;
    ctx.fsaa = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool set;
    {
        gpuspin::EglSession session(platform);
        set = session.setUp(ctx);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(set);
    EXPECT_EQ(err, "line 619: eglGetError() = 0x300b: bad native window\n");
}

TEST_F(Gpuspin, UnknownPlatform) {
    setenv(gpuspin::kEglVariable, "wayland", 1);
    Outcome o = small({});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(has(o.err, "KAVLON_EGL: unknown back end \"wayland\" (known: device, surfaceless)\n"))
        << o.err;
}

// The program itself, as run by hand on this host.
TEST(GpuspinProgram, RunsAndEnds) {
    sandbox::RunResult r =
        sandbox::run({GPUSPIN_BIN, "--width", "64", "--height", "32", "--maxframe", "20"}, "",
                     {"KAVLON_EGL=surfaceless", "MESA_SHADER_CACHE_DISABLE=true", "LP_NUM_THREADS=2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "Quit after 20 frames\n")) << r.out;
    EXPECT_TRUE(has(r.out, "fsaa OK: 4 \n")) << r.out;
    EXPECT_TRUE(has(r.out, "10 frames in ")) << r.out;
    EXPECT_EQ(r.err, "Failed to open /dev/fb0\n");
}

}  // namespace
