/*
 * At start this looks up seven HUD objects by name and stores their controls in the vehicle
 * controller on the same object, which must exist. Nothing is looked up again later.
 */
#include "game/vehicle/HudControls.h"

#include "engine/input/HudControl.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(HudControls, Component) {}

void HudControls::start() {
    VehicleController& car = gameObject().requireComponent<VehicleController>();
    // A control the level leaves out stays unbound; the keyboard still drives.
    auto bind = [this](Ref<HudControl>& slot, const char* name) {
        GameObject* o = runtime().find(name);
        // A missing object, or one without a HudControl, ends as a null reference, replacing
        // whatever the slot held before.
        slot = Ref<HudControl>(o ? o->getComponent<HudControl>() : nullptr);
    };
    bind(car.gasPedal, "GasP");
    bind(car.brakePedal, "BrakeP");
    bind(car.leftButton, "LeftP");
    bind(car.rightButton, "RightP");
    bind(car.handbrakeButton, "handBP");
    bind(car.boostButton, "BoostP");
    bind(car.steeringWheel, "SteeringWheelP");
}

}  // namespace offroad
