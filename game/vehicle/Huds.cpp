/*
 * Each frame this fetches the player's vehicle and copies its gear, speed, pitch and engine speed
 * to the HUD. Without a vehicle it returns early, leaving the last values in place.
 */
#include "game/vehicle/Huds.h"

#include <cmath>
#include <string>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(Huds, Component) {
    OFFROAD_FIELD(myCar);
    OFFROAD_FIELD(shiftText);
    OFFROAD_FIELD(speedText);
    OFFROAD_FIELD(stateText);
    OFFROAD_FIELD(StateAngler);
    OFFROAD_FIELD(RPM);
}

void Huds::awake() {
    playerCar(runtime(), myCar);
}

void Huds::update() {
    const VehicleController* car = playerCar(runtime(), myCar);
    if (!car) return;
    // Gears count from 0, so first gear reads 1.
    shiftText->text = std::to_string(car->currentGear + 1);
    // Rounds down: 42.9 shows as 42.
    speedText->text = std::to_string(static_cast<long>(std::floor(car->speed)));
    // The vehicle's pitch as the engine reports it (0..360), mirrored onto the indicator.
    const float pitch = car->transform().localEulerAngles().x;
    // The wrap at 360 does no harm: a pitch of 350 turns the indicator by -350, the same as 10.
    StateAngler->setLocalEulerAngles({0, 0, -pitch});
    RPM->setLocalScale({car->engineRpm / car->maxEngineRpm, 1, 1});
}

}  // namespace offroad
