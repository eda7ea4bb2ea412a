/*
 * Stops the player's vehicle inside the trigger callback and leaves the win to a routine, so the
 * game keeps running during the delay.
 */
#include "game/missions/Level1_2Fin.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(Level1_2Fin, Component) {}

void Level1_2Fin::onTriggerEnter(Collider& other) {
    if (!isPlayerBody(other)) return;
    GameObject& vehicle = bodyObjectOf(other);
    vehicle.requireComponent<VehicleController>().driverControl = false;
    // This removes only the motion of the moment and freezes nothing; it is `driverControl`,
    // already off, that keeps the player from driving on.
    vehicle.requireComponent<Rigidbody>().setVelocity(Vec3(0.0f));
    startRoutine(finishLater());
}

Routine Level1_2Fin::finishLater() {
    co_await waitSeconds(kDelaySeconds);
    finishLevel(runtime());
}

}  // namespace offroad
