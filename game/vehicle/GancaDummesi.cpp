#include "game/vehicle/GancaDummesi.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeBuilder.h"

namespace offroad {

OFFROAD_REGISTER(GancaDummesi, Component) {
    t.handler("Basildi", &GancaDummesi::Basildi);
}

// Asked once the level has chosen its mission's vehicle (the level controller's object starts
// first), so the vehicles left parked in the scene do not count.
void GancaDummesi::start() {
    if (!runtime().find("TruckHookMsg")) runtime().destroy(gameObject());
}

void GancaDummesi::Basildi() {
    runtime().sendMessage(runtime().require("TruckHookMsg"), "StartSearch");
}

}  // namespace offroad
