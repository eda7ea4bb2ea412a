/*
 * Registers the box and turns its edge lengths into Bullet's half-extents when a shape is asked
 * for.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(BoxCollider, Collider) {
    t.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void BoxCollider::setSize(Vec3 size) {
    size_ = glm::abs(size);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) {
    // Size 2 at scale 3 gives 3; a flat side is held at 1e-4, never zero.
    const Vec3 half = glm::max(size_ * scale * 0.5f, Vec3(1e-4f));
    return std::make_unique<btBoxShape>(bullet::toBt(half));
}

}  // namespace offroad
