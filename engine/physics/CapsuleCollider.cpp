/*
 * Keeps a capsule's sizes within range and builds the Bullet shape for its axis, as Bullet has one
 * capsule class per axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CapsuleCollider, Collider) {
    t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
    t.property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
    t.property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::abs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::abs(height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) {
    const int a = direction_;
    // The cross-section must stay round, so the larger of the two scales across the axis counts;
    // for axis 2 the indices wrap to 0 and 1.
    const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float radius = std::max(radius_ * across, 1e-4f);
    // Bullet's height leaves out the caps: radius 0.5 and height 2 at scale 1 leave 1, while
    // height 0.8 would give -0.2 and is held at 0.
    const float straight = std::max(height_ * scale[a] - 2.0f * radius, 0.0f);
    switch (a) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        default:
            return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

}  // namespace offroad
