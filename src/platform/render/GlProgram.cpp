/*
 * Assembles GLSL source text, compiles and links it, and owns the resulting program id. The
 * constructor that takes shader pieces joins them with ShaderSource, delegates to the one that
 * takes complete sources, and then ties the uniform blocks to their binding points. An id of 0
 * means that the object owns nothing, which is the state a move leaves behind.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <utility>

#include "platform/render/Shaders.h"

namespace ls {

namespace {

unsigned Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log is cut to fit the buffer, and it has to be read before the shader is deleted.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return shader;
}

}  // namespace

const char* VersionLine(GlslDialect dialect) {
    return dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
}

std::string ShaderSource(GlslDialect dialect, std::string_view defines, std::string_view prelude,
                         const char* body) {
    // GLSL wants the version line first; the defines come next so that they can steer the frame
    // block, the prelude and the body alike.
    std::string source = VersionLine(dialect);
    source += defines;
    source += shaders::kFrameBlock;
    source += prelude;
    source += body;
    return source;
}

GlProgram::GlProgram(std::string_view defines, std::string_view prelude, const char* vertex,
                     const char* fragment, GlslDialect dialect)
    : GlProgram(ShaderSource(dialect, defines, prelude, vertex),
                ShaderSource(dialect, defines, prelude, fragment)) {
    // every renderer's program reads the per-view values from binding point 0, a shadowed one the
    // sun's shadow map's from 1
    const GLuint block = glGetUniformBlockIndex(id_, "Frame");
    // GLSL 330 and ES 300 cannot state a block's binding in the source, so it is set here, once
    // per linked program. A program that does not use a block has no index for it and is left
    // alone.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(id_, block, 0);
    const GLuint shadow = glGetUniformBlockIndex(id_, "Shadow");
    if (shadow != GL_INVALID_INDEX) glUniformBlockBinding(id_, shadow, 1);
}

GlProgram::GlProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource);
    unsigned fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // Nothing else owns the vertex shader yet, so it would leak if the fragment stage threw.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // The destructor does not run for an object whose constructor throws, so the program is
        // deleted by hand.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        // The old program goes first, as its id is about to be overwritten.
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

}  // namespace ls
