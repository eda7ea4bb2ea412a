/*
 * Switches scene objects directly in the trigger callback, without a routine or a wait; `Return`
 * chooses between the two outcomes.
 */
#include "game/missions/LevelTarikSave.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(LevelTarikSave, Component) {
    t.field("Return", &LevelTarikSave::Return);
    t.field("Once", &LevelTarikSave::Once);
}

void LevelTarikSave::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    if (!Return) {
        runtime().require("BleedCanvas").childObject(0).setActive(true);
        return;
    }
    // The trigger has to sit two levels below the stages object. If either ancestor is missing, an
    // error naming this object's path is raised before any stage is switched.
    GameObject* parent = gameObject().parentObject();
    GameObject* stages = parent ? parent->parentObject() : nullptr;
    if (!stages) throw EngineError(gameObject().path() + " has no stages two levels up");
    stages->childObject(1).setActive(true);
    stages->childObject(0).setActive(false);
}

}  // namespace offroad
