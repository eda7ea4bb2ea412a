/*
 * Ignores contacts without a rigidbody; otherwise it walks the direct children, then frees the
 * tree itself.
 */
#include "game/world/Agaclar.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Agaclar, Component) {}

void Agaclar::onCollisionEnter(const Collision& collision) {
    if (!collision.rigidbody) return;
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& leaves = transform().child(i).gameObject();
        // Freed before "Get" is sent, so the group is no longer static when it is told to move.
        leaves.setStatic(false);
        runtime().sendMessage(leaves, "Get");
    }
    gameObject().setStatic(false);
}

}  // namespace offroad
