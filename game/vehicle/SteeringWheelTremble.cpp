/*
 * While the speed reading is above zero, each frame sets the wheel model's roll from the
 * front-left steer angle plus a wobble, whose amplitude drifts towards a random share of the
 * speed.
 */
#include "game/vehicle/SteeringWheelTremble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Path.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(SteeringWheelTremble, Component) {
    OFFROAD_FIELD(tremble);
}

void SteeringWheelTremble::update() {
    const VehicleController& car = gameObject().requireComponent<VehicleController>();
    Transform* model = car.steeringWheelModel.get();
    if (!model || car.speed <= 0) return;
    Runtime& rt = runtime();
    tremble =
        math::lerp(tremble, rt.random().range(0.0f, car.speed * 0.5f), rt.clock().deltaTime());
    const float rate = std::min(car.speed / 5, 0.9f);
    const float steer = car.wheelColliders.at(VehicleController::FrontLeft)->steerAngle;
    // With steer 10 and tremble 4, the ping-pong term runs between 0 and 4, so the roll swings
    // between 20 and 24 degrees.
    model->setLocalEulerAngles(
        {0, 0, 2 * steer + (tremble - math::pingPong(rt.clock().time() * rate, tremble))});
}

}  // namespace offroad
