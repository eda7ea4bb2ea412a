/*
 * Adds up frame time and acts on two thresholds, a collider's and the whole object's.
 */
#include "game/world/destroyAfter.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(destroyAfter, Component) {
    t.field("destroyTime", &destroyAfter::destroyTime);
    t.field("timer", &destroyAfter::timer);
}

void destroyAfter::update() {
    timer += runtime().clock().deltaTime();
    if (transform().childCount() >= 3 && timer > kColliderSeconds) {
        // The test above holds on later frames too; once the capsule is gone the lookup gives null
        // and nothing more happens.
        if (auto* capsule = transform().child(2).gameObject().getComponent<CapsuleCollider>())
            runtime().destroy(*capsule);
    }
    if (destroyTime <= timer) runtime().destroy(gameObject());
}

}  // namespace offroad
