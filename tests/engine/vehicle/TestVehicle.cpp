/*
 * Builds the scenery for vehicle tests: a complete truck, a flat floor and a ramp. The truck goes
 * through SceneLoader from a text template, with position and rotation filled in, and comes back
 * as pointers to its root, controller and body. Floor and ramp are made directly in code as box
 * colliders, placed by their centres so that their top surfaces land where wanted.
 */
#include "engine/vehicle/TestVehicle.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad::test {

namespace {
// This is a fmt format string: doubled braces come out as single JSON braces, and the six {} take
// position and rotation. A single brace added to the JSON would break the formatting.
constexpr const char* kVehicle = R"({{
  "name": "test",
  "objects": [{{
    "name": "TestTruck", "tag": "Player", "layer": "Vehicle",
    "position": [{}, {}, {}], "rotation": [{}, {}, {}],
    "components": [
      {{ "type": "Rigidbody", "mass": 1600, "angularDrag": 0.1 }},
      {{ "type": "BoxCollider", "center": [0, 0.55, 0], "size": [1.9, 1.5, 4.2] }},
      {{ "type": "VehicleController",
         "wheelColliders": ["TestTruck/WheelFL", "TestTruck/WheelFR", "TestTruck/WheelRL", "TestTruck/WheelRR"],
         "wheelModels": ["TestTruck/ModelFL", "TestTruck/ModelFR", "TestTruck/ModelRL", "TestTruck/ModelRR"] }}
    ],
    "children": [
      {{ "name": "WheelFL", "position": [-0.85, 0, 1.35], "components": [{{ "type": "WheelCollider", "radius": 0.42, "suspensionDistance": 0.3, "spring": 90000, "damper": 9000 }}] }},
      {{ "name": "WheelFR", "position": [0.85, 0, 1.35], "components": [{{ "type": "WheelCollider", "radius": 0.42, "suspensionDistance": 0.3, "spring": 90000, "damper": 9000 }}] }},
      {{ "name": "WheelRL", "position": [-0.85, 0, -1.35], "components": [{{ "type": "WheelCollider", "radius": 0.42, "suspensionDistance": 0.3, "spring": 90000, "damper": 9000 }}] }},
      {{ "name": "WheelRR", "position": [0.85, 0, -1.35], "components": [{{ "type": "WheelCollider", "radius": 0.42, "suspensionDistance": 0.3, "spring": 90000, "damper": 9000 }}] }},
      {{ "name": "ModelFL", "position": [-0.85, -0.3, 1.35] }},
      {{ "name": "ModelFR", "position": [0.85, -0.3, 1.35] }},
      {{ "name": "ModelRL", "position": [-0.85, -0.3, -1.35] }},
      {{ "name": "ModelRR", "position": [0.85, -0.3, -1.35] }}
    ]
  }}]
}})";
}  // namespace

// Needs a spawned vehicle, as car is null in a default-constructed TestVehicle.
WheelCollider* TestVehicle::wheel(int index) const {
    return car->wheel(index);
}

TestVehicle spawnTestVehicle(Runtime& runtime, const Vec3& p, const Vec3& r) {
    // Named before loading, because the scene text refers to the layer by this name.
    runtime.layers().setName(8, "Vehicle");
    const std::string text = fmt::format(kVehicle, p.x, p.y, p.z, r.x, r.y, r.z);
    GameObject* root =
        SceneLoader(runtime, OFFROAD_CONTENT_DIR).loadText(text, "TestVehicle.json").at(0);
    return {root, &root->requireComponent<VehicleController>(),
            &root->requireComponent<Rigidbody>()};
}

GameObject& spawnFloor(Runtime& runtime) {
    GameObject& floor = runtime.createObject("Floor");
    // The box is 1 high, so a centre at -0.5 puts its top at 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({400, 1, 400});
    return floor;
}

GameObject& spawnRamp(Runtime& runtime, float degrees, const Vec3& foot) {
    constexpr float kLength = 60;
    constexpr float kThickness = 1;
    GameObject& ramp = runtime.createObject("Ramp");
    const float a = glm::radians(degrees);
    // The box turns about x; its top surface's near edge lands on `foot`.
    const Vec3 alongTop{0, std::sin(a), std::cos(a)};
    // At right angles to alongTop, pointing from the top surface into the box.
    const Vec3 downFromTop{0, -std::cos(a), std::sin(a)};
    // Goes half the length up the slope, then half the thickness inwards. For 30 degrees and a
    // foot at the origin, the centre is about (0, 14.57, 26.23).
    ramp.transform().setPosition(foot + alongTop * (kLength / 2) + downFromTop * (kThickness / 2));
    // The angle is negative because a positive turn about x would tip the +z end down.
    ramp.transform().setEulerAngles({-degrees, 0, 0});
    ramp.addComponent<BoxCollider>().setSize({8, kThickness, kLength});
    return ramp;
}

}  // namespace offroad::test
