/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up uniforms in
 * it. A failure at either stage is logged with the driver's text, the GL objects made for it are
 * deleted and Build returns false. Every step, the destructor included, needs a current GL
 * context.
 */
#include "engine/render/gl_program.h"

#include <vector>

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine {

namespace {
GLuint Compile(std::string_view name, GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the text terminated even when the driver reports a log length
        // of 0.
        std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log("render")->error("{} {} shader: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                             text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) {
        glDeleteProgram(id_);
    }
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Tested only after both compiles, so one call logs the errors of both shaders. glDeleteShader
    // ignores the 0 of a failed one.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here and lives on until the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
        glGetProgramInfoLog(id_, length, nullptr, text.data());
        Log("render")->error("{} program link: {}", name, text.data());
        glDeleteProgram(id_);
        // Keeps the destructor from deleting the same program again.
        id_ = 0;
        return false;
    }
    return true;
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace engine
