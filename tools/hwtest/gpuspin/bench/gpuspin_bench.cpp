// gpuspin's frame loop on Mesa's software GLES through the off-screen
// surface at 1280x720 without multisampling: 60 counted frames each of the
// default strips, --vbo, --quads and --swaponly. The floor, measured in the
// same run, is the same picture's triangles in one vertex array drawn with
// one call a frame: the least the GL driver needs for that picture (and the
// bench checks that it is the same picture). The
// figures are ratios on a software renderer, not device numbers.
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "egl_platform.h"
#include "egl_session.h"
#include "gpuspin.h"
#include "scene.h"

namespace {

constexpr int kFrames = 60;
constexpr int kRounds = 3;  // the best of three runs of each

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The tool's own messages go to /dev/null while it is measured.
class Quiet {
public:
    Quiet() : saved_(dup(STDOUT_FILENO)) {
        fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~Quiet() {
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

struct Measured {
    double msPerFrame = 0;
    std::vector<unsigned char> picture;
    bool ok = false;
};

std::vector<unsigned char> readPicture(const gpuspin::RunContext& ctx) {
    std::vector<unsigned char> pixels(static_cast<size_t>(ctx.windowWidth) * ctx.windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(ctx.windowWidth), static_cast<GLsizei>(ctx.windowHeight), GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool contextFor(std::vector<std::string> mode, gpuspin::RunContext* ctx) {
    std::vector<std::string> args = {"gpuspin", "--width", "1280",       "--height", "720",
                                     "--fsaa",  "0",       "--fpsevery", "0"};
    args.insert(args.end(), mode.begin(), mode.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    if (gpuspin::parseOptions(static_cast<int>(argv.size()), argv.data(), ctx) >= 0 ||
        !gpuspin::checkOptions(*ctx))
        return false;
    gpuspin::countBoxes(ctx);
    return true;
}

// The tool's frame loop: the warm-up frames, then kFrames timed frames.
Measured measureMode(gpuspin::EglPlatform& platform, const std::vector<std::string>& mode) {
    Measured m;
    Quiet quiet;
    gpuspin::RunContext ctx;
    if (!contextFor(mode, &ctx))
        return m;
    gpuspin::EglSession session(platform);
    if (!session.setUp(ctx))
        return m;
    gpuspin::Scene scene;
    if (!scene.setUp(&ctx))
        return m;
    ctx.endless = false;
    ctx.maxFrames = 0;
    gpuspin::runFrames(&ctx, scene, session, gpuspin::wallSeconds);  // warm-up
    m.msPerFrame = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        ctx.frameCount = ctx.totalFrames = 0;
        ctx.maxFrames = kFrames;
        const double start = monotonicSeconds();
        gpuspin::runFrames(&ctx, scene, session, gpuspin::wallSeconds);
        m.msPerFrame = std::min(m.msPerFrame, (monotonicSeconds() - start) * 1000 / kFrames);
    }
    m.picture = readPicture(ctx);
    m.ok = true;
    return m;
}

// The strips of every box, their vertices placed in grid coordinates in
// draw order in one array and joined into one strip by degenerate
// triangles: one draw call a frame, no uniform uploads between boxes.
Measured measureFloor(gpuspin::EglPlatform& platform) {
    Measured m;
    Quiet quiet;
    gpuspin::RunContext ctx;
    if (!contextFor({}, &ctx))
        return m;
    gpuspin::EglSession session(platform);
    if (!session.setUp(ctx))
        return m;
    gpuspin::Scene scene;  // the same program, matrices and state
    if (!scene.setUp(&ctx))
        return m;
    gpuspin::BoxGeometry box;
    if (!gpuspin::buildBox(ctx.boxWidth, ctx.boxHeight, &box, nullptr))
        return m;
    std::vector<GLfixed> vertices;
    auto place = [&](unsigned j, unsigned k, GLushort index) {
        vertices.push_back(box.vertices[3ul * index] + static_cast<GLfixed>((j * ctx.boxWidth) << 16));
        vertices.push_back(box.vertices[3ul * index + 1] + static_cast<GLfixed>((k * ctx.boxHeight) << 16));
        vertices.push_back(0);
    };
    for (unsigned k = 0; k < ctx.boxesDown; ++k)
        for (unsigned j = 0; j < ctx.boxesAcross; ++j) {
            if (!vertices.empty()) {
                // The previous box's last vertex and this box's first: an
                // even number of degenerate triangles keeps the winding.
                const GLfixed last[3] = {vertices.end()[-3], vertices.end()[-2], vertices.end()[-1]};
                vertices.insert(vertices.end(), last, last + 3);
                place(j, k, box.indices.front());
            }
            for (GLushort index : box.indices) place(j, k, index);
        }
    const GLint vertex = glGetAttribLocation(scene.program(), "glw_Vertex");
    const GLint modelView = glGetUniformLocation(scene.program(), "modelview_mat");
    if (vertex < 0 || modelView < 0)
        return m;
    glVertexAttribPointer(static_cast<GLuint>(vertex), 3, GL_FIXED, GL_FALSE, 0, vertices.data());
    gpuspin::Mat4 columns = scene.baseMatrix();
    gpuspin::transpose(&columns);
    glUniformMatrix4fv(modelView, 1, GL_FALSE, columns.m);
    const GLsizei count = static_cast<GLsizei>(vertices.size() / 3);
    auto frame = [&] {
        glClearColor(1, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        session.swap();
    };
    for (int i = 0; i < ctx.warmupFrames; ++i) frame();
    m.msPerFrame = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const double start = monotonicSeconds();
        for (int i = 0; i < kFrames; ++i) frame();
        m.msPerFrame = std::min(m.msPerFrame, (monotonicSeconds() - start) * 1000 / kFrames);
    }
    m.picture = readPicture(ctx);
    m.ok = glGetError() == GL_NO_ERROR;
    return m;
}

}  // namespace

int main() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::string error;
    auto platform = gpuspin::makeEglPlatform("surfaceless", &error);
    if (!platform) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    printf(
        "gpuspin frame loop: software GLES, off-screen 1280x720, no multisampling, %d frames, best of %d\n",
        kFrames, kRounds);
    const Measured floor = measureFloor(*platform);
    if (!floor.ok) {
        fprintf(stderr, "the floor could not be measured\n");
        return 1;
    }
    printf("  %-34s %9.2f ms/frame\n", "floor (one strip, one draw call)", floor.msPerFrame);
    struct Mode {
        const char* name;
        std::vector<std::string> args;
        double target;  // 0: printed without one
        bool samePicture;
    };
    const Mode modes[] = {
        {"strips (default)", {}, 1.3, true},
        {"--vbo", {"--vbo"}, 1.3, true},
        {"--quads", {"--quads"}, 0, true},
        {"--swaponly", {"--swaponly"}, 0, false},
    };
    int status = 0;
    for (const Mode& mode : modes) {
        const Measured m = measureMode(*platform, mode.args);
        if (!m.ok) {
            fprintf(stderr, "%s could not be measured\n", mode.name);
            status = 1;
            continue;
        }
        const double ratio = m.msPerFrame / floor.msPerFrame;
        printf("  %-34s %9.2f ms/frame  %6.2f x floor", mode.name, m.msPerFrame, ratio);
        if (mode.target > 0)
            printf("  (target %.1f: %s)", mode.target, ratio <= mode.target ? "within" : "OVER");
        if (mode.samePicture && m.picture != floor.picture)
            printf("  (picture differs from the floor's)");
        printf("\n");
        fflush(stdout);
    }
    return status;
}
