#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace offroad {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
    // The body's transform when the collider moves with one, else the collider's own.
    Transform* transform() const;
    // The top of the hierarchy the collider's object belongs to.
    Transform* root() const;
};

}  // namespace offroad
