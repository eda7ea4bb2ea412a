#include "game/vehicle/VehicleOperations.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(VehicleOperations, Component) {
    t.handler("checkSens", &VehicleOperations::checkSens);
    t.handler("checkSteer", &VehicleOperations::checkSteer);
    t.handler("DragHigher", &VehicleOperations::DragHigher);
    t.handler("DragReduce", &VehicleOperations::DragReduce);
}

namespace {
// How the options menu numbers the steering methods.
enum SteerMethod { kTilt = 0, kSteeringWheel = 1, kButtons = 2 };
}  // namespace

VehicleController& VehicleOperations::car() const {
    return gameObject().requireComponent<VehicleController>();
}

void VehicleOperations::start() {
    checkSteer();
    checkSens();
}

// A stored 0 would make tilt steering dead, so it reads as the smallest useful sensitivity.
void VehicleOperations::checkSens() {
    const float stored = runtime().prefs().getFloat("Sensitivity");
    car().tiltSensitivity = stored == 0.0f ? 0.1f : stored;
}

void VehicleOperations::checkSteer() {
    VehicleController& c = car();
    switch (runtime().prefs().getInt("SteerMethod")) {
        case kTilt:
            c.tiltSteering = true;
            c.steeringWheelControl = false;
            break;
        case kSteeringWheel:
            c.tiltSteering = false;
            c.steeringWheelControl = true;
            break;
        case kButtons:
            c.tiltSteering = false;
            c.steeringWheelControl = false;
            break;
        default:  // an unknown method leaves the steering as it is
            runtime().log().warning(gameObject().path() + ": unknown steering method " +
                                    std::to_string(runtime().prefs().getInt("SteerMethod")) +
                                    "; the steering stays as it is");
            break;
    }
}

void VehicleOperations::DragHigher(float drag) {
    car().extraDrag = drag;
}

// Restores the base drag outright: zones do not stack, so leaving any one of several
// overlapping zones ends the extra drag of all of them.
void VehicleOperations::DragReduce(float) {
    car().extraDrag = car().baseDrag;
}

}  // namespace offroad
