#include "scene.h"

#include <stdint.h>
#include <sys/time.h>

#include <string>

namespace gpuspin {

namespace {

const char* const kVertexShaders[] = {
    // 0: position only
    "attribute vec4 glw_Vertex;\n"
    "uniform mat4 modelview_mat;\n"
    "void main() {\n"
    "    gl_Position = modelview_mat * glw_Vertex;\n"
    "}\n",
    // 1: position and a diffuse light
    "attribute vec4 glw_Vertex;\n"
    "attribute vec3 glw_Normal;\n"
    "uniform mat4 modelview_mat;\n"
    "varying vec4 glw_FrontColor;\n"
    "void main() {\n"
    "    gl_Position = modelview_mat * glw_Vertex;\n"
    "    vec4 p = (modelview_mat * glw_Vertex) / glw_Vertex.w;\n"
    "    vec4 n = modelview_mat * vec4(glw_Normal.x, glw_Normal.y, -glw_Normal.z, 1.0);\n"
    "    vec3 l = normalize(vec3(50.0, 50.0, 0.0) - p.xyz);\n"
    "    glw_FrontColor = max(dot(n.xyz, l), 0.0) * 0.5 * vec4(0.8, 0.8, 0.8, 0.8);\n"
    "}\n",
};

const char* const kFragmentShaders[] = {
    // 0: the uniform colour
    "precision mediump float;\n"
    "uniform vec4 draw_color;\n"
    "void main() {\n"
    "    gl_FragColor = draw_color;\n"
    "}\n",
    // 1: a constant colour
    "precision mediump float;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(0.3, 0.0, 0.5, 1.0);\n"
    "}\n",
    // 2: the vertex shader's light
    "precision mediump float;\n"
    "varying vec4 glw_FrontColor;\n"
    "void main() {\n"
    "    gl_FragColor = glw_FrontColor;\n"
    "}\n",
};

// "Setting up KIND shader N... " and the compilation of `source` into
// `shader`, with its info log on failure.
bool setUpStage(GLuint shader, const char* kind, int number, const char* source) {
    say("Setting up %s shader %d... ", kind, number);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[4096] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "Critical Error: Unable to compile %s shader '%s' \n - reason:\n%s\n\n", kind, source,
                log);
        return false;
    }
    say("Succesfully\n");
    return true;
}

}  // namespace

const char* vertexShaderSource(int number) {
    return number >= 0 && number < 2 ? kVertexShaders[number] : nullptr;
}

const char* fragmentShaderSource(int number) {
    return number >= 0 && number < 3 ? kFragmentShaders[number] : nullptr;
}

double wallSeconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

Scene::~Scene() {
    if (buffers_[0] || buffers_[1] || buffers_[2])
        glDeleteBuffers(3, buffers_);
    if (program_)
        glDeleteProgram(program_);
    if (vertexShader_)
        glDeleteShader(vertexShader_);
    if (fragmentShader_)
        glDeleteShader(fragmentShader_);
}

bool Scene::setUpShaders(const RunContext& ctx) {
    const char* fragment = fragmentShaderSource(ctx.fragmentShader);
    if (!fragment) {
        say("Invalid fragment shader %d\n", ctx.fragmentShader);
        return false;
    }
    const char* vertex = vertexShaderSource(ctx.vertexShader);
    if (!vertex) {
        say("Invalid vertex shader %d \n", ctx.vertexShader);
        return false;
    }
    vertexShader_ = glCreateShader(GL_VERTEX_SHADER);
    fragmentShader_ = glCreateShader(GL_FRAGMENT_SHADER);
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    if (!setUpStage(vertexShader_, "vertex", ctx.vertexShader, vertex) ||
        !setUpStage(fragmentShader_, "fragment", ctx.fragmentShader, fragment))
        return false;
    glLinkProgram(program_);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char text[4096] = "";
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        fprintf(stderr, "Critical Error: Unable to link program - reason:\n%s\n\n", text);
        return false;
    }
    glUseProgram(program_);
    const GLint color = glGetUniformLocation(program_, "color");
    if (color >= 0)
        glUniform3f(color, 1, 1, 1);
    return true;
}

