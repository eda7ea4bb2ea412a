#pragma once

#include "engine/core/Math.h"

namespace offroad {

class GameObject;
class Rigidbody;
class Runtime;
class VehicleController;
class WheelCollider;

namespace test {

// A 1.6 t four-by-four on layer "Vehicle", tagged "Player", with its four wheels and wheel
// models, loaded from a scene file as the content's vehicles are. Rear-wheel drive with
// automatic gears. The wheel centres lie inside the body's box, so a hard landing cannot push
// a wheel below the ground, and rays cast down from a wheel centre start inside the vehicle
// and meet only what is under it.
struct TestVehicle {
    GameObject* root = nullptr;
    VehicleController* car = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheel(int index) const;
};
TestVehicle spawnTestVehicle(Runtime& runtime, const Vec3& position,
                             const Vec3& eulerDegrees = Vec3(0.0f));

// A flat static floor, 400 m square, its top at height 0.
GameObject& spawnFloor(Runtime& runtime);
// A ramp rising along +z at `degrees`, its foot at the origin, 8 m wide and 60 m long.
GameObject& spawnRamp(Runtime& runtime, float degrees, const Vec3& foot);

}  // namespace test
}  // namespace offroad
