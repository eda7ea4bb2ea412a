/*
 * Latches the first entry of the player's vehicle and raises the level's failure flag from a
 * delayed routine.
 */
#include "game/missions/LevelFailer.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(LevelFailer, Component) {
    t.field("Once", &LevelFailer::Once);
}

void LevelFailer::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    // Set before the wait begins, so another contact within the two seconds starts no second
    // countdown.
    Once = true;
    startRoutine(failLater());
}

Routine LevelFailer::failLater() {
    co_await waitSeconds(kDelaySeconds);
    levelController(runtime()).GameFailed = true;
}

}  // namespace offroad
