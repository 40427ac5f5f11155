// gpuspin's scene: the shaders, the box geometry (in client arrays or buffer
// objects), the model-view matrices, and the frame loop that draws the grid
// of boxes and swaps.
#pragma once

#include <GLES2/gl2.h>

#include <functional>

#include "egl_session.h"
#include "geometry.h"
#include "matrix.h"
#include "options.h"

namespace gpuspin {

// GLSL ES 1.0 sources of the shaders by number.
const char* vertexShaderSource(int number);    // 0 or 1, else null
const char* fragmentShaderSource(int number);  // 0, 1 or 2, else null

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Shaders, viewport, matrices, geometry, buffers and attributes, with
    // their messages, in an EGL context that is current; false after a
    // failure, already reported. Sets both frame counters to minus the
    // warm-up frames.
    bool setUp(RunContext* ctx);

    // One frame up to the swap: clear, and unless swapping only, every box.
    void draw(const RunContext& ctx);

    const Mat4& baseMatrix() const { return base_; }
    GLuint program() const { return program_; }

private:
    bool setUpShaders(const RunContext& ctx);
    bool setUpBuffers();
    bool setUpAttributes();
    void drawBox(const RunContext& ctx);

    GLuint vertexShader_ = 0, fragmentShader_ = 0, program_ = 0;
    GLuint buffers_[3] = {};  // index, vertex, normal
    bool vbo_ = false;
    BoxGeometry box_;
    GLsizei indexCount_ = 0;
    Mat4 base_{}, modelView_{};
    GLint modelViewLocation_ = -1;
};

// Frames while endless or until the last one; the warm-up frames first. Each
// measuring period of `fpsPeriod` frames prints its frames, seconds and
// frames per second; a period of 0 never starts one. `now` gives seconds.
void runFrames(RunContext* ctx, Scene& scene, EglSession& session, const std::function<double()>& now);

// Seconds of the wall clock, microseconds as the fraction.
double wallSeconds();

}  // namespace gpuspin
