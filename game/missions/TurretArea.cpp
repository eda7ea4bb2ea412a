/*
 * Arms and disarms a turret as the player's body enters and leaves, with Once ignoring repeated
 * entries until an exit.
 */
#include "game/missions/TurretArea.h"

#include "engine/scene/TypeRegistration.h"
#include "game/missions/Turret.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(TurretArea, Component) {
    t.field("myTurret", &TurretArea::myTurret);
    t.field("Once", &TurretArea::Once);
}

void TurretArea::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    Turret& turret = myTurret.require();
    // Stop must be cleared too, or reload would leave Fire off after the first shot.
    turret.Stop = false;
    turret.Fire = true;
}

void TurretArea::onTriggerExit(Collider& other) {
    if (!Once || !isPlayerBody(other)) return;
    Once = false;
    myTurret.require().Stop = true;
}

}  // namespace offroad
