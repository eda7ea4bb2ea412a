#pragma once

#include <vector>

#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace offroad {

// A triangle mesh, in the object's own space. Convex, it is the hull around the vertices and
// may move with any body. Exact, it is the triangles themselves: fine for static scenery and
// kinematic bodies, but a dynamic body cannot carry it, so it is left out of such a body (with
// a log line) until it is made convex or the body kinematic.
class MeshCollider : public Collider {
    OFFROAD_COMPONENT(MeshCollider)
  public:
    MeshCollider();
    ~MeshCollider() override;

    bool convex() const { return convex_; }
    void setConvex(bool convex);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    void setVertices(std::vector<Vec3> vertices);
    // Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    void setTriangles(std::vector<int> triangles);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
    bool isConcave() const override { return !convex_; }

  private:
    bool meshIsValid() const;
    std::unique_ptr<btCollisionShape> makeExactShape(const Vec3& scale);

    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    // What an exact shape reads its triangles from while it lives.
    std::vector<float> scaledVertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
};

}  // namespace offroad
