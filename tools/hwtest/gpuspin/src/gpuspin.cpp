#include "gpuspin.h"

#include <stdio.h>

#include <memory>
#include <string>

#include "egl_session.h"
#include "scene.h"
#include "statora/framebuffer.h"

namespace gpuspin {

bool readFrameBufferSize(RunContext* ctx) {
    std::string error;
    std::unique_ptr<statora::FrameBuffer> fb = statora::makeFrameBuffer(&error);
    if (!fb)
        fprintf(stderr, "%s\n", error.c_str());
    if (!fb || !fb->open(false)) {
        fprintf(stderr, "Failed to open /dev/fb0\n");
        return false;
    }
    fb_var_screeninfo info{};
    if (!fb->variableInfo(&info)) {
        fprintf(stderr, "Failed to get fb_var_screeninfo\n");
        return false;
    }
    ctx->windowWidth = info.xres;
    ctx->windowHeight = info.yres;
    ctx->sizeFromFrameBuffer = true;
    return true;
}

int run(int argc, char** argv, const Hooks& hooks) {
    RunContext ctx;
    readFrameBufferSize(&ctx);
    const int status = parseOptions(argc, argv, &ctx);
    if (status >= 0)
        return status;
    if (!checkOptions(ctx))
        return 1;
    countBoxes(&ctx);
    std::string error;
    std::shared_ptr<EglPlatform> platform = eglPlatform(&error);
    if (!platform) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The scene goes before the session that holds its context.
    EglSession session(*platform);
    if (!session.setUp(ctx))
        return 1;
    Scene scene;
    if (!scene.setUp(&ctx))
        return 1;
    runFrames(&ctx, scene, session, hooks.clock ? hooks.clock : std::function<double()>(wallSeconds));
    if (hooks.afterFrames)
        hooks.afterFrames(ctx);
    return 0;
}

}  // namespace gpuspin
