/*
 * Awake starts a routine that sleeps for `myTime` and then destroys the object, so no countdown is
 * needed in an update.
 */
#include "game/world/Destroyer.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Destroyer, Component) {
    t.field("myTime", &Destroyer::myTime);
}

void Destroyer::awake() {
    startRoutine(destroyLater());
}

Routine Destroyer::destroyLater() {
    co_await waitSeconds(myTime);
    runtime().destroy(gameObject());
}

}  // namespace offroad
