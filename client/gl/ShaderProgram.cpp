/*
 * Builds a GPU program from two shader sources and uploads uniforms to it by name. Construction
 * compiles both stages, then links them; a failure throws with the driver's log. Each set() writes
 * to whichever program is current, so use() must come first.
 */
#include "client/gl/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "client/ClientError.h"

namespace offroad {

namespace {

constexpr const char* kVersion = "#version 330 core\nprecision highp float;\n";

// Throws with the driver's log when a compile or link step failed; `object` is deleted first.
void require(GLuint object, GLenum status, void (*getIv)(GLuint, GLenum, GLint*),
             void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), void (*remove)(GLuint),
             const char* failed) {
    GLint ok = 0;
    getIv(object, status, &ok);
    if (ok) return;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    remove(object);
    throw ClientError(std::string("a shader did not ") + failed + ": " + log);
}

GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const std::string full = kVersion + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    require(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
            "compile");
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Bindings take effect at link time, so they must precede glLinkProgram.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aNormal");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // Still attached, the shaders are only marked for deletion and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // A throwing constructor skips the destructor, so the program must be deleted here.
    require(program_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "link");
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

void ShaderProgram::set(const char* name, float v) const {
    // A name that is not an active uniform gives location -1, which GL silently ignores.
    glUniform1f(location(name), v);
}

void ShaderProgram::set(const char* name, const Vec3& v) const {
    glUniform3f(location(name), v.x, v.y, v.z);
}

void ShaderProgram::set(const char* name, const Vec4& v) const {
    glUniform4f(location(name), v.x, v.y, v.z, v.w);
}

void ShaderProgram::set(const char* name, const glm::mat4& m) const {
    // glm stores columns first, as GL expects, so nothing is transposed.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace offroad
