/*
 * Answers who was hit from the other side's pointers; `collider` must be set, while a null
 * `rigidbody` makes transform() fall back to the collider's own.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace offroad {

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

Transform& Collision::transform() const {
    return rigidbody ? rigidbody->transform() : collider->transform();
}

Transform& Collision::root() const {
    return collider->transform().root();
}

}  // namespace offroad
