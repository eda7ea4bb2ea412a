#include "game/vehicle/RolloverCheck.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(RolloverCheck, Component) {
    OFFROAD_FIELD(tippedTime);
}

namespace {
// Below this speed reading the vehicle is not about to right itself by driving on.
constexpr float kStillReading = 5;

// An angle as the engine reports it (0..360) that is more than 60 degrees from level.
bool tipped(float degrees) {
    return degrees > 60 && degrees < 300;
}
}  // namespace

void RolloverCheck::update() {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    if (!car.driverControl || car.speed >= kStillReading) return;
    const Rigidbody* body = car.body();
    if (!body || body->isKinematic()) return;
    const float dt = runtime().clock().deltaTime();
    const Vec3 euler = transform().eulerAngles();
    if (tipped(euler.z)) addTime(dt);
    if (tipped(euler.x)) addTime(dt);
}

void RolloverCheck::addTime(float dt) {
    tippedTime += dt;
    if (tippedTime > kLimitSeconds) levelController(runtime()).GameFailed = true;
}

}  // namespace offroad
