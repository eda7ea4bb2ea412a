#include "game/vehicle/BrakeLights.h"

#include <cmath>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(BrakeLights, Component) {}

namespace {
// Pedal noise below this does not count as braking or driving.
constexpr float kDeadBand = 0.05f;
}  // namespace

void BrakeLights::fixedUpdate() {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    if (car.handbrake) return;  // the handbrake leaves the lamps as they are
    GameObject* lamps = runtime().find("StopLights");
    if (!lamps) return;
    const bool active = std::abs(car.throttleInput) > kDeadBand || car.changingGear;
    const bool lit = active && car.throttleInput < 0;
    for (int i = 0; i < lamps->childCount(); ++i)
        lamps->childObject(i).setActive(lit);
}

}  // namespace offroad
