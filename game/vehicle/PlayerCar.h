#pragma once

#include "engine/scene/Ref.h"

namespace offroad {

class Collider;
class GameObject;
class Runtime;
class VehicleController;

// The vehicle controller on the vehicle in play (tagged "Player"); failing that the one already
// known, or null.
//
// HUD behaviours take it when they are created, but a level switches on its mission's vehicle
// only when it starts, after the HUD has woken: a reference taken then may be empty or point at
// a vehicle that was switched off since. Such a reference is looked up again.
VehicleController* playerCar(Runtime& runtime, Ref<VehicleController>& cached);

// The object that stands for what a collider belongs to: its rigid body's object, or its own
// when it has none. A vehicle is one body with many colliders (wheels, cabin, bed) on child
// objects, and only the body's object carries the "Player" tag.
GameObject& bodyObjectOf(const Collider& collider);
// Whether a trigger was entered by the vehicle in play.
bool isPlayerBody(const Collider& collider);

}  // namespace offroad