bool Scene::setUpBuffers() {
    glGenBuffers(3, buffers_);
    if (!buffers_[0] || !buffers_[1] || !buffers_[2]) {
        fprintf(stderr, "Cannot make buffer objects\n");
        return false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(box_.indices.size() * sizeof(GLushort)),
                 box_.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(box_.vertices.size() * sizeof(GLfixed)),
                 box_.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(box_.normals.size() * sizeof(GLfixed)),
                 box_.normals.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The client copies are not needed any more.
    box_.indices = {};
    box_.vertices = {};
    box_.normals = {};
    vbo_ = true;
    return true;
}

bool Scene::setUpAttributes() {
    const GLint vertex = glGetAttribLocation(program_, "glw_Vertex");
    const GLint normal = glGetAttribLocation(program_, "glw_Normal");
    modelViewLocation_ = glGetUniformLocation(program_, "modelview_mat");
    const GLint drawColor = glGetUniformLocation(program_, "draw_color");
    auto point = [&](GLint location, GLuint buffer, const GLfixed* data) {
        if (location < 0)
            return;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(static_cast<GLuint>(location), 3, GL_FIXED, GL_FALSE, 0, vbo_ ? nullptr : data);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    };
    point(vertex, buffers_[1], box_.vertices.data());
    point(normal, buffers_[2], box_.normals.data());
    if (drawColor >= 0)
        glUniform4f(drawColor, 1, 1, 1, 1);
    if (modelViewLocation_ < 0) {
        say("Warning: No modelview matrix present in shader.\n");
        return false;
    }
    return true;
}

bool Scene::setUp(RunContext* ctx) {
    if (!setUpShaders(*ctx))
        return false;
    glViewport(0, 0, static_cast<GLsizei>(ctx->windowWidth), static_cast<GLsizei>(ctx->windowHeight));
    // One grid step is `scale` pixels; the grid's origin is the viewport's
    // bottom-left corner.
    const float w = static_cast<float>(ctx->windowWidth), h = static_cast<float>(ctx->windowHeight);
    const float s = ctx->triScale;
    loadIdentity(&base_);
    scale(&base_, 2 * s / w, 2 * s / h, 1);
    translate(&base_, -w / (2 * s), -h / (2 * s), 0);
    copyMatrix(&modelView_, base_);
    std::string why;
    if (!buildBox(ctx->boxWidth, ctx->boxHeight, &box_, &why)) {
        fprintf(stderr, "Box geometry check failed: %s\n", why.c_str());
        return false;
    }
    if (ctx->boxWidth * ctx->boxesAcross > ctx->windowWidth ||
        ctx->boxHeight * ctx->boxesDown > ctx->windowHeight) {
        fprintf(stderr, "Box geometry check failed: the boxes do not fit the window\n");
        return false;
    }
    indexCount_ = static_cast<GLsizei>(boxIndexCount(ctx->boxWidth, ctx->boxHeight));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    ctx->frameCount = ctx->totalFrames = -ctx->warmupFrames;
    if (ctx->vbo && !setUpBuffers())
        return false;
    return setUpAttributes();
}

void Scene::drawBox(const RunContext& ctx) {
    const GLushort* indices = vbo_ ? nullptr : box_.indices.data();
    if (!ctx.quads) {
        glDrawElements(GL_TRIANGLE_STRIP, indexCount_, GL_UNSIGNED_SHORT, indices);
        return;
    }
    for (GLsizei offset = 0; offset < indexCount_ - 2; offset += 2) {
        const void* at =
            vbo_ ? reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(GLushort))
                 : static_cast<const void*>(indices + offset);
        glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, at);
    }
}

void Scene::draw(const RunContext& ctx) {
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (vbo_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[0]);
        checkGlError(kLineBindIndices);
    }
    if (ctx.swapOnly)
        return;
    for (unsigned k = 0; k < ctx.boxesDown; ++k) {
        for (unsigned j = 0; j < ctx.boxesAcross; ++j) {
            translate(&modelView_, static_cast<float>(j * ctx.boxWidth),
                      static_cast<float>(k * ctx.boxHeight), 0);
            Mat4 columns = modelView_;
            transpose(&columns);
            glUniformMatrix4fv(modelViewLocation_, 1, GL_FALSE, columns.m);
            drawBox(ctx);
            copyMatrix(&modelView_, base_);
            checkGlError(kLineDrawBoxes);
        }
    }
}

void runFrames(RunContext* ctx, Scene& scene, EglSession& session, const std::function<double()>& now) {
    while (ctx->endless || ctx->totalFrames < static_cast<long long>(ctx->maxFrames)) {
        if (ctx->frameCount == 0)
            ctx->periodStart = now();
        scene.draw(*ctx);
        ++ctx->frameCount;
        ++ctx->totalFrames;
        // A period of 0 frames never ends (and never divides by zero).
        if (ctx->fpsPeriod > 0 && ctx->frameCount > 0 && ctx->frameCount % ctx->fpsPeriod == 0) {
            const double seconds = now() - ctx->periodStart;
            say("%d frames in %.3f seconds = %.2f FPS\n", ctx->frameCount, seconds,
                seconds > 0 ? ctx->frameCount / seconds : 0.0);
            ctx->frameCount = 0;
        }
        session.swap();
    }
}

}  // namespace gpuspin
