#include "game/world/Agaclar.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/world/Yapraklar.h"

namespace offroad {

OFFROAD_REGISTER(Agaclar, Component) {}

void Agaclar::onCollisionEnter(const Collision& collision) {
    if (!collision.rigidbody) return;
    // Every child moves with the tree from now on; only the leaf groups shiver (the trunk's
    // own drawing is a child too, and has nothing to answer).
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& child = transform().child(i).gameObject();
        child.setStatic(false);
        if (child.getComponent<Yapraklar>()) runtime().sendMessage(child, "Get");
    }
    gameObject().setStatic(false);
}

}  // namespace offroad
