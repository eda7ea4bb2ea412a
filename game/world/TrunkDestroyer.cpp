/*
 * Turns the entry of a tagged object into a message, which leaves the manner of removal to that
 * object's own handler.
 */
#include "game/world/TrunkDestroyer.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TrunkDestroyer, Component) {}

void TrunkDestroyer::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.compareTag("Temporary")) runtime().sendMessage(object, "DestroyNow");
}

}  // namespace offroad
