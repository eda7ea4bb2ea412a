/*
 * A needle keeps its reading in myVal as a fraction of full scale, refreshes it each frame from
 * the player's vehicle and turns by that fraction of maksAngle. With neither RPM nor Speed set it
 * logs an error on waking and then stays idle.
 */
#include "game/vehicle/Ibreler.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(Ibreler, Component) {
    OFFROAD_FIELD(maksAngle);
    OFFROAD_FIELD(RPM);
    OFFROAD_FIELD(Speed);
    OFFROAD_FIELD(myVal);
    OFFROAD_FIELD(myCar);
}

void Ibreler::awake() {
    playerCar(runtime(), myCar);
    if (!RPM && !Speed) runtime().log().error("Ibreyi seçmedin");
}

void Ibreler::update() {
    if (!RPM && !Speed) return;
    VehicleController* car = playerCar(runtime(), myCar);
    if (!car) throw EngineError("Ibreler: no vehicle controller on the object tagged Player");
    if (RPM) {
        const float dt = runtime().clock().deltaTime();
        // Closes part of the gap each frame: at 0.02 s that is 6%, so from 0 towards 0.5 the first
        // step reaches 0.03.
        myVal = math::lerp(myVal, car->engineRpm / car->maxEngineRpm, dt * 3);
    }
    // A needle set to both shows the road speed.
    if (Speed) myVal = car->speed / car->maxSpeedRecord;
    // With the default 180, a reading of 0.5 turns the needle to 90 degrees.
    transform().setLocalEulerAngles({myVal * maksAngle, 0, 0});
}

}  // namespace offroad
