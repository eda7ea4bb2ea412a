#pragma once

#include "engine/scene/Ref.h"

namespace offroad {

class Runtime;
class VehicleController;

// The vehicle controller on the vehicle in play (tagged "Player"); failing that the one already
// known, or null.
//
// HUD behaviours take it when they are created, but a level switches on its mission's vehicle
// only when it starts, after the HUD has woken: a reference taken then may be empty or point at
// a vehicle that was switched off since. Such a reference is looked up again.
VehicleController* playerCar(Runtime& runtime, Ref<VehicleController>& cached);

}  // namespace offroad
