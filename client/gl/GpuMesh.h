#pragma once

#include <epoxy/gl.h>

#include "client/gl/Geometry.h"

namespace offroad {

// Geometry uploaded to the GPU: one vertex array with position, normal and colour.
class GpuMesh {
  public:
    explicit GpuMesh(const Geometry& geometry, bool dynamic = false);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces the contents (lines and particles change every frame).
    void upload(const Geometry& geometry);
    void draw() const;
    // Draws `count` indices from `first` on.
    void drawRange(std::uint32_t first, std::uint32_t count) const;

  private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
    GLenum usage_;
};

}  // namespace offroad
