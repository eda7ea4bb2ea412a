/*
 * Works out the scene objects behind a ray hit on demand from the one collider reference the hit
 * keeps, so nothing is cached and each lookup gives null when that reference no longer yields a
 * collider.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace offroad {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* body = rigidbody()) return &body->transform();
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

Transform* RaycastHit::root() const {
    Collider* c = collider.get();
    return c ? &c->transform().root() : nullptr;
}

}  // namespace offroad
