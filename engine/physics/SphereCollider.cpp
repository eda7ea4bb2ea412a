/*
 * Builds a Bullet ball from a radius and the object's scale, reporting each radius change to the
 * base collider.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SphereCollider, Collider) {
    t.property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void SphereCollider::setRadius(float radius) {
    radius_ = std::abs(radius);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) {
    // Radius 0.5 under scale (1, 3, 2) gives 1.5.
    const float largest = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(radius_ * largest, 1e-4f));
}

}  // namespace offroad
