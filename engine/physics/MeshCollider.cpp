/*
 * Turns a vertex and triangle list into a Bullet shape, either a convex hull or the exact
 * triangles. The setters only store data and mark the shape as changed; makeShape() later
 * validates the mesh and returns null if it is unusable. An exact shape points into buffers owned
 * by the collider, so those must outlive it.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(MeshCollider, Collider) {
    t.property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
    t.field("vertices", &MeshCollider::vertices_);
    t.field("triangles", &MeshCollider::triangles_);
}

namespace {
// Bullet's default 4 cm skin would visibly inflate small props.
constexpr float kHullMargin = 0.01f;
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
    // Must happen here, while the buffers an exact shape reads still exist; they are destroyed
    // before the base class destructor runs.
    leaveWorld();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

void MeshCollider::setVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    shapeChanged();
}

void MeshCollider::setTriangles(std::vector<int> triangles) {
    triangles_ = std::move(triangles);
    shapeChanged();
}

// Checked at build time because the setters accept anything: between setVertices() and
// setTriangles() the indices may not fit. A hull ignores the triangles, so only its vertices
// matter.
bool MeshCollider::meshIsValid() const {
    const auto problem = [this](const std::string& what) {
        runtime().log().error(gameObject().path() + " (MeshCollider): " + what);
        return false;
    };
    if (vertices_.empty()) return problem("the mesh has no vertices");
    if (convex_) return true;
    if (triangles_.empty() || triangles_.size() % 3 != 0)
        return problem("the triangle list needs three vertex indices per triangle");
    for (int index : triangles_) {
        if (index < 0 || index >= static_cast<int>(vertices_.size()))
            return problem("triangle vertex " + std::to_string(index) + " is not one of the " +
                           std::to_string(vertices_.size()) + " vertices");
    }
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) {
    if (!meshIsValid()) return nullptr;
    if (!convex_) return makeExactShape(scale);
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips recomputing the bounds for each point; recalcLocalAabb() does it once at
    // the end.
    for (const Vec3& v : vertices_)
        hull->addPoint(bullet::toBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeExactShape(const Vec3& scale) {
    // The shape reads the triangles from here for as long as it lives; the world frees it
    // before it asks for a new one.
    scaledVertices_.clear();
    for (const Vec3& v : vertices_) {
        const Vec3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    // Copied so that setTriangles() cannot move the indices under a live shape.
    indices_ = triangles_;
    // Bullet keeps these pointers rather than copying; the strides are three ints and three
    // floats, 12 bytes each with 4-byte elements.
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertices_.size()), scaledVertices_.data(),
        3 * static_cast<int>(sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
}

}  // namespace offroad
