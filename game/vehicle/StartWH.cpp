/*
 * A routine started on waking waits one second, then sends "High" as a message to the object that
 * holds `mygear`.
 */
#include "game/vehicle/StartWH.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/GearShifter.h"

namespace offroad {

OFFROAD_REGISTER(StartWH, Component) {
    OFFROAD_FIELD(mygear);
}

void StartWH::awake() {
    startRoutine(selectHighLater());
}

Routine StartWH::selectHighLater() {
    co_await waitSeconds(1);
    runtime().sendMessage(mygear->gameObject(), "High");
}

}  // namespace offroad
