#pragma once

#include "engine/core/Math.h"

namespace offroad {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What a component is told when one of its colliders starts or stops touching another.
// `collider` is the other one; `thisCollider` the one on the receiving side.
struct Collision {
    Collider* collider = nullptr;
    Collider* thisCollider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null for a static one
    Vec3 point{0.0f};                // a contact point, in world space
    Vec3 normal{0.0f};               // points from the other collider towards this one
    // The other side's velocity minus this side's, as they met (before the step resolved the
    // contact).
    Vec3 relativeVelocity{0.0f};

    GameObject& gameObject() const;  // the other collider's object
    Transform& transform() const;    // the other body's transform, or the collider's
    Transform& root() const;         // the top of the other collider's hierarchy
};

}  // namespace offroad
