#include "engine/render/Frustum.h"

namespace offroad {

namespace {
Frustum::Plane through(const Vec3& normal, const Vec3& point) {
    return {normal, -glm::dot(normal, point)};
}

// A box is outside a plane when even its corner farthest along the normal is behind it.
bool outside(const Frustum::Plane& p, const Bounds& b) {
    const float reach = glm::dot(glm::abs(p.n), b.extents);
    return glm::dot(p.n, b.center) + p.d < -reach;
}
}  // namespace

// Side planes pass through the eye; their inward normals lean forward by the half-angle.
Frustum::Frustum(const Vec3& eye, const Vec3& f, const Vec3& r, const Vec3& u, float tanV,
                 float tanH, float nearClip, float farClip)
    : planes_{through(f, eye + f * nearClip), through(-f, eye + f * farClip),
              through(r + f * tanH, eye),     through(-r + f * tanH, eye),
              through(u + f * tanV, eye),     through(-u + f * tanV, eye)} {}

bool Frustum::contains(const Bounds& worldBounds) const {
    for (const Plane& p : planes_) {
        if (outside(p, worldBounds)) return false;
    }
    return true;
}

}  // namespace offroad
