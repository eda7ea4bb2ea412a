/*
 * Each frame sets its own local yaw to half the wheel's steering angle, 30 degrees giving 15, and
 * holds the other two local angles at 0.
 */
#include "game/vehicle/ATVDireksiyon.h"

#include "engine/physics/WheelCollider.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(ATVDireksiyon, Component) {
    OFFROAD_FIELD(myWh);
}

void ATVDireksiyon::update() {
    transform().setLocalEulerAngles({0, myWh->steerAngle * 0.5f, 0});
}

}  // namespace offroad
