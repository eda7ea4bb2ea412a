/*
 * Holds a Geometry in GPU buffers and draws it as indexed triangles. The constructor records the
 * vertex layout once and fills the buffers through upload, which may run again later; drawing then
 * just binds the vertex array. A GL context must be current throughout, destruction included.
 */
#include "client/gl/GpuMesh.h"

#include <cstddef>

namespace offroad {

GpuMesh::GpuMesh(const Geometry& geometry, bool dynamic)
    : usage_(dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so it must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    using V = Geometry::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, color)));
    upload(geometry);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const Geometry& geometry) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Reallocates the storage, so the new contents may differ in size.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(Geometry::Vertex)),
                 geometry.vertices.data(), usage_);
    // No bind is needed here: binding vao_ brought ebo_ back.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
                 geometry.indices.data(), usage_);
    count_ = static_cast<GLsizei>(geometry.indices.size());
}

void GpuMesh::draw() const {
    if (count_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::drawRange(std::uint32_t first, std::uint32_t count) const {
    if (count == 0) return;
    glBindVertexArray(vao_);
    // With a buffer bound, the pointer is a byte offset: first = 6 gives 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(GLuint)));
}

}  // namespace offroad
