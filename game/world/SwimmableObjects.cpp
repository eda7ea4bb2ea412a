/*
 * Switches the rigidbody's gravity as its object crosses water triggers, and on "DestroyNow"
 * removes the object in two steps, collider first.
 */
#include "game/world/SwimmableObjects.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SwimmableObjects, Component) {
    t.handler("DestroyNow", &SwimmableObjects::DestroyNow);
}

void SwimmableObjects::onTriggerEnter(Collider& other) {
    float_(other, true);
}

void SwimmableObjects::onTriggerExit(Collider& other) {
    float_(other, false);
}

void SwimmableObjects::float_(Collider& other, bool floating) {
    if (!other.gameObject().compareTag("Water")) return;
    gameObject().requireComponent<Rigidbody>().setUseGravity(!floating);
}

void SwimmableObjects::DestroyNow() {
    // The collider doubles as the mark of an object not yet dissolving: once it is gone, a later
    // message returns here and schedules no second removal.
    auto* box = getComponent<BoxCollider>();
    if (!box) return;
    runtime().destroy(*box);
    runtime().destroy(gameObject(), kDissolveDelay);
}

}  // namespace offroad
