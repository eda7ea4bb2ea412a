#include "game/missions/Level1LakeGame.h"

#include "engine/physics/Joint.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(Level1LakeGame, Component) {
    t.field("myAgac", &Level1LakeGame::myAgac);
}

void Level1LakeGame::onTriggerEnter(Collider& other) {
    if (!isPlayerBody(other)) return;
    startRoutine(winchAndFinish(bodyObjectOf(other)));
}

Routine Level1LakeGame::winchAndFinish(Ref<GameObject> vehicle) {
    // The loosened joint breaks under the pull and is gone; a later entry still hooks and wins.
    if (myAgac) myAgac->breakForce = kLooseBreakForce;
    runtime().sendMessage(runtime().require("TruckHookMsg"), "StartSearch");
    vehicle->requireComponent<VehicleController>().driverControl = false;
    co_await waitSeconds(kDelaySeconds);
    finishLevel(runtime());
}

}  // namespace offroad
