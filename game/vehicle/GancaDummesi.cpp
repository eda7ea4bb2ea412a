#include "game/vehicle/GancaDummesi.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(GancaDummesi, Component) {
    t.handler("Basildi", &GancaDummesi::Basildi);
}

void GancaDummesi::start() {
    startRoutine(removeWithoutWinch());
}

// Asked a frame in, once the level has switched on its mission's vehicle and parked the others
// (the level's own start may come after the HUD's), so a parked truck's winch does not count.
Routine GancaDummesi::removeWithoutWinch() {
    co_await nextFrame();
    if (!runtime().find("TruckHookMsg")) runtime().destroy(gameObject());
}

void GancaDummesi::Basildi() {
    runtime().sendMessage(runtime().require("TruckHookMsg"), "StartSearch");
}

}  // namespace offroad
