#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace offroad {

// A vehicle is one body with many colliders (wheels, cabin, cargo bed); the body's object
// carries the "Player" tag, so trigger volumes ask the body, not the collider that touched them.
inline GameObject& bodyObjectOf(const Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}

inline bool isPlayerBody(const Collider& collider) {
    return bodyObjectOf(collider).compareTag("Player");
}

}  // namespace offroad
