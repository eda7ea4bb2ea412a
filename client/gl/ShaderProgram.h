#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Math.h"

namespace offroad {

// A vertex and fragment shader pair. Sources are written without a version line: the desktop
// build puts "#version 330 core" before them, and they keep to what "#version 300 es" also
// accepts, so a phone build can put its own line there instead.
class ShaderProgram {
  public:
    ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(program_); }
    void set(const char* name, float v) const;
    void set(const char* name, const Vec3& v) const;
    void set(const char* name, const Vec4& v) const;
    void set(const char* name, const glm::mat4& m) const;

  private:
    GLint location(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint program_ = 0;
};

}  // namespace offroad
