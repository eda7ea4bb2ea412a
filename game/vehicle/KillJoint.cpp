/*
 * The trigger frees the load at once, then a routine spreads the vehicle's reset over about 2.5
 * seconds: shift, one second's wait, black panel, new pose, and 1.5 seconds later a clear panel.
 */
#include "game/vehicle/KillJoint.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/GearShifter.h"
#include "game/vehicle/PlayerCar.h"
#include "game/vehicle/VehiclePose.h"

namespace offroad {

OFFROAD_REGISTER(KillJoint, Component) {
    t.field("myS", &KillJoint::myS);
    t.field("Once", &KillJoint::Once);
}

void KillJoint::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    // Set before anything is destroyed, so a second collider of the vehicle entering cannot look
    // for the removed objects again.
    Once = true;
    runtime().destroy(runtime().require("JeepSink").requireComponent<ConfigurableJoint>());
    runtime().destroy(runtime().require("CubeLiner"));
    startRoutine(resetVehicle());
}

Routine KillJoint::resetVehicle() {
    runtime().sendMessage(myS->gameObject(), "High");
    co_await waitSeconds(1);
    Ref<Image> dark = runtime().require("MenuDarkPanel").requireComponent<Image>();
    dark->color = Color(0, 0, 0, 1);
    GameObject* player = runtime().findWithTag("Player");
    if (!player) throw EngineError("no vehicle tagged Player to set down");
    VehicleController& car = player->requireComponent<VehicleController>();
    // Driver control is off only while the vehicle is being placed; it returns before the panel
    // clears.
    car.driverControl = false;
    setVehicleDown(*player, transform().child(0));
    car.driverControl = true;
    co_await waitSeconds(1.5);
    dark->color = Color(0, 0, 0, 0);
}

}  // namespace offroad
