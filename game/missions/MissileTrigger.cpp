/*
 * Sends FireNow to the launcher object when the player's body enters; Once is set before the
 * message goes out, so later entries return early.
 */
#include "game/missions/MissileTrigger.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(MissileTrigger, Component) {
    t.field("Once", &MissileTrigger::Once);
}

void MissileTrigger::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    runtime().sendMessage(runtime().require("car_roof_mod6B_Launcher"), "FireNow");
}

}  // namespace offroad
